#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
// Collects every area a window on the desktop asks the screen to repaint, in its own coordinates.
// It takes the window's buffering slot, which such a window leaves free: its peer paints it
// directly, never through the slot.
class AskedRepaints : public juce::CachedComponentImage
{
public:
    explicit AskedRepaints (juce::Component& window) : owner (window) { }

    void paint (juce::Graphics&) override { }
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override { }

    juce::RectangleList<int> areas;

private:
    juce::Component& owner;
};
} // namespace testsupport
