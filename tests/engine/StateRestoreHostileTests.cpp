/*
 * Feeds the processor malformed or hostile saved states and checks it never crashes and keeps
 * every parameter finite and within range. frame builds the binary XML framing by hand so magic,
 * stated length and contents can each be corrupted, and paramsXml wraps parameter elements in the
 * expected root. Blobs marked ignored must change nothing, including the legacy flag; the rest may
 * be taken, but the values must stay legal. Each processor's state is then saved and reloaded into
 * a fresh one to show it round-trips.
 */
#include "engine/CompressorAudioProcessor.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The framework's binary XML framing: magic, byte count, text, terminating zero.
juce::MemoryBlock frame (const std::string& text, uint32_t magic = 0x21324356u, int64_t declaredLength = -1)
{
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magic));
    // By default the stated length counts the text plus its terminating zero byte.
    out.writeInt (static_cast<int> (declaredLength < 0 ? static_cast<int64_t> (text.size() + 1) : declaredLength));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::string paramsXml (const std::string& children, const std::string& rootAttributes = " stateVersion=\"2\"")
{
    // Passing an empty attribute string gives a root without stateVersion, which the legacy test
    // relies on.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS" + rootAttributes + ">" + children + "</PARAMETERS>";
}

std::vector<float> values (CompressorAudioProcessor& p)
{
    std::vector<float> out;
    // Values are collected in ParamIds::all order, so two vectors compare parameter by parameter.
    for (const auto* id : ParamIds::all)
        out.push_back (p.apvts.getRawParameterValue (id)->load());
    return out;
}

struct Blob
{
    const char* what;
    juce::MemoryBlock data;
    bool ignored; // true: nothing may change; false: the framework may take it, values stay legal
};

std::vector<Blob> hostileBlobs()
{
    std::vector<Blob> blobs;
    blobs.push_back ({ "empty", {}, true });
    // Shorter than the eight bytes that the magic and the length take.
    blobs.push_back ({ "seven bytes", juce::MemoryBlock ("VC2!\x05\x00\x00", 7), true });
    blobs.push_back ({ "wrong magic", frame (paramsXml (""), 0x12345678u), true });
    // The framework reads what is there when the stated length runs past the end.
    blobs.push_back ({ "length past the end", frame (paramsXml (""), 0x21324356u, 1 << 20), false });
    // Masking turns -5 into 4294967291, which writeInt writes as the 32-bit pattern of -5.
    blobs.push_back ({ "negative length", frame (paramsXml (""), 0x21324356u, -5 & 0xffffffff), true });
    blobs.push_back ({ "length zero", frame (paramsXml (""), 0x21324356u, 0), true });
    blobs.push_back ({ "not UTF-8", frame ("\xff\xfe\xc3\x28<PARAMETERS/>\x80\x81"), true });
    blobs.push_back ({ "other root", frame ("<SOMETHING stateVersion=\"2\"><PARAM id=\"mode\" value=\"0\"/></SOMETHING>"), true });
    blobs.push_back ({ "unparsable XML", frame ("<PARAMETERS><PARAM id=\"mode\" value="), true });
    // About 1 MiB of text with no XML in it at all.
    blobs.push_back ({ "plain text", frame (std::string (1 << 20, 'x')), true });

    std::string many;
    // Twelve thousand unknown ids make about 1 MB of well-formed XML that matches no parameter.
    for (int i = 0; i < 12000; ++i)
        many += "<PARAM id=\"unknown" + std::to_string (i) + "\" value=\"" + std::to_string (i) + "\"/>";
    blobs.push_back ({ "about 1 MB of unknown parameters", frame (paramsXml (many)), false });

    blobs.push_back ({ "nan", frame (paramsXml ("<PARAM id=\"threshold\" value=\"nan\"/><PARAM id=\"input\" value=\"NaN\"/>")), false });
    blobs.push_back ({ "huge", frame (paramsXml ("<PARAM id=\"threshold\" value=\"1e999\"/><PARAM id=\"ratio\" value=\"1e38\"/>")), false });
    blobs.push_back ({ "-inf", frame (paramsXml ("<PARAM id=\"output\" value=\"-inf\"/><PARAM id=\"mix\" value=\"-1e999\"/>")), false });
    blobs.push_back ({ "inf", frame (paramsXml ("<PARAM id=\"knee\" value=\"inf\"/><PARAM id=\"link\" value=\"Infinity\"/>")), false });
    // Names rather than numbers where numbers are expected.
    blobs.push_back ({ "text values", frame (paramsXml ("<PARAM id=\"mode\" value=\"Opto\"/><PARAM id=\"bypass\" value=\"on\"/>")), false });
    blobs.push_back ({ "missing value", frame (paramsXml ("<PARAM id=\"attack\"/>")), false });
    blobs.push_back ({ "missing id", frame (paramsXml ("<PARAM value=\"3\"/>")), false });
    // Two entries for the same id; either may win, as long as the result stays legal.
    blobs.push_back ({ "duplicate ids", frame (paramsXml ("<PARAM id=\"mode\" value=\"0\"/><PARAM id=\"mode\" value=\"2\"/>")), false });
    blobs.push_back ({ "out of range", frame (paramsXml ("<PARAM id=\"mode\" value=\"99\"/><PARAM id=\"scHpf\" value=\"-400\"/>")), false });
    blobs.push_back ({ "odd version", frame (paramsXml ("", " stateVersion=\"banana\"")), false });
    return blobs;
}
} // namespace

