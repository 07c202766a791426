#pragma once

// The maker's own addresses, kept in this one place.
namespace compui::addresses
{
// Base of the update service; the checker asks "<base>/api/updates".
inline constexpr const char* updateService = "https://api.voroviaudio.com";
inline constexpr const char* updateServicePath = "/api/updates";

// The maker's web site; "<site>/downloads" is offered when a release names no page of its own.
inline constexpr const char* webSite = "https://www.voroviaudio.com";
inline constexpr const char* downloadsPath = "/downloads";
} // namespace compui::addresses
