/*
 * Builds the editor's popup menu from a Settings snapshot and maps the chosen item ID back to an
 * action. Reset and randomize go straight to the shared InstanceStorage; every other item goes
 * through an optional Handlers callback, and an empty callback makes its item do nothing. Most IDs
 * are fixed constants. Sizes are firstSizeItem plus an index into sizePercents, and presets are
 * firstPresetItem plus an index into settings.presets, so perform must get IDs from a menu built
 * from the same preset list. build also sets the popup colours on the look-and-feel it is given,
 * which changes them for everything else that uses it.
 */
#include "editor/EditorMenu.h"

#include "processor/InstanceStorage.h"

#include <algorithm>
#include <iterator>
#include <utility>

// storage must not be null, because perform dereferences it for reset and randomize.
EditorMenu::EditorMenu(std::shared_ptr<InstanceStorage> storageToUse, Handlers handlersToUse)
    : storage(std::move(storageToUse)), handlers(std::move(handlersToUse))
{
}

// Without handlers, only reset and randomize do anything.
EditorMenu::EditorMenu(std::shared_ptr<InstanceStorage> storageToUse)
    : EditorMenu(std::move(storageToUse), Handlers())
{
}

// Other settings keep their defaults: no presets, no tempo sync, and no tempo item.
juce::PopupMenu EditorMenu::build(juce::LookAndFeel& lookAndFeel, int currentSizePercent)
{
    Settings settings;
    settings.sizePercent = currentSizePercent;
    return build(lookAndFeel, settings);
}

juce::PopupMenu EditorMenu::build(juce::LookAndFeel& lookAndFeel, const Settings& settings)
{
    const auto currentSizePercent = settings.sizePercent;
    juce::PopupMenu sizes;
    // Only the entry equal to the current percent is ticked; a percent not in the list ticks none.
    for (int index = 0; index < (int)std::size(sizePercents); ++index)
        sizes.addItem(firstSizeItem + index, juce::String(sizePercents[index]) + "%", true,
                      sizePercents[index] == currentSizePercent);

    juce::PopupMenu credits;
    credits.addItem(hackFontItem, "Font 'Hack' from Source Foundry");
    credits.addItem(juceItem, "JUCE");
    credits.addItem(intelIppItem, "Intel IPP");
    credits.addItem(steinbergItem, "VST by Steinberg");

    juce::PopupMenu menu;
    // The colours are written into the shared look-and-feel object, not just this menu.
    menu.setLookAndFeel(&lookAndFeel);
    lookAndFeel.setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff454545));
    lookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff202020));
    lookAndFeel.setColour(juce::PopupMenu::textColourId, juce::Colours::ghostwhite);

    // Where a user looks first; the design's entries follow in their order.
    menu.addSubMenu("Presets", buildPresets(settings));
    menu.addSeparator();
    menu.addItem(resetAllItem, "Reset All to Default");
    menu.addItem(randomizeItem, "Fuck Me Up");
    menu.addItem(hauntSomeoneItem, "Haunt Someone", false);
    menu.addSeparator();
    menu.addItem(honkItem, "Honk at a slow car", false);
    menu.addItem(feelPureJoyItem, "Feel Pure Joy", false);
    menu.addSeparator();
    menu.addItem(tempoSyncItem, "Sync Echoes to Tempo", true, settings.tempoSynced);
    // A tempo of 0 or below hides the item.
    if (settings.ownTempo > 0.0)
        menu.addItem(ownTempoItem, "Tempo: " + tempoText(settings.ownTempo) + " BPM...");
    menu.addSeparator();
    menu.addSubMenu("Size", sizes);
    menu.addSubMenu("Software We Use", credits);
    return menu;
}

