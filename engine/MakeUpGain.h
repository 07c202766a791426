#pragma once

#include "engine/ParamSnapshot.h"

// Automatic make-up gain in dB (0 to 24) for "autoGain": half the reduction that the static curve
// would apply to a full-scale signal. Only Tube and Clean make up; a legacy state keeps Tube's
// unclamped ratio for this figure.
float makeUpGainDb (const ParamSnapshot& params) noexcept;
