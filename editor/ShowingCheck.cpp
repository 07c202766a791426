/*
 * Checks the visibility of the component and every parent on each call, but asks the peer about
 * minimising only when the peer changes or the interval has passed.
 */
#include "editor/ShowingCheck.h"

namespace compui
{
bool ShowingCheck::isShowing()
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;

    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned subtraction keeps the interval right across a wrap of the millisecond counter.
    if (peer != checkedPeer || now - checkedAtMs >= minimisedCheckIntervalMs)
    {
        checkedPeer = peer;
        checkedAtMs = now;
        minimised = peer->isMinimised();
    }
    return ! minimised;
}
} // namespace compui
