/*
 * Forms the filter's coefficients from rate and cutoff, and runs the scalar fallback that the lane
 * step hands a sample to when an output is not finite.
 */
#include "engine/SidechainHighPass.h"

#include <cmath>

void SidechainHighPass::prepare (double newSampleRate) noexcept
{
    // The rate is stored before setCutoffFrequency, since update divides by it.
    sampleRate = newSampleRate;
    reset();
    setCutoffFrequency (20.0f);
}

void SidechainHighPass::setCutoffFrequency (float hz) noexcept
{
    cutoffHz = hz;
    update();
}

void SidechainHighPass::reset() noexcept
{
    s1 = s2 = lanes::splat (0.0f);
}

void SidechainHighPass::update() noexcept
{
    // The coefficients exactly as the framework's filter forms them, in double where it does.
    constexpr float resonance = static_cast<float> (1.0 / 1.4142135623730951);
    // At 20 Hz and 44100 Hz, g is about 0.001425, r2 about 1.4142 and h about 0.998.
    g = static_cast<float> (std::tan (3.141592653589793 * cutoffHz / sampleRate));
    r2 = static_cast<float> (1.0 / resonance);
    h = static_cast<float> (1.0 / (1.0 + r2 * g + g * g));
}

lanes::Float4 SidechainHighPass::processOneByOne (lanes::Float4 x, int channels) noexcept
{
    float in[4], state1[4], state2[4];
    _mm_storeu_ps (in, x.v);
    _mm_storeu_ps (state1, s1.v);
    _mm_storeu_ps (state2, s2.v);

    // For a mono bus the second slot is never written, and the return repeats channel 0 in both
    // lanes.
    float out[2] { in[0], in[1] };
    for (int c = 0; c < channels; ++c)
    {
        const float highPass = h * (in[c] - state1[c] * (g + r2) - state2[c]);
        const float bandPass = highPass * g + state1[c];
        state1[c] = highPass * g + bandPass;
        const float lowPass = bandPass * g + state2[c];
        state2[c] = bandPass * g + lowPass;
        out[c] = highPass;

        // An overflowing key must not leave the filter stuck at infinity.
        if (! std::isfinite (highPass))
        {
            // All four lanes are cleared, so a later channel in this call starts from zero state.
            for (int k = 0; k < 4; ++k)
                state1[k] = state2[k] = 0.0f;
            out[c] = 0.0f;
        }
    }

    s1 = lanes::Float4 { _mm_loadu_ps (state1) };
    s2 = lanes::Float4 { _mm_loadu_ps (state2) };
    return lanes::make (out[0], out[channels - 1], 0.0f, 0.0f);
}
