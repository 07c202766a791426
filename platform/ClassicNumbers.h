#pragma once

namespace vorovi::platform
{
// The C library's strtod in the "C" locale whatever locale the host process has set: decimal point
// ".", exponents accepted. Sets errno (ERANGE) and *end exactly as strtod does.
double strtodClassic (const char* text, char** end) noexcept;
} // namespace vorovi::platform
