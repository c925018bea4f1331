// The questions in the program: the kinds registered with the course model and their answer
// box a native entry over the view.
#pragma once

void InstallQuestionsUi();
