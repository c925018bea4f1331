// The window of the file-copy progress dialog and the wx side of the folder and media choosers.
// InstallStorageWindows, called once at start-up when wx runs, makes the dialogs of the storage
// layer show as windows; without it they run with no display.
#pragma once

class CFileCopyProgressDlg;

// Shows the dialog modally in a wx window until the copying ends.
void RunFileCopyProgressWindow(CFileCopyProgressDlg& dialog);

// Installs the copy dialog's window and the wx folder and media choosers.
void InstallStorageWindows();
