// Installs the image layer's dialogs behind the seams that reach them: "Edit Transition"
// (CTransition::Edit) and "Background" (the page's and the gradient's background command).
#pragma once

void InstallEffectDialogs();
