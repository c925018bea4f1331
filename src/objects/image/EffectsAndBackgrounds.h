// Installs what the image layer gives the course model for effects and backgrounds: CTransition
// as every page's transition, CObjectEffect as the entrance and exit effect of every page-object
// host, and CGradientWnd as the "GRADIENT" page object.
#pragma once

void RegisterEffectsAndBackgrounds();
// Back to the course model's stand-ins (tests).
void UnregisterEffectsAndBackgrounds();