TEST (StateRestore, HostileBlobsNeverCrashAndLeaveLegalValues)
{
    for (const auto& blob : hostileBlobs())
    {
        CompressorAudioProcessor p;
        // Starting from program 5, so an ignored blob is compared against that program's values
        // rather than the construction defaults.
        p.setCurrentProgram (5);
        const auto before = values (p);

        p.setStateInformation (blob.data.getData(), static_cast<int> (blob.data.getSize()));

        if (blob.ignored)
        {
            EXPECT_EQ (values (p), before) << blob.what;
            EXPECT_FALSE (p.isLegacyState()) << blob.what;
        }

        // Both the normalised and the plain value of every parameter must be finite and inside the
        // parameter's range.
        for (auto* parameter : p.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto normalised = ranged->getValue();
            EXPECT_TRUE (std::isfinite (normalised)) << blob.what << " " << ranged->getParameterID();
            EXPECT_GE (normalised, 0.0f) << blob.what << " " << ranged->getParameterID();
            EXPECT_LE (normalised, 1.0f) << blob.what << " " << ranged->getParameterID();
            const auto plain = p.apvts.getRawParameterValue (ranged->getParameterID())->load();
            const auto& range = ranged->getNormalisableRange();
            EXPECT_TRUE (std::isfinite (plain)) << blob.what << " " << ranged->getParameterID();
            EXPECT_GE (plain, range.start) << blob.what << " " << ranged->getParameterID();
            EXPECT_LE (plain, range.end) << blob.what << " " << ranged->getParameterID();
        }

        // Whatever was taken, the processor still saves a state it can read back.
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        CompressorAudioProcessor again;
        again.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        // The fresh processor must end up with exactly the values saved.
        EXPECT_EQ (values (again), values (p)) << blob.what;
    }
}

TEST (StateRestore, NotANumberFallsBackToTheDefault)
{
    CompressorAudioProcessor p;
    const auto blob = frame (paramsXml ("<PARAM id=\"threshold\" value=\"nan\"/><PARAM id=\"mode\" value=\"1\"/>"));
    p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    // A NaN value falls back to the threshold default of -18 dB, while the valid mode entry beside
    // it is still taken.
    EXPECT_EQ (p.apvts.getRawParameterValue ("threshold")->load(), -18.0f);
    EXPECT_EQ (p.apvts.getRawParameterValue ("mode")->load(), 1.0f);
}

TEST (StateRestore, IgnoredBlobKeepsTheLegacyFlag)
{
    CompressorAudioProcessor p;
    // No stateVersion on the root, so this state counts as legacy.
    const auto legacy = frame (paramsXml ("<PARAM id=\"mode\" value=\"2\"/>", ""));
    p.setStateInformation (legacy.getData(), static_cast<int> (legacy.getSize()));
    ASSERT_TRUE (p.isLegacyState());

    const auto other = frame ("<OTHER/>");
    p.setStateInformation (other.getData(), static_cast<int> (other.getSize()));
    // A later ignored blob must neither clear the legacy flag nor change the values the legacy
    // state set.
    EXPECT_TRUE (p.isLegacyState());
    EXPECT_EQ (p.apvts.getRawParameterValue ("mode")->load(), 2.0f);
}
