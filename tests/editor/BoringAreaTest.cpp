/*
 * Tests BoringArea's build string: a version prefix followed by the format name of the wrapper
 * that made the processor. AudioUnit and AudioUnitv3 both read AU, and wrappers without a format
 * name leave only the trailing space. It also checks that the version numbers match the project
 * version, and that in the VST3 editor fixture the banner holds one label showing the VST3 string.
 */
#include "EditorTestSupport.h"

#include "editor/BoringArea.h"

TEST(BoringArea, BuildStringNamesTheVersionAndTheFormatTheHostLoaded)
{
    using Processor = juce::AudioProcessor;
    const std::pair<Processor::WrapperType, const char*> cases[] = {
        {Processor::wrapperType_VST3, "v1.10.37 VST3"},
        {Processor::wrapperType_VST, "v1.10.37 VST"},
        {Processor::wrapperType_AudioUnit, "v1.10.37 AU"},
        {Processor::wrapperType_AudioUnitv3, "v1.10.37 AU"},
        {Processor::wrapperType_AAX, "v1.10.37 AAX"},
        {Processor::wrapperType_LV2, "v1.10.37 LV2"},
        {Processor::wrapperType_Standalone, "v1.10.37 "},
        {Processor::wrapperType_Unity, "v1.10.37 "},
        {Processor::wrapperType_Undefined, "v1.10.37 "}};

    for (const auto& [wrapperType, expected] : cases)
        EXPECT_EQ(BoringArea::makeBuildString(wrapperType), expected)
            << Processor::getWrapperTypeDescription(wrapperType);
}

TEST(BoringArea, ShowsTheVersionTheProjectIsBuiltAs)
{
    EXPECT_EQ(juce::String(BoringArea::versionMajor) + "." +
                  juce::String(BoringArea::versionMinor) + "." +
                  juce::String(BoringArea::versionPatch),
              QUILLMERE_PROJECT_VERSION)
        << "the banner's version and the one the VST3 factory publishes differ";
}

TEST_F(VST3EditorTest, TheBannerReadsVST3WhenTheVST3WrapperMadeTheProcessor)
{
    const auto* banner = child("Boring Area");
    ASSERT_NE(banner, nullptr);
    // The banner must hold exactly one child, the label read below.
    ASSERT_EQ(banner->getNumChildComponents(), 1);
    const auto* label = dynamic_cast<juce::Label*>(banner->getChildComponent(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "v1.10.37 VST3");
}
