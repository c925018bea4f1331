// The wx window of the export progress dialog. InstallExportProgressWindow, called once at
// start-up when wx runs, makes every CExportProgressDlg show one.
#pragma once

void InstallExportProgressWindow();
