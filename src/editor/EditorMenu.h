#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

struct InstanceStorage;

/** The editor's right-click menu: reset, randomize, three entries that do nothing yet, tempo
    sync (and, where no host gives a tempo, the program's own tempo), the editor's size, and the
    credits pages. Building the menu and acting on the chosen item are
    kept apart, so that the menu can be shown asynchronously and outlive the editor that opened
    it. */
class EditorMenu
{
public:
    enum ItemId
    {
        resetAllItem = 1,
        randomizeItem = 2,
        hauntSomeoneItem = 3,
        honkItem = 4,
        feelPureJoyItem = 5,
        tempoSyncItem = 6,
        ownTempoItem = 7,
        // One item per entry of sizePercents, in its order.
        firstSizeItem = 20,
        hackFontItem = 90,
        juceItem = 91,
        intelIppItem = 92,
        steinbergItem = 93
    };

    /** The sizes the editor offers, in percent of its design size. */
    static constexpr int sizePercents[] = {75, 100, 125, 150, 200};
    /** Whether percent is one of sizePercents. */
    static bool offersSize(int percent);

    using UrlOpener = std::function<void(const juce::URL&)>;
    using SizeChooser = std::function<void(int percent)>;
    using Action = std::function<void()>;

    /** Acts on storage's request flags; opens credits pages with openUrl; hands a chosen size to
        chooseSize; toggleTempoSync and askOwnTempo carry out those two items. */
    explicit EditorMenu(std::shared_ptr<InstanceStorage> storage,
                        UrlOpener openUrl = launchInDefaultBrowser, SizeChooser chooseSize = {},
                        Action toggleTempoSync = {}, Action askOwnTempo = {});

    /** What the menu shows ticked or named. */
    struct Settings
    {
        int sizePercent = 100;
        bool tempoSynced = false;
        /** The program's own tempo in quarter notes a minute, offered for change; 0 where the host
            gives the tempo, which leaves the item out. */
        double ownTempo = 0.0;
    };

    /** The menu, drawn with lookAndFeel, on which it sets the menu colours; the size in use and
        tempo sync are ticked. */
    static juce::PopupMenu build(juce::LookAndFeel& lookAndFeel, const Settings& settings);
    static juce::PopupMenu build(juce::LookAndFeel& lookAndFeel, int currentSizePercent = 100);

    /** Carries out the chosen item; 0 (dismissed) and the inactive items do nothing. */
    void perform(int itemId) const;

    /** The web page of a credits item, or an empty URL for any other id. */
    static juce::URL creditsPage(int itemId);

    static void launchInDefaultBrowser(const juce::URL& url);

private:
    std::shared_ptr<InstanceStorage> storage;
    UrlOpener openUrl;
    SizeChooser chooseSize;
    Action toggleTempoSync;
    Action askOwnTempo;
};
