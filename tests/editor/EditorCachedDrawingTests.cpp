// The window keeps some of its drawing in images between frames (its own background and
// decorations, the knobs, the floating plate) and copies those onto the screen by rows. The
// picture must be exactly the one the window painted before it did so, byte for byte, in every
// state that makes the kept images be drawn again: each character, bypass, the three sizes,
// hovering.
#include "EditorTestSupport.h"

#include "editor/BackdropCachedImage.h"
#include "editor/BlitCachedImage.h"

#include <algorithm>
#include <functional>
#include <string>

using editortest::EditorOnScreen;

namespace
{
// Windows paint into images with or without alpha, depending on the screen.
juce::Image paintWindow (CompressorAudioProcessorEditor& e, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    const editortest::Probe probe (e);
    juce::Image image (format, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    e.paintEntireComponent (g, true);
    return image;
}

void forEachDescendant (juce::Component& parent, const std::function<void (juce::Component&)>& fn)
{
    for (auto* child : parent.getChildren())
    {
        fn (*child);
        forEachDescendant (*child, fn);
    }
}

// The window painted as it was before it kept anything of its own: the knobs, the RATIO selector
// and the floating plate buffered by the framework, every other child drawn by its own paint, the
// window's drawing made afresh (as while the opening animation runs, here at its end state). The
// window's images are put back afterwards.
juce::Image paintAsTheFrameworkDoes (CompressorAudioProcessorEditor& e,
                                     juce::Image::PixelFormat format = juce::Image::ARGB)
{
    const editortest::Probe probe (e);
    // What each child keeps: an image of itself, a copy with what lies under it, or both.
    struct Kept
    {
        juce::Component* component;
        bool image, backdrop;
    };
    std::vector<Kept> kept;
    forEachDescendant (e,
                       [&] (juce::Component& c)
                       {
                           auto* cached = c.getCachedComponentImage();
                           auto* backdrop = dynamic_cast<compui::BackdropCachedImage*> (cached);
                           const auto* image = backdrop != nullptr ? backdrop->getUsualDrawing() : cached;
                           const auto keepsImage = dynamic_cast<const compui::BlitCachedImage*> (image) != nullptr;
                           if (keepsImage || backdrop != nullptr)
                               kept.push_back ({ &c, keepsImage, backdrop != nullptr });
                       });
    EXPECT_GT (std::count_if (kept.begin(), kept.end(), [] (const Kept& k) { return k.backdrop; }), 0);
    for (const auto& k : kept)
    {
        k.component->setCachedComponentImage (nullptr);
        k.component->setBufferedToImage (k.image);
    }

    const auto state = probe.introState();
    const auto elapsed = probe.introElapsedMs();
    probe.introState() = compui::introRunning;
    probe.introElapsedMs() = 1.0e6f; // every group fully shown, nothing moved
    auto image = paintWindow (e, format);
    probe.introState() = state;
    probe.introElapsedMs() = elapsed;
    for (const auto& k : kept)
    {
        auto drawing = k.image ? std::make_unique<compui::BlitCachedImage> (*k.component) : nullptr;
        if (k.backdrop)
            compui::BackdropCachedImage::bufferComponent (*k.component, std::move (drawing));
        else
            k.component->setCachedComponentImage (drawing.release());
    }
    return image;
}

// The first place where two images differ, or an empty string.
std::string firstDifference (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return std::to_string (x) + ", " + std::to_string (y) + ": "
                       + a.getPixelAt (x, y).toString().toStdString() + " kept, "
                       + b.getPixelAt (x, y).toString().toStdString() + " by the framework";
    return {};
}
} // namespace

TEST (EditorCachedDrawing, KeptImagesShowThePictureTheFrameworkPaints)
{
    struct Case
    {
        const char* name;
        int width, height, mode;
        std::function<void (EditorOnScreen&)> change;
    };
    const auto hover = [] (juce::Component& c)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        source.setScreenPosition (c.getScreenBounds().getCentre().toFloat());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };
    const Case cases[] {
        { "1000x640 clean", 1000, 640, 3, {} },
        { "1000x640 fet", 1000, 640, 0, {} },
        { "1000x640 opto, bypassed", 1000, 640, 1, [] (EditorOnScreen& w) { w.hostSets ("bypass", 1.0f); } },
        { "1000x640 tube, hovering a knob", 1000, 640, 2,
          [hover] (EditorOnScreen& w) { hover (*w.probe().knob (ParamIds::mix)); } },
        { "1000x640 hovering the characters", 1000, 640, 0,
          [hover] (EditorOnScreen& w) { hover (*w.probe().selector (ParamIds::mode)); } },
        { "840x540 fet", 840, 540, 0, {} },
        { "1600x980 clean", 1600, 980, 3, {} },
    };

    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        e.setSize (c.width, c.height);
        window.settleIn (c.mode);
        if (c.change)
            c.change (window);
        window.settle();
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        {
            SCOPED_TRACE (format == juce::Image::ARGB ? "with alpha" : "without alpha");
            paintWindow (e, format); // the kept images are made
            const auto kept = paintWindow (e, format);
            const auto framework = paintAsTheFrameworkDoes (e, format);
            EXPECT_EQ (firstDifference (kept, framework), "");
        }
        window.hostSets ("bypass", 0.0f);
    }
}
