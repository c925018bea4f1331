#include "course/PageTransition.h"

#include <utility>

#include "platform/Canvas.h"

namespace {

PageTransitionFactory& Factory()
{
    static PageTransitionFactory factory;
    return factory;
}

} // namespace

int PageTransition::Run(platform::Window* /*window*/, platform::Canvas& destination,
                        const platform::Canvas& source, RECT rect, int /*force*/)
{
    // The plain record has no effect: every run is a copy, and still uses up one of its runs.
    destination.BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source,
                       0, 0);
    if (m_nEnabled > 0)
        --m_nEnabled;
    return 1;
}

std::unique_ptr<PageTransition> PageTransition::Clone() const
{
    return std::make_unique<PageTransition>(*this);
}

PageTransitionFactory SetPageTransitionFactory(PageTransitionFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<PageTransition> MakePageTransition()
{
    if (Factory()) {
        if (std::unique_ptr<PageTransition> transition = Factory()())
            return transition;
    }
    return std::make_unique<PageTransition>();
}
