/*
 * Checks how the processor saves and restores its parameters: the exact bytes of a saved default
 * state, round trips, malformed blocks that must leave every value untouched, how single
 * attributes are parsed, clamped and snapped, and that a state stored by an earlier release loads
 * to its recorded values. Helpers build blocks either through JUCE's copyXmlToBinary or byte by
 * byte as magic number, length and text, so broken frames can reach setStateInformation. values()
 * reads every parameter back in real units, so whole states compare as vectors.
 */
#include "processor/TBIAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Frames parsed XML with copyXmlToBinary. Dereferencing the parse result assumes the text is
// well-formed XML.
juce::MemoryBlock frame(const std::string& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xml), block);
    return block;
}

// Writes the magic and the stored length as two little-endian 32-bit integers, then the text bytes
// with no terminator. The stored length can therefore disagree with the bytes that actually
// follow.
juce::MemoryBlock rawFrame(std::uint32_t magic, std::uint32_t length, const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(static_cast<int>(magic));
    out.writeInt(static_cast<int>(length));
    out.write(text.data(), text.size());
    return block;
}

// The frame a host stores, around text that may be any bytes.
juce::MemoryBlock frameOfBytes(const std::string& text)
{
    // The stored length equals the exact byte count, so only the text's content decides whether
    // the block is accepted.
    return rawFrame(0x21324356, static_cast<std::uint32_t>(text.size()), text);
}

// Converts each normalised value back into its range. The cast assumes every parameter is a
// RangedAudioParameter.
std::vector<float> values(TBIAudioProcessor& p)
{
    std::vector<float> result;
    for (auto* parameter : p.getParameters())
        result.push_back(dynamic_cast<juce::RangedAudioParameter*>(parameter)->convertFrom0to1(
            parameter->getValue()));
    return result;
}

void restore(TBIAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// A processor whose every value differs from its default, so "unchanged" is visible.
void setNonDefaults(TBIAudioProcessor& p)
{
    *p.dryParam = 1.0f;
    *p.wetParam = -7.5f;
    *p.countParam = 6.25f;
    *p.delayParam = 120.0f;
    *p.timeSpreadParam = 0.5f;
    *p.feedbackParam = 12.34f;
    *p.shiftPathParam = false;
    *p.shiftParam = 55.5f;
    *p.shiftStyleParam = 4.5f;
    *p.postLimiterParam = false;
    *p.tempoSyncParam = true;
    *p.noteParam = 12.0f;
}
} // namespace

TEST(State, DefaultProcessorWritesTheExactFrame)
{
    TBIAudioProcessor p;
    juce::MemoryBlock block;
    p.getStateInformation(block);

    const auto* bytes = static_cast<const char*>(block.getData());
    // The frame is four magic bytes, a little-endian length at offset 4, the XML text and one
    // terminating zero byte. The stored length is therefore the block size minus 9: 4 + 4 + 1.
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(std::string(bytes, 4), "VC2!");
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    // Attribute names replace spaces with underscores. Bools are written as 0 or 1, and
    // TimeSpread's unsnapped float default appears in its full double expansion.
    const std::string xml(bytes + 8, block.getSize() - 9);
    EXPECT_EQ(
        xml,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Orrery_XML Dry=\"-3.0\" "
        "Wet=\"-3.0\" Count=\"4.0\" Delay=\"50.0\" TimeSpread=\"1.618029952049255\" "
        "Feedback=\"50.0\" Shift_Path=\"1\" Shift=\"333.0\" Shift_Style=\"2.0\" "
        "Post_Limiter=\"1\" Tempo_Sync=\"0\" Note=\"7.0\" Quillmere_Version=\"" QUILLMERE_VERSION
        "\"/>");
}

TEST(State, RoundTripRestoresEveryValue)
{
    TBIAudioProcessor source;
    setNonDefaults(source);
    juce::MemoryBlock block;
    source.getStateInformation(block);

    TBIAudioProcessor target;
    restore(target, block);
    // The vectors compare exactly, so every value must survive saving and loading bit for bit.
    EXPECT_EQ(values(target), values(source));
}

TEST(State, UnsnappedTimeSpreadComesBackOnTheGrid)
{
    TBIAudioProcessor source;
    juce::MemoryBlock block;
    source.getStateInformation(block);

    TBIAudioProcessor target;
    *target.timeSpreadParam = 0.5f;
    // The saved default 1.61803 is off the 0.01 grid, so loading snaps it to 1.615 and replaces
    // the 0.5 set before.
    restore(target, block);
    EXPECT_FLOAT_EQ(target.timeSpreadParam->get(), 1.615f);
}

