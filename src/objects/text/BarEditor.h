// The resizable dialog bar of the view hosts this layer's formatted-text editor window.
#pragma once

// Makes the bars' editors CTer windows, made read-only through the kit's switch.
void InstallBarEditor();
