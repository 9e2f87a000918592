/*
 * Checks the editor's context menu at three levels. First, the menu that EditorMenu::build lays
 * out: its entries, ids, enabled states, ticks, submenus and look-and-feel colours. Second, what
 * EditorMenu::perform does for each id: it sets InstanceStorage's reset or randomize flag, calls a
 * handler, or opens a page. Third, how the live editor opens and closes the menu on screen, using
 * a real desktop mouse and counting modal components, with closeMenus run between steps. A last
 * test shows that, without audio blocks, the editor's timer carries out a requested reset or
 * randomize on the message thread.
 */
#include "EditorTestSupport.h"

#include "controls/LookAndFeel_Tallowbark.h"
#include "editor/EditorMenu.h"
#include "processor/InstanceStorage.h"

#include <vector>

namespace
{
// A flattened copy of one menu entry, so whole menus can be compared with EXPECT_EQ. ticked
// defaults to false, so expected entries written as aggregate initialisers may leave it out.
struct Item
{
    int id;
    juce::String text;
    bool enabled;
    bool separator;
    bool hasSubMenu;
    bool ticked = false;

    bool operator==(const Item& other) const
    {
        return id == other.id && text == other.text && enabled == other.enabled &&
               separator == other.separator && hasSubMenu == other.hasSubMenu &&
               ticked == other.ticked;
    }
};

// Lets googletest print each differing Item when a menu comparison fails.
std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << "{" << item.id << " \"" << item.text << "\" enabled " << item.enabled
               << " separator " << item.separator << " submenu " << item.hasSubMenu << " ticked "
               << item.ticked << "}";
}

// Walks only the top level of the menu. A submenu shows up as one entry with hasSubMenu set;
// subMenuOf reaches inside it.
std::vector<Item> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back({item.itemID, item.text, item.isEnabled, item.isSeparator,
                         item.subMenu != nullptr, item.isTicked});
    }
    return items;
}

// Returns the first entry that has a submenu and matching text, or null if there is none; a plain
// item with the same text is skipped. The pointer points into menu and is valid only while menu
// lives.
const juce::PopupMenu* subMenuOf(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == text)
            return it.getItem().subMenu.get();
    return nullptr;
}

/** Where right clicks land on the editor: on each kind of child. */
const std::pair<const char*, juce::Point<float>> rightClickTargets[] = {
    {"background", {20.0f, 20.0f}},     {"knob", {335.0f, 341.0f}},
    {"button", {582.0f, 324.0f}},       {"overlay", {170.0f, 515.0f}},
    {"readout label", {700.0f, 30.0f}}, {"banner text", {10.0f, 662.0f}}};

/** Closes whatever menu is open and lets it go. */
void closeMenus()
{
    // Dismissing only starts the close; the menu windows go away through queued messages.
    juce::PopupMenu::dismissAllActiveMenus();
    // Running the loop for 50 ms lets the modal count drop back before the next step looks at it.
    deliverMessages(50);
}

struct EditorMenuOnScreen : EditorTest
{
    void SetUp() override
    {
#if JUCE_WINDOWS
        // Skips the whole fixture on Windows builds; the message explains why.
        GTEST_SKIP() << "wine without a window manager waits seconds for each menu window to "
                        "map and unmap, and closes none within the tests' time";
#endif
        // A real mouse and real menu windows need a display, so the test fails here rather than
        // hanging.
        ASSERT_TRUE(testsHaveDisplay) << "needs an X display (run under xvfb-run)";
        mouse = std::make_unique<DesktopMouse>(*editor);
        ASSERT_TRUE(mouse->ready());
    }

    void TearDown() override
    {
        closeMenus();
        mouse.reset();
    }

    // An open popup menu is modal, so the number of modal components is the number of open menus.
    static int openMenus()
    {
        return juce::Component::getNumCurrentlyModalComponents();
    }

    std::unique_ptr<DesktopMouse> mouse;
};
} // namespace

