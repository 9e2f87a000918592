/*
 * Checks Layout, which reads a JSON description of component bounds, hitboxes, hover areas, assets
 * and constants and then places an editor's components by it. Each test goes through the fixture's
 * `loads` and `document` helpers: a text that breaks a rule resets the layout to its embedded
 * description and sets a status message, which `expectEmbedded` confirms. The early tests set out
 * the document rules: coercion of values, the required constants, naming of children, member order
 * and deep or binary input. The later ones build a small editor-shaped component tree and check
 * what `apply` does to its knob, button, images and components that have no entry.
 */
#include "layout/Layout.h"

#include "LayoutTestSupport.h"
#include "controls/TallowImageButton.h"
#include "controls/TextureKnob.h"
#include "resources/AssetTable.h"

#include <BinaryData.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

// ---------------------------------------------------------------- the embedded description

TEST_F(LayoutTest, EmbeddedLayout)
{
    // A fresh fixture holds the embedded description with an empty status, so no fallback took
    // place on the way in.
    EXPECT_TRUE(layout->statusMessage.empty());
    expectEmbedded();
    // The text Layout treats as embedded is the whole compiled-in resource, byte for byte.
    EXPECT_EQ(Layout::embeddedLayoutText().size(),
              static_cast<std::size_t>(BinaryData::layout_jsonSize));
    EXPECT_EQ(layout->getConstant("UI BORING HEIGHT"), 76);
    EXPECT_EQ(layout->getConstant("UI BANNER HEIGHT"), 42);
    // An unknown constant reads as 0; there is no error for a missing name.
    EXPECT_EQ(layout->getConstant("NO SUCH CONSTANT"), 0);
    // A negative coordinate such as y = -1 is stored as it stands.
    EXPECT_EQ(layout->boundsByName.at("LastParam"), Rect(604, -1, 200, 40));
    // A child is stored under its parent's name, a hyphen and its own name; the next check shows
    // the bare child name gets no entry.
    EXPECT_EQ(layout->boundsByName.at("Boring Area-Build String"), Rect(5, 40, 100, 12));
    EXPECT_EQ(layout->boundsByName.count("Build String"), 0u);
    EXPECT_EQ(layout->hitboxByName.at("Shift In Feedback"), Rect(553, 298, 59, 52));
    EXPECT_EQ(layout->hoverAreas.at("Delay Count Knob"), Rect(157, 451, 72, 72));
    // These counts pin the whole embedded set, so an entry added to or dropped from the resource
    // fails here even if the named checks still pass.
    EXPECT_EQ(layout->hitboxByName.size(), 15u);
    EXPECT_EQ(layout->hoverAreas.size(), 15u);
    EXPECT_EQ(layout->assetsByName.at("Wet Knob").at("filmstrip"), "knob_filmstrip_72x72.png");
    EXPECT_EQ(layout->assetsByName.at("Shift In Feedback").at("set"), "shiftstyle_on.png");
    EXPECT_EQ(layout->assetsByName.at("Shift In Feedback").at("unset"), "shiftstyle_off.png");
    EXPECT_EQ(layout->assetsByName.size(), 9u);
    EXPECT_TRUE(layout->isTimerRunning());
    EXPECT_EQ(layout->getTimerInterval(), 62);
}

TEST_F(LayoutTest, NullStorageIsReplaced)
{
    // A null storage pointer is replaced by a non-null one, so timerCallback can run without a
    // caller's store and still leaves the embedded width of 808.
    Layout own(nullptr);
    EXPECT_NE(own.instanceStorage, nullptr);
    own.timerCallback();
    EXPECT_EQ(own.uiWidth, 808);
}

// ---------------------------------------------------------------- the document rules, as a table

