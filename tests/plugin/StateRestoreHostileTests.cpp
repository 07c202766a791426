// Damaged, foreign and hostile saved states: each is taken whole or refused whole, never crashes,
// hangs or leaves a value that is not finite.
#include "StateRestoreCheck.h"

#include "plugin/SavedStateReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The framework's binary XML framing as the processor writes it: magic, the text's byte count, the
// text, a terminating zero.
juce::MemoryBlock frame (const std::string& text, uint32_t magic = 0x21324356u, int64_t declaredLength = -1)
{
    // MemoryOutputStream writes the ints little-endian. A declaredLength of -1 writes the true
    // text size; any other value lets a case lie about the length.
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magic));
    out.writeInt (static_cast<int> (declaredLength < 0 ? static_cast<int64_t> (text.size()) : declaredLength));
    out.write (text.data(), text.size());
    // The zero lies outside the declared length: "abc" gives 4 + 4 + 3 + 1 = 12 bytes with 3 in
    // the length field.
    out.writeByte (0);
    return out.getMemoryBlock();
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// The root carries stateVersion 2 unless a case passes other root attributes to test version
// handling.
std::string paramsXml (const std::string& children, const std::string& rootAttributes = " stateVersion=\"2\"")
{
    return declaration + "<PARAMETERS" + rootAttributes + ">" + children + "</PARAMETERS>";
}

juce::MemoryBlock fixture (const char* name)
{
    juce::MemoryBlock block;
    const auto file = juce::File (VOROVI_DAMAGED_STATE_DIR).getChildFile (name);
    // A missing file fails the test here and leaves an empty block, which then cannot match an
    // expected "taken".
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return block;
}

juce::MemoryBlock ownState (int program, bool legacy = false)
{
    CompressorAudioProcessor p;
    p.setCurrentProgram (program);
    // Removing stateVersion before saving yields a state without a version, as an earlier build's
    // would look.
    if (legacy)
        p.apvts.state.removeProperty ("stateVersion", nullptr);
    return statecheck::saved (p);
}

struct Case
{
    const char* what;
    juce::MemoryBlock data;
    statecheck::Outcome expected;
};

