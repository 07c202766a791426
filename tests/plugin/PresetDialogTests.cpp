// The preset dialogs in real windows on the (virtual) display: found, read and answered the way a
// user would, with keys sent through the window system's entry point.

#include "PresetMenuFixture.h"

#include "../ui/MouseEvents.h"
#include "../ui/RecordingProcessor.h"
#include "../ui/VisualTestSupport.h"
#include "platform/Files.h"
#include "tests/common/DisplayFocusTurn.h"
#include "ui-kit/glass/GlassLookAndFeel.h"

using namespace vorovi::presets;
using namespace vorovi::presets::testing;
namespace fs = std::filesystem;

namespace
{
std::vector<juce::AlertWindow*> openAlerts()
{
    std::vector<juce::AlertWindow*> alerts;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            alerts.push_back (alert);
    return alerts;
}

std::vector<std::string> buttonTexts (juce::AlertWindow& alert)
{
    std::vector<std::string> texts;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.push_back (button->getButtonText().toStdString());
    std::sort (texts.begin(), texts.end());
    return texts;
}

// The message as the window tells it to accessibility clients: "<title>. <message>".
std::string messageOf (juce::AlertWindow& alert)
{
    return alert.getDescription().fromFirstOccurrenceOf (alert.getName() + ". ", false, false).toStdString();
}

// A key as the window system delivers it to the component with the focus: to it, then up its
// parents until one uses it. The component is named rather than looked up, because other test
// programs on the same display may take the input focus at any moment.
void pressKey (juce::Component& target, const juce::KeyPress& key)
{
    for (auto* c = &target; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (key))
            break;
    uitest::pumpFor (20);
}

void type (juce::Component& target, const juce::String& text)
{
    for (auto c : text)
        pressKey (target, juce::KeyPress (static_cast<int> (c), juce::ModifierKeys(), c));
}

// Whether this program's window holds the display's input focus, asked back when another program
// on the display took it meanwhile: the keyboard focus inside the window then returns to the
// component that had it, so what a test checks about it is still the dialog's own doing.
bool holdsInputFocus (juce::Component& c)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return false;
    const auto focusInside = [&]
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr && (focused == &c || c.isParentOf (focused));
    };
    for (int attempt = 0; attempt < 5 && ! peer->isFocused(); ++attempt)
    {
        peer->grabFocus();
        // The keyboard focus returns inside the window once the system's focus event is handled.
        uitest::pumpUntil ([&] { return peer->isFocused() && focusInside(); }, 1000);
    }
    return peer->isFocused();
}

// The alert window that has just opened, once a person could see it.
juce::AlertWindow* waitForAlert()
{
    uitest::pumpUntil ([] { return ! openAlerts().empty(); }, 1000);
    uitest::pumpFor (30);
    const auto alerts = openAlerts();
    return alerts.size() == 1 ? alerts.front() : nullptr;
}

// Where a dialog's keys go: its name field when it has one.
juce::Component& keyTarget (juce::AlertWindow& alert)
{
    if (auto* field = alert.getTextEditor ("name"))
        return *field;
    return alert;
}

juce::Component* modalComponent()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent (0);
}

const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey);

class PresetDialogTest : public PresetMenuTest
{
protected:
    testsupport::DisplayFocusTurn turn;
    rarozed::glass::GlassLookAndFeel look;
    juce::Component window; // stands in for the editor

