// What the program puts into the layers before its frame opens: the dialogs and windows of every
// layer, the kinds of page objects, the pictures' decoders, the action players and the HTML
// preview. The program installs it at start-up; the gui tests that play courses through the real
// frame install the same, so that they meet what a learner meets.
#pragma once

void InstallProgramServices();
