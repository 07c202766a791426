/*
 * Implements a two-state parameter on top of JUCE's ranged parameter. The stored normalised value
 * is only ever 0 or 1: setValue rounds at 0.5, stores the result and then calls the overridable
 * valueChanged hook. Text conversion in both directions uses the attribute's functions when they
 * are given, and the static defaults otherwise. getText cuts whatever text comes back to the
 * host's length limit.
 */
#include "plugin/BoolParam.h"

#include <algorithm>
#include <array>

namespace vorovi
{
BoolParam::BoolParam (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultState,
                      const juce::AudioParameterBoolAttributes& attributes)
    : juce::RangedAudioParameter (parameterId, parameterName, attributes.getAudioProcessorParameterWithIDAttributes()),
      value (defaultState ? 1.0f : 0.0f),
      defaultValue (defaultState)
{
    // An attribute function is used only when it is set and an empty one falls back to the
    // default, so neither function member is empty after construction.
    if (const auto& toText = attributes.getStringFromValueFunction())
        stringFromBoolFunction = toText;
    else
        stringFromBoolFunction = defaultStringFromBool;

    if (const auto& fromText = attributes.getValueFromStringFunction())
        boolFromStringFunction = fromText;
    else
        boolFromStringFunction = defaultBoolFromString;
}

BoolParam::~BoolParam() = default;

float BoolParam::getValue() const
{
    return value.load();
}

void BoolParam::setValue (float newValue)
{
    // Rounds at 0.5: 0.49 stores 0, while 0.5 and anything above store 1. A NaN fails the
    // comparison and stores 0.
    const float stored = newValue >= 0.5f ? 1.0f : 0.0f;
    value.exchange (stored);
    valueChanged (stored >= 1.0f);
}

float BoolParam::getDefaultValue() const
{
    return defaultValue ? 1.0f : 0.0f;
}
int BoolParam::getNumSteps() const
{
    return 2;
}
bool BoolParam::isDiscrete() const
{
    return true;
}
bool BoolParam::isBoolean() const
{
    return true;
}

juce::String BoolParam::getText (float normalisedValue, int maximumLength) const
{
    // A maximumLength of 0 or less means no limit. The default text ignores the limit, so this cut
    // is what enforces it.
    auto text = stringFromBoolFunction (normalisedValue >= 0.5f, maximumLength);
    if (maximumLength > 0 && text.length() > maximumLength)
        return text.substring (0, maximumLength);
    return text;
}

float BoolParam::getValueForText (const juce::String& text) const
{
    return boolFromStringFunction (text) ? 1.0f : 0.0f;
}

const juce::NormalisableRange<float>& BoolParam::getNormalisableRange() const
{
    return range;
}

void BoolParam::valueChanged (bool) { }

juce::String BoolParam::defaultStringFromBool (bool state, int)
{
    return state ? "On" : "Off";
}

bool BoolParam::defaultBoolFromString (const juce::String& text)
{
    // Matched after trimming and lowering case, so " Yes " counts as on. Any other text, including
    // an empty one, counts as off.
    static const std::array<juce::String, 6> onWords { "true", "yes", "on", "1", "t", "y" };
    const auto word = text.trim().toLowerCase();
    return std::find (onWords.begin(), onWords.end(), word) != onWords.end();
}
} // namespace vorovi
