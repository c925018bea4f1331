// The questions in the program: the kinds registered with the course model, their answer box a
// native entry over the view, and the editors the edition flag opens.
#pragma once

void InstallQuestionsUi();
