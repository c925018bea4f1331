#pragma once
// The window of the "Converting Text to HTML..." dialog (wxWidgets): installed once by the
// program so that the dialog shows its progress bar while its worker converts.

class CTextToHtmlDlg;

// Shows the dialog modally over its parent until the worker ends it.
void RunTextToHtmlWindow(CTextToHtmlDlg& dialog);
// Makes the dialog run in this window.
void InstallTextToHtmlWindow();
