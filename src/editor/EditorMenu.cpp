#include "editor/EditorMenu.h"

#include "processor/InstanceStorage.h"

#include <algorithm>
#include <iterator>
#include <utility>

EditorMenu::EditorMenu(std::shared_ptr<InstanceStorage> storageToUse, UrlOpener opener,
                       SizeChooser sizeChooser, Action tempoSyncToggler, Action ownTempoAsker)
    : storage(std::move(storageToUse)), openUrl(std::move(opener)),
      chooseSize(std::move(sizeChooser)), toggleTempoSync(std::move(tempoSyncToggler)),
      askOwnTempo(std::move(ownTempoAsker))
{
}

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
    for (int index = 0; index < (int)std::size(sizePercents); ++index)
        sizes.addItem(firstSizeItem + index, juce::String(sizePercents[index]) + "%", true,
                      sizePercents[index] == currentSizePercent);

    juce::PopupMenu credits;
    credits.addItem(hackFontItem, "Font 'Hack' from Source Foundry");
    credits.addItem(juceItem, "JUCE");
    credits.addItem(intelIppItem, "Intel IPP");
    credits.addItem(steinbergItem, "VST by Steinberg");

    juce::PopupMenu menu;
    menu.setLookAndFeel(&lookAndFeel);
    lookAndFeel.setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff454545));
    lookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff202020));
    lookAndFeel.setColour(juce::PopupMenu::textColourId, juce::Colours::ghostwhite);

    menu.addItem(resetAllItem, "Reset All to Default");
    menu.addItem(randomizeItem, "Fuck Me Up");
    menu.addItem(hauntSomeoneItem, "Haunt Someone", false);
    menu.addSeparator();
    menu.addItem(honkItem, "Honk at a slow car", false);
    menu.addItem(feelPureJoyItem, "Feel Pure Joy", false);
    menu.addSeparator();
    menu.addItem(tempoSyncItem, "Sync Echoes to Tempo", true, settings.tempoSynced);
    if (settings.ownTempo > 0.0)
        menu.addItem(ownTempoItem, "Tempo: " +
                                       juce::String(settings.ownTempo, 2)
                                           .trimCharactersAtEnd("0")
                                           .trimCharactersAtEnd(".") +
                                       " BPM...");
    menu.addSeparator();
    menu.addSubMenu("Size", sizes);
    menu.addSubMenu("Software We Use", credits);
    return menu;
}

bool EditorMenu::offersSize(int percent)
{
    return std::find(std::begin(sizePercents), std::end(sizePercents), percent) !=
           std::end(sizePercents);
}

void EditorMenu::perform(int itemId) const
{
    switch (itemId)
    {
    case resetAllItem:
        storage->requestReset();
        break;
    case randomizeItem:
        storage->requestRandomize();
        break;
    case tempoSyncItem:
        if (toggleTempoSync)
            toggleTempoSync();
        break;
    case ownTempoItem:
        if (askOwnTempo)
            askOwnTempo();
        break;
    case hackFontItem:
    case juceItem:
    case intelIppItem:
    case steinbergItem:
        openUrl(creditsPage(itemId));
        break;
    default:
        if (const auto index = itemId - firstSizeItem;
            index >= 0 && index < (int)std::size(sizePercents) && chooseSize)
            chooseSize(sizePercents[index]);
        break;
    }
}

juce::URL EditorMenu::creditsPage(int itemId)
{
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