TEST_F(LayoutTest, DocumentRules)
{
    // One row per rule: a document text and whether load must accept it.
    struct Row
    {
        const char* what;
        std::string text;
        bool valid;
    };
    // Builds a document whose only component A has the given JSON text as bounds.x, so these rows
    // differ in that value alone.
    const auto withX = [](const std::string& x)
    { return document(R"({"A": {"bounds": {"x": )" + x + R"(, "y": 2, "w": 3, "h": 4}}})"); };
    // Numbers and booleans are taken as integers, while a string, null, array, object or any value
    // outside int is rejected: 2147483648 is INT_MAX + 1, and -2147483649.5 lies below INT_MIN. A
    // Components value or entry that is not a container is ignored rather than rejected, an
    // unknown asset role is kept, and a string handle offset is rejected only at top level. The
    // last rows show the root must be one JSON object with an object Constants, and that FileType
    // is not checked.
    const Row rows[] = {
        {"x integer", withX("10"), true},
        {"x 10.9", withX("10.9"), true},
        {"x -10.9", withX("-10.9"), true},
        {"x true", withX("true"), true},
        {"x false", withX("false"), true},
        {"x 1e2", withX("1e2"), true},
        {"x string", withX(R"("10")"), false},
        {"x null", withX("null"), false},
        {"x array", withX("[10]"), false},
        {"x object", withX(R"({"v": 10})"), false},
        {"x beyond int", withX("2147483648"), false},
        {"x below int", withX("-2147483649.5"), false},
        {"x huge float", withX("1e300"), false},
        {"rectangle without h", document(R"({"A": {"bounds": {"x": 1, "y": 2, "w": 3}}})"), false},
        {"rectangle a number", document(R"({"A": {"bounds": 5}})"), false},
        {"rectangle null", document(R"({"A": {"hitbox": null}})"), false},
        {"rectangle array", document(R"({"A": {"hover": [1, 2, 3, 4]}})"), false},
        {"no Components", document(""), true},
        {"Components null", document("null"), true},
        {"Components a string", document(R"("text")"), true},
        {"Components a number", document("5"), true},
        {"entry a number", document(R"({"Wet Knob": 5})"), true},
        {"entry a string", document(R"({"Wet Knob": "x"})"), true},
        {"entry null", document(R"({"Wet Knob": null})"), true},
        {"entry an array", document(R"({"Wet Knob": [1, 2]})"), true},
        {"asset not a string", document(R"({"A": {"assets": {"set": 3}}})"), false},
        {"asset null", document(R"({"A": {"assets": {"set": null}}})"), false},
        {"unknown asset role", document(R"({"A": {"assets": {"sparkle": "x.png"}}})"), true},
        {"assets a number", document(R"({"A": {"assets": 3}})"), false},
        {"handle offset a string", document(R"({"A": {"handle offset": "7"}})"), false},
        {"handle offset in child a string",
         document(R"({"A": {"children": {"B": {"handle offset": "7"}}}})"), true},
        {"extra constant a string", document("", R"("NAME": "x")"), false},
        {"extra constant fractional", document("", R"("NAME": 2.5)"), true},
        {"readout font size absent", document(""), true},
        {"not JSON", "{\"Constants\": ", false},
        {"empty text", "", false},
        {"root an array", "[" + document("") + "]", false},
        {"root a number", "5", false},
        {"Constants an array", R"({"Constants": [808, 712, 76, 42]})", false},
        {"Constants missing", R"({"Components": {}})", false},
        {"lower-case FileType is fine in load",
         R"({"FileType": "layout", "Constants": {)" + std::string(requiredConstants) + "}}", true},
        {"no FileType is fine in load",
         R"({"Constants": {)" + std::string(requiredConstants) + "}}", true},
        {"trailing garbage", document("") + "x", false},
        {"comment", "// c\n" + document(""), false},
    };
    // A row that loads must give the document helper's 500 by 400 size; one that fails must leave
    // the fixed status text and the whole embedded description, never a mix.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(loads(row.text), row.valid);
        if (row.valid)
        {
            EXPECT_EQ(layout->uiWidth, 500);
            EXPECT_EQ(layout->uiHeight, 400);
        }
        else
        {
            EXPECT_EQ(layout->statusMessage, "Failed to load file, reset");
            expectEmbedded();
        }
    }
}

