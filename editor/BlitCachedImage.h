#pragma once

#include "editor/RunCodedImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace compui
{
// A component's drawing kept in an image, as the framework's own buffering keeps it (redrawn only
// where the component repainted, at the context's pixel scale, at the component's alpha), but put
// on the screen by its runs of rows wherever the context allows (see RunCodedImage): the blit then
// costs the covered pixels' copy rather than a pass through the renderer's edge tables.
class BlitCachedImage : public juce::CachedComponentImage
{
public:
    explicit BlitCachedImage (juce::Component& owner);

    // Buffers the component this way (replacing any buffering it had).
    static void bufferComponent (juce::Component& component);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Component& owner;
    juce::Image image;
    RunCodedImage runs; // of the image as last drawn
    juce::RectangleList<int> validArea;

    JUCE_DECLARE_NON_COPYABLE (BlitCachedImage)
};
} // namespace compui
