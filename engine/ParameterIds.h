#pragma once

#include <array>

// The eighteen parameters in host order. Every control, program and preset addresses a parameter
// by one of these IDs.
namespace ParamIds
{
inline constexpr const char* mode = "mode";
inline constexpr const char* input = "input";
inline constexpr const char* threshold = "threshold";
inline constexpr const char* fetRatio = "fetRatio";
inline constexpr const char* ratio = "ratio";
inline constexpr const char* peakReduction = "peakReduction";
inline constexpr const char* attack = "attack";
inline constexpr const char* release = "release";
inline constexpr const char* autoRelease = "autoRelease";
inline constexpr const char* knee = "knee";
inline constexpr const char* mix = "mix";
inline constexpr const char* output = "output";
inline constexpr const char* autoGain = "autoGain";
inline constexpr const char* scHpf = "scHpf";
inline constexpr const char* extSc = "extSc";
inline constexpr const char* scListen = "scListen";
inline constexpr const char* link = "link";
inline constexpr const char* bypass = "bypass";

inline constexpr std::array<const char*, 18> all { mode,     input,   threshold,   fetRatio, ratio, peakReduction,
                                                   attack,   release, autoRelease, knee,     mix,   output,
                                                   autoGain, scHpf,   extSc,       scListen, link,  bypass };
} // namespace ParamIds

// Index of the "mode" choice; the same order in the selector, the shortcut keys and the engine.
enum CompressorMode : int
{
    Fet = 0,
    Opto = 1,
    Tube = 2,
    Clean = 3
};

// Index of the "fetRatio" choice; All also changes the FET time curves and drive.
enum FetRatio : int
{
    Ratio4 = 0,
    Ratio8 = 1,
    Ratio12 = 2,
    Ratio20 = 3,
    All = 4
};
