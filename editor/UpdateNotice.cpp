/*
 * Connects the window to the shared update checker. The timer and the checker's change messages
 * both call refresh, which reads the checker's info and decides what is shown. The indicator
 * toggles the notice; Download and Later both close it, Later by storing the latest version as
 * dismissed in the shared user settings. The timer also lets the checker start a check, but only
 * while isOwnerShowing says the window is on screen.
 */
#include "editor/UpdateNotice.h"

#include "editor/EditorLayout.h"
#include "editor/ProductAddresses.h"
#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/PanelDrawing.h"
#include "ui-kit/glass/Palette.h"
#include "updates/VersionCompare.h"

namespace compui
{
namespace palette = rarozed::glass::palette;

UpdateNotice::Panel::Panel()
{
    title.setText ("UPDATE AVAILABLE", juce::dontSendNotification);
    title.setColour (juce::Label::textColourId, palette::textMuted);
    text.setColour (juce::Label::textColourId, palette::textBright);
    for (auto* label : { &title, &text })
    {
        label->setJustificationType (juce::Justification::centredLeft);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    // The download is the suggested answer: drawn raised in the light colour.
    downloadButton.setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (downloadButton);
    addAndMakeVisible (laterButton);
    laterButton.setButtonText ("Later");
}

void UpdateNotice::Panel::paint (juce::Graphics& g)
{
    // The fill is inset one pixel, and its 10-unit argument grows with the scale like the layout
    // lengths in resized.
    rarozed::glass::drawPanelFill (g, getLocalBounds().toFloat().reduced (1.0f), 10.0f * scale, false, false);
}

void UpdateNotice::Panel::resized()
{
    const auto R = [this] (float v) { return scaled (scale, v); };
    // The window's look-and-feel grows label text with the scale (and shrinks it to fit).
    title.setFont (rarozed::glass::kitFontKerned (10.0f, 0.12f, true));
    text.setFont (rarozed::glass::kitFont (12.0f, false));

    auto area = getLocalBounds().reduced (R (14), R (10));
    title.setBounds (area.removeFromTop (R (16)));
    text.setBounds (area.removeFromTop (R (22)));
    area.removeFromTop (R (6));
    auto buttons = area.removeFromTop (R (28));
    downloadButton.setBounds (buttons.removeFromLeft (R (150)));
    buttons.removeFromLeft (R (8));
    laterButton.setBounds (buttons.removeFromLeft (R (84)));
}

UpdateNotice::UpdateNotice (const juce::String& productCode, const juce::String& runningVersion)
    : settings (rarozed::ui::detail::SharedSettingsFile::getShared()),
      checker (vorovi::updates::Checker::getShared())
{
    openInBrowser = [] (const juce::URL& address) { address.launchInDefaultBrowser(); };

    {
        // The checker is shared, so its fields are set under its state lock, and before
        // loadCachedInfo so the cache is read for this product and version.
        const juce::ScopedLock lock (checker->stateLock);
        checker->product = productCode;
        checker->currentVersion = runningVersion;
        checker->url = juce::String (addresses::updateService) + addresses::updateServicePath;
        checker->loadCachedInfo();
    }

    indicator.setToggleState (true, juce::dontSendNotification);
    indicator.setTooltip ("A newer version is available; click for details");
    // refresh closes the notice again at once if there is nothing to show.
    indicator.onClick = [this]
    {
        noticeOpen = ! noticeOpen;
        refresh();
    };
    notice.downloadButton.onClick = [this] { openDownloadPage(); };
    notice.laterButton.onClick = [this] { putOff(); };

    checker->addChangeListener (this);
    startTimer (pollIntervalMs);
    refresh();
}

UpdateNotice::~UpdateNotice()
{
    // The timer and the listener are stopped before the checker is released, so no callback can
    // reach a half-destroyed notice.
    stopTimer();
    checker->removeChangeListener (this);
    checker.reset(); // the last owner's release ends the checker
}

juce::String UpdateNotice::dismissedVersion() const
{
    if (auto* file = settings->getUserSettings())
        return file->getValue (checker->settingsKey ("dismissed"));
    return {};
}

void UpdateNotice::refresh()
{
    shown = checker->getInfo();
    // Both versions must be known and latest strictly newer; an empty value on either side means
    // no update.
    available = shown.latest.isNotEmpty() && shown.currentVersion.isNotEmpty()
                && vorovi::updates::compareVersions (shown.latest, shown.currentVersion) == 1;
    // Only the exact version put off counts, so a newer release after it brings the indicator
    // back.
    dismissed = available && dismissedVersion() == shown.latest;
    if (! available || dismissed)
        noticeOpen = false;

    // Without an update the texts keep their old values but stay hidden.
    if (available)
    {
        indicator.setButtonText ("UPDATE " + shown.latest);
        notice.text.setText ("Version " + shown.latest + " is available. You have " + shown.currentVersion + ".",
                             juce::dontSendNotification);
        notice.downloadButton.setButtonText ("Download " + shown.latest);
    }
    indicator.setVisible (available && ! dismissed);
    notice.setVisible (available && noticeOpen);
    // false raises the notice above its siblings without taking keyboard focus.
    if (notice.isVisible())
        notice.toFront (false);
}

void UpdateNotice::place (juce::Rectangle<int> indicatorArea, juce::Rectangle<int> noticeArea, float scale)
{
    indicator.setBounds (indicatorArea);
    notice.scale = scale;
    notice.setBounds (noticeArea);
    // setBounds calls resized only when the size changes, so a new scale alone would be missed.
    notice.resized(); // fonts follow the scale even when the size stays
}

void UpdateNotice::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void UpdateNotice::timerCallback()
{
    refresh();
    if (isOwnerShowing && isOwnerShowing())
        checker->startCheckIfDue();
}

void UpdateNotice::openDownloadPage()
{
    // A release without a page of its own falls back to the site's downloads page.
    const auto page = shown.page.isNotEmpty() ? shown.page : juce::String (addresses::webSite) + addresses::downloadsPath;
    // The notice closes before the browser is asked, so it closes even if opening the page fails.
    noticeOpen = false;
    refresh();
    if (openInBrowser)
        openInBrowser (juce::URL (page));
}

void UpdateNotice::putOff()
{
    if (shown.latest.isNotEmpty())
    {
        if (auto* file = settings->getUserSettings())
        {
            file->setValue (checker->settingsKey ("dismissed"), shown.latest);
            file->saveIfNeeded();
        }
    }
    refresh();
}
} // namespace compui
