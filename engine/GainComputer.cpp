/*
 * Derives a gain curve's fixed parameters from one parameter snapshot and evaluates a single gain
 * change through the four-lane curve. fromSnapshot picks the threshold, ratio and knee by
 * character, then works out the slope, knee bounds and knee factor from them. GainCurveLanes
 * spreads those values across all lanes, and gainChangeDb builds one on each call and reads lane
 * 0.
 */
#include "engine/GainComputer.h"

#include <algorithm>

namespace
{
struct FetSetting
{
    float ratio;
    float kneeDb;
};

// By "fetRatio": 4:1, 8:1, 12:1, 20:1 and "ALL", which squeezes at 16:1 over a wide knee.
constexpr FetSetting fetSettings[] { { 4.0f, 3.0f }, { 8.0f, 3.0f }, { 12.0f, 3.0f }, { 20.0f, 3.0f }, { 16.0f, 10.0f } };
} // namespace

CharacterGainComputer CharacterGainComputer::fromSnapshot (const ParamSnapshot& params) noexcept
{
    CharacterGainComputer computer;
    computer.mode = params.mode;

    switch (params.mode)
    {
        case CompressorMode::Fet:
        {
            // A fixed threshold that "input" drives into; unknown ratio indices act as 4:1.
            const bool known = params.fetRatio >= FetRatio::Ratio4 && params.fetRatio <= FetRatio::All;
            // FetRatio values index fetSettings directly, so their order has to match the table's.
            const auto& setting = fetSettings[known ? params.fetRatio : FetRatio::Ratio4];
            computer.thresholdDb = -20.0f;
            computer.ratio = setting.ratio;
            computer.kneeDb = setting.kneeDb;
            break;
        }
        case CompressorMode::Opto:
            // Fixed threshold; "peakReduction" raises the detected level instead. The ratio follows
            // the overshoot (optoChangeDb), so the knee factor below is per unit of slope.
            computer.thresholdDb = -10.0f;
            // Opto sets no ratio here, and its knee factor below leaves out the slope.
            computer.kneeDb = 12.0f;
            break;

        case CompressorMode::Tube:
            computer.thresholdDb = params.threshold;
            // Tube holds its ratio to 1.5..10, while Clean takes the snapshot's ratio and knee as
            // given.
            computer.ratio = std::clamp (params.ratio, 1.5f, 10.0f);
            computer.kneeDb = 10.0f;
            break;

        case CompressorMode::Clean:
            computer.thresholdDb = params.threshold;
            computer.ratio = params.ratio;
            computer.kneeDb = params.knee;
            break;

        // An unknown mode returns before the derived fields, which keep their defaults.
        default: return computer;
    }

    // A knee below 0.01 dB counts as hard: both bounds collapse to the threshold and the knee
    // factor to 0, so the code never divides by a near-zero width.
    const bool softKnee = computer.kneeDb >= 0.01f;
    computer.slope = ratioSlope (computer.ratio);
    computer.kneeStartDb = softKnee ? -computer.kneeDb / 2.0f : 0.0f;
    computer.kneeEndDb = softKnee ? computer.kneeDb / 2.0f : 0.0f;
    // For example, Tube with a -18 dB threshold and its 10 dB knee spans -23..-13 dB, with the
    // onset at -23 dB.
    computer.kneeOnsetDb = computer.thresholdDb + computer.kneeStartDb;
    // For example, FET's 3 dB knee gives -1/6, so its knee factor is slope x -1/6.
    const float perSlope = softKnee ? -1.0f / (2.0f * computer.kneeDb) : 0.0f;
    computer.kneeFactor = params.mode == CompressorMode::Opto ? perSlope : computer.slope * perSlope;
    return computer;
}

// Also stores the knee's width, the distance from onset to threshold, and the slope and knee
// factor scaled by log2PerDecibel for curves that work in powers of two.
GainCurveLanes::GainCurveLanes (const CharacterGainComputer& computer) noexcept
    : slope (lanes::splat (computer.slope)),
      kneeFactor (lanes::splat (computer.kneeFactor)),
      kneeOnset (lanes::splat (computer.kneeOnsetDb)),
      kneeWidth (lanes::splat (computer.kneeEndDb - computer.kneeStartDb)),
      kneeHalf (lanes::splat (computer.thresholdDb - computer.kneeOnsetDb)),
      slopeLog2 (lanes::splat (computer.slope * fastmath::log2PerDecibel)),
      kneeFactorLog2 (lanes::splat (computer.kneeFactor * fastmath::log2PerDecibel))
{
}

float CharacterGainComputer::gainChangeDb (float envelopeDb) const noexcept
{
    // Building the lanes on each call means a single value comes from the same curve code as the
    // lane path.
    const GainCurveLanes curve (*this);
    switch (mode)
    {
        case CompressorMode::Fet:
        case CompressorMode::Tube:
        case CompressorMode::Clean: return lanes::lane0 (curve.fixedRatioChangeDb (lanes::splat (envelopeDb)));
        case CompressorMode::Opto: return lanes::lane0 (curve.optoChangeDb (lanes::splat (envelopeDb)));
        // An unknown mode gives no gain change.
        default: return 0.0f;
    }
}
