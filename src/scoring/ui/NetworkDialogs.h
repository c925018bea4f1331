// The windows of the transfer and mail dialogs: "Internet File Transfer" (204), the score
// report's "Send Mail" (329) and the full "Send Mail" form (181).
#pragma once

// Installs the windows as the dialogs' runners; the program calls it once at start-up.
void InstallNetworkDialogs();