TEST(EditorMenu, OffersThePresetsFirstThenTheDesignsEntriesInTheirOrder)
{
    LookAndFeel_Tallowbark lookAndFeel;
    const auto menu = EditorMenu::build(lookAndFeel);

    // Separators carry id 0 and are enabled. The three submenus also have id 0, because a choice
    // is made through their own items. Ids 3, 4 and 5 are shown disabled.
    const std::vector<Item> expected{{0, "Presets", true, false, true},
                                     {0, "", true, true, false},
                                     {1, "Reset All to Default", true, false, false},
                                     {2, "Fuck Me Up", true, false, false},
                                     {3, "Haunt Someone", false, false, false},
                                     {0, "", true, true, false},
                                     {4, "Honk at a slow car", false, false, false},
                                     {5, "Feel Pure Joy", false, false, false},
                                     {0, "", true, true, false},
                                     {6, "Sync Echoes to Tempo", true, false, false},
                                     {0, "", true, true, false},
                                     {0, "Size", true, false, true},
                                     {0, "Software We Use", true, false, true}};
    EXPECT_EQ(itemsOf(menu), expected);

    const auto* credits = subMenuOf(menu, "Software We Use");
    ASSERT_NE(credits, nullptr);
    const std::vector<Item> expectedCredits{
        {90, "Font 'Hack' from Source Foundry", true, false, false},
        {91, "JUCE", true, false, false},
        {92, "Intel IPP", true, false, false},
        {93, "VST by Steinberg", true, false, false}};
    EXPECT_EQ(itemsOf(*credits), expectedCredits);

    // The menu's colours come from the look-and-feel passed to build, not from the menu itself.
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::backgroundColourId),
              juce::Colour(0xff454545));
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId),
              juce::Colour(0xff202020));
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::textColourId), juce::Colour(0xfff8f8ff));
}

TEST(EditorMenu, OffersFiveSizesWithTheCurrentOneTickedAndHandsTheChoiceOn)
{
    LookAndFeel_Tallowbark lookAndFeel;
    // Ids 20 to 24 map, in order, to the five percentages. The same table serves both as the
    // expected submenu and as the ids to perform.
    const std::pair<int, const char*> sizes[] = {
        {20, "75%"}, {21, "100%"}, {22, "125%"}, {23, "150%"}, {24, "200%"}};
    // 125 is left out as a current size; each value still has to tick exactly one entry.
    for (const int current : {75, 100, 150, 200})
    {
        const auto menu = EditorMenu::build(lookAndFeel, current);
        const auto* sizeMenu = subMenuOf(menu, "Size");
        ASSERT_NE(sizeMenu, nullptr);
        std::vector<std::pair<int, juce::String>> offered;
        juce::String ticked;
        for (juce::PopupMenu::MenuItemIterator it(*sizeMenu); it.next();)
        {
            offered.emplace_back(it.getItem().itemID, it.getItem().text);
            if (it.getItem().isTicked)
                ticked += it.getItem().text;
        }
        EXPECT_EQ(offered,
                  (std::vector<std::pair<int, juce::String>>(std::begin(sizes), std::end(sizes))));
        // ticked joins the text of every ticked entry. Two ticks would give, say, "75%100%" and
        // fail; no tick would give an empty string.
        EXPECT_EQ(ticked, juce::String(current) + "%") << "exactly the current size is ticked";
    }

    std::vector<int> chosen;
    EditorMenu::Handlers handlers;
    handlers.chooseSize = [&chosen](int percent) { chosen.push_back(percent); };
    // A menu made from storage and handlers carries out ids through perform; it is not the built
    // PopupMenu.
    const EditorMenu menu(std::make_shared<InstanceStorage>(), handlers);
    for (const auto& size : sizes)
        menu.perform(size.first);
    // 19 and 25 lie just outside 20..24, so neither may call chooseSize; chosen holds only the
    // five valid sizes.
    menu.perform(19);
    menu.perform(25);
    EXPECT_EQ(chosen, (std::vector<int>{75, 100, 125, 150, 200}));
}

