#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport
{
// Points HOME at a fresh temporary folder for the life of the object, so a test's settings file
// is its own even when test cases run in parallel processes.
class ScratchHome
{
public:
    ScratchHome()
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;
        // mkdtemp picks a name no other process can take at the same moment.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("scratch-home-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (pattern);
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome()
    {
        folder.deleteRecursively();
        if (previousHome.has_value())
            setenv ("HOME", previousHome->c_str(), 1);
        else
            unsetenv ("HOME");
    }

    const juce::File& getFolder() const { return folder; }
    bool isValid() const { return folder.isDirectory(); }

private:
    std::optional<std::string> previousHome;
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchHome)
};
} // namespace testsupport