TEST_F(LayoutTest, IntegerConversions)
{
    struct Row
    {
        const char* x;
        int expected;
    };
    // Conversion truncates toward zero: 10.9 gives 10, -10.9 gives -10, -0.5 gives 0, true and
    // false give 1 and 0, and the int limits themselves are accepted.
    for (const Row& row : {Row{"10.9", 10}, Row{"-10.9", -10}, Row{"true", 1}, Row{"false", 0},
                           Row{"-0.5", 0}, Row{"2147483647", INT_MAX}, Row{"-2147483648", INT_MIN}})
    {
        ASSERT_TRUE(loads(document(std::string(R"({"A": {"bounds": {"x": )") + row.x +
                                   R"(, "y": 1, "w": 2, "h": 3}}})")))
            << row.x;
        EXPECT_EQ(layout->boundsByName.at("A").getX(), row.expected) << row.x;
    }
    // Constants truncate the same way: a width of 640.99 becomes 640.
    ASSERT_TRUE(loads(document("", R"("UI WIDTH": 640.99)")));
    EXPECT_EQ(layout->uiWidth, 640);
}

TEST_F(LayoutTest, EachRequiredConstantIsRequired)
{
    // Each pass leaves out one of the four required constants and expects the document to be
    // rejected and the embedded description kept.
    for (const char* missing : {"UI WIDTH", "UI HEIGHT", "UI BORING HEIGHT", "UI BANNER HEIGHT"})
    {
        std::string constants;
        for (const char* name : {"UI WIDTH", "UI HEIGHT", "UI BORING HEIGHT", "UI BANNER HEIGHT"})
            if (std::string(name) != missing)
                constants += std::string(constants.empty() ? "" : ", ") + "\"" + name + "\": 10";
        EXPECT_FALSE(loads(R"({"Constants": {)" + constants + "}}")) << missing;
        expectEmbedded();
    }
}

TEST_F(LayoutTest, ConstantsAndHandleOffset)
{
    // Wet Knob's offset, the child's offset, Dry Knob's fractional offset and two extra constants
    // test how handle offsets become constants.
    ASSERT_TRUE(loads(document(
        R"({"Wet Knob": {"bounds": {"x": 1, "y": 2, "w": 3, "h": 4}, "handle offset": 7,
                         "children": {"Inner": {"handle offset": 9}}},
            "Dry Knob": {"handle offset": 2.5}})",
        R"("READOUT FONT SIZE": 30, "ANY NAME": -4)")));
    // A top-level handle offset becomes the constant "<name> handle offset"; the next line shows
    // 2.5 truncated to 2.
    EXPECT_EQ(layout->getConstant("Wet Knob handle offset"), 7);
    EXPECT_EQ(layout->getConstant("Dry Knob handle offset"), 2);
    // A child's handle offset is read for type but stored nowhere: the lookup gives 0 and the map
    // has no such key.
    EXPECT_EQ(layout->getConstant("Wet Knob-Inner handle offset"), 0);
    EXPECT_EQ(layout->constants.count("Wet Knob-Inner handle offset"), 0u);
    EXPECT_EQ(layout->getConstant("READOUT FONT SIZE"), 30);
    // Extra constants of any name are kept, negatives included, beside the required ones.
    EXPECT_EQ(layout->getConstant("ANY NAME"), -4);
    EXPECT_EQ(layout->getConstant("UI WIDTH"), 500);
}

TEST_F(LayoutTest, HitboxOnlyEntry)
{
    // An entry with a hitbox alone records only that; no bounds or hover area is made from it.
    ASSERT_TRUE(loads(document(R"({"A": {"hitbox": {"x": 1, "y": 2, "w": 3, "h": 4}}})")));
    EXPECT_EQ(layout->hitboxByName.at("A"), Rect(1, 2, 3, 4));
    EXPECT_EQ(layout->boundsByName.count("A"), 0u);
    EXPECT_EQ(layout->hoverAreas.count("A"), 0u);
}

