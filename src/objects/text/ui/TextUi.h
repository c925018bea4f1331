// The text layer's windows: the modal pop-up text dialog of the extended text action, the kit's
// questions (search text, bookmark names, colours), the kit's start and the "Converting Text to
// HTML..." window. Installed once at start-up.
#pragma once

void InstallTextUi();