TEST(State, UnreadableBlocksChangeNothing)
{
    // A well-formed frame, used below only together with a negative size.
    const auto valid = frame("<Orrery_XML Dry=\"0\"/>");
    const std::string validText = "<Orrery_XML Dry=\"0\"/>";
    // The cases break the header (too short, wrong magic, a stored length of 0, one that cuts the
    // XML, one with its top bit set), the markup (not XML, another tag) and the text bytes
    // (invalid or truncated UTF-8, an instruction and text inside the element, cut or bare
    // character references). A length past the data fails here only because the bytes that are
    // present hold cut XML.
    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        {"empty block", {}},
        {"eight bytes", rawFrame(0x21324356, 20, "")},
        {"wrong magic", rawFrame(0x21324357, (std::uint32_t)validText.size(), validText)},
        {"stored length 0", rawFrame(0x21324356, 0, validText)},
        {"length cuts the XML", rawFrame(0x21324356, 10, validText)},
        {"length past the data, cut XML", rawFrame(0x21324356, 4000, "<Orrery_XML Dry=\"0")},
        {"length with the top bit set", rawFrame(0x21324356, 0xffffffffu, validText)},
        {"not XML", rawFrame(0x21324356, 9, "not xml!!")},
        {"another tag", frame("<Other Dry=\"0\"/>")},
        {"truncated UTF-8 at the end", rawFrame(0x21324356, 3, "<\xf0\xf0")},
        {"text that is not UTF-8", frameOfBytes("<Orrery_XML Dry=\"0\" Wet=\"\xff\xff\xff~\"/>")},
        {"a lead byte before the end of the text", frameOfBytes("<Orrery_XML Dry=\"0\"/>\xf0")},
        {"an instruction and text inside the element",
         frameOfBytes("<Orrery_XML Dry=\"0\"><?a?>b</Orrery_XML>")},
        {"a character reference cut by the end of the text",
         frameOfBytes("<Orrery_XML Dry=\"0\"> p&&#X0e52")},
        {"a bare character reference at the end", frameOfBytes("<Orrery_XML Dry=\"0\">&#")},
        {"a character reference cut by a zero byte",
         frameOfBytes(std::string("<Orrery_XML Dry=\"0\">&#x0e\0zz", 28))},
    };

    // A fresh processor per case, so one case's partial effect cannot carry into the next.
    for (const auto& c : cases)
    {
        TBIAudioProcessor p;
        setNonDefaults(p);
        const auto before = values(p);
        restore(p, c.block);
        EXPECT_EQ(values(p), before) << c.what;
    }

    TBIAudioProcessor p;
    setNonDefaults(p);
    const auto before = values(p);
    // Null data with a positive size, and valid data with a negative size, must both be ignored.
    p.setStateInformation(nullptr, 100);
    p.setStateInformation(valid.getData(), -5);
    EXPECT_EQ(values(p), before) << "null data or a negative size";
}

TEST(State, LengthLongerThanTheDataParsesWhatIsThere)
{
    TBIAudioProcessor p;
    // A stored length far past the data is tolerated when the bytes present form complete XML, so
    // Dry reads as 1.5.
    restore(p, rawFrame(0x21324356, 100000, "<Orrery_XML Dry=\"1.5\"/>"));
    EXPECT_EQ(p.dryParam->get(), 1.5f);
}

TEST(State, AttributesAreReadByTheRestoreRules)
{
    struct Case
    {
        const char* what;
        const char* xml;
        int index;
        float expected;
    };
    // Each case starts from non-default values and checks one parameter by index. The tag matches
    // in any case, but attribute names match only exactly. An absent attribute sets the default
    // rather than keeping the current value. Bools read as integers where nonzero is on.
    // Non-numeric text and NaN read as 0, and every value is then clamped and snapped: "nan" for
    // Delay ends at its minimum 10, and 1e999 for Feedback at 100.
    const Case cases[] = {
        {"tag in other case", R"(<orrery_xml Dry="1"/>)", 0, 1.0f},
        {"attribute names keep their case", R"(<Orrery_XML dry="1"/>)", 0, -3.0f},
        {"missing Delay takes its default", R"(<Orrery_XML Dry="1"/>)", 3, 50.0f},
        {"missing TimeSpread takes the snapped default", R"(<Orrery_XML/>)", 4, 1.615f},
        {"missing Post_Limiter turns it on", R"(<Orrery_XML/>)", 9, 1.0f},
        {"below the range clamps", R"(<Orrery_XML Dry="-40"/>)", 0, -18.0f},
        {"bool reads as an integer", R"(<Orrery_XML Post_Limiter="2"/>)", 9, 1.0f},
        {"bool text that is no integer is off", R"(<Orrery_XML Shift_Path="yes"/>)", 6, 0.0f},
        {"text that is no number reads as 0", R"(<Orrery_XML Dry="abc"/>)", 0, 0.0f},
        {"NaN reads as 0, then clamps", R"(<Orrery_XML Delay="nan"/>)", 3, 10.0f},
        {"infinity clamps to the top", R"(<Orrery_XML Shift="inf"/>)", 7, 666.0f},
        {"minus infinity clamps to the bottom", R"(<Orrery_XML Wet="-inf"/>)", 1, -18.0f},
        {"beyond float range clamps", R"(<Orrery_XML Feedback="1e999"/>)", 5, 100.0f},
        {"snaps to the grid", R"(<Orrery_XML Delay="33.333"/>)", 3, 33.33f},
        {"continuous values keep fractions", R"(<Orrery_XML Count="3.72"/>)", 2, 3.72f},
        {"unknown attributes are ignored", R"(<Orrery_XML Gone="5" Shift="1"/>)", 7, 1.0f},
        {"a later version's state loads what this one knows",
         R"(<Orrery_XML Quillmere_Version="3.2.0" Shift_Style="5.5" Shift_Curve="0.3" Mode="2"/>)",
         8, 5.5f},
    };

    for (const auto& c : cases)
    {
        TBIAudioProcessor p;
        setNonDefaults(p);
        restore(p, frame(c.xml));
        // The 1e-5 tolerance allows for float results of snapped values such as 33.33.
        EXPECT_NEAR(values(p)[static_cast<size_t>(c.index)], c.expected, 1e-5f) << c.what;
    }
}

