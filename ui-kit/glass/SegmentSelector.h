#pragma once

#include "ui-kit/ui/WheelAccumulator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace rarozed::glass
{
// A row or column of labelled segments bound to one choice parameter. The selected segment carries
// a raised accent pill that glides to a new choice over a few frames; every choice (click, arrow
// key, wheel) reaches the host as one complete gesture.
class SegmentSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    SegmentSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& labels, bool vertical,
                     const juce::String& caption);
    ~SegmentSelector() override;

    // Moves the pill toward the selection; the owner calls this once per display frame.
    void advanceAnimation();

    // The segment under a point, or -1.
    int getIndexAt (juce::Point<int> p) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    int getSelectedIndex() const { return selectedIndex; }
    int getHoveredIndex() const { return hoveredIndex; }
    float getHighlightPosition() const { return highlightPosition; }
    int getNumSegments() const { return labels.size(); }

    // Written by the owner (then repaint): lower colour of the pill and focus ring, upper colour.
    juce::Colour accent;
    juce::Colour accentLight;

private:
    void onParameterChanged (float value);
    void choose (int index);
    int clampIndex (int index) const;

    struct Geometry
    {
        float bodyTop, bodyHeight, corner, n;
    };
    Geometry getGeometry() const;

    juce::StringArray labels;
    bool vertical;
    juce::String caption;
    int selectedIndex = 0;
    int hoveredIndex = -1;
    float highlightPosition = 0.0f;
    rarozed::ui::WheelAccumulator wheel {};
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (SegmentSelector)
};
} // namespace rarozed::glass