// Tempo sync is ticked while on; the program's own tempo is offered only where it is given (the
// standalone program, which no host gives a tempo), with the tempo in its name.
TEST(EditorMenu, OffersTempoSyncTickedWhileOnAndTheOwnTempoWhereThereIsOne)
{
    LookAndFeel_Tallowbark lookAndFeel;
    // Builds a menu with the given settings and keeps only the tempo-sync and own-tempo entries,
    // in menu order.
    const auto itemsAround = [&](bool synced, double ownTempo)
    {
        EditorMenu::Settings settings;
        settings.tempoSynced = synced;
        settings.ownTempo = ownTempo;
        std::vector<Item> found;
        for (const auto& item : itemsOf(EditorMenu::build(lookAndFeel, settings)))
            if (item.id == EditorMenu::tempoSyncItem || item.id == EditorMenu::ownTempoItem)
                found.push_back(item);
        return found;
    };
    // An own tempo of 0.0 adds no item 7. 137.5 names itself with its decimals, while 120.0 shows
    // as "120" with no fraction.
    EXPECT_EQ(itemsAround(true, 0.0),
              (std::vector<Item>{{6, "Sync Echoes to Tempo", true, false, false, true}}));
    EXPECT_EQ(itemsAround(false, 137.5),
              (std::vector<Item>{{6, "Sync Echoes to Tempo", true, false, false, false},
                                 {7, "Tempo: 137.5 BPM...", true, false, false, false}}));
    EXPECT_EQ(itemsAround(false, 120.0)[1].text, "Tempo: 120 BPM...");

    int toggled = 0, asked = 0;
    const auto storage = std::make_shared<InstanceStorage>();
    EditorMenu::Handlers handlers;
    handlers.toggleTempoSync = [&toggled] { ++toggled; };
    handlers.askOwnTempo = [&asked] { ++asked; };
    const EditorMenu menu(storage, handlers);
    // Performing item 6 once and item 7 twice must reach each handler once per perform.
    menu.perform(EditorMenu::tempoSyncItem);
    menu.perform(EditorMenu::ownTempoItem);
    menu.perform(EditorMenu::ownTempoItem);
    EXPECT_EQ(toggled, 1);
    EXPECT_EQ(asked, 2);
    // The tempo items go through handlers only; they leave no reset or randomize request in
    // storage.
    EXPECT_FALSE(storage->hasRequests());
}

TEST(EditorMenu, EachItemRaisesItsRequestOrOpensItsPageAndNothingElse)
{
    // One row per id: whether reset is requested, whether randomize is requested, and which page
    // opens, if any. Ids 0 and 94 lie outside the actions. Ids 3 to 5 are expected to do nothing
    // here.
    const struct
    {
        int id;
        bool reset;
        bool randomize;
        const char* page;
    } cases[] = {{0, false, false, nullptr},
                 {1, true, false, nullptr},
                 {2, false, true, nullptr},
                 {3, false, false, nullptr},
                 {4, false, false, nullptr},
                 {5, false, false, nullptr},
                 {90, false, false, "https://sourcefoundry.org/hack/"},
                 {91, false, false, "https://juce.com/"},
                 {92, false, false,
                  "https://www.intel.com/content/www/us/en/developer/tools/oneapi/ipp.html"},
                 {93, false, false, "https://www.steinberg.net/developers/"},
                 {94, false, false, nullptr}};

    for (const auto& c : cases)
    {
        // Fresh storage and an empty list for each case, so a flag or page from an earlier id
        // cannot satisfy a later one.
        const auto storage = std::make_shared<InstanceStorage>();
        std::vector<juce::String> opened;
        EditorMenu::Handlers handlers;
        handlers.openUrl = [&opened](const juce::URL& url)
        { opened.push_back(url.toString(false)); };
        const EditorMenu menu(storage, handlers);

        menu.perform(c.id);
        // The flags are atomics, read with load. The id is streamed so a failure names its case.
        EXPECT_EQ(storage->resetRequested.load(), c.reset) << c.id;
        EXPECT_EQ(storage->randomizeRequested.load(), c.randomize) << c.id;
        EXPECT_EQ(opened, c.page != nullptr ? std::vector<juce::String>{c.page}
                                            : std::vector<juce::String>{})
            << c.id;
    }
}

