#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
namespace morvane {

struct MacTab;

// One closed tab in the archive; its id is its own, not the tab's.
struct MacArchivedTab {
    UUID id;
    std::string title;
    std::string url;
    std::chrono::system_clock::time_point archivedAt;

    std::string displayTitle() const;
    bool operator==(const MacArchivedTab&) const = default;
};

// The closed-tab archive (archive.json): newest first, at most `limit` entries.
struct MacArchive {
    static constexpr std::size_t limit = 500;
    std::vector<MacArchivedTab> tabs;

    // Never fails: what cannot be read gives an empty archive. Entries that do not read
    // are skipped one by one, so one damaged entry never costs the others; so is an entry whose
    // address is longer than a writer keeps. `dropped`, when given, tells whether anything was
    // left out: an entry, or the text as a whole.
    static MacArchive decode(std::string_view bytes, bool* dropped = nullptr);
    // Compact, sorted keys, ISO 8601 dates in UTC with whole seconds, slashes escaped; addresses
    // and titles as far as `StoredTabText` keeps them. The oldest entries are left out until the
    // text fits in `maxBytes`; `written`, when given, is how many of the newest entries it covers
    // (an entry whose address keeps nothing is covered, and left out).
    std::optional<std::string> encoded(std::size_t maxBytes = std::size_t(-1), std::size_t* written = nullptr) const;

    // The entries made, as (tab id, entry id), in the order the tabs were given. A tab whose
    // address the file cannot keep at all (see `StoredTabText`) makes none.
    std::vector<std::pair<UUID, UUID>> add(const std::vector<MacTab>& closing, std::chrono::system_clock::time_point at);
    void remove(UUID id);
    std::vector<MacArchivedTab> shown(std::string_view query) const;

    bool operator==(const MacArchive&) const = default;
};

// "2026-03-05T09:41:07Z"; none for any other form, or for a moment the clock cannot hold.
std::string isoDateText(std::chrono::system_clock::time_point);
std::optional<std::chrono::system_clock::time_point> isoDateFromText(std::string_view);

}  // namespace morvane
