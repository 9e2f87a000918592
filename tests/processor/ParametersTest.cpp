/*
 * Checks the parameter list the processor exposes to hosts: the order, identifiers, ranges,
 * defaults and display texts of its twelve parameters. It also checks that the processor's named
 * member pointers refer to those same objects, how the free text functions turn values into names,
 * and how assignment and typed text land on each range's step. parameterTable holds the expected
 * host view in index order and drives the first test.
 */
#include "processor/Parameters.h"
#include "processor/TBIAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One expected parameter: its identifier, which is also its expected display name at a
// 100-character limit, its range limits and step, its default value and the text shown for that
// default. A step of 0 marks a continuous range.
struct ParameterRow
{
    const char* id;
    float minimum;
    float maximum;
    float interval;
    float defaultValue;
    const char* defaultText;
};

// What a host lists, in the host's index order.
const ParameterRow parameterTable[] = {
    {"Dry", -18.0f, 3.0f, 0.01f, -3.0f, "-3.00"},
    {"Wet", -18.0f, 3.0f, 0.01f, -3.0f, "-3.00"},
    {"Count", 1.0f, 8.0f, 0.0f, 4.0f, "4"},
    {"Delay", 10.0f, 250.0f, 0.01f, 50.0f, "50.00"},
    {"TimeSpread", 0.125f, 1.61803f, 0.01f, 1.61803f, "1.62"},
    {"Feedback", 0.0f, 100.0f, 0.01f, 50.0f, "50.00"},
    {"Shift Path", 0.0f, 1.0f, 1.0f, 1.0f, "FEEDBACK"},
    {"Shift", 0.0f, 666.0f, 0.01f, 333.0f, "333.00"},
    {"Shift Style", 0.0f, 6.0f, 0.0f, 2.0f, "OUT"},
    {"Post Limiter", 0.0f, 1.0f, 1.0f, 1.0f, "On"},
    {"Tempo Sync", 0.0f, 1.0f, 1.0f, 0.0f, "Off"},
    {"Note", 0.0f, 20.0f, 1.0f, 7.0f, "1/16"},
};
} // namespace

// The design's ten keep their indices; tempo sync's two follow them.
TEST(Parameters, HostSeesTheTenParametersInOrderAndThenTempoSync)
{
    TBIAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // ASSERT stops the test here if the count differs, because the loop below indexes the
    // twelve-row table with each parameter's index.
    ASSERT_EQ(parameters.size(), 12);

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& row = parameterTable[index];
        // Every parameter must be ranged. If the cast fails, ASSERT ends the test before the null
        // is used.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[index]);
        ASSERT_NE(parameter, nullptr) << row.id;
        SCOPED_TRACE(row.id);

        EXPECT_EQ(parameter->getParameterID(), row.id);
        EXPECT_EQ(parameter->getVersionHint(), 0);
        EXPECT_EQ(parameter->getName(100), row.id);
        EXPECT_EQ(parameter->getLabel(), "");
        EXPECT_TRUE(parameter->isAutomatable());
        EXPECT_FALSE(parameter->isMetaParameter());
        EXPECT_FALSE(parameter->isOrientationInverted());
        EXPECT_EQ(parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ(range.start, row.minimum);
        EXPECT_EQ(range.end, row.maximum);
        EXPECT_EQ(range.interval, row.interval);
        EXPECT_EQ(range.skew, 1.0f);
        EXPECT_FALSE(range.symmetricSkew);

        // Parameters that are not AudioParameterFloat are compared through getValue, which is the
        // normalised 0 to 1 value, so their table default must already be in that form.
        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            EXPECT_EQ(floatParameter->get(), row.defaultValue);
        else
            EXPECT_EQ(parameter->getValue(), row.defaultValue);
        EXPECT_EQ(parameter->getCurrentValueAsText(), row.defaultText);
    }
}

TEST(Parameters, MembersPointAtTheirParameters)
{
    TBIAudioProcessor p;
    const auto& list = p.getParameters();
    const juce::AudioProcessorParameter* members[] = {
        p.dryParam,        p.wetParam,         p.countParam,     p.delayParam,
        p.timeSpreadParam, p.feedbackParam,    p.shiftPathParam, p.shiftParam,
        p.shiftStyleParam, p.postLimiterParam, p.tempoSyncParam, p.noteParam};
    // Pointer equality, index by index, ties each member to the host's slot, so the order of
    // members must follow parameterTable.
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(members[index], list[index]) << "index " << index;
}

TEST(Parameters, ValueTextsTruncateAndName)
{
    struct Case
    {
        float value;
        const char* count;
        const char* style;
    };
    // The count and shift style texts take the value truncated toward zero: 4.7 gives count 4 and
    // style index 4, STAR, and 7.999 gives 7. Values past the style names all show UP (7, 8 and
    // -1), and a count of -1 shows as 1.
    const Case cases[] = {
        {0.0f, "1", "UP"},   {1.0f, "1", "DOWN"},   {2.0f, "2", "OUT"},
        {4.7f, "4", "STAR"}, {5.9f, "5", "JUMBLE"}, {6.0f, "6", "WANDER"},
        {7.999f, "7", "UP"}, {8.0f, "8", "UP"},     {-1.0f, "1", "UP"},
    };
    for (const auto& c : cases)
    {
        // The second argument is the maximum text length; 0 here and 2 below show the result does
        // not depend on it.
        EXPECT_EQ(countToText(c.value, 0), c.count) << c.value;
        EXPECT_EQ(shiftStyleToText(c.value, 0), c.style) << c.value;
    }
    EXPECT_EQ(shiftPathToText(true, 0), "FEEDBACK");
    EXPECT_EQ(shiftPathToText(false, 2), "INPUT") << "the maximum length is not applied";
}