TEST_F(EditorMenuOnScreen, ARightClickOnAnyPartOfTheWindowOpensOneMenu)
{
    // One right click per kind of child: each must open exactly one menu, and it is closed again
    // before the next click.
    for (const auto& [what, where] : rightClickTargets)
    {
        mouse->clickWith(where, juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ(openMenus(), 1) << what;
        closeMenus();
    }

    // A press on the editor itself reaches it twice: directly and as its own mouse listener.
    child("Background")->setInterceptsMouseClicks(false, false);
    // With Background no longer taking clicks, the press lands on the editor, which hears it
    // twice. Expecting 1 checks that the second delivery opens no second menu.
    mouse->clickWith({20.0f, 20.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(openMenus(), 1) << "on the editor itself";
}

TEST_F(EditorMenuOnScreen, ShiftF10AndAScreenReadersMenuActionOpenTheMenu)
{
    // keyPressed returns true only when the editor consumes the key.
    EXPECT_TRUE(editor->keyPressed(
        juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(openMenus(), 1) << "from the keyboard";
    closeMenus();

    // F10 alone is the Windows menu-bar key; it and Ctrl+F10 stay the host's.
    for (const auto modifiers :
         {0, (int)juce::ModifierKeys::ctrlModifier,
          juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier})
    {
        // Plain F10, Ctrl+F10 and Ctrl+Shift+F10 must be left unconsumed, so the host can still
        // act on them, and must open nothing.
        EXPECT_FALSE(editor->keyPressed(juce::KeyPress(juce::KeyPress::F10Key, modifiers, 0)))
            << "modifiers " << modifiers;
        EXPECT_EQ(openMenus(), 0) << "modifiers " << modifiers;
        closeMenus();
    }

    auto* handler = editor->getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    // invoke returns whether a callback was registered for showMenu; the menu must then be open.
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::showMenu));
    EXPECT_EQ(openMenus(), 1) << "from the screen reader";
}

TEST_F(EditorMenuOnScreen, ALeftOrMiddleClickOpensNoMenu)
{
    // Every target, with both the left and the middle button, must leave no menu open.
    for (const auto button :
         {juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::middleButtonModifier})
        for (const auto& [what, where] : rightClickTargets)
        {
            mouse->clickWith(where, button);
            EXPECT_EQ(openMenus(), 0) << what;
            closeMenus();
        }
}

TEST_F(EditorMenuOnScreen, TheChosenItemIsCarriedOutWhenTheMenuCloses)
{
    // Each case moves down from the top of the open menu downKeys times, then presses the closing
    // key. Per the case names, two downs reach Reset and three the item after it; escape picks
    // nothing.
    const struct
    {
        const char* what;
        int downKeys;
        int closingKey;
        bool reset;
        bool randomize;
    } cases[] = {{"Reset All to Default, below Presets", 2, juce::KeyPress::returnKey, true, false},
                 {"the next item", 3, juce::KeyPress::returnKey, false, true},
                 {"escape", 2, juce::KeyPress::escapeKey, false, false}};

    // The processor's own storage, shared by every case, so both flags are cleared at the start of
    // each one.
    const auto storage = processor.getInstanceStorage();
    for (const auto& c : cases)
    {
        storage->resetRequested = false;
        storage->randomizeRequested = false;
        mouse->clickWith({20.0f, 20.0f}, juce::ModifierKeys::rightButtonModifier);
        // The open menu window is the current modal component; keys are sent straight to it, not
        // through the desktop.
        auto* menuWindow = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE(menuWindow, nullptr) << c.what;
        for (int i = 0; i < c.downKeys; ++i)
            menuWindow->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        menuWindow->keyPressed(juce::KeyPress(c.closingKey));
        // The chosen item is carried out asynchronously after the menu closes, so messages are
        // delivered before the flags are checked.
        deliverMessages(50);

        EXPECT_EQ(openMenus(), 0) << c.what;
        EXPECT_EQ(storage->resetRequested.load(), c.reset) << c.what;
        EXPECT_EQ(storage->randomizeRequested.load(), c.randomize) << c.what;
    }
}

TEST_F(EditorMenuOnScreen, AnOpenMenuClosesWithTheEditorAndRequestsNothing)
{
    mouse->clickWith({335.0f, 341.0f}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(openMenus(), 1);

    // The host closes the window while the menu is open.
    mouse.reset();
    // The mouse goes first, since it drives the editor; then the editor is destroyed with its menu
    // still open.
    editor.reset();
    // 300 ms gives the menu's deferred close time to finish.
    deliverMessages(300);

    EXPECT_EQ(openMenus(), 0);
    EXPECT_FALSE(processor.getInstanceStorage()->resetRequested.load());
    EXPECT_FALSE(processor.getInstanceStorage()->randomizeRequested.load());
}

namespace
{
// Records the indices of parameters the processor reports as changed, in the order they are
// reported.
struct ChangedParameters : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        indices.push_back(index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<int> indices;
};
} // namespace

// The standalone program without an audio device, or a host that stops calling the plug-in while
// its transport stands: no block comes to take the request, so the editor's timer does.
TEST_F(EditorTest, WithoutAudioBlocksTheMenusRequestsAreCarriedOutOnTheMessageThread)
{
    const auto storage = processor.getInstanceStorage();
    // No handlers are given; reset and randomize need only the storage.
    const EditorMenu menu(storage);
    ChangedParameters host;
    processor.addListener(&host);

    *processor.feedbackParam = 99.0f;
    *processor.dryParam = 2.0f;
    // Drops the notifications caused by setting the two parameters just above.
    host.indices.clear();
    menu.perform(EditorMenu::resetAllItem);
    // A tick right after perform leaves the request pending, so a block arriving in time can still
    // take it.
    editor->timerCallback();
    EXPECT_TRUE(storage->resetRequested.load()) << "a block may still come to take it";

    // About 100 ms, then within a tick of the editor's 16 ms timer; the margin is for a busy
    // machine.
    deliverMessages(100 + 2 * 16 + 50);
    EXPECT_FALSE(storage->resetRequested.load());
    // 50 and -3 are the values these tests expect a reset to give Feedback and Dry.
    EXPECT_EQ(processor.feedbackParam->get(), 50.0f);
    EXPECT_EQ(processor.dryParam->get(), -3.0f);
    // TimeSpread's default, 1.61803, is off its grid until a reset snaps it to 1.615.
    EXPECT_EQ(host.indices, (std::vector<int>{0, 4, 5}))
        << "the host hears of Dry, TimeSpread and Feedback";

    host.indices.clear();
    // Seeds the randomizer so the run is repeatable.
    processor.seedRandomize(1);
    menu.perform(EditorMenu::randomizeItem);
    deliverMessages(100 + 2 * 16 + 50);
    EXPECT_FALSE(storage->randomizeRequested.load());
    // Feedback was left at 50 by the reset, so any move away from it shows the randomize ran.
    EXPECT_NE(processor.feedbackParam->get(), 50.0f);
    EXPECT_FALSE(host.indices.empty());

    // host is a local object, so it is unregistered before it goes out of scope while the
    // processor lives on.
    processor.removeListener(&host);
}
