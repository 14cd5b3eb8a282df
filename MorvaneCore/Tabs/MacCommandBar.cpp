#include "MorvaneCore/Tabs/MacCommandBar.h"

#include "MorvaneCore/Search/MobileSuggestions.h"
#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Search/TypedURL.h"
#include "MorvaneCore/Tabs/MacTab.h"

namespace morvane {

namespace {

std::string_view caseName(MacCommandBar::Section section) {
    switch (section) {
        case MacCommandBar::Section::top: return "top";
        case MacCommandBar::Section::tabs: return "tabs";
        case MacCommandBar::Section::suggestions: return "suggestions";
    }
    return "top";
}

std::string_view caseName(MacCommandBar::Row::Kind::Case kind) {
    using Case = MacCommandBar::Row::Kind::Case;
    switch (kind) {
        case Case::ask: return "ask";
        case Case::go: return "go";
        case Case::search: return "search";
        case Case::suggestion: return "suggestion";
        case Case::tab: return "tab";
    }
    return "search";
}

std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

MacCommandBar::Row tabRow(const MacTab& tab) {
    return {MacCommandBar::Row::Kind::forTab(tab.id), MacCommandBar::Section::tabs, tab.displayTitle(), "Switch to Tab", ""};
}

std::string destination(std::string_view text, const MobileSearch& engine) {
    return MobileSuggestions::destination(text, engine, std::nullopt, false);
}

}  // namespace

namespace MacCommandBar {

std::optional<std::string> title(Section section) {
    switch (section) {
        case Section::top: return std::nullopt;
        case Section::tabs: return "OPEN TABS";
        case Section::suggestions: return "SUGGESTIONS";
    }
    return std::nullopt;
}

std::string Row::id() const {
    std::string out(caseName(section));
    out += "-";
    out += caseName(kind.kind);
    out += "(";
    out += kind.kind == Kind::Case::tab ? kind.tab.string() : quotedText(kind.text);
    out += ")";
    return out;
}

std::vector<Row> rows(std::string_view typed, std::span<const MacTab> tabs, std::span<const std::string> completions,
                      const MobileSearch& engine, bool asks) {
    const auto text = SearchText::trimSpacesAndTabs(typed);
    std::vector<Row> result;
    if (text.empty()) {
        for (std::size_t i = 0; i < tabs.size() && i < 6; ++i) result.push_back(tabRow(tabs[i]));
        return result;
    }
    const bool address = TypedURL::looksLikeURL(text, false);
    Row primary = address ? Row{Row::Kind::go(text), Section::top, text, "Open", "globe"}
                          : Row{Row::Kind::search(text), Section::top, text, "Search " + engine.label(), "magnifyingglass"};
    Row askRow{Row::Kind::ask(text), Section::top, "Ask Morvane to do this", "", ""};

    std::vector<Row> tabRows;
    for (const auto& tab : matching(text, tabs)) {
        if (tabRows.size() == 4) break;
        tabRows.push_back(tabRow(tab));
    }
    std::vector<Row> completionRows;
    const auto lowerText = SearchText::lowercased(text);
    for (const auto& completion : completions) {
        if (completionRows.size() == 6) break;
        if (SearchText::lowercased(completion) == lowerText) continue;
        completionRows.push_back({Row::Kind::suggestion(completion), Section::suggestions, completion, "Search the web", "magnifyingglass"});
    }

    if (!address && looksLikeTask(text)) {
        if (asks) result.push_back(askRow);
        result.insert(result.end(), tabRows.begin(), tabRows.end());
        primary.section = Section::suggestions;
        result.push_back(primary);
    } else {
        result.push_back(primary);
        if (asks) result.push_back(askRow);
        result.insert(result.end(), tabRows.begin(), tabRows.end());
    }
    result.insert(result.end(), completionRows.begin(), completionRows.end());
    return result;
}

std::vector<MacTab> matching(std::string_view query, std::span<const MacTab> tabs) {
    const auto q = SearchText::lowercased(SearchText::trimSpacesAndTabs(query));
    if (q.empty()) return {tabs.begin(), tabs.end()};
    std::vector<MacTab> result;
    for (const auto& tab : tabs) {
        if (SearchText::lowercased(tab.displayTitle()).find(q) != std::string::npos ||
            SearchText::lowercased(tab.url).find(q) != std::string::npos) {
            result.push_back(tab);
        }
    }
    return result;
}

bool looksLikeTask(std::string_view text) { return SearchText::whitespaceWords(text).size() > 3; }

std::string initialText(Mode mode, const std::optional<MacTab>& current) {
    if (mode == Mode::editCurrent && current && current->url != "about:blank") return current->url;
    return {};
}

Action action(const std::optional<Row>& row, std::string_view typed, Mode mode, bool hasSelectedTab, const MobileSearch& engine) {
    const bool newTab = mode == Mode::newTab || !hasSelectedTab;
    if (row) {
        switch (row->kind.kind) {
            case Row::Kind::Case::ask: return Action::ask(row->kind.text);
            case Row::Kind::Case::tab: return Action::switchTo(row->kind.tab);
            case Row::Kind::Case::go:
            case Row::Kind::Case::search:
            case Row::Kind::Case::suggestion: return Action::open(destination(row->kind.text, engine), newTab);
        }
    }
    const auto text = SearchText::trimSpacesAndTabs(typed);
    if (text.empty()) return Action::close();
    return Action::open(destination(text, engine), newTab);
}

std::optional<Action> commandReturn(std::string_view typed, bool asks) {
    const auto text = SearchText::trimSpacesAndTabs(typed);
    if (!asks || text.empty()) return std::nullopt;
    return Action::ask(text);
}

std::string agentPlan(bool hasSelectedTab) {
    return std::string(hasSelectedTab ? "Works on it in this tab" : "Works on it in a new tab") +
           ", step by step. Asks before it sends, pays, deletes or submits.";
}

}  // namespace MacCommandBar

MobileTasks::AskFrom MacCommandBar::askFrom(Mode mode) {
    return mode == Mode::newTab ? MobileTasks::AskFrom::commandBarNewTab : MobileTasks::AskFrom::commandBarThisTab;
}

}  // namespace morvane
