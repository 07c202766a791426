#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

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
// "As usual" is the control's own painting, or another kept drawing of the control when one is
// given (a knob's image of itself): the copy then holds what that drawing put on the screen.
// Contexts the copy cannot serve (another kind of renderer, a scale, a clip that leaves part of
// the control out, the control faded) get the usual drawing.
class BackdropCachedImage : public juce::CachedComponentImage
{
public:
    BackdropCachedImage (juce::Component& owner, std::unique_ptr<juce::CachedComponentImage> usualDrawing);

    // Keeps the component this way (replacing any buffering it had), drawn as usual by
    // 'usualDrawing' when given, else by its own painting.
    static void bufferComponent (juce::Component& component,
                                 std::unique_ptr<juce::CachedComponentImage> usualDrawing = {});

    // The drawing used where the copy is not, or null for the control's own painting.
    juce::CachedComponentImage* getUsualDrawing() const { return usual.get(); }

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    void paintAsUsual (juce::Graphics&);

    juce::Component& owner;
    std::unique_ptr<juce::CachedComponentImage> usual;
    juce::Image backdrop, picture; // in the screen's pixel format
    bool pictureValid = false;

    JUCE_DECLARE_NON_COPYABLE (BackdropCachedImage)
};
} // namespace compui
