/*
 * Builds the manager's modal AlertWindows and the save, rename and delete flows on top of them.
 * createDialog makes a window over the owner with its look-and-feel and tracks it in openDialogs.
 * openModal hands the window to the modal manager and wraps the action in a callback that runs
 * only for the confirm button, while alive is still true and the window still exists. The
 * destructor clears alive and dismisses every open dialog, so the lambdas that capture this never
 * run on a destroyed manager. A save first tries without replacing, and only after the user agrees
 * does it save again with replace.
 */
#include "presets/PresetManager.h"

#include <algorithm>

namespace vorovi::presets
{
namespace
{
// Only confirmResult runs an action. Cancel, Escape and the destructor's dismissal all give
// cancelResult.
constexpr int confirmResult = 1;
constexpr int cancelResult = 0;
// The key under which the text editor is added and later read back.
const juce::String nameField = "name";

void addConfirmAndCancel (juce::AlertWindow& window, const juce::String& confirmText)
{
    // Return confirms and Escape cancels.
    window.addButton (confirmText, confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
}
} // namespace

PresetManager::~PresetManager()
{
    *alive = false;
    for (auto& dialog : openDialogs)
    {
        // A null SafePointer means that window has already been deleted.
        if (dialog == nullptr)
            continue;
        dialog->exitModalState (cancelResult);
        // It is deleted a moment later, after the owner and its look-and-feel may be gone.
        dialog->setLookAndFeel (nullptr);
    }
}

std::unique_ptr<juce::AlertWindow> PresetManager::createDialog (const juce::String& title, const juce::String& message)
{
    auto window = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon, owner);
    // Falls back to the default look-and-feel when there is no owner.
    window->setLookAndFeel (owner != nullptr ? &owner->getLookAndFeel() : &juce::LookAndFeel::getDefaultLookAndFeel());

    // Drops pointers to dialogs already deleted, so the list does not grow with each dialog shown.
    openDialogs.erase (
        std::remove_if (openDialogs.begin(), openDialogs.end(), [] (const auto& dialog) { return dialog == nullptr; }),
        openDialogs.end());
    openDialogs.emplace_back (window.get());
    return window;
}

juce::AlertWindow* PresetManager::openModal (std::unique_ptr<juce::AlertWindow> window,
                                             std::function<void (juce::AlertWindow&)> onConfirm)
{
    juce::ModalComponentManager::Callback* callback = nullptr;
    // With no action there is no callback, and the window simply closes, as showMessage relies on.
    if (onConfirm)
    {
        callback = juce::ModalCallbackFunction::create (
            [flag = alive, weakWindow = juce::Component::SafePointer<juce::AlertWindow> (window.get()),
             confirmed = std::move (onConfirm)] (int result)
            {
                // All three checks are needed: the button pressed, the manager still alive, and
                // the window not yet deleted.
                if (result == confirmResult && *flag && weakWindow != nullptr)
                    confirmed (*weakWindow);
            });
    }
    // The window deletes itself once dismissed.
    auto* shown = window.release();
    // The last argument makes the modal manager delete the window on dismissal, which is why
    // ownership was released. The returned pointer is valid only until then.
    shown->enterModalState (true, callback, true);
    return shown;
}

void PresetManager::showTextPrompt (const juce::String& title, const juce::String& message,
                                    const juce::String& initialText, const juce::String& confirmText,
                                    std::function<void (const juce::String&)> action)
{
    auto window = createDialog (title, message);
    window->addTextEditor (nameField, initialText, {}, false);
    // Typing stops at maxTypedNameLength characters, matching the limit stated in the name-length
    // message.
    if (auto* editor = window->getTextEditor (nameField))
        editor->setInputRestrictions (maxTypedNameLength);
    addConfirmAndCancel (*window, confirmText);

    auto* shown = openModal (std::move (window),
                             [act = std::move (action)] (juce::AlertWindow& confirmedWindow)
                             {
                                 if (act)
                                     act (confirmedWindow.getTextEditorContents (nameField));
                             });

    // The window would hand its focus to the first button; the name is what the user types.
    if (auto* editor = shown->getTextEditor (nameField))
        editor->grabKeyboardFocus();
}

void PresetManager::showConfirmation (const juce::String& title, const juce::String& message,
                                      const juce::String& confirmText, std::function<void()> action)
{
    auto window = createDialog (title, message);
    addConfirmAndCancel (*window, confirmText);
    openModal (std::move (window),
               [act = std::move (action)] (juce::AlertWindow&)
               {
                   if (act)
                       act();
               });
}

void PresetManager::showMessage (const juce::String& title, const juce::String& message)
{
    auto window = createDialog (title, message);
    window->addButton ("OK", confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    openModal (std::move (window), {});
}

void PresetManager::promptSave()
{
    // Prefilled with the current preset's name, which is empty when none is in effect.
    showTextPrompt ("Save preset", "Name this preset:", currentPresetName, "Save",
                    [this] (const juce::String& name) { saveFromPrompt (name); });
}

void PresetManager::saveFromPrompt (const juce::String& name)
{
    // The first attempt never replaces, so an existing preset turns into a question rather than a
    // silent overwrite.
    const auto result = savePreset (name, false);
    if (result.is (PresetError::AlreadyExists))
        showConfirmation ("Replace preset?", toJuceString (result.message) + " Replace it with the current settings?",
                          "Replace", [this, name] { replaceConfirmed (name); });
    else if (! result.succeeded())
        showMessage ("Could not save preset", toJuceString (result.message));
}

void PresetManager::replaceConfirmed (const juce::String& name)
{
    if (const auto result = savePreset (name, true); ! result.succeeded())
        showMessage ("Could not save preset", toJuceString (result.message));
}

void PresetManager::promptRename (const PresetEntry& entry)
{
    showTextPrompt ("Rename preset", "New name:", toJuceString (entry.name), "Rename",
                    [this, entry] (const juce::String& newName)
                    {
                        if (const auto result = renamePreset (entry, newName); ! result.succeeded())
                            showMessage ("Could not rename preset", toJuceString (result.message));
                    });
}

void PresetManager::confirmDelete (const PresetEntry& entry)
{
    showConfirmation ("Delete preset?", "Delete \"" + toJuceString (entry.name) + "\"? This cannot be undone.", "Delete",
                      [this, entry]
                      {
                          if (const auto result = deletePreset (entry); ! result.succeeded())
                              showMessage ("Could not delete preset", toJuceString (result.message));
                      });
}
} // namespace vorovi::presets
