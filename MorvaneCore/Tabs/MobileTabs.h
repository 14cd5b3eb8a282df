#pragma once
#include <cstddef>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Tabs/MobileArchiveAfter.h"

namespace morvane {

// One tab of the tablet and phone browser.
struct MobileTab {
    UUID id;
    std::string url;
    std::string title;
    Date lastActive{};  // last made the selected tab, or restored
    Date lastPicked{};  // last picked by the user, or left while selected
    bool isIncognito = false;

    MobileTab() = default;
    // `lastPicked` starts at `lastActive`.
    MobileTab(UUID id, std::string url, std::string title, Date lastActive, bool isIncognito = false)
        : id(id), url(std::move(url)), title(std::move(title)), lastActive(lastActive), lastPicked(lastActive), isIncognito(isIncognito) {}

    // The title, else the address's host, else the address.
    std::string displayTitle() const;
    bool operator==(const MobileTab&) const = default;
};

void to_json(Json& j, const MobileTab& tab);
// Strict: a missing "id", "url" or "lastActive", or any key of the wrong kind, throws.
void from_json(const Json& j, MobileTab& tab);

// The open tabs in row order (the end is the front), the selection and the archive.
struct MobileTabsDocument {
    std::vector<MobileTab> tabs;
    std::optional<UUID> selected;
    std::vector<MobileTab> archived;

    bool operator==(const MobileTabsDocument&) const = default;

    void open(MobileTab tab);
    void add(MobileTab tab);
    void addInBackground(MobileTab tab) { add(std::move(tab)); }
    void select(UUID id, Date now);
    void walk(UUID id, Date now);
    void bringToFront(UUID id, Date now);
    // Brings the tab forward with the one it left just behind it, so a flick back returns there.
    void flick(UUID id, Date now);
    void close(UUID id, std::optional<UUID> returningTo = std::nullopt, bool showingLeft = false);

    // The archive. Incognito tabs are closed, never archived.
    void archive(UUID id, std::optional<UUID> returningTo = std::nullopt, bool showingLeft = false);
    // Moves every idle tab but the selected one out of the row; the count includes incognito tabs.
    std::size_t archiveStale(MobileArchiveAfter after, Date now, std::size_t archiveLimit);
    void restore(UUID id, Date now);
    void removeArchived(const std::set<UUID>& ids);
    void clearArchive() { archived.clear(); }

    // An open tab already showing a pinned page, picked last; none when the selection shows it.
    std::optional<MobileTab> tabToSwitchTo(std::string_view pinnedURL, bool incognito) const;

    std::optional<MobileTab> selectedTab() const;
    const std::vector<MobileTab>& rowTabs() const { return tabs; }
    std::optional<MobileTab> rowTab(int beside) const;
    // The two tabs before the selected one, nearest first.
    std::vector<MobileTab> buttonPreview() const;
    std::optional<MobileTab> previousTab() const;
    std::optional<MobileTab> switcherFocus() const;
    // Open then archived tabs, no incognito one, latest active first.
    std::vector<MobileTab> suggestedTabs() const;
    std::string exportText() const;
    // The copy to store: no incognito tab, the selection moved off one.
    MobileTabsDocument forDisk() const;

    // Strict: one malformed tab fails the whole document with its reason.
    static std::expected<MobileTabsDocument, std::string> decode(std::string_view text);
    std::string encode() const;

private:
    void leaveSelected(Date at);
    std::optional<std::size_t> rowIndexOfSelected(const std::vector<MobileTab>& list) const;
};

void to_json(Json& j, const MobileTabsDocument& document);
void from_json(const Json& j, MobileTabsDocument& document);

}  // namespace morvane
