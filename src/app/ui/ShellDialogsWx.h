// The wx windows behind the application's commands (Open, About Windows, Print Setup) and the
// bridge from wx's event loop to the application's message filter and idle hook.
#pragma once

class CKestrinApp;
class wxEvent;

// Fills the application's dialogs with wx dialogs, the view's password and document
// information dialogs, the book password prompt and the splash window's picture.
void InstallShellDialogs(CKestrinApp& app);

// Hands a key or mouse-button press to the application's message filter first; true when the
// application used it up and wx must not deliver it.
bool FilterAppEvent(CKestrinApp& app, const wxEvent& event);
