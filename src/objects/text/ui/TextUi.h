// The text layer's windows: the modal pop-up text dialog of the extended text action, the kit's
// questions (search text, bookmark names, colours) and the kit's start. Installed once at
// start-up.
#pragma once

void InstallTextUi();
