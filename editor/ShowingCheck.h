#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace compui
{
// Whether a component is on screen, as juce::Component::isShowing tells it, but asking the window
// system whether the window is minimised at most every quarter of a second. On X11 that question is
// a round trip to the server, and asked on every frame it swallows input events into the client's
// queue, where keys and clicks wait unseen until some later event wakes the event loop.
class ShowingCheck
{
public:
    explicit ShowingCheck (juce::Component& componentToWatch) : component (componentToWatch) { }

    bool isShowing();

    static constexpr juce::uint32 minimisedCheckIntervalMs = 250;

private:
    juce::Component& component;
    juce::ComponentPeer* checkedPeer = nullptr;
    juce::uint32 checkedAtMs = 0;
    bool minimised = false;
};
} // namespace compui