TEST_F(LayoutTest, DefaultsFollowTheBounds)
{
    // A and B each set one rectangle beside their bounds; C has a hover area and nothing else.
    ASSERT_TRUE(loads(document(R"({
        "A": {"bounds": {"x": 10, "y": 20, "w": 30, "h": 40}, "hitbox": {"x": 0, "y": 0, "w": 99, "h": 99}},
        "B": {"bounds": {"x": 1, "y": 2, "w": 3, "h": 4}, "hover": {"x": 5, "y": 6, "w": 7, "h": 8}},
        "C": {"hover": {"x": 5, "y": 6, "w": 7, "h": 8}}})")));
    // A missing hitbox or hover area takes the bounds; a given one is kept as written.
    EXPECT_EQ(layout->hitboxByName.at("A"), Rect(0, 0, 99, 99));
    EXPECT_EQ(layout->hoverAreas.at("A"), Rect(10, 20, 30, 40)); // the bounds, not the hitbox
    EXPECT_EQ(layout->hitboxByName.at("B"), Rect(1, 2, 3, 4));
    EXPECT_EQ(layout->hoverAreas.at("B"), Rect(5, 6, 7, 8));
    // An entry with only a hover area gets neither bounds nor hitbox, since both default from the
    // bounds and there are none.
    EXPECT_EQ(layout->hoverAreas.at("C"), Rect(5, 6, 7, 8));
    EXPECT_EQ(layout->hitboxByName.count("C"), 0u);
    EXPECT_EQ(layout->boundsByName.count("C"), 0u);
}

TEST_F(LayoutTest, AssetsAndChildren)
{
    // Asset roles of any name are kept, and children nest to any depth with their names joined by
    // hyphens.
    ASSERT_TRUE(loads(document(R"({"A": {"assets": {"set": "on.png", "sparkle": "x.png"},
        "children": {"B": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1},
                           "children": {"C": {"bounds": {"x": 2, "y": 2, "w": 2, "h": 2}}}}}}})")));
    EXPECT_EQ(layout->assetsByName.at("A").at("set"), "on.png");
    EXPECT_EQ(layout->assetsByName.at("A").at("sparkle"), "x.png");
    EXPECT_EQ(layout->boundsByName.at("A-B"), Rect(1, 1, 1, 1));
    EXPECT_EQ(layout->boundsByName.at("A-B-C"), Rect(2, 2, 2, 2));
    // A, having only assets and children, gets no bounds of its own.
    EXPECT_EQ(layout->boundsByName.count("A"), 0u);
}

TEST_F(LayoutTest, NameCollisionChildReadFirst)
{
    // "A" sorts before "A-B": the child B of A takes the full name "A-B" first, and the top-level
    // entry "A-B" is skipped as a whole: its bounds, hitbox, hover and assets.
    ASSERT_TRUE(loads(document(R"({
        "A-B": {"bounds": {"x": 9, "y": 9, "w": 9, "h": 9}, "hitbox": {"x": 0, "y": 0, "w": 50, "h": 50},
                "assets": {"image": "top.png"}},
        "A": {"children": {"B": {"bounds": {"x": 1, "y": 2, "w": 3, "h": 4}}}}})")));
    // The child's bounds also fill the hitbox and hover area by the usual defaults, and none of
    // the skipped entry's rectangles or assets appear.
    EXPECT_EQ(layout->boundsByName.at("A-B"), Rect(1, 2, 3, 4));
    EXPECT_EQ(layout->hitboxByName.at("A-B"), Rect(1, 2, 3, 4));
    EXPECT_EQ(layout->hoverAreas.at("A-B"), Rect(1, 2, 3, 4));
    EXPECT_EQ(layout->assetsByName.count("A-B"), 0u);
}

TEST_F(LayoutTest, MembersAreReadInByteOrder)
{
    // Byte order, not text order: "B" (0x42) and "B-x" sort before "a" (0x61), and "B" before
    // "B-x", so B's child x takes the full name "B-x" and the top-level "B-x" is skipped.
    ASSERT_TRUE(loads(document(R"({
        "a": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}},
        "B": {"children": {"x": {"bounds": {"x": 2, "y": 2, "w": 2, "h": 2}}}},
        "B-x": {"bounds": {"x": 3, "y": 3, "w": 3, "h": 3}}})")));
    // The lower-case "a", read last, loads normally; only the clashing name is affected.
    EXPECT_EQ(layout->boundsByName.at("B-x"), Rect(2, 2, 2, 2));
    EXPECT_EQ(layout->boundsByName.at("a"), Rect(1, 1, 1, 1));
}

