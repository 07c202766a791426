#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace visualtest
{
// A cleared software image to paint into.
inline juce::Image makeImage (int width, int height, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    if (! background.isTransparent())
        juce::Graphics (image).fillAll (background);
    return image;
}

// Writes an image to the build's test-output folder for a look by eye.
inline void savePng (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (VOROVI_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, out));
}

// Each channel within a tolerance (pixels read back unpremultiplied).
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// A mouse press on a component at a local position.
inline juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> p,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return { juce::Desktop::getInstance().getMainMouseSource(),
             p,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &c,
             &c,
             juce::Time::getCurrentTime(),
             p,
             juce::Time::getCurrentTime(),
             1,
             false };
}

inline std::string describe (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}
} // namespace visualtest
