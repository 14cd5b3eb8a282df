#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Settings/SettingsTab.h"

namespace morvane {

// One searchable row of the desktop settings window.
struct SettingsEntry {
    SettingsTab tab = SettingsTab::general;
    std::string section;  // the heading the row sits under; empty when none
    std::string title;
    std::string detail;  // the explanation under the row; empty when none
    bool marked = false;  // the row has a mark of its own to scroll to

    // The marked row a result leads to: a marked row itself (unless "…" stands inside its
    // title), else its heading.
    std::optional<std::string> target() const;
    bool operator==(const SettingsEntry&) const = default;
};

namespace SettingsSearch {

// Folded (case, diacritics, width) and split into runs of letters and numbers; the key
// symbols ⌘ ⌥ ⇧ ⌃ are words of their own.
std::vector<std::string> words(std::string_view text);

// The entries with their words folded once, for searching at every keystroke.
class Index {
public:
    explicit Index(std::vector<SettingsEntry> entries);
    // Best first: each query word must begin a title (3), context (2) or detail (1) word; the
    // query phrase opening the title adds 6, standing inside it 3. Same tab and title once.
    std::vector<SettingsEntry> results(std::string_view query, std::size_t limit) const;
    const std::vector<SettingsEntry>& entries() const { return entries_; }

private:
    struct Words {
        std::vector<std::string> title, context, detail;
        std::string titlePhrase;
    };
    std::vector<SettingsEntry> entries_;
    std::vector<Words> words_;
};

std::vector<SettingsEntry> results(std::string_view query, const std::vector<SettingsEntry>& entries, std::size_t limit);

}  // namespace SettingsSearch

}  // namespace morvane

template <>
struct std::hash<morvane::SettingsEntry> {
    std::size_t operator()(const morvane::SettingsEntry& e) const noexcept {
        std::size_t h = std::hash<std::string_view>{}(morvane::rawValue(e.tab));
        for (const auto* s : {&e.section, &e.title, &e.detail}) h = h * 31 + std::hash<std::string>{}(*s);
        return h * 2 + e.marked;
    }
};
