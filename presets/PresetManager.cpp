/*
 * Implements the manager's preset operations on disk and on the processor. Each public call builds
 * a fresh PresetStore from the config and works through it, and only on success does it update
 * currentPresetName and fire onPresetsChanged or onPresetLoaded. Saving captures the parameters
 * chosen by collectParameters, then validates and serialises the name before any file is touched.
 * It then tries the store's folders in order until one write succeeds. Loading parses the file
 * first, then applies values only on the message thread, with beforeLoad and afterLoad around the
 * parameter pass and applyExtras. Rename and delete act only on paths that the store accepts as
 * its own preset files.
 */
#include "presets/PresetManager.h"

#include "platform/Files.h"
#include "presets/AtomicFileWriter.h"
#include "presets/PresetFolders.h"
#include "presets/PresetFormat.h"
#include "presets/PresetManagerValues.h"
#include "presets/PresetMessages.h"
#include "presets/PresetNames.h"
#include "presets/PresetPaths.h"

#include <algorithm>
#include <filesystem>

namespace vorovi::presets
{
namespace fs = std::filesystem;

namespace
{
// Quotes the name of the preset the store found, not the name as typed, inside the fixed start and
// end sentences.
PresetResult alreadyExists (const std::string& storedName)
{
    return PresetResult::failure (PresetError::AlreadyExists,
                                  messages::alreadyExistsStart + storedName + messages::alreadyExistsEnd);
}

// Callers pass only names that have already passed validatePresetName; the stem comes from that
// name and presetExtension is appended.
std::string presetFileName (const std::string& validName)
{
    return presetFileStem (validName) + std::string (presetExtension);
}

// Uses the error-code overload, so any lookup error counts as "not the same file" instead of
// throwing.
bool isSameFile (const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent (a, b, error) && ! error;
}

// Same pattern: a missing or unreadable path reads as not a regular file.
bool isRegularFile (const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file (fs::status (path, error)) && ! error;
}

// A preset written under a new file name leaves its old file behind: remove it, now that the new
// one is safely in place. Where the folder ignores letter case, a name that changed only in case
// was written over the old file itself, which then must stay.
void removeSupersededFile (const fs::path& oldFile, const fs::path& written)
{
    // Plain path comparison catches the identical spelling. equivalent catches a different
    // spelling that resolves to the same file, such as a case change in a folder that ignores
    // case.
    if (oldFile == written || isSameFile (oldFile, written))
        return;
    platform::removeFile (oldFile); // a failure leaves both files, never none
}
} // namespace

juce::String toJuceString (const std::string& utf8)
{
    return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
}

PresetManager::PresetManager (PresetConfig configToUse, juce::Component* ownerComponent)
    : config (std::move (configToUse)),
      owner (ownerComponent)
{
}

// Configured folders take precedence; an empty list falls back to the candidates derived from the
// product name.
PresetStore PresetManager::makeStore() const
{
    return PresetStore (config.pluginCode, config.presetFolders.empty() ? presetFolderCandidates (config.productName)
                                                                        : config.presetFolders);
}

std::vector<juce::AudioProcessorParameterWithID*> PresetManager::collectParameters() const
{
    std::vector<juce::AudioProcessorParameterWithID*> collected;
    // With no processor there is nothing to store, and capture and load both see an empty list.
    if (config.processor == nullptr)
        return collected;

    const auto* bypass = config.processor->getBypassParameter();
    for (auto* parameter : config.processor->getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        // Only parameters with an ID can be stored, because values are keyed by ID. Bypass is
        // recognised by pointer identity.
        if (withId == nullptr || parameter == bypass)
            continue;

        const auto id = withId->paramID.toStdString();
        const auto& excluded = config.excludedParameterIds;
        // IDs rejected by isValidParameterId are dropped quietly, so writePreset never sees them.
        if (std::find (excluded.begin(), excluded.end(), id) != excluded.end() || ! isValidParameterId (id))
            continue;

        collected.push_back (withId);
    }
    return collected;
}

PresetRecord PresetManager::capturePreset (const std::string& name) const
{
    PresetRecord record;
    record.product = config.pluginCode;
    record.name = name;
    for (auto* parameter : collectParameters())
        record.parameters.push_back ({ parameter->paramID.toStdString(), parameter->getValue() });

    // addExtras runs after the parameters and may add to the record before it is serialised.
    if (config.addExtras)
        config.addExtras (record);
    return record;
}

PresetResult PresetManager::savePreset (const juce::String& name, bool replace)
{
    const auto store = makeStore();
    auto record = capturePreset (name.toStdString());

    std::string trimmed;
    // Validation runs on the captured name, and the record then carries the trimmed form, which is
    // also used for lookup and the file name.
    if (auto checked = validatePresetName (record.name, trimmed); ! checked.succeeded())
        return checked;
    record.name = trimmed;

    std::string text;
    // Serialising before any disk access means a record that writePreset rejects fails without
    // leaving a file behind.
    if (auto written = writePreset (record, text); ! written.succeeded())
        return written;

    // Checked after the name and content, so those errors are reported even when no folder exists.
    if (store.folders.empty())
        return PresetResult::failure (PresetError::NoFolder, messages::noFolder);

    PresetEntry existing;
    const bool exists = store.findExisting (trimmed, existing);
    if (exists && ! replace)
        return alreadyExists (existing.name);

    const auto fileName = presetFileName (trimmed);
    // The first folder whose path can be formed and written wins. A folder that fails is skipped,
    // and WriteFailed is returned only after every folder has failed.
    for (const auto& folder : store.folders)
    {
        fs::path folderPath, target;
        if (! toPath (folder, folderPath) || ! joinPath (folderPath, fileName, target))
            continue;
        const auto targetUtf8 = toUtf8 (target);
        if (targetUtf8.empty() || ! writeFileAtomically (targetUtf8, text))
            continue;

        // Replacing "Drums" by "drums" where the folder tells case apart: keep one file, the new one.
        if (fs::path replaced; exists && toPath (existing.path, replaced)
                               && folderKey (replaced.parent_path()) == folderKey (target.parent_path()))
            removeSupersededFile (replaced, target);

        currentPresetName = toJuceString (trimmed);
        if (onPresetsChanged)
            onPresetsChanged();
        return PresetResult::ok();
    }

    return PresetResult::failure (PresetError::WriteFailed, messages::writeFailed);
}

PresetResult PresetManager::loadPreset (const PresetEntry& entry)
{
    const auto store = makeStore();
    PresetRecord record;
    // Parsing comes first, so an unreadable or damaged file leaves every parameter untouched.
    if (auto read = store.loadPresetFile (entry.path, record); ! read.succeeded())
        return read;

    // Parameters belong to the message thread; a load from anywhere else changes nothing.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return PresetResult::failure (PresetError::WrongThread, messages::wrongThread);

    // beforeLoad and afterLoad bracket the whole parameter pass and applyExtras.
    if (config.beforeLoad)
        config.beforeLoad();

    for (auto* parameter : collectParameters())
    {
        const auto id = parameter->paramID.toStdString();
        // A skipped parameter keeps its current value; it is not reset to the default.
        if (config.shouldSkipParameter && config.shouldSkipParameter (id))
            continue;

        // A parameter the file does not mention goes back to its default.
        float value = parameter->getDefaultValue();
        // If the record holds the same ID twice, the first match is used.
        const auto stored = std::find_if (record.parameters.begin(), record.parameters.end(),
                                          [&id] (const PresetParameter& p) { return p.id == id; });
        // The found value is still passed through valueThatReadsBack, so the parameter reports
        // exactly the stored number where that is reachable.
        if (stored != record.parameters.end())
            value = stored->value;

        // A plain change, no gesture: the host records the load as one set of values.
        parameter->setValueNotifyingHost (valueThatReadsBack (*parameter, value));
    }

    if (config.applyExtras)
        config.applyExtras (record);
    if (config.afterLoad)
        config.afterLoad();

    // The name comes from the file's contents, not from entry.name.
    currentPresetName = toJuceString (record.name);
    // Passes a copy, so the argument stays fixed even if the callback changes currentPresetName.
    if (onPresetLoaded)
        onPresetLoaded (juce::String (currentPresetName));
    return PresetResult::ok();
}

PresetResult PresetManager::renamePreset (const PresetEntry& entry, const juce::String& newName)
{
    const auto store = makeStore();
    PresetRecord record;
    // The record is parsed and written again under the new name rather than copied byte for byte,
    // so a damaged file cannot be renamed.
    if (auto read = store.loadPresetFile (entry.path, record); ! read.succeeded())
        return read;

    std::string valid;
    if (auto checked = validatePresetName (newName.toStdString(), valid); ! checked.succeeded())
        return checked;

    fs::path oldFile;
    // Besides rejecting foreign paths, this yields oldFile, which fixes the folder the renamed
    // file stays in.
    if (! store.isPresetPath (entry.path, oldFile))
        return PresetResult::failure (PresetError::ForeignPath, messages::foreignPath);

    const auto newFileName = presetFileName (valid);
    // Compares folded file names. A name whose folded form is unchanged counts as the same file,
    // so the duplicate check below is skipped unless targetIsAnotherFile.
    const bool sameFile = foldPresetName (newFileName) == foldPresetName (toUtf8 (oldFile.filename()));

    // A name that changes only in case keeps its file; but where the folder tells case apart, a
    // different file may already carry exactly the new file name, and it is another preset.
    fs::path target;
    const bool targetKnown = joinPath (oldFile.parent_path(), newFileName, target);
    const bool targetIsAnotherFile = targetKnown && isRegularFile (target) && ! isSameFile (target, oldFile);

    // Example: "Drums" to "drums" in a folder that ignores case gives a target that resolves to
    // oldFile, so there is no duplicate check and the rename goes ahead. If a distinct "drums"
    // file exists, any preset with that name blocks the rename.
    if (PresetEntry found; (! sameFile || targetIsAnotherFile) && store.findExisting (valid, found))
        return alreadyExists (found.name);

    record.name = valid;
    std::string text;
    if (auto written = writePreset (record, text); ! written.succeeded())
        return written;

    if (! targetKnown)
        return PresetResult::failure (PresetError::BadName, messages::nameNotFileName);

    // The new file is written before the old one is removed, so a failed write leaves the original
    // intact.
    if (! writeFileAtomically (toUtf8 (target), text))
        return PresetResult::failure (PresetError::WriteFailed, messages::renameFailed);

    removeSupersededFile (oldFile, target);

    // The current name follows only when the renamed preset was the one in effect; an empty
    // current name never matches.
    if (currentPresetName.isNotEmpty() && currentPresetName == toJuceString (entry.name))
        currentPresetName = toJuceString (valid);
    if (onPresetsChanged)
        onPresetsChanged();
    return PresetResult::ok();
}

PresetResult PresetManager::deletePreset (const PresetEntry& entry)
{
    const auto store = makeStore();
    fs::path file;
    if (! store.isPresetPath (entry.path, file))
        return PresetResult::failure (PresetError::ForeignPath, messages::foreignPath);

    if (! platform::removeFile (file))
        return PresetResult::failure (PresetError::WriteFailed, messages::deleteFailed);

    // A deleted preset stops being current, so the name is cleared rather than left pointing at a
    // missing file.
    if (currentPresetName.isNotEmpty() && currentPresetName == toJuceString (entry.name))
        currentPresetName.clear();
    if (onPresetsChanged)
        onPresetsChanged();
    return PresetResult::ok();
}
} // namespace vorovi::presets