TEST(State, HugeAttributeTextIsHandled)
{
    TBIAudioProcessor p;
    // 1,048,576 nines overflow any float, so Delay clamps to its maximum 250 and the negated Dry
    // to its minimum -18.
    const auto digits = std::string(1 << 20, '9');
    restore(p, frame("<Orrery_XML Delay=\"" + digits + "\" Dry=\"-" + digits + "\"/>"));
    EXPECT_EQ(p.delayParam->get(), 250.0f);
    EXPECT_EQ(p.dryParam->get(), -18.0f);
}

TEST(State, ThousandRandomSettingsComeBackExactly)
{
    // The saved values are already on their grids, so snapping on restore changes nothing.
    juce::Random random(2024);
    // A fixed seed keeps the thousand random settings repeatable from run to run.
    for (int set = 0; set < 1000; ++set)
    {
        TBIAudioProcessor source;
        for (auto* parameter : source.getParameters())
            parameter->setValueNotifyingHost(random.nextFloat());
        juce::MemoryBlock block;
        source.getStateInformation(block);

        TBIAudioProcessor target;
        restore(target, block);
        // ASSERT stops at the first failing set and names it.
        ASSERT_EQ(values(target), values(source)) << "set " << set;
        juce::MemoryBlock again;
        target.getStateInformation(again);
        // Saving the restored processor must give identical bytes, so the saved text depends only
        // on the values.
        ASSERT_EQ(again, block) << "set " << set;
    }
}

TEST(State, RestoresIdenticallyAroundAPreparationAtAnotherRate)
{
    TBIAudioProcessor source;
    setNonDefaults(source);
    source.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    source.processBlock(buffer, midi);
    juce::MemoryBlock block;
    source.getStateInformation(block);

    // The source has processed a block at 48 kHz. Restoring before or after prepareToPlay at
    // another rate must give the source's values and its exact saved bytes, so neither preparation
    // nor processing changes parameter state.
    for (const auto rate : {44100.0, 96000.0, 22050.0})
    {
        TBIAudioProcessor restoredBefore;
        restore(restoredBefore, block);
        restoredBefore.prepareToPlay(rate, 256);

        TBIAudioProcessor restoredAfter;
        restoredAfter.prepareToPlay(rate, 256);
        restore(restoredAfter, block);

        for (auto* p : {&restoredBefore, &restoredAfter})
        {
            EXPECT_EQ(values(*p), values(source)) << rate;
            juce::MemoryBlock again;
            p->getStateInformation(again);
            EXPECT_EQ(again, block) << rate;
        }
    }
}

TEST(State, TheBlockRelease100WroteLoadsToItsValues)
{
    // Written once by 1.0.0 and never regenerated; the host tests load the same state through the
    // plug-in formats.
    const auto folder = juce::File(QUILLMERE_COMPATIBILITY_DIR).getChildFile("1.0.0");
    juce::MemoryBlock block;
    // The directory comes from the QUILLMERE_COMPATIBILITY_DIR macro, and a missing file ends the
    // test here.
    ASSERT_TRUE(folder.getChildFile("plugin-state.bin").loadFileAsData(block));
    TBIAudioProcessor p;
    restore(p, block);

    const auto recorded = juce::JSON::parse(folder.getChildFile("values.json"))["parameters"];
    // The recording lists ten parameters, so only the first ten indices are compared. Tempo sync
    // and note come after them and are checked below.
    ASSERT_EQ(recorded.size(), 10);
    for (int i = 0; i < recorded.size(); ++i)
    {
        const auto& parameter = *p.getParameters()[i];
        EXPECT_EQ(parameter.getName(100), recorded[i]["name"].toString());
        EXPECT_EQ(parameter.getCurrentValueAsText(), recorded[i]["text"].toString())
            << parameter.getName(100);
        // Names and texts must match exactly, while normalised values may differ by 1e-6.
        EXPECT_NEAR(parameter.getValue(), static_cast<double>(recorded[i]["normalised"]), 1.0e-6)
            << parameter.getName(100);
    }
    EXPECT_FALSE(p.tempoSyncParam->get()) << "a project from before tempo sync plays unsynced";
    // Note must come out at its default 7, shown as 1/16.
    EXPECT_EQ(p.noteParam->get(), 7.0f);
}
