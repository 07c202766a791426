#pragma once

#include "ui-kit/ui/GlassTooltipWindow.h"
#include "ui-kit/ui/SharedSettingsFile.h"

#include <functional>
#include <memory>

namespace rarozed::ui
{
// The editor's tooltips and its options menu: shows or hides the glass tooltip window and keeps
// the shared settings file alive while the editor lives.
class TooltipSupport
{
public:
    TooltipSupport() = default;
    ~TooltipSupport() = default;

    // Creates the tooltip window (a child of owner) or deletes it; the setting is not written here.
    void setTooltipsEnabled (bool on);

    // "OPTIONS" with the ticked toggles "Show tooltips" and "Check for updates".
    void addOptionsItems (juce::PopupMenu& menu);
    // "Keyboard shortcuts…", which runs the given action.
    void addShortcutsItem (juce::PopupMenu& menu, std::function<void()> action);

    juce::Component* owner = nullptr;
    int tooltipDelayMs = 700;
    std::shared_ptr<detail::SharedSettingsFile> settings = detail::SharedSettingsFile::getShared();
    std::unique_ptr<GlassTooltipWindow> tooltipWindow; // present exactly while tooltips are on

    JUCE_DECLARE_NON_COPYABLE (TooltipSupport)
};
} // namespace rarozed::ui