    void SetUp() override
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "needs a display; scripts/test.sh starts a virtual one";
        PresetMenuTest::SetUp();
        manager = makeManager (&window);
        box.manager = manager.get();
        window.setLookAndFeel (&look);
        window.setSize (1000, 640);
        box.setBounds (400, 20, 220, 30);
        window.addAndMakeVisible (box);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
        uitest::pumpFor (50);
    }

    void TearDown() override
    {
        manager.reset();
        uitest::pumpFor (50);
        window.removeFromDesktop();
        window.setLookAndFeel (nullptr);
    }

    // The one alert window that should be open now, after the message loop has shown it.
    juce::AlertWindow* expectAlert (const std::string& title, const std::string& message,
                                    const std::vector<std::string>& buttons)
    {
        auto* alert = waitForAlert();
        EXPECT_NE (alert, nullptr) << openAlerts().size() << " alert windows open";
        if (alert == nullptr)
            return nullptr;
        EXPECT_EQ (alert->getName().toStdString(), title);
        EXPECT_EQ (messageOf (*alert), message);
        EXPECT_EQ (buttonTexts (*alert), buttons);
        EXPECT_TRUE (alert->isCurrentlyModal());
        EXPECT_EQ (&alert->getLookAndFeel(), &look);
        return alert;
    }

    bool allClosed() const
    {
        return uitest::pumpUntil ([] { return openAlerts().empty(); }, 1000);
    }

    void saveSnapshot (juce::Component& c, const char* name)
    {
        visualtest::savePng (c.createComponentSnapshot (c.getLocalBounds()), name);
    }
};
} // namespace

TEST_F (PresetDialogTest, SavePromptSavesTheTypedNameWithReturn)
{
    manager->currentPresetName = "Warm";
    choose (base + 1);

    auto* prompt = expectAlert ("Save preset", "Name this preset:", { "Cancel", "Save" });
    ASSERT_NE (prompt, nullptr);
    auto* field = prompt->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "Warm");
    // Typing goes to the name, not to a button or the box the menu belonged to.
    ASSERT_TRUE (holdsInputFocus (*prompt));
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    saveSnapshot (*prompt, "preset-save-prompt");

    field->selectAll();
    type (*field, "Kick Bus");
    pressKey (*field, returnKey);

    EXPECT_TRUE (allClosed());
    EXPECT_EQ (files(), std::vector<std::string> { "Kick Bus.kvpreset" });
    EXPECT_EQ (manager->currentPresetName, "Kick Bus");
}

TEST_F (PresetDialogTest, PromptTakesAtMostSixtyFourCharactersAndEscapeCancels)
{
    choose (base + 1);
    auto* prompt = expectAlert ("Save preset", "Name this preset:", { "Cancel", "Save" });
    ASSERT_NE (prompt, nullptr);
    const auto accented = juce::String::charToString (0xe9);
    type (keyTarget (*prompt), juce::String::repeatedString ("x", 40) + juce::String::repeatedString (accented, 30));
    EXPECT_EQ (prompt->getTextEditor ("name")->getText(),
               juce::String::repeatedString ("x", 40) + juce::String::repeatedString (accented, 24));

    pressKey (keyTarget (*prompt), escapeKey);
    EXPECT_TRUE (allClosed());
    EXPECT_TRUE (files().empty());
    EXPECT_EQ (manager->currentPresetName, "");
}

TEST_F (PresetDialogTest, SavingOverAnExistingNameAsksFirst)
{
    processor.setCurrentProgram (1);
    save ("Drums");
    const auto original = fileText ("Drums.kvpreset");
    processor.setCurrentProgram (2);

    for (const auto& answer : { escapeKey, returnKey })
    {
        manager->currentPresetName = "Other";
        choose (base + 1);
        auto* prompt = expectAlert ("Save preset", "Name this preset:", { "Cancel", "Save" });
        ASSERT_NE (prompt, nullptr);
        prompt->getTextEditor ("name")->selectAll();
        type (keyTarget (*prompt), "drums");
        pressKey (keyTarget (*prompt), returnKey);

        auto* question = expectAlert ("Replace preset?",
                                      "A preset called \"Drums\" already exists. Replace it with the current settings?",
                                      { "Cancel", "Replace" });
        ASSERT_NE (question, nullptr);
        if (answer == escapeKey)
            saveSnapshot (*question, "preset-replace-question");
        pressKey (keyTarget (*question), answer);
        EXPECT_TRUE (allClosed());

        if (answer == escapeKey)
        {
            EXPECT_EQ (files(), std::vector<std::string> { "Drums.kvpreset" });
            EXPECT_EQ (fileText ("Drums.kvpreset"), original);
            EXPECT_EQ (manager->currentPresetName, "Other");
        }
        else
        {
            EXPECT_EQ (asFolderCompares (folder, files()), asFolderCompares (folder, { "drums.kvpreset" }));
            EXPECT_EQ (manager->currentPresetName, "drums");
        }
    }
}

