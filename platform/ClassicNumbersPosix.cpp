// The classic-locale number reading on POSIX systems.
#include "platform/ClassicNumbers.h"

#include <locale.h>
#include <stdlib.h>

namespace vorovi::platform
{
double strtodClassic (const char* text, char** end) noexcept
{
    // Hosts may switch the process to a locale with a decimal comma; typed values always use ".".
    static const locale_t classic = newlocale (LC_ALL_MASK, "C", static_cast<locale_t> (nullptr));
    if (classic == static_cast<locale_t> (nullptr))
        return strtod (text, end);
    return strtod_l (text, end, classic);
}
} // namespace vorovi::platform
