#pragma once

// What must hold whatever bytes a host hands to the processor's state restore, shared by the
// table tests and the state restore fuzzer: it returns, every parameter stays finite and in range,
// the audio stays finite, the state is taken whole or refused whole (a refused state leaves the
// saved state byte for byte as it was), and a taken state saves a state that is taken back with the
// same parameters and saves to the same bytes again.
#include "engine/ParameterIds.h"
#include "plugin/CompressorAudioProcessor.h"

#include <cmath>
#include <string>
#include <vector>

namespace statecheck
{
enum class Outcome
{
    taken,
    refused
};

inline std::vector<float> plainValues (CompressorAudioProcessor& p)
{
    std::vector<float> out;
    for (const auto* id : ParamIds::all)
        out.push_back (p.apvts.getRawParameterValue (id)->load());
    return out;
}

inline juce::MemoryBlock saved (CompressorAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restore (CompressorAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// A state that differs from every factory program and from the defaults.
inline void prepareEditedInstance (CompressorAudioProcessor& p)
{
    p.setCurrentProgram (5);
    for (const auto& [id, value] :
         { std::pair { ParamIds::threshold, -31.5f }, { ParamIds::link, 40.0f }, { ParamIds::bypass, 1.0f } })
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

inline std::string rangeProblem (CompressorAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto normalised = ranged->getValue();
        const auto plain = p.apvts.getRawParameterValue (ranged->getParameterID())->load();
        const auto& range = ranged->getNormalisableRange();
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f || ! std::isfinite (plain)
            || plain < range.start || plain > range.end)
            return ranged->getParameterID().toStdString() + " is out of range";
    }
    return {};
}

inline std::string audioProblem (CompressorAudioProcessor& p)
{
    constexpr int blockSize = 256;
    p.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.05f * static_cast<float> (block * blockSize + i)));
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return "the output is not finite";
    }
    return {};
}

// Restores the bytes into an edited instance and checks everything; returns what went wrong, or
// nothing, and tells whether the state was taken.
inline std::string check (const void* data, int size, Outcome& outcome)
{
    CompressorAudioProcessor p;
    prepareEditedInstance (p);
    const auto before = saved (p);
    const auto legacyBefore = p.isLegacyState();

    p.setStateInformation (data, size);

    const auto after = saved (p);
    outcome = after == before && p.isLegacyState() == legacyBefore ? Outcome::refused : Outcome::taken;

    if (auto problem = rangeProblem (p); ! problem.empty())
        return problem;

    if (outcome == Outcome::taken)
    {
        // Taken again into an edited instance, so that a saved state the reader refuses shows.
        CompressorAudioProcessor again;
        prepareEditedInstance (again);
        restore (again, after);
        const auto restored = plainValues (p), reread = plainValues (again);
        for (size_t i = 0; i < restored.size(); ++i)
            if (restored[i] != reread[i])
                return std::string ("the state does not save back to the same parameters: ") + ParamIds::all[i] + " "
                       + std::to_string (restored[i]) + " then " + std::to_string (reread[i]);
        if (again.isLegacyState() != p.isLegacyState())
            return "the legacy flag changes between restore and save";
        if (saved (again) != after)
            return "the saved state is not taken back as it was saved";
    }

    return audioProblem (p);
}
} // namespace statecheck