juce::PopupMenu EditorMenu::buildPresets(const Settings& settings)
{
    const auto& presets = settings.presets;
    const auto current = settings.currentPreset;
    // A current of -1, or any index past the end, means no preset is current.
    const auto hasCurrent = current >= 0 && current < static_cast<int>(presets.size());

    juce::PopupMenu menu;
    menu.addItem(previousPresetItem, "Previous", !presets.empty());
    menu.addItem(nextPresetItem, "Next", !presets.empty());
    menu.addSeparator();
    menu.addItem(savePresetItem, "Save Preset...");
    // Factory presets cannot be deleted, so the item is disabled and left unnamed.
    const auto deletable = hasCurrent && !presets[static_cast<size_t>(current)].isFactory;
    menu.addItem(deletePresetItem,
                 deletable ? "Delete \"" + presets[static_cast<size_t>(current)].name + "\"..."
                           : juce::String("Delete"),
                 deletable);

    // "Your Presets" goes before the first non-factory entry, so the list must come factory-first
    // for each preset to sit under its own header.
    bool userSection = false;
    menu.addSectionHeader("Factory Presets");
    for (size_t index = 0; index < presets.size(); ++index)
    {
        if (!presets[index].isFactory && !userSection)
        {
            menu.addSectionHeader("Your Presets");
            userSection = true;
        }
        // A modified current preset named Warm is shown as "Warm *".
        const auto isCurrent = static_cast<int>(index) == current;
        // A changed preset keeps its tick and gains a mark.
        menu.addItem(firstPresetItem + static_cast<int>(index),
                     presets[index].name +
                         (isCurrent && settings.currentPresetModified ? " *" : ""),
                     true, isCurrent);
    }
    // The user header always appears; the placeholder appears only when there are no user presets
    // and no unreadable files.
    if (!userSection)
        menu.addSectionHeader("Your Presets");
    if (!userSection && settings.unreadablePresets == 0)
        menu.addItem(-1, "None yet: \"Save Preset...\" keeps the settings", false);
    // One failure reads "1 file in the folder could not be read" and three read "3 files …". ID -1
    // with enabled false makes the note unselectable.
    if (settings.unreadablePresets > 0)
        menu.addItem(-1,
                     juce::String(settings.unreadablePresets) +
                         (settings.unreadablePresets == 1 ? " file" : " files") +
                         " in the folder could not be read",
                     false);
    return menu;
}

bool EditorMenu::offersSize(int percent)
{
    // True only for a percent listed in sizePercents.
    return std::find(std::begin(sizePercents), std::end(sizePercents), percent) !=
           std::end(sizePercents);
}

void EditorMenu::perform(int itemId) const
{
    // Skips an empty std::function instead of throwing bad_function_call.
    const auto call = [](const Action& action)
    {
        if (action)
            action();
    };
    switch (itemId)
    {
    case resetAllItem:
        storage->requestReset();
        break;
    case randomizeItem:
        storage->requestRandomize();
        break;
    case tempoSyncItem:
        call(handlers.toggleTempoSync);
        break;
    case ownTempoItem:
        call(handlers.askOwnTempo);
        break;
    case previousPresetItem:
        call(handlers.previousPreset);
        break;
    case nextPresetItem:
        call(handlers.nextPreset);
        break;
    case savePresetItem:
        call(handlers.savePreset);
        break;
    case deletePresetItem:
        call(handlers.deletePreset);
        break;
    case hackFontItem:
    case juceItem:
    case intelIppItem:
    case steinbergItem:
        if (handlers.openUrl)
            handlers.openUrl(creditsPage(itemId));
        break;
    default:
        // Size IDs are tested first. firstSizeItem + 2 selects sizePercents[2], and a preset ID
        // gives its position in the list the menu was built from.
        if (const auto index = itemId - firstSizeItem;
            index >= 0 && index < (int)std::size(sizePercents) && handlers.chooseSize)
            handlers.chooseSize(sizePercents[index]);
        else if (itemId >= firstPresetItem && handlers.choosePreset)
            handlers.choosePreset(itemId - firstPresetItem);
        break;
    }
}

juce::String EditorMenu::tempoText(double beatsPerMinute)
{
    // 120 becomes "120.00", then "120.", then "120", while 98.5 becomes "98.5". The dot stops the
    // zero trim, so 100 keeps its zeros.
    return juce::String(beatsPerMinute, 2).trimCharactersAtEnd("0").trimCharactersAtEnd(".");
}

juce::URL EditorMenu::creditsPage(int itemId)
{
    // The URLs are built once, on first use; any ID other than a credits item gets an empty URL.
    static const juce::URL hackFont("https://sourcefoundry.org/hack/");
    static const juce::URL juceHome("https://juce.com/");
    static const juce::URL intelIpp(
        "https://www.intel.com/content/www/us/en/developer/tools/oneapi/ipp.html");
    static const juce::URL steinbergDevelopers("https://www.steinberg.net/developers/");

    switch (itemId)
    {
    case hackFontItem:
        return hackFont;
    case juceItem:
        return juceHome;
    case intelIppItem:
        return intelIpp;
    case steinbergItem:
        return steinbergDevelopers;
    default:
        return {};
    }
}

void EditorMenu::launchInDefaultBrowser(const juce::URL& url)
{
    url.launchInDefaultBrowser();
}
