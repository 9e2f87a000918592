#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

struct InstanceStorage;

/** The editor's right-click menu: the presets, reset, randomize, three entries that do nothing
    yet, tempo sync (and, where no host gives a tempo, the program's own tempo), the editor's size,
    and the credits pages. Building the menu and acting on the chosen item are kept apart, so that
    the menu can be shown asynchronously and outlive the editor that opened it. */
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
        previousPresetItem = 10,
        nextPresetItem = 11,
        savePresetItem = 12,
        deletePresetItem = 13,
        // One item per entry of sizePercents, in its order.
        firstSizeItem = 20,
        hackFontItem = 90,
        juceItem = 91,
        intelIppItem = 92,
        steinbergItem = 93,
        // One item per preset, factory presets first, in the order of Settings::presets.
        firstPresetItem = 1000
    };

    /** The sizes the editor offers, in percent of its design size. */
    static constexpr int sizePercents[] = {75, 100, 125, 150, 200};
    /** Whether percent is one of sizePercents. */
    static bool offersSize(int percent);

    using UrlOpener = std::function<void(const juce::URL&)>;
    using SizeChooser = std::function<void(int percent)>;
    using PresetChooser = std::function<void(int index)>;
    using Action = std::function<void()>;

    /** What the items that are not requests do; any left empty does nothing. */
    struct Handlers
    {
        UrlOpener openUrl = launchInDefaultBrowser;
        SizeChooser chooseSize;
        Action toggleTempoSync;
        Action askOwnTempo;
        /** Loads the preset of that index in Settings::presets. */
        PresetChooser choosePreset;
        Action previousPreset;
        Action nextPreset;
        Action savePreset;
        Action deletePreset;
    };

    /** Acts on storage's request flags, and through handlers on the other items. */
    EditorMenu(std::shared_ptr<InstanceStorage> storage, Handlers handlers);
    /** Acts on storage's request flags and opens the credits pages; nothing else. */
    explicit EditorMenu(std::shared_ptr<InstanceStorage> storage);

    /** A preset as the menu lists it. */
    struct Preset
    {
        juce::String name;
        bool isFactory;
    };

    /** What the menu shows ticked or named. */
    struct Settings
    {
        int sizePercent = 100;
        bool tempoSynced = false;
        /** The program's own tempo in quarter notes a minute, offered for change; 0 where the host
            gives the tempo, which leaves the item out. */
        double ownTempo = 0.0;
        /** The factory presets, then the user's, sorted by name. */
        std::vector<Preset> presets;
        /** The current preset's index in presets, or -1. */
        int currentPreset = -1;
        bool currentPresetModified = false;
        /** Files in the user's folder that could not be read as presets. */
        int unreadablePresets = 0;
    };

    /** The menu, drawn with lookAndFeel, on which it sets the menu colours; the current preset,
        the size in use and tempo sync are ticked. */
    static juce::PopupMenu build(juce::LookAndFeel& lookAndFeel, const Settings& settings);
    static juce::PopupMenu build(juce::LookAndFeel& lookAndFeel, int currentSizePercent = 100);

    /** Carries out the chosen item; 0 (dismissed) and the inactive items do nothing. */
    void perform(int itemId) const;

    /** A tempo as the menu and the tempo dialog show it: "120", "137.5". */
    static juce::String tempoText(double beatsPerMinute);

    /** The web page of a credits item, or an empty URL for any other id. */
    static juce::URL creditsPage(int itemId);

    static void launchInDefaultBrowser(const juce::URL& url);

private:
    static juce::PopupMenu buildPresets(const Settings& settings);

    std::shared_ptr<InstanceStorage> storage;
    Handlers handlers;
};
