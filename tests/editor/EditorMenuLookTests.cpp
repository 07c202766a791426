// Every menu of the window wears the kit's menu look: the options menu is drawn as the PRESETS menu.
#include "EditorTestSupport.h"
#include "tests/common/ScratchHome.h"

#include <map>

namespace
{
// Pumps events until a showing, non-zero-width desktop component named "menu" appears. When
// several match, the last one wins; when none does, null is returned.
juce::Component* openMenuWindow()
{
    juce::Component* found = nullptr;
    uitest::pumpUntil (
        [&found]
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing() && c->getWidth() > 0)
                    found = c;
            return found != nullptr;
        });
    return found;
}

// The menu's most common colour (its background) and its brightest one (its text).
struct MenuColours
{
    juce::Colour background, text;
};

// Every pixel's ARGB value is counted. brightest replaces the starting default colour only with a
// strictly brighter pixel, and on tied counts max_element keeps the first.
MenuColours coloursOf (const juce::Image& image)
{
    std::map<juce::uint32, int> counts;
    juce::Colour brightest;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            ++counts[c.getARGB()];
            if (c.getPerceivedBrightness() > brightest.getPerceivedBrightness())
                brightest = c;
        }
    const auto most = std::max_element (counts.begin(), counts.end(),
                                        [] (const auto& a, const auto& b) { return a.second < b.second; });
    return { juce::Colour (most->first), brightest };
}

// Opens the menu, records its look-and-feel and snapshots it, writing a PNG into the test output
// folder. It then dismisses all menus and pumps for 30 ms so the next call finds none left
// showing. If no menu appears it returns an invalid image and leaves the look-and-feel pointer
// untouched.
juce::Image pictureOfMenuOpenedBy (const std::function<void()>& open, const juce::String& name,
                                   juce::LookAndFeel** lookAndFeel)
{
    open();
    auto* menu = openMenuWindow();
    if (menu == nullptr)
        return {};
    *lookAndFeel = &menu->getLookAndFeel();
    auto image = menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f);
    const juce::File folder (VOROVI_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile ("editor-menu-" + name + ".png");
    file.deleteFile();
    if (juce::FileOutputStream out (file); out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    juce::PopupMenu::dismissAllActiveMenus();
    uitest::pumpFor (30);
    return image;
}
} // namespace

TEST (EditorMenuLook, TheOptionsMenuLooksLikeThePresetsMenu)
{
    testsupport::ScratchHome home;
    editortest::EditorOnScreen window;
    // Settles in mode 3 before either menu is opened.
    window.settleIn (3);
    auto& e = *window.editor;
    const auto probe = window.probe();

    juce::LookAndFeel* presetsLook = nullptr;
    juce::LookAndFeel* optionsLook = nullptr;
    const auto presets = pictureOfMenuOpenedBy ([&probe] { probe.presetBox().showPopup(); }, "presets", &presetsLook);
    const auto options = pictureOfMenuOpenedBy ([&probe] { probe.optionsButton().onClick(); }, "options", &optionsLook);
    ASSERT_TRUE (presets.isValid());
    ASSERT_TRUE (options.isValid());

    // Both menus must use the very same look-and-feel object, not merely similar colours.
    EXPECT_EQ (optionsLook, presetsLook);
    const auto a = coloursOf (presets), b = coloursOf (options);
    // The backgrounds are compared as display strings so a failure prints both colours; the next
    // check ties the background to the editor's popup-menu colour.
    EXPECT_EQ (b.background.toDisplayString (true), a.background.toDisplayString (true));
    EXPECT_EQ (b.background, e.getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId));
    EXPECT_NEAR (b.text.getPerceivedBrightness(), a.text.getPerceivedBrightness(), 0.03f)
        << b.text.toDisplayString (true) << " against " << a.text.toDisplayString (true);
    // The item height follows the font: the kit's 13-pixel menu text in both.
    EXPECT_EQ (optionsLook->getPopupMenuFont().getHeight(), 13.0f);
}