std::vector<Case> cases()
{
    using statecheck::Outcome;
    std::vector<Case> all;
    // Both lambdas capture the list by reference and only append to it; the list is returned once
    // they are done.
    const auto taken = [&] (const char* what, juce::MemoryBlock data) {
        all.push_back ({ what, std::move (data), Outcome::taken });
    };
    const auto refused = [&] (const char* what, juce::MemoryBlock data) {
        all.push_back ({ what, std::move (data), Outcome::refused });
    };

    // What the processor writes, and the forms it must go on reading.
    taken ("own state", ownState (4));
    taken ("own legacy state", ownState (3, true));
    taken ("own state followed by the wrapper's trailer",
           []
           {
               auto b = ownState (2);
               // 16 zero bytes plus the 15-character name make 31 bytes after the terminating
               // zero, so the reader must stop at the declared length.
               b.append ("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0JUCEPrivateData", 31);
               return b;
           }());
    taken ("no declaration, line breaks and indentation",
           frame ("<PARAMETERS stateVersion=\"2\">\n  <PARAM id=\"mode\" value=\"1\"/>\r\n\t<PARAM id=\"mix\" "
                  "value=\"5.5e1\"/>\n</PARAMETERS>\n"));
    taken ("empty root", frame (declaration + "<PARAMETERS stateVersion=\"2\"/>"));
    taken ("unknown parameter of a later version",
           frame (paramsXml ("<PARAM id=\"mode\" value=\"0\"/><PARAM id=\"futureKnob\" value=\"7\"/>")));
    // Out-of-range numbers are held to their ranges, not refused; only values that are not finite
    // or not numbers refuse the state.
    taken ("values outside their ranges are held to them",
           frame (paramsXml ("<PARAM id=\"mode\" value=\"99\"/><PARAM id=\"scHpf\" value=\"-400\"/><PARAM id=\"ratio\" "
                             "value=\"1e38\"/>")));

    // Framing.
    refused ("empty", {});
    // Seven bytes are too few to hold the eight-byte header.
    refused ("seven bytes", juce::MemoryBlock ("VC2!\x05\x00\x00", 7));
    refused ("wrong magic", frame (paramsXml (""), 0x12345678u));
    // 1 << 20 = 1048576 is declared, while the text is far shorter.
    refused ("length past the end", frame (paramsXml (""), 0x21324356u, 1 << 20));
    // -5 & 0xffffffff is 4294967291, which writes the same bits as -5 in the length field.
    refused ("negative length", frame (paramsXml (""), 0x21324356u, -5 & 0xffffffff));
    refused ("length zero", frame (paramsXml (""), 0x21324356u, 0));
    refused ("length one short",
             []
             {
                 auto b = ownState (1);
                 // Byte 4 is the low byte of the little-endian length, so lowering it makes the
                 // declared length shorter than the text.
                 b[4] = static_cast<char> (b[4] - 1);
                 return b;
             }());
    refused ("no terminating zero",
             []
             {
                 auto b = ownState (1);
                 // Dropping the last byte removes the terminating zero while leaving the length
                 // intact.
                 b.setSize (b.getSize() - 1);
                 return b;
             }());
    refused ("plain text", frame (std::string (1 << 20, 'x')));

    // Text and markup that the processor never writes.
    refused ("not UTF-8", frame ("\xff\xfe\xc3\x28<PARAMETERS/>\x80\x81"));
    // A micro sign inside the digits makes the number unreadable, though the text is valid UTF-8.
    refused ("UTF-8 inside a number", frame (paramsXml ("<PARAM id=\"input\" value=\"8\xc2\xb5.0\"/>")));
    refused ("zero byte inside the text",
             frame (paramsXml ("<PARAM id=\"mode\" value=\"1\"/>") + std::string (1, '\0') + "x"));
    refused ("other root", frame ("<SOMETHING stateVersion=\"2\"><PARAM id=\"mode\" value=\"0\"/></SOMETHING>"));
    refused ("unparsable XML", frame ("<PARAMETERS><PARAM id=\"mode\" value="));
    refused ("comment", frame (paramsXml ("<!-- x --><PARAM id=\"mode\" value=\"0\"/>")));
    refused ("processing instruction then text", frame (paramsXml ("<PARAM id=\"mode\" value=\"0\"/><?x?>x")));
    refused ("text content", frame (paramsXml ("hello<PARAM id=\"mode\" value=\"0\"/>")));
    // A character reference that the reader would have to resolve to reach a digit.
    refused ("entity", frame (paramsXml ("<PARAM id=\"mode\" value=\"&#49;\"/>")));
    refused ("single quotes", frame (paramsXml ("<PARAM id='mode' value='0'/>")));
    refused ("nested element", frame (paramsXml ("<PARAM id=\"mode\" value=\"0\"><X/></PARAM>")));
    refused ("unknown attribute", frame (paramsXml ("<PARAM id=\"mode\" value=\"0\" extra=\"1\"/>")));
    refused ("unknown root attribute", frame (paramsXml ("", " stateVersion=\"2\" colour=\"red\"")));
    refused ("other declaration", frame ("<?xml version=\"1.1\"?><PARAMETERS/>"));
    // A second root after the first closes.
    refused ("something after the root", frame (paramsXml ("") + "<PARAMETERS/>"));

    // Values and duplicates.
    refused ("nan", frame (paramsXml ("<PARAM id=\"threshold\" value=\"nan\"/><PARAM id=\"input\" value=\"1\"/>")));
    refused ("overflow to infinity", frame (paramsXml ("<PARAM id=\"threshold\" value=\"1e999\"/>")));
    refused ("-inf", frame (paramsXml ("<PARAM id=\"output\" value=\"-inf\"/>")));
    refused ("text values",
             frame (paramsXml ("<PARAM id=\"mode\" value=\"Opto\"/><PARAM id=\"bypass\" value=\"on\"/>")));
    refused ("missing value", frame (paramsXml ("<PARAM id=\"attack\"/>")));
    refused ("missing id", frame (paramsXml ("<PARAM value=\"3\"/>")));
    refused ("duplicate ids", frame (paramsXml ("<PARAM id=\"mode\" value=\"0\"/><PARAM id=\"mode\" value=\"2\"/>")));
    refused ("duplicate attribute", frame (paramsXml ("<PARAM id=\"attack\" value=\"35.0\" value=\"80.0\"/>")));
    refused ("duplicate stateVersion", frame (paramsXml ("", " stateVersion=\"2\" stateVersion=\"1\"")));
    refused ("odd version", frame (paramsXml ("", " stateVersion=\"banana\"")));

    std::string many;
    for (int i = 0; i < 12000; ++i)
        many += "<PARAM id=\"unknown" + std::to_string (i) + "\" value=\"" + std::to_string (i) + "\"/>";
    // A single unknown id is taken, as in the "later version" case above; this many are refused.
    refused ("about 1 MB of unknown parameters", frame (paramsXml (many)));

    // The damaged sessions found in the field, as the wrapper's component state.
    for (const auto* name :
         { "crash-trailer-size-1GB", "hang-pi-then-text", "overread-ff-at-end", "slow-ff-256k", "nan-dup-threshold",
           "roundtrip-dup-attack", "roundtrip-dup-version", "roundtrip-utf8-input" })
        all.push_back ({ name, fixture ((juce::String (name) + ".component").toRawUTF8()), Outcome::refused });
    // Sessions that are taken, and must save back to a state that is taken again.
    for (const auto* name : { "roundtrip-unknown-ids-495", "roundtrip-huge-number", "roundtrip-huge-autogain" })
        all.push_back ({ name, fixture ((juce::String (name) + ".component").toRawUTF8()), Outcome::taken });
    return all;
}
} // namespace

