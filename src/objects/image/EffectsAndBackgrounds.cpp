/*
 * Plugs the image layer's transition, object effects and gradient background into the course
 * model; undoing it hands null to two factory setters and unregisters the gradient separately.
 */
#include "objects/image/EffectsAndBackgrounds.h"

#include "course/HostedObject.h"
#include "course/PageTransition.h"
#include "objects/image/GradientWnd.h"
#include "objects/image/ObjectEffect.h"
#include "objects/image/Transition.h"

void RegisterEffectsAndBackgrounds()
{
    SetPageTransitionFactory([] { return std::make_unique<CTransition>(); });
    RegisterObjectEffects();
    RegisterGradientBackground();
}

void UnregisterEffectsAndBackgrounds()
{
    SetPageTransitionFactory(nullptr);
    SetPageObjectEffectFactory(nullptr);
    UnregisterGradientBackground();
}
