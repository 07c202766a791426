/*
 * Finds application-data folders: the roaming one prefers a non-empty APPDATA value and otherwise
 * falls back to JUCE's user application-data folder, and the shared one comes from JUCE.
 */
#include "platform/Environment.h"

#include <juce_core/juce_core.h>

namespace vorovi::platform
{
std::string roamingAppDataFolder()
{
    if (auto appData = getEnvironmentVariable ("APPDATA"); appData && ! appData->empty())
        return *appData;
    return userAppDataFolder();
}

std::string userAppDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName().toStdString();
}

std::string commonAppDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getFullPathName().toStdString();
}
} // namespace vorovi::platform