TEST_F(LayoutTest, ArraysActAsObjects)
{
    // An array stands where an object would: its members are named by index in decimal.
    ASSERT_TRUE(loads(document(R"([
        {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}, "assets": ["a.png", "b.png"],
         "children": [{"bounds": {"x": 5, "y": 5, "w": 5, "h": 5}}]},
        5,
        {"bounds": {"x": 3, "y": 3, "w": 3, "h": 3}, "assets": "single.png", "children": 7}])")));
    // Member 1 is a number and is skipped like any entry that is not a container, leaving bounds
    // for 0, 2 and the child 0-0 only.
    EXPECT_EQ(layout->boundsByName.at("0"), Rect(1, 1, 1, 1));
    EXPECT_EQ(layout->boundsByName.count("1"), 0u);
    EXPECT_EQ(layout->boundsByName.at("2"), Rect(3, 3, 3, 3));
    EXPECT_EQ(layout->boundsByName.at("0-0"), Rect(5, 5, 5, 5));
    // An assets array gives roles "0" and "1"; a lone string is kept under the empty role; a
    // children value of 7 is ignored.
    EXPECT_EQ(layout->assetsByName.at("0").at("0"), "a.png");
    EXPECT_EQ(layout->assetsByName.at("0").at("1"), "b.png");
    EXPECT_EQ(layout->assetsByName.at("2").at(""), "single.png");
    EXPECT_EQ(layout->boundsByName.size(), 3u);
    // null acts as no members
    ASSERT_TRUE(loads(document(R"({"A": {"assets": null, "children": null}})")));
    EXPECT_TRUE(layout->assetsByName.empty());
}

TEST_F(LayoutTest, InvalidDocumentIsNeverPartlyApplied)
{
    // The error comes after "A" has been read; nothing of this document may remain.
    EXPECT_FALSE(loads(document(R"({"A": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}},
                                    "Z": {"assets": {"set": 3}}})",
                                R"("EXTRA": 5)")));
    EXPECT_EQ(layout->boundsByName.count("A"), 0u);
    EXPECT_EQ(layout->getConstant("EXTRA"), 0);
    expectEmbedded();
}

TEST_F(LayoutTest, FallbackEmitsChangedTwice)
{
    // A failed load signals changed twice, a good one once, with the status set only for the
    // failure.
    counter.count = 0;
    layout->load("not json");
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(layout->statusMessage, "Failed to load file, reset");
    counter.count = 0;
    layout->load(document(""));
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(layout->statusMessage.empty());
}

TEST_F(LayoutTest, StatusIsEmptyDuringTheInnerEmission)
{
    // Records the status text each time changed fires during one failed load.
    struct Probe : Signals::Trackable
    {
        Layout* layout = nullptr;
        std::vector<std::string> statuses;
        void onChanged() { statuses.push_back(layout->statusMessage); }
    } probe;
    probe.layout = layout.get();
    layout->changed.connect(&probe, &Probe::onChanged);
    layout->load("{");
    ASSERT_EQ(probe.statuses.size(), 2u);
    // The first signal comes while the status is still empty, the second after the failure text is
    // set.
    EXPECT_EQ(probe.statuses[0], "");
    EXPECT_EQ(probe.statuses[1], "Failed to load file, reset");
}

// ---------------------------------------------------------------- hostile input

TEST_F(LayoutTest, DeepNestingFallsBackWithoutACrash)
{
    // Half a million nested arrays as an asset value must be rejected, and the test carrying on at
    // all shows the load lived through that depth.
    const std::string deepArrays = std::string(500000, '[') + std::string(500000, ']');
    EXPECT_FALSE(loads(document(R"({"A": {"assets": )" + deepArrays + "}}")));
    expectEmbedded();

    // Nests 100000 levels through component children rather than through plain JSON values.
    std::string deepChildren;
    for (int i = 0; i < 100000; ++i)
        deepChildren += R"({"children": {"c": )";
    deepChildren += "{}";
    for (int i = 0; i < 100000; ++i)
        deepChildren += "}}";
    EXPECT_FALSE(loads(document(R"({"A": )" + deepChildren + "}")));
    expectEmbedded();

    // Unbalanced: only openers.
    EXPECT_FALSE(loads(std::string(1000000, '{')));
    expectEmbedded();

    // Brackets inside strings do not count toward the depth.
    EXPECT_TRUE(
        loads(document(R"({"A": {"assets": {"image": ")" + std::string(1000, '[') + R"("}}})")));
}

