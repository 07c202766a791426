#include "engine/EnvelopeDetector.h"

#include <algorithm>
#include <cmath>

void EnvelopeDetector::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reset();
}

void EnvelopeDetector::reset() noexcept
{
    envelopeDb = -100.0f;
    optoFastDb = -100.0f;
    optoSlowDb = -100.0f;
    activity = 0.0f;
    memoryDb = 0.0f;
}

float EnvelopeDetector::coefficientFor (double seconds) const noexcept
{
    if (! (seconds > 0.0))
        return 0.0f;
    return static_cast<float> (std::exp (-1.0 / (seconds * sampleRate)));
}

void EnvelopeDetector::updateCoefficients (const DetectorSettings& settings) noexcept
{
    mode = settings.mode;

    switch (mode)
    {
        case CompressorMode::Fet:
            attackCoeff = coefficientFor (settings.attackSeconds);
            releaseCoeff = coefficientFor ((0.4f + 1.2f * activity) * settings.releaseSeconds);
            break;

        case CompressorMode::Opto:
            attackCoeff = coefficientFor (0.01f);
            fastReleaseCoeff = coefficientFor (0.06f);
            slowReleaseCoeff = coefficientFor (1.0f + 4.0f * std::clamp (memoryDb / 15.0f, 0.0f, 1.0f));
            break;

        case CompressorMode::Tube:
            attackCoeff = coefficientFor (settings.attackSeconds);
            releaseCoeff = coefficientFor (settings.releaseSeconds);
            break;

        case CompressorMode::Clean:
            attackCoeff = coefficientFor (settings.attackSeconds);
            releaseCoeff = settings.autoRelease ? coefficientFor ((0.3f + 1.2f * activity) * 0.25f)
                                                : coefficientFor (settings.releaseSeconds);
            break;

        default:
            break;
    }

    activityRiseCoeff = coefficientFor (0.08f);
    activityFallCoeff = coefficientFor (0.4f);
    memoryRiseCoeff = coefficientFor (0.5);
    memoryFallCoeff = coefficientFor (6.0);
}
