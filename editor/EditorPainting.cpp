/*
 * Draws the window's own surface and runs its opening animation. applyIntroAnimation reads three
 * reveal groups from compui::introReveal (header controls; meters and display; plate, knobs and
 * strip) and sets each child's alpha and vertical slide. paintWindow uses the same groups for the
 * logo, the wordmark and the strip rules. Once the animation is finished and the context draws at
 * physical scale 1, paint keeps paintWindow's output in windowImage and redraws it only after a
 * size change or when resized marks it stale. visibilityChanged ends every open gesture when the
 * window is hidden, and both hierarchy hooks reapply rendererChoice.
 */
#include "editor/CompressorAudioProcessorEditor.h"

#include "EditorResources.h"
#include "editor/DirectImageBlit.h"
#include "editor/EditorValueBox.h"
#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/Palette.h"

#include <algorithm>

// The window's own drawing (background, logo, wordmark, separator lines), the opening animation and
// the window hooks.

namespace
{
namespace palette = rarozed::glass::palette;

// A zero slide sets the identity transform, so a finished reveal leaves no translation on the
// component.
void setRevealState (juce::Component& component, compui::Reveal reveal)
{
    component.setAlpha (reveal.alpha);
    component.setTransform (reveal.slide == 0.0f ? juce::AffineTransform()
                                                 : juce::AffineTransform::translation (0.0f, reveal.slide));
}
} // namespace

const juce::Image& CompressorAudioProcessorEditor::getLogoImage()
{
    // Decoded once, on first use, and shared from then on. A failed decode yields an invalid
    // image, which paintWindow checks before it draws the logo.
    static const juce::Image logo = []
    {
        juce::MemoryInputStream stream (EditorResources::logo_png, static_cast<size_t> (EditorResources::logo_pngSize),
                                        false);
        const auto decoded = juce::ImageFileFormat::loadFrom (stream);
        return decoded.isValid() ? juce::SoftwareImageType().convert (decoded) : juce::Image();
    }();
    return logo;
}

void CompressorAudioProcessorEditor::applyIntroAnimation()
{
    // All three groups use the same elapsed time; the group index selects each group's own timing.
    const auto group0 = compui::introReveal (introState, introElapsedMs, 0, intro);
    const auto group1 = compui::introReveal (introState, introElapsedMs, 1, intro);
    const auto group2 = compui::introReveal (introState, introElapsedMs, 2, intro);

    for (juce::Component* c :
         { static_cast<juce::Component*> (&modeSelector), static_cast<juce::Component*> (&presetBox),
           static_cast<juce::Component*> (&bypassButton), static_cast<juce::Component*> (&optionsButton) })
        setRevealState (*c, group0);

    for (juce::Component* c :
         { static_cast<juce::Component*> (&inputMeter), static_cast<juce::Component*> (&outputMeter) })
        setRevealState (*c, group1);
    // thresholdEntry may be null; when it is present, it follows the meters' group.
    if (thresholdEntry != nullptr)
        setRevealState (*thresholdEntry, group1);
    // The display only slides; its own glow does the fading.
    grDisplay.setTransform (group1.slide == 0.0f ? juce::AffineTransform()
                                                 : juce::AffineTransform::translation (0.0f, group1.slide));

    for (juce::Component* c :
         { static_cast<juce::Component*> (&floatingBar), static_cast<juce::Component*> (&fetRatioSelector),
           static_cast<juce::Component*> (&inputKnob), static_cast<juce::Component*> (&thresholdKnob),
           static_cast<juce::Component*> (&peakReductionKnob), static_cast<juce::Component*> (&ratioKnob),
           static_cast<juce::Component*> (&kneeKnob), static_cast<juce::Component*> (&attackKnob),
           static_cast<juce::Component*> (&releaseKnob), static_cast<juce::Component*> (&mixKnob),
           static_cast<juce::Component*> (&outputKnob), static_cast<juce::Component*> (&scHpfKnob),
           static_cast<juce::Component*> (&linkKnob), static_cast<juce::Component*> (&extScButton),
           static_cast<juce::Component*> (&listenButton), static_cast<juce::Component*> (&autoGainButton),
           static_cast<juce::Component*> (&autoReleaseButton) })
        setRevealState (*c, group2);

    grDisplay.setGlow (compui::introGlow (introState, introElapsedMs, intro));

    // The header rule fades with the header.
    headerLine.setColour (juce::Colour (palette::edge).withAlpha (0.7f * group0.alpha));
}

void CompressorAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Past the opening animation the window's own drawing stands still until the next layout: it
    // is kept in an image and copied.
    if (introState != compui::introFinished
        || ! juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f))
    {
        paintWindow (g);
        return;
    }
    // The image is rebuilt when the size has changed or resized has set windowImageStale. std::max
    // keeps it at least 1x1 even for a zero-sized window.
    if (windowImage.getWidth() != getWidth() || windowImage.getHeight() != getHeight() || windowImageStale)
    {
        // RGB without an alpha channel is enough because paintWindow begins with an opaque
        // fillAll.
        windowImage = juce::Image (juce::Image::RGB, std::max (1, getWidth()), std::max (1, getHeight()), false,
                                   juce::SoftwareImageType());
        juce::Graphics imageGraphics (windowImage);
        paintWindow (imageGraphics);
        windowImageStale = false;
    }
    compui::drawImageAtFast (g, windowImage, {});
}

void CompressorAudioProcessorEditor::paintWindow (juce::Graphics& g)
{
    g.fillAll (juce::Colour (palette::backdrop));

    // The header uses group 0's slide and alpha; the strip rules fade with group 2.
    const auto a0 = compui::introReveal (introState, introElapsedMs, 0, intro);
    const auto a2 = compui::introReveal (introState, introElapsedMs, 2, intro).alpha;

    {
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, a0.slide));

        // The header's inner box sits 16 px in from each side and 9 px in from the top and bottom.
        const float x0 = static_cast<float> (headerArea.getX() + 16);
        const float y0 = static_cast<float> (headerArea.getY() + 9);
        const float ah = static_cast<float> (std::max (0, headerArea.getHeight() - 18));
        const float aw = static_cast<float> (std::max (0, headerArea.getWidth() - 32));

        float wordmarkX = x0;
        const auto& logo = getLogoImage();
        if (logo.isValid())
        {
            // The logo height is capped at 22 and its width follows the aspect ratio. For example,
            // a 200x50 logo in a 30-high box is drawn at 88x22, centred vertically, and the
            // wordmark starts 14 px after it, at x0 + 102.
            const float lh = std::min (ah, 22.0f);
            const float lw = static_cast<float> (logo.getWidth()) * lh / static_cast<float> (logo.getHeight());
            if (lw > 0.0f && lh > 0.0f)
            {
                const juce::Graphics::ScopedSaveState logoState (g);
                g.setOpacity (a0.alpha);
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (logo, juce::Rectangle<float> (x0, y0 + ah / 2.0f - lh / 2.0f, lw, lh),
                             juce::RectanglePlacement::centred);
            }
            wordmarkX = x0 + lw + 14.0f;
        }

        // Alpha as a byte: 255 times the alpha, rounded and capped at 255, so an alpha of 0.4
        // gives 102.
        const auto alpha = static_cast<juce::uint8> (std::min (255, juce::roundToInt (255.0f * a0.alpha)));
        g.setColour (juce::Colour (palette::textMuted).withAlpha (alpha));
        g.setFont (rarozed::glass::kitFontKerned (uiScale * 10.0f, 0.28f, true));
        // The width clamps at zero when a wide logo pushes the wordmark past the box's right edge.
        g.drawText ("ROZODAR", juce::Rectangle<float> (wordmarkX, y0, std::max (0.0f, x0 + aw - wordmarkX), ah),
                    juce::Justification::centredLeft, true);
    }

    // Draws two one-pixel rules at the top of the strip: an edge line, with a faint white line
    // just under it.
    if (getWidth() > 0)
    {
        // The header's rule is drawn by headerLine, above the display that shares its row.
        const int stripTop = stripArea.getY();
        g.setColour (juce::Colour (palette::edge).withAlpha (0.7f * a2));
        g.fillRect (0, stripTop, getWidth(), 1);
        g.setColour (juce::Colour (palette::white).withAlpha (0.045f * a2));
        g.fillRect (0, stripTop + 1, getWidth(), 1);
    }
}

void CompressorAudioProcessorEditor::visibilityChanged()
{
    // Applied on every visibility change, whether shown or hidden; only the cleanup below is
    // skipped while the window is visible.
    rendererChoice.applyTo (*this);
    if (isVisible())
        return;

    // Hidden by the host: nothing stays half-done.
    grDisplay.endDrag();
    grDisplay.setHovering (false);
    lineCoalescer.flush();
    if (thresholdEntry != nullptr)
        compui::endValueBoxEdit (*thresholdEntry);
    for (auto* knob : { &inputKnob, &thresholdKnob, &peakReductionKnob, &ratioKnob, &kneeKnob, &attackKnob,
                        &releaseKnob, &mixKnob, &outputKnob, &scHpfKnob, &linkKnob })
        knob->endInteraction();
}

void CompressorAudioProcessorEditor::parentHierarchyChanged()
{
    // Applied again when the window's parent hierarchy changes.
    rendererChoice.applyTo (*this);
}
