// The text layer's kinds for the course model: the text box as host type 12 and the bare
// "TERTEXT" editor, and the kit's start for the application.
#pragma once

// Registers the creators (safe to call again).
void RegisterTextObjects();
// Takes them away again (tests).
void UnregisterTextObjects();
