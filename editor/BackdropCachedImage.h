#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace compui
{
// A control kept in an image together with what lies under it on the screen, for controls whose
// surroundings rarely change (the header's and the strip's). Each frame the pixels under the
// control are compared with the ones it was last drawn over; while they and the control are
// unchanged, the kept picture is copied. Otherwise the control is painted over a copy of what lies
// under it, exactly as it would be painted on the screen, and that is kept. Drawing over a kept
// backdrop rather than into a transparent image keeps every blended pixel as painting afresh
// makes it.
//
// Contexts the copy cannot serve (another kind of renderer, a scale, a clip that leaves part of
// the control out, the control faded) get the control's own painting.
class BackdropCachedImage : public juce::CachedComponentImage
{
public:
    explicit BackdropCachedImage (juce::Component& owner);

    // Keeps the component this way (replacing any buffering it had).
    static void bufferComponent (juce::Component& component);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Component& owner;
    juce::Image backdrop, picture; // in the screen's pixel format
    bool pictureValid = false;

    JUCE_DECLARE_NON_COPYABLE (BackdropCachedImage)
};
} // namespace compui
