#pragma once

#include "editor/GrDisplay.h"
#include "tests/ui/MouseEvents.h"
#include "tests/ui/RecordingProcessor.h"
#include "ui-kit/ui/GestureCoalescer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <string>
#include <vector>

namespace grtest
{
// Where the editor puts the display at one window size: the display's own size, the IN and OUT
// meter wells and the knob panel's top in display coordinates, and the window's scale.
struct WindowGeometry
{
    const char* name;
    int displayWidth, displayHeight;
    juce::Rectangle<float> inMeter, outMeter;
    float panelTop;
    float scale;
};

// Worked out by hand from the window's layout rules for the four sizes the window is tested at.
inline const std::vector<WindowGeometry>& windowSizes()
{
    static const std::vector<WindowGeometry> sizes {
        { "840x540", 840, 461, { 5, 6, 38, 216 }, { 797, 6, 38, 216 }, 303.0f, 0.84f },
        { "1000x640", 1000, 546, { 7, 8, 44, 255 }, { 949, 8, 44, 255 }, 358.0f, 1.0f },
        { "1200x800", 1200, 687, { 9, 10, 52, 320 }, { 1139, 10, 52, 320 }, 462.0f, 1.2f },
        { "1600x980", 1600, 853, { 11, 12, 57, 396 }, { 1532, 12, 57, 396 }, 599.0f, 1.35f },
    };
    return sizes;
}

inline const WindowGeometry& windowSize (const std::string& name)
{
    for (const auto& size : windowSizes())
        if (name == size.name)
            return size;
    return windowSizes()[1];
}

inline void place (compui::GrDisplay& display, const WindowGeometry& size)
{
    display.setBounds (0, 0, size.displayWidth, size.displayHeight);
    display.setPlotGeometry (size.inMeter, size.outMeter, size.panelTop, size.scale);
}

// A plain parent that owns a display and binds its line to a recorded "threshold" parameter (-60..0 dB
// in 0.1 dB steps) the way the editor does: one host gesture per drag through a parameter
// attachment, wheel steps through a gesture coalescer, and a frame that reads the parameter back.
struct LineRig : juce::Component
{
    uitest::RecordingProcessor processor;
    compui::GrDisplay display;
    juce::ParameterAttachment attachment { *processor.threshold, [] (float) {}, nullptr };
    rarozed::ui::GestureCoalescer coalescer;
    bool gestureOpen = false;

    int dragStarts = 0, dragEnds = 0;
    std::vector<float> dragValues;
    std::vector<std::pair<int, bool>> wheelCalls;
    int parentWheelEvents = 0;

    bool modeHasThreshold = true; // TUBE or CLEAN
    bool bypass = false;

    explicit LineRig (const WindowGeometry& size = windowSize ("1000x640"), float thresholdDb = -10.0f)
    {
        setBounds (0, 0, size.displayWidth, size.displayHeight);
        addAndMakeVisible (display);
        place (display, size);

        display.lineFeel = lineFeel();
        display.tooltipText = juce::String::fromUTF8 ("THRESHOLD \xe2\x80\x94 drag this line to set the threshold");
        coalescer.setTarget (processor.threshold);
        connect();

        setThreshold (thresholdDb);
        processor.events.clear();
        frame();
    }

    ~LineRig() override
    {
        if (gestureOpen)
            attachment.endGesture();
        coalescer.dispose();
    }

    // The threshold line's feel: 1 dB wheel steps (0.1 with SHIFT), whole-dB detents within
    // 0.15 dB and a 0 dB detent within 0.35 dB.
    static rarozed::ui::FeelSettings lineFeel()
    {
        rarozed::ui::FeelSettings feel;
        feel.gridKind = 1;
        feel.coarseStep = 1.0;
        feel.fineStep = 0.1;
        feel.gridOrigin = 0.0;
        feel.fineDragFactor = 0.1;
        feel.detentInterval = 1.0;
        feel.detentTolerance = 0.15;
        feel.detentDefault = 0.0;
        feel.detentDefaultWindow = 0.35;
        feel.resetValue = -18.0;
        return feel;
    }

    void connect()
    {
        display.onDragStart = [this]
        {
            ++dragStarts;
            coalescer.flush();
            gestureOpen = true;
            attachment.beginGesture();
        };
        display.onThresholdChanged = [this] (float db)
        {
            dragValues.push_back (db);
            attachment.setValueAsPartOfGesture (db);
        };
        display.onDragEnd = [this]
        {
            ++dragEnds;
            if (gestureOpen)
                attachment.endGesture();
            gestureOpen = false;
        };
        display.onWheel = [this] (int steps, bool fine)
        {
            wheelCalls.emplace_back (steps, fine);
            coalescer.step (steps, display.lineFeel, fine);
        };
    }

    // A host, the knob or a preset sets the threshold.
    void setThreshold (float db)
    {
        processor.threshold->setValueNotifyingHost (processor.threshold->convertTo0to1 (db));
    }

    float parameterDb() const { return processor.threshold->get(); }

    // One display frame as the editor runs it.
    void frame (float inputDb = -20.0f, float grDb = 0.0f)
    {
        display.pushSample (inputDb, grDb);
        display.setBypassed (bypass);
        display.setThreshold (parameterDb(), modeHasThreshold);
        display.tickNeedle (1000.0f / 60.0f);
    }

    juce::MouseEvent at (float y, int mods = uitest::leftButton, float x = 500.0f)
    {
        return uitest::mouseEventOn (display, { x, y }, mods);
    }

    // Presses on the line (offset pixels below it) and reports whether a drag started.
    bool pressOnLine (float offset = 0.0f)
    {
        display.mouseDown (at (display.thresholdToY() + offset));
        return display.isDragging();
    }

    // A drag event at an absolute y followed by a frame.
    void dragTo (float y, int mods = uitest::leftButton)
    {
        display.mouseDrag (at (y, mods));
        frame();
    }

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++parentWheelEvents; }
};

// How far two pictures of the same size lie apart.
struct Difference
{
    int worst = 0;        // largest channel difference of any pixel
    int worstOfMeans = 0; // largest channel difference of the means over any 3 x 3 pixels
    int over4 = 0;        // pixels with a channel more than 4 apart
    juce::Point<int> at;  // where the worst pixel is
};

inline Difference differenceBetween (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    const auto channels = [] (juce::Colour p, juce::Colour q) {
        return std::array<int, 3> { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() };
    };
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto c = channels (a.getPixelAt (x, y), b.getPixelAt (x, y));
            const auto most = std::max ({ std::abs (c[0]), std::abs (c[1]), std::abs (c[2]) });
            d.over4 += most > 4 ? 1 : 0;
            if (most > d.worst)
            {
                d.worst = most;
                d.at = { x, y };
            }
            if (x == 0 || y == 0 || x + 1 == a.getWidth() || y + 1 == a.getHeight())
                continue;
            std::array<int, 3> sums {};
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                {
                    const auto n = channels (a.getPixelAt (x + i, y + j), b.getPixelAt (x + i, y + j));
                    for (size_t k = 0; k < 3; ++k)
                        sums[k] += n[k];
                }
            for (const auto sum : sums)
                d.worstOfMeans = std::max (d.worstOfMeans, std::abs (sum) / 9);
        }
    return d;
}

// The input-scale y of a level in a display h pixels high.
inline float inputY (float db, float h)
{
    return h - h * juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f) * 0.5f;
}

// Pixels of a display h high per dB of threshold.
inline float pixelsPerDb (float h)
{
    return h * 0.5f / 60.0f;
}
} // namespace grtest
