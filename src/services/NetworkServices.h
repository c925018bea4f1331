// Puts the network services in place under the layers below: the score reports post, mail and
// upload, asking for their mail server through the server-name dialog, and the main frame's Corvanta Update command runs
// the update dialog. The program calls it once at start-up.
#pragma once

void InstallNetworkServices();
