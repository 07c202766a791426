// The PRESETS box in the window: one tick in its menu for the preset in effect, its name in the
// box, and that name placed as the box's empty text is.
#include "EditorTestSupport.h"

#include "plugin/FactoryPrograms.h"
#include "tests/presets/PresetTestFiles.h"

namespace
{
using editortest::EditorOnScreen;
using vorovi::presets::PresetComboBox;

// The texts of the ticked items of the box's menu (a fresh one, as the next click would show).
std::vector<std::string> tickedItems (PresetComboBox& box)
{
    std::vector<std::string> ticked;
    const auto menu = box.buildMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            ticked.push_back (it.getItem().text.toStdString());
    return ticked;
}

int userItemId (PresetComboBox& box, const std::string& name)
{
    const auto menu = box.buildMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text.toStdString() == name
            && it.getItem().itemID >= box.userItemIdBase + PresetComboBox::loadOffset)
            return it.getItem().itemID;
    return 0;
}

std::string programName (int index)
{
    return factoryPrograms()[static_cast<size_t> (index)].name;
}
} // namespace

TEST (EditorPresetBox, OneTickForThePresetInEffectAndItsNameInTheBox)
{
    vorovi::presets::testing::TempFolder appData;
    vorovi::presets::testing::ScopedEnv env { "APPDATA", vorovi::presets::testing::utf8 (appData.path).c_str() };
    EditorOnScreen window;
    auto& e = *window.editor;
    auto& box = window.probe().presetBox();
    auto& presets = window.probe().presetManager();
    const auto expectShown = [&box] (const std::string& name)
    {
        EXPECT_EQ (tickedItems (box), std::vector<std::string> { name });
        EXPECT_EQ (box.getText().toStdString(), name);
    };

    // A factory program chosen from the menu.
    PresetComboBox::handleMenuResult (&box, 8);
    uitest::pumpFor (20);
    EXPECT_EQ (window.processor.getCurrentProgram(), 7);
    expectShown (programName (7));

    // Saved while that program was chosen: the saved preset alone.
    presets.saveFromPrompt ("Test One"); // what the save prompt's button does
    expectShown ("Test One");
    presets.saveFromPrompt ("Test Two");
    expectShown ("Test Two");

    // Loaded from the menu.
    PresetComboBox::handleMenuResult (&box, userItemId (box, "Test One"));
    expectShown ("Test One");

    // A factory program again, from the menu and from the host.
    PresetComboBox::handleMenuResult (&box, 2);
    uitest::pumpFor (20);
    expectShown (programName (1));
    presets.saveFromPrompt ("Test Three");
    window.processor.setCurrentProgram (4);
    e.tickFrame (16.666666f);
    expectShown (programName (4));
}

// The chosen name starts where "PRESETS" starts, at every size, and a name too long for the box is
// shortened before the arrow rather than running under it.
TEST (EditorPresetBox, TheNameSitsWhereTheEmptyTextSits)
{
    EditorOnScreen window (false);
    auto& e = *window.editor;
    auto& box = window.probe().presetBox();

    const auto snapshot = [&box] { return box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f); };
    // The columns where a picture of the box differs from the empty box.
    const auto inkColumns = [] (const juce::Image& a, const juce::Image& empty)
    {
        juce::Range<int> columns;
        bool any = false;
        for (int x = 0; x < a.getWidth(); ++x)
            for (int y = 0; y < a.getHeight(); ++y)
            {
                const auto p = a.getPixelAt (x, y), q = empty.getPixelAt (x, y);
                if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                        + std::abs (p.getBlue() - q.getBlue())
                    > 60)
                {
                    columns = any ? columns.getUnionWith (x) : juce::Range<int> (x, x + 1);
                    any = true;
                    break;
                }
            }
        return columns;
    };

    for (const auto& [w, h] : { std::pair { 840, 540 }, std::pair { 1000, 640 }, std::pair { 1600, 980 } })
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h));
        e.setSize (w, h);
        box.setSelectedId (0, juce::dontSendNotification);
        box.setTextWhenNothingSelected ({});
        const auto empty = snapshot();
        box.setTextWhenNothingSelected ("PRESETS");
        const auto presets = inkColumns (snapshot(), empty);
        box.setText ("Test One", juce::dontSendNotification);
        const auto name = inkColumns (snapshot(), empty);
        box.setText ("A preset name far too long to be shown whole in this box", juce::dontSendNotification);
        const auto longName = inkColumns (snapshot(), empty);

        ASSERT_FALSE (presets.isEmpty());
        EXPECT_NEAR (name.getStart(), presets.getStart(), 1) << "PRESETS at " << presets.getStart();
        EXPECT_GE (name.getStart(), 4);
        EXPECT_NEAR (longName.getStart(), presets.getStart(), 1);
        // Room is left for the arrow, drawn 14 pixels in from the right edge.
        EXPECT_LT (longName.getEnd(), box.getWidth() - 22);
    }
}
