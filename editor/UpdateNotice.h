#pragma once

#include "ui-kit/ui/SharedSettingsFile.h"
#include "updates/Checker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace compui
{
// The window's side of the update checker: holds the shared checker while the window lives, asks it
// a few times a second whether a check is due (only while the window is on screen), and tells the
// user about a newer version with a compact indicator that opens a notice with "Download" and
// "Later". The owner adds the two components and places them where they cover no control.
class UpdateNotice : private juce::ChangeListener, private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 333;

    UpdateNotice (const juce::String& productCode, const juce::String& runningVersion);
    ~UpdateNotice() override;

    // Checks start only while this says the window is on screen (empty: never).
    std::function<bool()> isOwnerShowing;
    // Opens a web address; the default hands it to the system's browser.
    std::function<void (const juce::URL&)> openInBrowser;

    // Reads the checker's answer and shows or hides the indicator and the notice.
    void refresh();

    // Places the indicator and the notice.
    void place (juce::Rectangle<int> indicatorArea, juce::Rectangle<int> noticeArea, float scale);

    bool isUpdateAvailable() const noexcept { return available; }
    bool isDismissed() const noexcept { return dismissed; }
    bool isNoticeOpen() const noexcept { return noticeOpen; }

    // The notice: title, text and the two buttons.
    class Panel : public juce::Component
    {
    public:
        Panel();
        void paint (juce::Graphics&) override;
        void resized() override;

        float scale = 1.0f;
        juce::Label title, text;
        juce::TextButton downloadButton, laterButton;
    };

    // "UPDATE <version>": shown while a newer version is known and not put off; opens the notice.
    juce::TextButton indicator;
    Panel notice;

    vorovi::updates::Checker& getChecker() noexcept { return *checker; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void openDownloadPage();
    void putOff();
    juce::String dismissedVersion() const;

    std::shared_ptr<rarozed::ui::detail::SharedSettingsFile> settings;
    std::shared_ptr<vorovi::updates::Checker> checker;
    vorovi::updates::UpdateInfo shown;
    bool available = false;
    bool dismissed = false;
    bool noticeOpen = false;

    JUCE_DECLARE_NON_COPYABLE (UpdateNotice)
};
} // namespace compui
