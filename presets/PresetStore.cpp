/*
 * Reads one product's preset folders from disk and keeps no state between calls. scan walks every
 * folder in order and reads the head of each regular ".kvpreset" file. It keeps files whose header
 * names this product, takes the first file for each case-folded name and then sorts the result.
 * findExisting turns a typed name into its file name and looks for it folder by folder, with loose
 * letter case. loadPresetFile accepts only paths that isPresetPath places directly inside a
 * configured folder, bounds the size, and hands the bytes to parsePreset; exceptions become an
 * empty or failed result.
 */
#include "presets/PresetStore.h"

#include "presets/PresetFormat.h"
#include "presets/PresetMessages.h"
#include "presets/PresetNames.h"
#include "presets/PresetPaths.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>

namespace vorovi::presets
{
namespace fs = std::filesystem;

namespace
{
bool isRegularFile (const fs::path& path)
{
    std::error_code error;
    // Following links means a link to a regular file counts as one; any error, such as a missing
    // file, gives false.
    const auto status = fs::status (path, error); // follows links
    return ! error && fs::is_regular_file (status);
}

// Reads at most `limit` bytes from the start of the file; false when it cannot be opened.
bool readBytes (const fs::path& path, std::size_t limit, std::string& bytes)
{
    bytes.clear();
    std::ifstream stream (path, std::ios::binary);
    if (! stream.is_open())
        return false;

    // The buffer is sized to the limit and then shrunk to gcount; a file shorter than the limit
    // sets eof and fail but not bad, so it still succeeds.
    bytes.resize (limit);
    stream.read (bytes.data(), static_cast<std::streamsize> (limit));
    if (stream.bad())
    {
        bytes.clear();
        return false;
    }
    bytes.resize (static_cast<std::size_t> (stream.gcount()));
    return true;
}

bool containsParentStep (std::string_view path)
{
    std::size_t start = 0;
    // Splits on both '/' and '\' on every platform, so "a\..\b" is caught on POSIX too; the `<=`
    // lets the piece after the last separator be tested.
    while (start <= path.size())
    {
        const auto end = path.find_first_of ("/\\", start);
        const auto piece = path.substr (start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (piece == "..")
            return true;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return false;
}

// The file of that name in the folder, spelled as the folder lists it: the exact name where it is
// there, else one whose name differs only in letter case. On folders that tell case apart such a
// file is still the same preset to the user (the listing shows one of them), so saving must not
// quietly add a second file; on folders that ignore case the system would open it under the typed
// spelling, but the entry names it as the listing does.
bool findListedFile (const fs::path& folder, const std::string& fileName, fs::path& found)
{
    fs::path exact;
    // The direct lookup is done up front because the listing below stops after maxEntriesPerFolder
    // entries and may never reach the file.
    const bool exactExists = joinPath (folder, fileName, exact) && isRegularFile (exact);

    std::error_code error;
    fs::directory_iterator it (folder, fs::directory_options::skip_permission_denied, error);
    const auto wanted = foldPresetName (fileName);
    std::optional<fs::path> differentCase;
    std::size_t examined = 0;
    // An exact name returns as soon as it is seen; otherwise only the first case-different match
    // is remembered, in whatever order the directory yields entries.
    for (; ! error && it != fs::directory_iterator() && ++examined <= maxEntriesPerFolder; it.increment (error))
    {
        const auto name = toUtf8 (it->path().filename());
        if (name == fileName && isRegularFile (it->path()))
        {
            found = it->path();
            return true;
        }
        if (! differentCase && foldPresetName (name) == wanted && isRegularFile (it->path()))
            differentCase = it->path();
    }
    // A listed file that differs in case is preferred over an exact file found only beyond the
    // listing limit.
    if (differentCase)
        found = *differentCase;
    else if (exactExists)
        found = exact; // beyond what the listing looks at
    return differentCase || exactExists;
}

// Adds the presets of one folder to `found`, skipping names already taken.
void scanFolder (const std::string& folder, const std::string& pluginCode, std::vector<PresetEntry>& found,
                 std::set<std::string>& takenNames)
{
    fs::path folderPath;
    if (! toPath (folder, folderPath))
        return;

    std::error_code error;
    fs::directory_iterator it (folderPath, fs::directory_options::skip_permission_denied, error);
    if (error)
        return;

    std::size_t examined = 0;
    for (; it != fs::directory_iterator(); it.increment (error))
    {
        // An iteration error, the per-folder entry limit or the overall listed-preset limit ends
        // this folder's scan and keeps what was gathered.
        if (error || ++examined > maxEntriesPerFolder || found.size() >= maxListedPresets)
            return;

        const auto& path = it->path();
        const auto fileName = toUtf8 (path.filename());
        if (fileName.empty() || ! hasPresetExtension (fileName) || ! isRegularFile (path))
            continue;

        std::string head, product, name;
        std::size_t position = 0;
        // Only the first presetHeadBytes bytes are read per file; files of other products or with
        // unreadable headers are passed over.
        if (! readFileHead (path, head) || ! readPresetHeader (head, position, product, name).succeeded()
            || product != pluginCode)
            continue;

        const auto fullPath = toUtf8 (path);
        // takenNames is shared across folders, so for each folded name the first folder in
        // `folders` order wins; a file whose path does not convert to UTF-8 does not claim its
        // name.
        if (fullPath.empty() || ! takenNames.insert (foldPresetName (name)).second)
            continue;
        found.push_back ({ std::move (name), fullPath });
    }
}
} // namespace

bool readFileHead (const fs::path& path, std::string& head)
{
    try
    {
        head.clear();
        if (! isRegularFile (path) || ! readBytes (path, presetHeadBytes, head))
            return false;
        // An empty file counts as unreadable.
        return ! head.empty();
    }
    catch (const std::exception&)
    {
        head.clear();
        return false;
    }
}

bool presetEntryLess (const PresetEntry& a, const PresetEntry& b)
{
    return presetNameLess (a.name, b.name);
}

std::vector<PresetEntry> PresetStore::scan() const
{
    std::vector<PresetEntry> found;
    try
    {
        std::set<std::string> takenNames;
        for (const auto& folder : folders)
            scanFolder (folder, pluginCode, found, takenNames);
        // Sorting happens once after all folders; if an exception escapes before it, the entries
        // gathered so far are returned unsorted.
        std::sort (found.begin(), found.end(), presetEntryLess);
    }
    catch (const std::exception&)
    {
        // Keep what was found; listing never fails.
    }
    return found;
}

bool PresetStore::findExisting (const std::string& name, PresetEntry& entry) const
{
    try
    {
        std::string trimmed;
        // An invalid name cannot have a file, so it reports not found.
        if (! validatePresetName (name, trimmed).succeeded())
            return false;

        // Uses the same stem mapping as saving, so the typed name resolves to the file a save
        // would write.
        const auto fileName = presetFileStem (trimmed) + std::string (presetExtension);
        for (const auto& folder : folders)
        {
            fs::path folderPath, filePath;
            if (! toPath (folder, folderPath) || ! findListedFile (folderPath, fileName, filePath))
                continue;

            entry.path = toUtf8 (filePath);
            // The trimmed typed name stands in until the file's own header is read; a header that
            // fails to parse still leaves the entry found.
            entry.name = trimmed;

            std::string head, product, storedName;
            std::size_t position = 0;
            if (readFileHead (filePath, head) && readPresetHeader (head, position, product, storedName).succeeded())
                entry.name = std::move (storedName);
            return true;
        }
    }
    catch (const std::exception&)
    {
    }
    return false;
}

PresetResult PresetStore::loadPresetFile (const std::string& path, PresetRecord& record) const
{
    // Cleared first so every failure path, including an exception, leaves an empty record.
    record = {};
    try
    {
        fs::path filePath;
        if (! isPresetPath (path, filePath))
            return PresetResult::failure (PresetError::ForeignPath, messages::foreignPath);
        if (! isRegularFile (filePath))
            return PresetResult::failure (PresetError::Missing, messages::missing);

        std::error_code error;
        const auto size = fs::file_size (filePath, error);
        if (error)
            return PresetResult::failure (PresetError::ReadFailed, messages::readFailed);
        // The size is checked before reading so an oversized file is refused without being loaded.
        if (size > maxPresetTextBytes)
            return PresetResult::failure (PresetError::TooLarge, messages::fileTooLarge);

        // One byte more than allowed tells a file that grew since its size was taken.
        std::string bytes;
        if (! readBytes (filePath, maxPresetTextBytes + 1, bytes))
            return PresetResult::failure (PresetError::ReadFailed, messages::readFailed);
        if (bytes.size() > maxPresetTextBytes)
            return PresetResult::failure (PresetError::TooLarge, messages::fileTooLarge);

        return parsePreset (bytes, pluginCode, record);
    }
    catch (const std::exception&)
    {
        record = {};
        return PresetResult::failure (PresetError::ReadFailed, messages::readFailed);
    }
}

bool PresetStore::isPresetPath (const std::string& path, fs::path& resolved) const
{
    try
    {
        // Checked on the raw text, before any normalisation could remove a ".." step.
        if (containsParentStep (path))
            return false;

        fs::path candidate;
        if (! toPath (path, candidate))
            return false;

        const auto fileName = toUtf8 (candidate.filename());
        if (fileName.empty() || fileName == "." || fileName == ".." || ! hasPresetExtension (fileName))
            return false;

        // Parent and folders are compared by lexical key only: on POSIX the parent of
        // "presets//./a.kvpreset" has key "presets/" and matches a folder given as "presets",
        // while relative and absolute spellings of one folder never match.
        const auto parentKey = folderKey (candidate.parent_path());
        if (parentKey.empty())
            return false;

        const bool inFolder = std::any_of (folders.begin(), folders.end(),
                                           [&parentKey] (const std::string& folder)
                                           {
                                               fs::path folderPath;
                                               return toPath (folder, folderPath) && folderKey (folderPath) == parentKey;
                                           });
        // The folder test comes first; the file must then exist as a regular file, links followed.
        if (! inFolder || ! isRegularFile (candidate))
            return false;

        resolved = std::move (candidate);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace vorovi::presets
