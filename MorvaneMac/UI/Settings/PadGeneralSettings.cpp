/*
 * Builds the page where the search engine is picked and search suggestions are switched, and keeps
 * both controls in step with what is stored. A picked engine goes to the browser first and then to
 * the user defaults, while the switch writes to the defaults alone. When a write fails the control
 * is set back, which can run its callback again; that second run finds nothing to change and
 * returns early, so the message from report() stays up. An observer also moves the picker when the
 * browser's engine changes elsewhere.
 */
#include "MorvaneMac/UI/Settings/PadGeneralSettings.h"

#include <algorithm>

#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Search/MacSearchSuggestionsSetting.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

namespace {
// Searches depth first: a child is tested, then everything below it, before its next sibling. The
// root itself is not tested, and null comes back when no widget of type W is found.
template <class W> W* descendant(Gtk::Widget& root) {
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* found = dynamic_cast<W*>(child)) return found;
        if (auto* found = descendant<W>(*child)) return found;
    }
    return nullptr;
}
}  // namespace

std::expected<void, PlatformError> MacSearchSetting::save(MobileSearchEngine engine, UserDefaults& defaults) {
    return defaults.setString("morvane.searchEngine", std::string(rawValue(engine)));
}

// `what` lands in mid-sentence, so callers pass it in lower case with its article, as in "the
// search engine". An error without a message adds no second line.
std::string PadGeneralSettings::failureMessage(const std::string& what, const PlatformError& error) {
    std::string message = "Couldn\u2019t save " + what + ", so nothing changed.";
    if (!error.message.empty()) message += "\n" + error.message;
    return message;
}

std::string PadGeneralSettings::siteNoteText(const std::string& site) {
    return "Morvane keeps no settings of its own for " + site + ": the ones here apply to every site. Its site data is in the site\u2019s information panel.";
}

// The slot is a plain lambda holding this, which sigc cannot track, so it has to be disconnected
// before the page goes.
PadGeneralSettings::~PadGeneralSettings() { siteShown_.disconnect(); }

PadGeneralSettings::PadGeneralSettings(std::shared_ptr<MacBrowser> browser, UserDefaults& defaults)
    : PadSettingsPageView(browser, MobilePadSettingsSection::general) {
    auto& chrome = browser->settingsChrome();
    siteNote_.set_name("pad-settings-site-note");
    siteNote_.set_wrap(true);
    siteNote_.set_xalign(0);
    siteNote_.add_css_class("pad-ink-60");
    auto showSite = [this, &chrome] {
        // Without a site the label is only hidden and keeps its old text, which is why siteNote()
        // looks at visibility first.
        siteNote_.set_visible(chrome.site().has_value());
        if (chrome.site()) siteNote_.set_text(siteNoteText(*chrome.site()));
    };
    showSite();
    siteShown_ = chrome.changed().connect(showSite);
    add(siteNote_);
    auto* card = Gtk::make_managed<PadSettingsCard>("Search", std::nullopt, std::nullopt);
    std::vector<std::string> labels;
    int selected = 0;
    // Labels follow the order of allCases, so a picker index is also an index into allCases, here
    // and in select().
    for (std::size_t i = 0; i < MobileSearchEngines::allCases.size(); ++i) {
        labels.emplace_back(label(MobileSearchEngines::allCases[i]));
        if (MobileSearchEngines::allCases[i] == browser->search().engine) selected = int(i);
    }
    MacBrowser* b = browser.get();
    auto* picker = PadSettingsControls::picker(chrome, "Search engine", std::nullopt, "search-engine", labels, selected, [this, b, &defaults](int i) {
        auto engine = MobileSearchEngines::allCases[std::size_t(i)];
        // The picker shown again on the browser's engine is no choice of the user's.
        if (engine == b->search().engine) return;
        const MobileSearch before = b->search();
        b->setSearch(MobileSearch(engine));
        auto saved = MacSearchSetting::save(engine, defaults);
        // The browser keeps the engine that is stored, and the picker shows it again.
        if (!saved) {
            // The browser has to be back on the old engine before the picker is. Otherwise the
            // picker's callback would see a different engine and try to save again.
            b->setSearch(before);
            select(before.engine);
        }
        report("the search engine", saved);
    });
    engines_ = descendant<Gtk::DropDown>(*picker);
    card->add(*picker);
    // Written only when the user flips it, so a missing key keeps meaning on.
    auto* suggestions = PadSettingsControls::toggle(chrome, "Search suggestions", std::string(), "search-suggestions",
                                                    MacSearchSuggestionsSetting::load(defaults), [this, &defaults](bool on) {
                                                        // The switch turned back to what is stored writes nothing.
                                                        if (on == MacSearchSuggestionsSetting::load(defaults)) return;
                                                        auto saved = defaults.setBoolean(MacSearchSuggestionsSetting::key, on);
                                                        if (!saved && suggestions_) suggestions_->set_active(!on);
                                                        report("the search suggestions switch", saved);
                                                    });
    suggestions_ = descendant<Gtk::Switch>(*suggestions);
    detail_ = &suggestions->detailLabel();
    card->add(*suggestions);
    add(*card);

    failure_.set_name("pad-general-failure");
    failure_.add_css_class("pad-key-wrong");
    failure_.set_xalign(0);
    failure_.set_wrap(true);
    failure_.set_visible(false);
    add(failure_);

    engine_ = observeChanges([b] { return b->search().engine; }, [this](MobileSearchEngine engine) {
        detail_->set_text("What you type is sent to " + std::string(label(engine)) + " as you type");
        select(engine);
    });
}

// An engine missing from allCases gives an index equal to the list's size, and the picker is left
// alone. Skipping a row that is already selected avoids a needless callback.
void PadGeneralSettings::select(MobileSearchEngine engine) {
    const auto& all = MobileSearchEngines::allCases;
    auto at = guint(std::find(all.begin(), all.end(), engine) - all.begin());
    if (engines_ && at < all.size() && engines_->get_selected() != at) engines_->set_selected(at);
}

// Both controls share one label, so a successful save of either clears a failure left by the
// other.
void PadGeneralSettings::report(const std::string& what, const std::expected<void, PlatformError>& saved) {
    failure_.set_text(saved ? "" : failureMessage(what, saved.error()));
    failure_.set_visible(!saved);
}

}  // namespace morvane
