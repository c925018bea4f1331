// The developer dialogs behind the test bed menu and the view's technical-support commands:
// the dialog browser, the translation editor on the message, menu and pop-up menu texts, the
// registry debug dialog and the New Features tree. None of them is reachable by a user: the
// menu that holds them is never shown by the program.
#pragma once

// The translation editor's four openings: each prepares the texts of its group, shows the
// editor modally and applies what was edited.
void MLEditMessageBoxTexts();
void MLEditMenuTexts();
void MLEditSubMenuTexts();
void MLEditActionTexts();

// Fills the dialog selector, the three text editors, registry debug and New Features of
// SetDeveloperDialogs, keeping the other entries.
void InstallDeveloperDialogs();