TEST_F (PresetDialogTest, RenameAndDeleteAskAndAct)
{
    addPresets ({ "Drums" });
    manager->currentPresetName = "Drums";
    box.buildMenu();
    choose (base + 500);

    auto* prompt = expectAlert ("Rename preset", "New name:", { "Cancel", "Rename" });
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getTextEditor ("name")->getText(), "Drums");
    prompt->getTextEditor ("name")->selectAll();
    type (keyTarget (*prompt), "Kick");
    pressKey (keyTarget (*prompt), returnKey);
    EXPECT_TRUE (allClosed());
    EXPECT_EQ (files(), std::vector<std::string> { "Kick.kvpreset" });
    EXPECT_EQ (manager->currentPresetName, "Kick");

    for (const auto& answer : { escapeKey, returnKey })
    {
        box.buildMenu();
        choose (base + 900);
        auto* question = expectAlert ("Delete preset?", "Delete \"Kick\"? This cannot be undone.",
                                      { "Cancel", "Delete" });
        ASSERT_NE (question, nullptr);
        pressKey (keyTarget (*question), answer);
        EXPECT_TRUE (allClosed());
        EXPECT_EQ (files().size(), answer == escapeKey ? 1u : 0u);
    }
    EXPECT_EQ (manager->currentPresetName, "");
}

