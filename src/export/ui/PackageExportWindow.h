// The window of the package export dialog. InstallExportWindows, called once at start-up when wx
// runs, makes the export's dialogs show as windows; without it they run with no display.
#pragma once

class CCmsPackageExportDlg;

// Shows the dialog modally in a wx window until the worker ends it.
void RunPackageExportWindow(CCmsPackageExportDlg& dialog);

// Installs the package dialog's window and the export progress window.
void InstallExportWindows();
