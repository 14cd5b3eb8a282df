/*
 * Holds the fixed texts of the settings sections and a table of searchable rows, and answers text
 * queries over such rows. A query is folded and split into words, and a row is a hit when all the
 * words occur somewhere in its title, card or keywords. Hits are gathered section by section, so
 * the table of section texts sets the order of the groups and the order of the rows decides the
 * rest. The section list and the row table are each built on first use and then shared by later
 * calls.
 */
#include "MorvaneCore/Settings/MobilePadSettingsIndex.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Skills/SkillText.h"

namespace morvane {

namespace {
// Views onto string literals, which live as long as the program, so the accessors below can hand
// them out without copying.
struct SectionText { std::string_view title, subtitle, symbol; };
// Indexed by the numeric value of MobilePadSettingsSection, so the rows must stand in the enum's
// order. A new section needs its row at the matching place and a new array size. The size also
// decides how many sections allSettingsSections lists, and so which ones a search can reach.
constexpr std::array<SectionText, 11> sectionTexts{{
    {"General", "Search, content blocking and what Morvane does when it opens.", "gearshape"},
    {"Appearance", "Theme, colour and how the window is laid out.", "paintbrush"},
    {"Agent and models", "Which model Morvane uses, your own API keys, and what the agent may do without asking.", "sparkles"},
    {"Skills", "Guides the agent reads for sites and files. It uses a skill when your message or your tab needs it.", "book.pages"},
    {"Site permissions", "What sites may use without asking, and where the agent is allowed to act.", "hand.raised"},
    {"Privacy and history", "What Morvane remembers, what it clears, and what the agent may send to your model.", "lock"},
    {"Spaces and tabs", "Your spaces, how long tabs stay, and what happens to tabs the agent opens.", "square.stack"},
    {"Profiles", "Separate logins, cookies, history and downloads for the spaces that use each profile.", "person.crop.circle"},
    {"Shortcuts", "For a hardware keyboard. Tap a shortcut to change it.", "command"},
    {"Advanced", "Limits for the agent, developer tools, backup and reset.", "slider.horizontal.3"},
    {"About", "Version, what changed, and where your data goes.", "info.circle"},
}};

// Plain substring test, so a word also matches in the middle of another: “board” is found in
// “keyboard”. The words may occur in any order. Both sides must already be folded the same way,
// and an empty word list counts as a match.
bool holdsAll(const std::string& text, const std::vector<std::string>& words) {
    return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return text.find(w) != std::string::npos; });
}
}  // namespace

// The three accessors index without a bounds check, so the value must be one of the sections that
// have a row above.
std::string_view title(MobilePadSettingsSection s) { return sectionTexts[std::size_t(s)].title; }
std::string_view subtitle(MobilePadSettingsSection s) { return sectionTexts[std::size_t(s)].subtitle; }
std::string_view symbol(MobilePadSettingsSection s) { return sectionTexts[std::size_t(s)].symbol; }

// Built once from the row count and returned by reference, which stays valid until the program
// ends.
const std::vector<MobilePadSettingsSection>& allSettingsSections() {
    static const std::vector<MobilePadSettingsSection> all = [] {
        std::vector<MobilePadSettingsSection> v;
        // Counts through the enum by number, which relies on its values running from 0 without
        // gaps.
        for (std::size_t i = 0; i < sectionTexts.size(); ++i) v.push_back(MobilePadSettingsSection(i));
        return v;
    }();
    return all;
}

