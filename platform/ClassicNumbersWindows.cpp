#include "platform/ClassicNumbers.h"

#include <locale.h>
#include <stdlib.h>

namespace vorovi::platform
{
double strtodClassic (const char* text, char** end) noexcept
{
    // Hosts may switch the process to a locale with a decimal comma; typed values always use ".".
    static const _locale_t classic = _create_locale (LC_ALL, "C");
    if (classic == nullptr)
        return strtod (text, end);
    return _strtod_l (text, end, classic);
}
} // namespace vorovi::platform
