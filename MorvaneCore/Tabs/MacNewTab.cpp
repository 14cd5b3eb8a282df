#include "MorvaneCore/Tabs/MacNewTab.h"

#include "MorvaneCore/Foundation/DateSkeleton.h"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "MorvaneCore/Search/MobileSuggestions.h"
#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Search/TypedURL.h"
#include "MorvaneCore/Tabs/MacTab.h"

namespace morvane {

namespace MacNewTab {

const std::array<std::string_view, 3> starters{"Plan a weekend trip", "Compare iPad models", "Find a dinner recipe"};

std::string_view rawValue(Mode mode) {
    switch (mode) {
        case Mode::automatic: return "Auto";
        case Mode::search: return "Search";
        case Mode::agent: return "Agent";
    }
    return "Auto";
}

std::optional<Mode> modeFromRaw(std::string_view raw) {
    for (auto mode : allModes) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

std::string_view symbol(Mode mode) {
    switch (mode) {
        case Mode::automatic: return "sparkles";
        case Mode::search: return "magnifyingglass";
        case Mode::agent: return "wand.and.stars";
    }
    return "sparkles";
}

bool shows(const std::optional<MacTab>& tab) { return !tab || tab->url.empty() || tab->url == "about:blank"; }

bool asksAgent(std::string_view typed, Mode mode) {
    const auto text = SearchText::trimWhitespaceAndNewlines(typed);
    switch (mode) {
        case Mode::agent: return true;
        case Mode::search: return false;
        case Mode::automatic:
            if (TypedURL::looksLikeURL(text, false)) return false;
            return MacCommandBar::looksLikeTask(text);
    }
    return false;
}

MacCommandBar::Action action(std::string_view typed, Mode mode, bool hasSelectedTab, const MobileSearch& engine) {
    const auto text = SearchText::trimWhitespaceAndNewlines(typed);
    if (text.empty()) return MacCommandBar::Action::close();
    if (asksAgent(text, mode)) return MacCommandBar::Action::ask(text);
    return MacCommandBar::Action::open(MobileSuggestions::destination(text, engine, std::nullopt, false), !hasSelectedTab);
}

std::string subtitle(std::chrono::system_clock::time_point date, std::string_view space, std::string_view localeID) {
    std::string line = formatSkeleton(date, "EEEEdMMMM", localeID);
    line += " \u00B7 ";
    line += space.empty() ? std::string("Space") : std::string(space);
    return line;
}

}  // namespace MacNewTab

}  // namespace morvane