namespace MobilePadSettingsIndex {

// The section function needs its qualified name here, because the member called title hides it
// inside Entry.
std::string Entry::path() const { return fmt::format("{} \u203A {}", morvane::title(section), title); }

// The rows are copied into a static list on the first call, including the name of the key store,
// which lets a search for that name find the key rows. No two rows share an id.
const std::vector<Entry>& entries() {
    using S = MobilePadSettingsSection;
    // Where each key row says its key is kept.
    const std::string keyStore(PlatformWords::keyStore);
    // Within a section, this order is the order of the hits in a result. Card texts are searched
    // as well, so rewording one changes what a query finds.
    static const std::vector<Entry> list{
        {"search-engine", "Search engine", S::general, "Search", {"google", "duckduckgo", "bing", "kagi", "ecosia"}},
        {"search-suggestions", "Search suggestions", S::general, "Search", {"autocomplete"}},
        {"ask-command-bar", "Ask Morvane from the Command Bar", S::general, "Search", {"agent", "command return"}},
        {"block-ads", "Block ads", S::general, "Content blocking", {"adblock", "blocker"}},
        {"block-trackers", "Block trackers", S::general, "Content blocking", {"tracking", "blocker"}},
        {"block-cookies", "Block cookie banners", S::general, "Content blocking", {"consent", "gdpr", "blocker"}},
        {"app-links", "Open app links in", S::general, "Links and startup", {"universal links"}},
        {"on-launch", "When Morvane opens", S::general, "Links and startup", {"startup", "restore", "launch"}},
        {"new-tab-page", "New tab shows", S::general, "Links and startup", {"start page", "blank"}},
        {"downloads-folder", "Save downloads to", S::general, "Downloads", {"files", "folder"}},
        {"theme", "Theme", S::appearance, "Theme", {"dark mode", "light mode", "appearance"}},
        {"tint", "Tint the window with the space colour", S::appearance, "Colour", {"accent", "gradient", "color"}},
        {"compact-rows", "Compact tab rows", S::appearance, "Sidebar", {"density"}},
        {"page-zoom", "Page zoom", S::appearance, "Pages", {"text size", "scale"}},
        {"dark-pages", "Dark pages", S::appearance, "Pages", {"dark mode", "websites"}},
        {"agent-glow", "Glow around the page while the agent works", S::appearance, "Agent", {"rainbow", "cursor"}},
        {"agent-cursor", "Show the agent\u2019s cursor", S::appearance, "Agent", {"cursor", "pointer", "arrow", "hide"}},
        {"default-model", "Default model", S::agent, "Models and providers", {"model", "claude", "deepseek", "mimo", "opencode"}},
        {"key-anthropic", "Claude key", S::agent, "Models and providers", {"api key", "anthropic", "key", keyStore}},
        {"key-deepseek", "DeepSeek key", S::agent, "Models and providers", {"api key", "key", keyStore}},
        {"key-mimo", "MiMo key", S::agent, "Models and providers", {"api key", "xiaomi", "key", keyStore}},
        {"key-opencode", "OpenCode key", S::agent, "Models and providers", {"api key", "gateway", "key", keyStore}},
        {"confirm", "Ask before the agent acts", S::agent, "Ask me before the agent",
         // The names the agent panel gives the two modes.
         {"confirm", "approval", "permission", "ask first", "don't ask", "skip confirmation"}},
        {"skills-builtin", "Built-in skills", S::skills, "Built in", {"skill", "gmail", "google", "notion", "slack", "github"}},
        {"skills-yours", "Your skills", S::skills, "Yours", {"skill", "custom", "skill creator"}},
        {"import-skill", "Import a skill", S::skills, "Skills", {"skill.md", "zip", "folder", "import"}},
        {"permission-defaults", "Default for every site", S::permissions, "Default for every site", {"camera", "microphone", "pop-ups", "popups", "downloads"}},
        {"permission-exceptions", "Exceptions", S::permissions, "Exceptions", {"site", "allow", "block"}},
        {"agent-sites", "Sites the agent never acts on", S::permissions, "The agent on sites", {"agent", "block", "read only"}},
        {"history", "History", S::privacy, "History", {"pages kept"}},
        {"keep-history", "Keep history for", S::privacy, "History", {"retention"}},
        {"history-suggestions", "Suggest sites from history in the Command Bar", S::privacy, "History", {"autocomplete"}},
        {"clear-data", "Clear browsing data", S::privacy, "Clear browsing data", {"cookies", "cache", "history", "delete", "chats"}},
        {"screenshots", "Send screenshots to the model", S::privacy, "What the agent sends", {"vision", "privacy", "images"}},
        {"spaces", "Spaces", S::spaces, "Spaces", {"space", "rename", "delete"}},
        {"archive-after", "Archive Today tabs after", S::spaces, "Tabs", {"auto archive", "close"}},
        {"other-app-links", "Links from other apps open in", S::spaces, "Tabs", {"little window", "mail", "messages"}},
        {"new-tabs-at", "New tabs appear", S::spaces, "Tabs", {"order", "top", "bottom"}},
        {"agent-tabs-done", "When the task is done", S::spaces, "Agent tabs", {"close", "keep", "group"}},
        {"profiles", "Your Profiles", S::profiles, "Your Profiles", {"profile", "logins", "cookies", "accounts", "work", "personal"}},
        {"shortcuts", "Keyboard shortcuts", S::shortcuts, "Tap a shortcut to change it", {"keys", "keyboard", "hotkey"}},
        {"website-data", "Website data", S::advanced, "Website data", {"cookies", "storage", "sites"}},
        {"effort", "Thinking effort", S::advanced, "Agent limits", {"reasoning", "effort"}},
        {"step-limit", "Pause a task after", S::advanced, "Agent limits", {"steps", "limit"}},
        {"web-inspector", "Web Inspector", S::advanced, "Developer", {"devtools", "safari", "debug"}},
        {"site-version", "Request sites as", S::advanced, "Developer", {"desktop", "mobile", "user agent"}},
        {"export", "Export settings and spaces", S::advanced, "Backup", {"backup", "API keys are never exported"}},
        {"reset", "Reset all settings", S::advanced, "Reset", {"defaults"}},
        {"version", "Version", S::about, "This version", {"build", "update"}},
    };
    return list;
}

// For “cursor” both agent-glow and agent-cursor match, and both lie in the appearance section. The
// first has the word only among its keywords and the second has it in its title, so agent-cursor
// comes first although it is listed later.
std::vector<Group> search(std::string_view query, const std::vector<Entry>& in) {
    // The query goes through the same folding as the row texts below; a different folding on one
    // side would make equal words miss each other.
    auto wanted = Text::words(SkillText::foldedLower(query));
    // Needed because holdsAll accepts an empty word list: without this return, a blank query would
    // list every row.
    if (wanted.empty()) return {};
    std::vector<Group> groups;
    // One pass over the rows for each section, so the rows passed in need not be sorted by
    // section. For “api key” the agent section gives its four key rows, then the advanced section
    // gives the export row, whose keyword names API keys.
    for (auto section : allSettingsSections()) {
        // Two lists keep title hits apart from the others while each stays in table order, which
        // saves a sort.
        std::vector<Entry> titled, others;
        for (const auto& entry : in) {
            if (entry.section != section) continue;
            std::string text = entry.title + " " + entry.card;
            // The space keeps the end of one part and the start of the next from forming a word
            // that neither contains.
            for (const auto& k : entry.keywords) text += " " + k;
            // The words may be spread over the parts: “claude provider” finds the Claude key row
            // with one word from its title and one from its card.
            if (!holdsAll(SkillText::foldedLower(text), wanted)) continue;
            (holdsAll(SkillText::foldedLower(entry.title), wanted) ? titled : others).push_back(entry);
        }
        // Sections without a hit are left out, so a group in the result has at least one row.
        if (titled.empty() && others.empty()) continue;
        titled.insert(titled.end(), others.begin(), others.end());
        // The row list is moved, not copied; titled is not used again in this pass.
        groups.emplace_back(section, std::move(titled));
    }
    return groups;
}

// The noun takes its ending in the plural and the verb in the singular, so the two conditions run
// opposite ways: 3 gives “3 settings match”.
std::string summary(std::size_t count) {
    if (count == 0) return "No settings match.";
    return fmt::format("{} setting{} match{}. Return opens the first one.", count, count == 1 ? "" : "s", count == 1 ? "es" : "");
}

}  // namespace MobilePadSettingsIndex

}  // namespace morvane
