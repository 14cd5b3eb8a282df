#include "MorvaneMac/UI/Settings/PadGeneralSettings.h"

#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Search/MacSearchSuggestionsSetting.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

void MacSearchSetting::save(MobileSearchEngine engine, UserDefaults& defaults) {
    (void)defaults.setString("morvane.searchEngine", std::string(rawValue(engine)));
}

PadGeneralSettings::PadGeneralSettings(std::shared_ptr<MacBrowser> browser, UserDefaults& defaults)
    : PadSettingsPageView(browser, MobilePadSettingsSection::general) {
    auto& chrome = browser->settingsChrome();
    auto* card = Gtk::make_managed<PadSettingsCard>("Search", std::nullopt, std::nullopt);
    std::vector<std::string> labels;
    int selected = 0;
    for (std::size_t i = 0; i < MobileSearchEngines::allCases.size(); ++i) {
        labels.emplace_back(label(MobileSearchEngines::allCases[i]));
        if (MobileSearchEngines::allCases[i] == browser->search().engine) selected = int(i);
    }
    MacBrowser* b = browser.get();
    card->add(*PadSettingsControls::picker(chrome, "Search engine", std::nullopt, "search-engine", labels, selected, [b, &defaults](int i) {
        auto engine = MobileSearchEngines::allCases[std::size_t(i)];
        b->setSearch(MobileSearch(engine));
        MacSearchSetting::save(engine, defaults);
    }));
    // Written only when the user flips it, so a missing key keeps meaning on.
    auto* suggestions = PadSettingsControls::toggle(chrome, "Search suggestions", std::string(), "search-suggestions",
                                                    MacSearchSuggestionsSetting::load(defaults), [&defaults](bool on) {
                                                        (void)defaults.setBoolean(MacSearchSuggestionsSetting::key, on);
                                                    });
    detail_ = &suggestions->detailLabel();
    card->add(*suggestions);
    add(*card);
    engine_ = observeChanges([b] { return b->search().engine; }, [this](MobileSearchEngine engine) {
        detail_->set_text("What you type is sent to " + std::string(label(engine)) + " as you type");
    });
}

}  // namespace morvane
