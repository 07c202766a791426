/*
 * Keeps one SharedSettingsFile per process through a weak pointer guarded by a spin lock.
 * getShared returns the live object while any owner holds it, and builds a fresh one with
 * storageOptions once every owner has let go. The flag helpers read and write boolean keys in its
 * user settings. On read, a missing object, file or key counts as true; on write, a missing object
 * or file means nothing is stored.
 */
#include "ui-kit/ui/SharedSettingsFile.h"

#include "platform/Environment.h"
#include "ui-kit/ui/SpinLock.h"

namespace rarozed::ui
{
namespace detail
{
namespace
{
struct Holder
{
    SpinLockWord lockWord;
    std::weak_ptr<SharedSettingsFile> live;
};

Holder& holder()
{
    // A function-local static, so the lock word and weak pointer are built on first use, whichever
    // thread calls first.
    static Holder instance;
    return instance;
}
} // namespace

juce::PropertiesFile::Options SharedSettingsFile::storageOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "DidaviDI";
    options.filenameSuffix = ".settings";
    options.folderName = vorovi::platform::propertiesFolderName ("Vorovi Audio");
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

std::shared_ptr<SharedSettingsFile> SharedSettingsFile::getShared()
{
    auto& h = holder();
    const ScopedSpinLock lock (h.lockWord);

    // Only a weak reference is kept, so the object dies with its last owner and the next call
    // re-reads the file.
    if (auto existing = h.live.lock())
        return existing;

    auto created = std::make_shared<SharedSettingsFile>();
    created->setStorageParameters (storageOptions());
    h.live = created;
    return created;
}
} // namespace detail

bool readSettingFlag (const std::shared_ptr<detail::SharedSettingsFile>& settings, const char* key)
{
    if (settings == nullptr)
        return true;
    auto* file = settings->getUserSettings();
    if (file == nullptr)
        return true;
    return file->getBoolValue (key, true);
}

void writeSettingFlag (const std::shared_ptr<detail::SharedSettingsFile>& settings, const char* key, bool value)
{
    if (settings == nullptr)
        return;
    if (auto* file = settings->getUserSettings())
    {
        file->setValue (key, juce::var (value));
        // Saves now instead of waiting out the 3000 ms delay set in the options.
        file->saveIfNeeded();
    }
}
} // namespace rarozed::ui
