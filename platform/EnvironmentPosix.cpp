// Environment and process services on POSIX systems.
#include "platform/Environment.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vorovi::platform
{
std::optional<std::string> getEnvironmentVariable (const char* name)
{
    if (name == nullptr)
        return std::nullopt;
    // A variable set to an empty value gives an empty string, not nothing.
    if (const char* value = std::getenv (name))
        return std::string (value);
    return std::nullopt;
}

std::string propertiesFolderName (const std::string& folder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto target = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (folder);
    // With home /home/u and application data /home/u/.config, folder X gives .config/X; a target
    // outside home is returned as its full path.
    if (target.isAChildOf (home))
        return target.getRelativePathFrom (home).toStdString();
    return target.getFullPathName().toStdString();
}
} // namespace vorovi::platform
