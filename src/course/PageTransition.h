// The page transition: how a new page background is brought onto the view. The transitions
// themselves (their effects and blitters) live in the image layer, above the course model; it
// installs a factory here. Without one every page copies its background plainly.
#pragma once

#include <functional>
#include <memory>

#include "platform/WinTypes.h"

namespace platform {
class Canvas;
class Window;
}

class PageTransition {
public:
    virtual ~PageTransition() = default;

    // Draws the complete new picture held by the source (at its origin, the rectangle's size)
    // into the rectangle of the destination, with the effect or as a plain copy; a forced run
    // animates whatever the settings say. The destination is a canvas of the window (its device
    // context or paint canvas) and the rectangle is in the window's client coordinates: an
    // effect goes on on the window's timers after Run returns. 1 when done.
    virtual int Run(platform::Window* window, platform::Canvas& destination,
                    const platform::Canvas& source, RECT rect, int force);
    // How many of the next runs may animate (any value but 0 lets the next one).
    virtual void SetEnabled(int value) { m_nEnabled = value; }
    int GetEnabled() const { return m_nEnabled; }
    // A copy of the whole record, as a gradient takes over the page's transition.
    virtual std::unique_ptr<PageTransition> Clone() const;

protected:
    int m_nEnabled = 1;
};

using PageTransitionFactory = std::function<std::unique_ptr<PageTransition>()>;

// Installs the factory of every page made afterwards and returns the one it replaces; an empty
// factory restores the plain copy.
PageTransitionFactory SetPageTransitionFactory(PageTransitionFactory factory);
std::unique_ptr<PageTransition> MakePageTransition();
