#pragma once

namespace vorovi::updates
{
// How this build names itself to the update service, and the reply members meant for it.
// The service knows the desktop builds as "win" and "mac"; all builds share one version
// numbering, so this build asks as the "win" build it was ported from.
struct ServicePlatform
{
    const char* queryValue;    // value of the "platform" query parameter
    const char* versionMember; // reply member with this platform's latest version
    const char* downloadKey;   // member of the reply's "download" object
};

inline constexpr ServicePlatform servicePlatform { "win", "winVersion", "win" };
} // namespace vorovi::updates