TEST(Parameters, TextsAsTheHostShowsThem)
{
    TBIAudioProcessor p;
    *p.dryParam = -18.0f;
    *p.shiftPathParam = false;
    *p.shiftStyleParam = 5.9f;
    *p.countParam = 7.999f;
    EXPECT_EQ(p.dryParam->getCurrentValueAsText(), "-18.00");
    EXPECT_EQ(p.shiftPathParam->getCurrentValueAsText(), "INPUT");
    EXPECT_EQ(p.shiftStyleParam->getCurrentValueAsText(), "JUMBLE");
    EXPECT_EQ(p.countParam->getCurrentValueAsText(), "7");
    // Goes through the base-class reference, as a host does, so the base-class getValueForText is
    // the one exercised.
    const juce::AudioProcessorParameter& shiftPath = *p.shiftPathParam;
    EXPECT_FALSE(shiftPath.getValueForText("FEEDBACK") >= 0.5f)
        << "the default parser does not know the value text";
}

TEST(Parameters, AssignmentSnapsToTheGridExceptForContinuousOnes)
{
    TBIAudioProcessor p;
    // The default is stored exactly as 1.61803, even though that value is off the 0.01 grid that
    // starts at 0.125.
    EXPECT_EQ(p.timeSpreadParam->get(), 1.61803f) << "a new processor holds the exact maximum";

    *p.timeSpreadParam = 1.0f;
    *p.timeSpreadParam = 1.61803f;
    // 1.61803 lies between the grid points 1.615 and 1.625. 1.625 is past the maximum and 1.615 is
    // also nearer, so an assignment of the maximum lands on 1.615.
    EXPECT_FLOAT_EQ(p.timeSpreadParam->get(), 1.615f) << "largest value of 0.125 + k * 0.01";

    *p.delayParam = 123.456f;
    // 123.456 rounds to the nearest 0.01 step, giving 123.46.
    EXPECT_FLOAT_EQ(p.delayParam->get(), 123.46f);
    *p.dryParam = -40.0f;
    // Out-of-range assignments clamp to the minimum rather than wrap or fail.
    EXPECT_EQ(p.dryParam->get(), -18.0f);

    *p.countParam = 4.5f;
    // Count and shift style have a step of 0, so fractional values stay exactly as assigned.
    EXPECT_EQ(p.countParam->get(), 4.5f);
    *p.shiftStyleParam = 3.72f;
    EXPECT_FLOAT_EQ(p.shiftStyleParam->get(), 3.72f);
}

// Hosts list the notes from the shortest to the longest, and read back what they show; typed text
// takes the common spellings of a dotted note.
TEST(Parameters, NoteValuesReadAsNamesAndBack)
{
    TBIAudioProcessor p;
    const juce::AudioProcessorParameter& host = *p.noteParam;
    // Parses text as a host would, through the base-class getValueForText, then converts the
    // normalised result back to a note index.
    const auto typed = [&](const char* text)
    { return p.noteParam->convertFrom0to1(host.getValueForText(text)); };
    const struct
    {
        float value;
        const char* text;
    } notes[] = {{0.0f, "1/64T"}, {1.0f, "1/64"}, {3.0f, "1/64D"}, {7.0f, "1/16"},
                 {8.0f, "1/8T"},  {10.0f, "1/8"}, {12.0f, "1/8D"}, {13.0f, "1/4"},
                 {16.0f, "1/2"},  {19.0f, "1/1"}, {20.0f, "1/1D"}};
    for (const auto& note : notes)
    {
        *p.noteParam = note.value;
        EXPECT_EQ(p.noteParam->getCurrentValueAsText(), note.text);
        // Every displayed name must parse back to the index that produced it.
        EXPECT_EQ(typed(note.text), note.value) << note.text;
    }
    // A trailing dot is read as dotted, giving index 12 (1/8D). Surrounding spaces are trimmed and
    // a lower-case t is read as a triplet, so " 1/4t " gives 11. A bare number is taken as the
    // index itself.
    EXPECT_EQ(typed("1/8."), 12.0f);
    EXPECT_EQ(typed(" 1/4t "), 11.0f);
    EXPECT_EQ(typed("13"), 13.0f);
    EXPECT_EQ(typed("a quaver"), 7.0f) << "unknown text gives the default";

    // noteToText clamps values outside 0 to 20 to the first or last name, and NaN gives the first
    // name.
    EXPECT_EQ(noteToText(-3.0f, 0), "1/64T");
    EXPECT_EQ(noteToText(99.0f, 0), "1/1D");
    EXPECT_EQ(noteToText(std::nanf(""), 0), "1/64T");
}
