// Installs the image layer's dialogs: the marker and hotspot dialogs of the image's commands, the
// image window of "Display an image" and the image z-order dialog of the view.
#pragma once

#include <string>

class CPmtFile;
class CKestrinView;

void InstallImageDialogs();

// The service behind "Display an image": the picture modal in its window; FALSE when it could not
// be shown.
int ShowImageWindowDialog(const std::string& fileName, int duration, CPmtFile* container, CKestrinView& view);
