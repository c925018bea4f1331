// The windows of the update dialog (432), the send progress dialog (275) and the SMTP
// server-name dialog (274).
#pragma once

// Installs the windows as the dialogs' runners; the program calls it once at start-up.
void InstallServiceDialogs();
