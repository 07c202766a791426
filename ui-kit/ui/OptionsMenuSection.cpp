#include "ui-kit/ui/TooltipSupport.h"

namespace rarozed::ui
{
// Menu results can arrive after the editor has closed: every action checks its owner first.
void TooltipSupport::addOptionsItems (juce::PopupMenu& menu)
{
    menu.addSectionHeader ("OPTIONS");

    const juce::Component::SafePointer<juce::Component> safeOwner (owner);
    auto* support = this;

    // The state when the item is picked decides, so two open menus never fight over the window.
    menu.addItem ("Show tooltips", true, tooltipWindow != nullptr,
                  [support, safeOwner]
                  {
                      if (safeOwner == nullptr)
                          return;
                      const bool on = support->tooltipWindow == nullptr;
                      writeSettingFlag (support->settings, showTooltipsKey, on);
                      support->setTooltipsEnabled (on);
                  });

    const bool checking = readSettingFlag (settings, checkForUpdatesKey);
    menu.addItem ("Check for updates", true, checking,
                  [support, safeOwner, checking]
                  {
                      if (safeOwner == nullptr)
                          return;
                      writeSettingFlag (support->settings, checkForUpdatesKey, ! checking);
                  });
}

void TooltipSupport::addShortcutsItem (juce::PopupMenu& menu, std::function<void()> action)
{
    const juce::Component::SafePointer<juce::Component> safeOwner (owner);
    menu.addItem (juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6"), true, false,
                  [safeOwner, action = std::move (action)]
                  {
                      if (safeOwner != nullptr && action)
                          action();
                  });
}
} // namespace rarozed::ui
