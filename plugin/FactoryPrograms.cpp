/*
 * Holds the factory programs as a function-local static that is built on the first call. Each
 * program pairs a name with plain-value settings keyed by parameter id. setCurrentProgram resets
 * every parameter to its default and then applies only the listed settings, so the first program,
 * which lists none, is the defaults, and any id with no matching parameter is skipped.
 */
#include "plugin/FactoryPrograms.h"

const std::vector<FactoryProgram>& factoryPrograms()
{
    static const std::vector<FactoryProgram> programs {
        { "Default (Clean)", {} },
        { "Vocal - FET Punch",
          { { "mode", 0 }, { "input", 6 }, { "fetRatio", 0 }, { "attack", 45 }, { "release", 25 }, { "output", -3 } } },
        { "Vocal - Opto Smooth", { { "mode", 1 }, { "peakReduction", 45 }, { "output", 2 } } },
        { "Bass - Tube Warm",
          { { "mode", 2 }, { "threshold", -26 }, { "ratio", 4 }, { "attack", 50 }, { "release", 35 }, { "autoGain", 1 } } },
        { "Drum Bus - Glue",
          { { "mode", 3 },
            { "threshold", -22 },
            { "ratio", 2 },
            { "knee", 12 },
            { "attack", 85 },
            { "autoRelease", 1 },
            { "autoGain", 1 } } },
        { "Drums - All-Buttons Crush",
          { { "mode", 0 }, { "input", 9 }, { "fetRatio", 4 }, { "attack", 60 }, { "release", 55 }, { "mix", 55 } } },
        { "Parallel - 20:1 Smash",
          { { "mode", 0 }, { "input", 12 }, { "fetRatio", 3 }, { "attack", 70 }, { "release", 40 }, { "mix", 35 } } },
        { "Master - Gentle Leveler", { { "mode", 1 }, { "peakReduction", 25 } } },
    };
    // Returned by reference; program indexes follow this order.
    return programs;
}