TEST (StateRestore, EveryCaseIsTakenWholeOrRefusedWhole)
{
    for (const auto& c : cases())
    {
        statecheck::Outcome outcome {};
        // check builds a fresh edited processor per case, so the cases cannot affect each other.
        const auto problem = statecheck::check (c.data.getData(), static_cast<int> (c.data.getSize()), outcome);
        EXPECT_EQ (problem, "") << c.what;
        EXPECT_EQ (outcome, c.expected) << c.what;
    }
}

TEST (StateRestore, RefusedStateKeepsEveryValueAndTheLegacyFlag)
{
    CompressorAudioProcessor p;
    // A legacy state is loaded first, so the refusal must keep both the values and the legacy
    // flag.
    statecheck::restore (p, ownState (6, true));
    ASSERT_TRUE (p.isLegacyState());
    const auto before = statecheck::plainValues (p);

    // Half of this state is good; none of it may be taken.
    statecheck::restore (p,
                         frame (paramsXml ("<PARAM id=\"mode\" value=\"1\"/><PARAM id=\"threshold\" value=\"nan\"/>")));
    EXPECT_EQ (statecheck::plainValues (p), before);
    EXPECT_TRUE (p.isLegacyState());
}

TEST (StateRestore, ParametersMissingFromAStateTakeTheirDefaults)
{
    CompressorAudioProcessor p;
    p.setCurrentProgram (6);
    // Program 6 is chosen first, so input at 0 and mix at 100 show that missing parameters fall
    // back to their defaults rather than to the program's values.
    statecheck::restore (p, frame (paramsXml ("<PARAM id=\"mode\" value=\"1\"/>")));
    EXPECT_EQ (p.apvts.getRawParameterValue ("mode")->load(), 1.0f);
    EXPECT_EQ (p.apvts.getRawParameterValue ("input")->load(), 0.0f);
    EXPECT_EQ (p.apvts.getRawParameterValue ("mix")->load(), 100.0f);
}

// What is saved after taking these holds only our parameters, each inside its range, and is read
// again with the values taken.
TEST (StateRestore, TakenSessionsSaveBackOnlyOurParametersInRange)
{
    struct Expected
    {
        const char* fixture;
        const char* id;
        float value;
    };
    for (const auto& e : { Expected { "roundtrip-unknown-ids-495", "threshold", -30.0f },
                           Expected { "roundtrip-huge-number", "threshold", -30.0f },
                           Expected { "roundtrip-huge-autogain", "autoGain", 0.0f },
                           Expected { "roundtrip-huge-autogain", "threshold", -18.0f } })
    {
        CompressorAudioProcessor p;
        auto* autoGain = p.apvts.getParameter ("autoGain");
        // autoGain starts at 1, so the expected 0 for the autogain fixture shows that restore set
        // it.
        autoGain->setValueNotifyingHost (1.0f);
        statecheck::restore (p, fixture ((juce::String (e.fixture) + ".component").toRawUTF8()));
        EXPECT_EQ (p.apvts.getRawParameterValue (e.id)->load(), e.value) << e.fixture << " " << e.id;

        const auto saved = statecheck::saved (p);
        // The saved bytes are parsed by the reader itself rather than by the processor.
        const auto tree = SavedStateReader::read (saved.getData(), static_cast<int> (saved.getSize()));
        ASSERT_TRUE (tree.has_value()) << e.fixture;
        // One child per known parameter: the fixtures' unknown ids are dropped on save.
        EXPECT_EQ (tree->getNumChildren(), static_cast<int> (ParamIds::all.size())) << e.fixture;
        EXPECT_EQ (static_cast<float> (tree->getChildWithProperty ("id", e.id).getProperty ("value")), e.value)
            << e.fixture;
    }
}

// A state of an earlier version, without "stateVersion", stays one through save and restore; one of
// a later version keeps its number and the values of the parameters we know.
TEST (StateRestore, StatesOfOtherVersionsKeepTheirVersion)
{
    // An empty attribute string makes a legacy state; version 7 keeps its number.
    for (const auto& [rootAttributes, legacy] :
         { std::pair { std::string {}, true }, { std::string (" stateVersion=\"7\""), false } })
    {
        CompressorAudioProcessor p;
        statecheck::restore (p, frame (paramsXml ("<PARAM id=\"mode\" value=\"1\"/><PARAM id=\"newKnob\" value=\"3\"/>",
                                                  rootAttributes)));
        EXPECT_EQ (p.isLegacyState(), legacy) << rootAttributes;
        EXPECT_EQ (p.apvts.getRawParameterValue ("mode")->load(), 1.0f);

        const auto saved = statecheck::saved (p);
        const auto tree = SavedStateReader::read (saved.getData(), static_cast<int> (saved.getSize()));
        ASSERT_TRUE (tree.has_value());
        EXPECT_EQ (tree->hasProperty ("stateVersion"), ! legacy);
        // When the property is absent, the default of 1 is read back, so a legacy state reads as
        // version 1.
        EXPECT_EQ (static_cast<int> (tree->getProperty ("stateVersion", 1)), legacy ? 1 : 7);
        // Unknown parameters are not saved back, even for a state of a later version.
        EXPECT_FALSE (tree->getChildWithProperty ("id", "newKnob").isValid());
    }
}
