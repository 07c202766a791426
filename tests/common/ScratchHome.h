#pragma once

#include "tests/common/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace testsupport
{
// Points HOME (and on Windows APPDATA, where the settings live there) at a fresh temporary folder
// for the life of the object, so a test's settings file is its own even when test cases run in
// parallel processes.
class ScratchHome
{
public:
    ScratchHome()
    {
        // Creating a folder fails when the name is taken, so no other process can get the same one.
        const auto temp = std::filesystem::path (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toWideCharPointer());
        std::random_device random;
        for (int attempt = 0; attempt < 100 && ! folder.isDirectory(); ++attempt)
        {
            const auto candidate = temp / ("scratch-home-" + std::to_string (random()));
            std::error_code error;
            if (std::filesystem::create_directory (candidate, error))
                folder = juce::File (juce::String (candidate.wstring().c_str()));
        }
        for (auto& variable : variables)
        {
            if (const char* value = std::getenv (variable.name))
                variable.previous = value;
            setEnvironmentVariable (variable.name, folder.getFullPathName().toRawUTF8());
        }
    }

    ~ScratchHome()
    {
        folder.deleteRecursively();
        for (const auto& variable : variables)
            setEnvironmentVariable (variable.name, variable.previous ? variable.previous->c_str() : nullptr);
    }

    const juce::File& getFolder() const { return folder; }
    bool isValid() const { return folder.isDirectory(); }

private:
    struct Variable
    {
        const char* name;
        std::optional<std::string> previous;
    };
#if JUCE_WINDOWS
    Variable variables[2] { { "HOME", {} }, { "APPDATA", {} } };
#else
    Variable variables[1] { { "HOME", {} } };
#endif
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchHome)
};
} // namespace testsupport
