#pragma once

#include "engine/FloatLanes.h"

// The sidechain high-pass for the two channels, on lanes 0 and 1: the second-order state-variable
// filter in topology-preserving-transform form of juce::dsp::StateVariableTPTFilter at its default
// resonance 1/sqrt(2), with the same coefficients and the same arithmetic in the same order, so that
// it gives the same samples (in the fused multiply-add build too); on lanes it runs inside the engine's sample loop
// instead of as a call per channel and sample. Audio thread only, apart from prepare.
class SidechainHighPass
{
public:
    // Rate, state cleared and a cutoff of 20 Hz.
    void prepare (double newSampleRate) noexcept;

    void setCutoffFrequency (float hz) noexcept;

    // Both channels' state to 0.
    void reset() noexcept;

    // One sample of each channel (lanes 0 and 1) through the high-pass; a mono bus moves only the
    // state of channel 0 and gets its output in both lanes. An output that is infinite or NaN clears the state of both
    // channels and counts as 0, channel after channel as the scalar filter would.
    template<int channels>
    lanes::Float4 process (lanes::Float4 x) noexcept
    {
        return step<channels, true> (x);
    }

    // The same for an input known to be finite and at most 1e6 in size, while holdsModestState():
    // the filter is stable, so its state and output stay within a few times the larger of the
    // input and the state they start from, far from overflowing, and need no check.
    template<int channels>
    lanes::Float4 processModest (lanes::Float4 x) noexcept
    {
        return step<channels, false> (x);
    }

    // Whether both channels' state is at most 1e30 in size (a huge key can leave it larger).
    bool holdsModestState() const noexcept
    {
        using namespace lanes;
        const Float4 modest = splat (1.0e30f);
        return ! anyLane (andNot ((abs (s1) <= modest) & (abs (s2) <= modest), lanesOf (true, true, true, true)));
    }

    // The output that process would give for x, from the state as it stands, in one multiply-add
    // (h x less h times the state's part, which does not wait on x): within a few units in the last
    // place of the larger of x and the state of process's output, whose roundings it does not
    // keep. For a level detector that waits on it; the state is left alone. A mono bus gets channel
    // 0's output in both lanes, as from process.
    template<int channels>
    lanes::Float4 nearOutput (lanes::Float4 x) const noexcept
    {
        using namespace lanes;
        const Float4 highPass = splat (h) * x - statePart();
        return channels == 2 ? highPass : broadcast0 (highPass);
    }

    // The same for x given as first + product x factor, with h taken into the halves, so that the
    // output comes with x's own last step.
    template<int channels>
    lanes::Float4 nearOutput (lanes::Float4 first, lanes::Float4 product, lanes::Float4 factor) const noexcept
    {
        using namespace lanes;
        const Float4 highPass = (splat (h) * product) * factor + (splat (h) * first - statePart());
        return channels == 2 ? highPass : broadcast0 (highPass);
    }

private:
    template<int channels, bool checked>
    lanes::Float4 step (lanes::Float4 x) noexcept
    {
        using namespace lanes;
        const Float4 g4 = splat (g);
        const Float4 highPass = splat (h) * (x - unfused (s1 * splat (g + r2)) - s2);
        const Float4 bandPass = unfused (highPass * g4) + s1;
        const Float4 lowPass = unfused (bandPass * g4) + s2;

        const Float4 used = lanesOf (true, channels == 2, false, false);
        if (checked && anyLane (notFinite (highPass) & used)) [[unlikely]]
            return processOneByOne (x, channels);

        s1 = select (used, unfused (highPass * g4) + bandPass, s1);
        s2 = select (used, unfused (bandPass * g4) + lowPass, s2);
        return channels == 2 ? highPass : broadcast0 (highPass);
    }

    // h times the state's part of the output, which does not wait on the input.
    lanes::Float4 statePart() const noexcept
    {
        using namespace lanes;
        return splat (h) * (unfused (s1 * splat (g + r2)) + s2);
    }

    lanes::Float4 processOneByOne (lanes::Float4 x, int channels) noexcept;
    void update() noexcept;

    double sampleRate = 44100.0;
    float cutoffHz = 20.0f;
    float g = 0.0f, h = 0.0f, r2 = 0.0f;
    lanes::Float4 s1 = lanes::splat (0.0f), s2 = lanes::splat (0.0f);
};