TEST_F(LayoutTest, ModerateNestingIsFine)
{
    // Wraps the bounds in 20 levels of children; the expected name grows to "A" followed by twenty
    // "-c".
    std::string children = R"({"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}})";
    std::string name = "A";
    for (int i = 0; i < 20; ++i)
    {
        children = R"({"children": {"c": )" + children + "}}";
        name += "-c";
    }
    ASSERT_TRUE(loads(document(R"({"A": )" + children + "}")));
    EXPECT_EQ(layout->boundsByName.at(name), Rect(1, 1, 1, 1));
}

TEST_F(LayoutTest, BinaryAndOddTextFallsBack)
{
    // An opening brace and 5000 generated bytes, which must be rejected as not JSON.
    std::string binary = "{";
    for (int i = 0; i < 5000; ++i)
        binary.push_back(static_cast<char>((i * 37 + 11) & 0xff));
    EXPECT_FALSE(loads(binary));
    // The length of 13 keeps the NUL after the brace inside the string; built from the literal
    // alone, the text would stop at "{".
    EXPECT_FALSE(loads(std::string("{\0\"Constants\"", 13)));
    // 1e400 is beyond the range of a double, and the document is rejected like any other
    // out-of-range number.
    EXPECT_FALSE(loads(document(R"({"A": {"bounds": {"x": 1e400, "y": 1, "w": 1, "h": 1}}})")));
    expectEmbedded();
}

// ---------------------------------------------------------------- apply

namespace
{

// An editor-shaped tree: children named as embedded entries, Build String nested in Boring Area,
// and Stranger, which no entry names, set to 3, 4, 5, 6 beforehand.
struct Editorish
{
    Editorish()
    {
        // The knob is given the parameter's address; the parameter is declared before the knob, so
        // it is destroyed after it.
        knob = std::make_unique<TextureKnob>(&parameter, 0.5f, 0.01f);
        knob->setName("Wet Knob");
        button = std::make_unique<TallowImageButton>("Shift In Feedback", "Shift In Feedback",
                                                     nullptr, true);
        background.setName("Background");
        area.setName("Boring Area");
        buildString.setName("Build String");
        stranger.setName("Stranger");
        stranger.setBounds(3, 4, 5, 6);
        area.addAndMakeVisible(buildString);
        parent.addAndMakeVisible(background);
        parent.addAndMakeVisible(*knob);
        parent.addAndMakeVisible(*button);
        parent.addAndMakeVisible(area);
        parent.addAndMakeVisible(stranger);
    }

    juce::AudioParameterFloat parameter{juce::ParameterID{"wet", 1}, "Wet", 0.0f, 1.0f, 0.5f};
    juce::Component parent;
    juce::ImageComponent background;
    std::unique_ptr<TextureKnob> knob;
    std::unique_ptr<TallowImageButton> button;
    juce::Component area;
    juce::Label buildString;
    juce::Component stranger;
};

} // namespace

TEST_F(LayoutTest, ApplyEmbeddedLayout)
{
    Editorish editor;
    // With setParentSize true the parent takes the embedded UI WIDTH and UI HEIGHT, 808 by 712,
    // and the background fills it.
    layout->apply(&editor.parent, true, "");
    EXPECT_EQ(editor.parent.getBounds(), Rect(0, 0, 808, 712));
    EXPECT_EQ(editor.background.getBounds(), Rect(0, 0, 808, 712));
    EXPECT_EQ(editor.knob->getBounds(), Rect(457, 82, 72, 72));
    EXPECT_EQ(editor.knob->imagePosition, juce::Point<int>(0, 0));
    ASSERT_TRUE(editor.knob->filmstripImage.isValid());
    // The frame count is 91 and each frame takes the full image width and its height divided by
    // 91, as the filmstrip test further down shows.
    EXPECT_EQ(editor.knob->frameCount, 91);
    EXPECT_EQ(editor.knob->frameWidth, 72);
    EXPECT_EQ(editor.knob->frameHeight, 72);
    EXPECT_EQ(editor.area.getBounds(), Rect(0, 616, 808, 76));
    // Build String is placed by the prefixed name "Boring Area-Build String", in its parent's
    // coordinates.
    EXPECT_EQ(editor.buildString.getBounds(), Rect(5, 40, 100, 12));
    EXPECT_EQ(editor.stranger.getBounds(), Rect(3, 4, 5, 6)); // no entry: keeps its bounds

    // The button takes the size of its "unset" image at the bounds position.
    const auto unset = juce::ImageCache::getFromMemory(getAsset("shiftstyle_off.png").data,
                                                       getAsset("shiftstyle_off.png").size);
    ASSERT_TRUE(unset.isValid());
    EXPECT_EQ(editor.button->getPosition(), juce::Point<int>(553, 298));
    EXPECT_EQ(editor.button->getWidth(), unset.getWidth());
    EXPECT_EQ(editor.button->getHeight(), unset.getHeight());
    EXPECT_TRUE(editor.button->getNormalImage().isValid());
    EXPECT_TRUE(editor.button->getDownImage().isValid());
    EXPECT_TRUE(editor.button->getOverImage().isValid()); // "over" absent: the "unset" image

    // A second apply changes nothing.
    layout->apply(&editor.parent, true, "");
    EXPECT_EQ(editor.knob->getBounds(), Rect(457, 82, 72, 72));
}