TEST_F (PresetDialogTest, FailuresAreShownWithTheirMessageAndOneOkButton)
{
    vorovi::platform::FileCalls failingWrite;
    failingWrite.write = [] (vorovi::platform::FileHandle, const char*, std::size_t, std::size_t& written)
    {
        written = 0;
        return false;
    };
    vorovi::platform::FileCalls refusedRemove;
    refusedRemove.remove = [] (const fs::path&) { return false; };

    const struct
    {
        const char* label;
        vorovi::platform::FileCalls calls;
        int menuResult;
        const char* typed; // answered in the prompt, or nullptr for a question answered with Return
        const char* title;
        const char* message;
    } cases[] = {
        { "save, write fails", failingWrite, base + 1, "Toms", "Could not save preset",
          "Could not write the preset. Check the presets folder and free space." },
        { "save, bad name", {}, base + 1, "...", "Could not save preset", "Please use letters or numbers in the name." },
        { "rename onto another", {}, base + 501, "bass", "Could not rename preset", "A preset called \"Bass\" already exists." },
        { "rename, write fails", failingWrite, base + 501, "Snare", "Could not rename preset",
          "Could not rename the preset." },
        { "delete refused", refusedRemove, base + 901, nullptr, "Could not delete preset",
          "Could not delete the preset." },
        { "load damaged", {}, base + 102, nullptr, "Could not load preset", "The preset file is damaged." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        fs::remove_all (folder);
        addPresets ({ "Bass", "Drums", "Keys" });
        writeBytes (folder / "Keys.kvpreset", fileText ("Keys.kvpreset").substr (0, 60) + "end 0000000000000000\n");
        const auto before = files();
        const auto drums = fileText ("Drums.kvpreset");
        manager->currentPresetName = "Drums";
        box.buildMenu();

        {
            vorovi::platform::ScopedFileCallsForTesting broken (c.calls);
            choose (c.menuResult);
            if (c.menuResult != base + 102)
            {
                auto* question = waitForAlert();
                ASSERT_NE (question, nullptr);
                if (c.typed != nullptr)
                {
                    question->getTextEditor ("name")->selectAll();
                    type (keyTarget (*question), c.typed);
                }
                pressKey (keyTarget (*question), returnKey);
            }
        }

        auto* error = expectAlert (c.title, c.message, { "OK" });
        ASSERT_NE (error, nullptr);
        if (c.menuResult == base + 1 && c.typed == std::string ("Toms"))
            saveSnapshot (*error, "preset-error-box");
        pressKey (keyTarget (*error), returnKey);
        EXPECT_TRUE (allClosed());
        EXPECT_EQ (files(), before);
        EXPECT_EQ (fileText ("Drums.kvpreset"), drums);
        EXPECT_EQ (manager->currentPresetName, "Drums");
    }
}

TEST_F (PresetDialogTest, DestroyingTheManagerClosesItsDialogsAndSilencesTheirAnswers)
{
    addPresets ({ "Drums" });

    // An open prompt, and one whose Rename was pressed but whose answer has not been delivered yet.
    for (const bool answered : { false, true })
    {
        SCOPED_TRACE (answered ? "answered" : "open");
        if (manager == nullptr)
        {
            manager = makeManager (&window);
            box.manager = manager.get();
        }
        box.buildMenu();
        choose (base + 500);
        auto* prompt = expectAlert ("Rename preset", "New name:", { "Cancel", "Rename" });
        ASSERT_NE (prompt, nullptr);
        prompt->getTextEditor ("name")->setText ("Kick");
        if (answered)
            prompt->exitModalState (1);

        box.manager = nullptr;
        manager.reset();

        EXPECT_TRUE (allClosed());
        EXPECT_EQ (files(), std::vector<std::string> { "Drums.kvpreset" });
    }
}

TEST_F (PresetDialogTest, TheMenuOpensOverTheBoxAndReturnsFocusToIt)
{
    const auto menuOpen = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; };
    addPresets ({ "Drums" });
    box.setSelectedId (2, juce::dontSendNotification);

    // Escape closes the menu without a choice.
    box.showPopup();
    ASSERT_TRUE (uitest::pumpUntil (menuOpen));
    saveSnapshot (*modalComponent(), "preset-menu");
    pressKey (*modalComponent(), escapeKey);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! menuOpen(); }));
    uitest::pumpFor (50);
    ASSERT_TRUE (holdsInputFocus (window));
    EXPECT_TRUE (box.hasKeyboardFocus (false));
    EXPECT_FALSE (box.isPopupActive());
    EXPECT_EQ (changes, 0);

    // The menu opens on the selected program; one step down and Return picks the next one. A menu
    // closes when its program loses the input focus to another one on the display: then it is
    // opened again.
    for (int attempt = 0; attempt < 5 && changes == 0; ++attempt)
    {
        box.showPopup();
        if (! uitest::pumpUntil (menuOpen))
            continue;
        for (const auto& key : { juce::KeyPress (juce::KeyPress::downKey), returnKey })
            if (auto* menu = modalComponent())
                pressKey (*menu, key);
        uitest::pumpUntil ([&] { return changes == 1 && ! menuOpen(); }, 500);
    }
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (box.getSelectedId(), 3);
    ASSERT_TRUE (holdsInputFocus (window));
    EXPECT_TRUE (box.hasKeyboardFocus (false));
}

TEST_F (PresetDialogTest, ADisabledBoxOpensNoMenuAndOpensAgainOnceEnabled)
{
    const auto menuOpen = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; };
    addPresets ({ "Drums" });

    // The click asks for the menu a moment later; by then the box is disabled.
    box.mouseDown (uitest::mouseEventOn (box, { 10.0f, 10.0f }, uitest::leftButton));
    box.setEnabled (false);
    uitest::pumpFor (50);
    EXPECT_FALSE (menuOpen());
    EXPECT_TRUE (manager->entries.empty()); // not even scanned
    EXPECT_FALSE (box.isPopupActive());

    // Built and shown once enabled (the folder is scanned just before the menu shows).
    box.setEnabled (true);
    box.mouseDown (uitest::mouseEventOn (box, { 10.0f, 10.0f }, uitest::leftButton));
    EXPECT_TRUE (uitest::pumpUntil ([this] { return manager->entries.size() == 1; }));
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (uitest::pumpUntil ([&] { return ! menuOpen(); }));
}
