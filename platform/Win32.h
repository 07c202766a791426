#pragma once

// windows.h for the platform layer's Windows files, without the min and max macros and the parts
// of the API the layer never calls.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