TEST_F(LayoutTest, ApplyKnobWithHitboxEnclosingTheBounds)
{
    ASSERT_TRUE(loads(document(R"({"Wet Knob": {"bounds": {"x": 100, "y": 100, "w": 72, "h": 72},
                                                "hitbox": {"x": 90, "y": 80, "w": 100, "h": 120},
                                                "assets": {"filmstrip": "knob_filmstrip_72x72.png"}}})")));
    Editorish editor;
    layout->apply(&editor.parent, true, "");
    EXPECT_EQ(editor.parent.getBounds(), Rect(0, 0, 500, 400));
    // A hitbox that encloses the bounds becomes the knob's bounds, and the image moves by bounds
    // minus hitbox: (100 - 90, 100 - 80) gives (10, 20).
    EXPECT_EQ(editor.knob->getBounds(), Rect(90, 80, 100, 120));
    EXPECT_EQ(editor.knob->imagePosition, juce::Point<int>(10, 20));
    EXPECT_EQ(editor.knob->frameHeight, 72);
}

TEST_F(LayoutTest, ApplyKnobWithHitboxInsideTheBounds)
{
    ASSERT_TRUE(loads(document(R"({"Wet Knob": {"bounds": {"x": 100, "y": 100, "w": 72, "h": 72},
                                                "hitbox": {"x": 110, "y": 110, "w": 10, "h": 10}}})")));
    Editorish editor;
    editor.knob->imagePosition = {4, 4};
    // The image position of (4, 4) set just above is reset, and setParentSize false leaves the
    // parent as it was.
    layout->apply(&editor.parent, false, "");
    // A hitbox inside the bounds leaves the knob at its bounds with the image at its origin.
    EXPECT_EQ(editor.knob->getBounds(), Rect(100, 100, 72, 72));
    EXPECT_EQ(editor.knob->imagePosition, juce::Point<int>(0, 0));
    EXPECT_FALSE(editor.knob->filmstripImage.isValid()); // no filmstrip named
}

TEST_F(LayoutTest, ApplyKnobKeepsItsImageWhenTheFilmstripIsNotEmbedded)
{
    Editorish editor;
    layout->apply(&editor.parent, true, "");
    ASSERT_TRUE(editor.knob->filmstripImage.isValid());
    ASSERT_TRUE(loads(document(R"({"Wet Knob": {"bounds": {"x": 1, "y": 1, "w": 72, "h": 72},
                                                "assets": {"filmstrip": "no_such_file.png"}}})")));
    layout->apply(&editor.parent, true, "");
    // A filmstrip name with no embedded asset leaves the image and frame size from the earlier
    // apply in place.
    EXPECT_TRUE(editor.knob->filmstripImage.isValid());
    EXPECT_EQ(editor.knob->frameHeight, 72);
}

