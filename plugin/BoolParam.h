#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace vorovi
{
// The maker's on/off parameter: shown as "On"/"Off", parses the usual yes/no words, and holds only
// 0 or 1 so hosts and automation never see an in-between state.
class BoolParam : public juce::RangedAudioParameter
{
public:
    BoolParam (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultState,
               const juce::AudioParameterBoolAttributes& attributes = {});

    ~BoolParam() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    // Called by setValue with the new state; nothing happens here.
    virtual void valueChanged (bool newValue);

    static juce::String defaultStringFromBool (bool state, int maximumLength);
    static bool defaultBoolFromString (const juce::String& text);

private:
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    std::atomic<float> value;
    const bool defaultValue;
    std::function<juce::String (bool, int)> stringFromBoolFunction;
    std::function<bool (const juce::String&)> boolFromStringFunction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoolParam)
};
} // namespace vorovi