TEST_F(LayoutTest, ApplyFilmstripHeightNotAMultipleOf91)
{
    ASSERT_TRUE(loads(document(R"({"Wet Knob": {"bounds": {"x": 1, "y": 1, "w": 72, "h": 72},
                                                "assets": {"filmstrip": "background.png"}}})")));
    Editorish editor;
    layout->apply(&editor.parent, true, "");
    ASSERT_TRUE(editor.knob->filmstripImage.isValid());
    // The division is an integer one: any remainder of rows below 91 frames is dropped, and the
    // frame width is the whole image width.
    EXPECT_EQ(editor.knob->frameHeight, editor.knob->filmstripImage.getHeight() / 91);
    EXPECT_EQ(editor.knob->frameWidth, editor.knob->filmstripImage.getWidth());
}

TEST_F(LayoutTest, ApplyButtonHitbox)
{
    ASSERT_TRUE(
        loads(document(R"({"Shift In Feedback": {"bounds": {"x": 0, "y": 0, "w": 59, "h": 52},
                                                          "hitbox": {"x": 10, "y": 10, "w": 20, "h": 20}}})")));
    Editorish editor;
    layout->apply(&editor.parent, true, "");
    // The hitbox is given in the parent's coordinates and tested in the button's own; with bounds
    // at the origin the hit area runs from 10 to 29, and 30 is the first point outside.
    EXPECT_EQ(editor.button->getBounds(), Rect(0, 0, 59, 52)); // no assets: no setImages, no resize
    EXPECT_FALSE(editor.button->hitTest(5, 5));
    EXPECT_TRUE(editor.button->hitTest(10, 10));
    EXPECT_TRUE(editor.button->hitTest(29, 29));
    EXPECT_FALSE(editor.button->hitTest(30, 30));
}

TEST_F(LayoutTest, ApplyButtonHitboxWithOffsetBounds)
{
    ASSERT_TRUE(
        loads(document(R"({"Shift In Feedback": {"bounds": {"x": 100, "y": 200, "w": 59, "h": 52},
                                                          "hitbox": {"x": 110, "y": 210, "w": 20, "h": 20},
                                                          "assets": {"unset": "shiftstyle_off.png",
                                                                     "set": "shiftstyle_on.png",
                                                                     "over": "shiftstyle_on.png"}}})")));
    Editorish editor;
    layout->apply(&editor.parent, true, "");
    // Hitbox 110, 210 less the bounds origin 100, 200 gives a local hit area starting at 10, 10;
    // an "over" image that is named is used.
    EXPECT_EQ(editor.button->getPosition(), juce::Point<int>(100, 200));
    EXPECT_FALSE(editor.button->hitTest(0, 0));
    EXPECT_TRUE(editor.button->hitTest(10, 10));
    EXPECT_FALSE(editor.button->hitTest(30, 30));
    EXPECT_TRUE(editor.button->getOverImage().isValid());
}

TEST_F(LayoutTest, ApplyWithPrefixAndNullParent)
{
    // A null parent is accepted and nothing happens to it.
    layout->apply(nullptr, true, "");
    juce::Component area, child;
    child.setName("Build String");
    area.addAndMakeVisible(child);
    // With the prefix "Boring Area", the child named "Build String" is found under "Boring
    // Area-Build String".
    layout->apply(&area, false, "Boring Area");
    EXPECT_EQ(child.getBounds(), Rect(5, 40, 100, 12));
    // setParentSize false leaves the area at its empty default bounds.
    EXPECT_EQ(area.getBounds(), Rect()); // setParentSize false
}

TEST_F(LayoutTest, ApplyExtremeValuesDoesNotCrash)
{
    // Int limits, negative sizes and a zero or negative UI size; the test only expects apply to
    // return with the background image still loaded.
    ASSERT_TRUE(loads(document(
        R"({"Wet Knob": {"bounds": {"x": 2147483647, "y": -2147483648, "w": 2147483647, "h": -5},
                                                "hitbox": {"x": -2147483648, "y": -2147483648, "w": 2147483647, "h": 2147483647}},
                                   "Background": {"bounds": {"x": -2147483648, "y": 0, "w": 0, "h": 0},
                                                  "assets": {"image": "background.png"}}})",
        R"("UI WIDTH": 0, "UI HEIGHT": -3)")));
    Editorish editor;
    layout->apply(&editor.parent, true, "");
    EXPECT_TRUE(editor.background.getImage().isValid());
    SUCCEED();
}
