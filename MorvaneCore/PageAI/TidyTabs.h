#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

// A model sorts the loose tabs of the Today list into named groups: the request side (what is
// offered, the texts sent, sizes) and the plan made from its answer.
namespace morvane::TidyTabs {

inline constexpr std::size_t minimumTabs = 6;
inline constexpr std::size_t maximumTabs = 60;
inline constexpr double minimumRun = 0.9;
inline constexpr int fallbackPromptBytes = 2304;
inline constexpr int maximumPromptBytes = 8192;
inline constexpr int minimumResponseTokens = 768;
inline constexpr int fallbackSchemaTokens = 512;
inline constexpr int framingTokens = 256;

struct Tab {
    UUID id;
    std::string title, host;
    bool operator==(const Tab&) const = default;
};

struct ExistingGroup {
    UUID id;
    std::string name;
    bool operator==(const ExistingGroup&) const = default;
};

struct Proposal {
    std::string name;
    std::vector<int> tabs;  // tab numbers of the request
    bool operator==(const Proposal&) const = default;
};

struct Plan {
    std::vector<Proposal> newGroups;           // in the order to create them, tabs ascending
    std::map<UUID, std::vector<int>> joins;    // existing group to its new tabs, ascending
    bool isEmpty() const { return newGroups.empty() && joins.empty(); }
    bool operator==(const Plan&) const = default;
};

// The model knows a tab by its position in `tabs`.
class Request {
public:
    const std::vector<Tab>& tabs() const { return tabs_; }
    const std::vector<ExistingGroup>& existingGroups() const { return existingGroups_; }
    std::vector<UUID> tabIDs() const;
    std::string prompt() const;
    int promptBytes() const;
    int responseTokens() const;
    int estimatedTokens() const;
    // Halved until its estimate fits the context; none when one tab does not.
    std::optional<Request> fittingEstimatedContext(int contextTokens) const;
    std::optional<Request> reduced() const;
    Plan plan(const std::vector<Proposal>& proposals) const;

    bool operator==(const Request&) const = default;

private:
    friend std::optional<Request> request(const std::vector<Tab>&, const std::vector<ExistingGroup>&, int);
    Request(std::vector<Tab> tabs, std::vector<ExistingGroup> groups) : tabs_(std::move(tabs)), existingGroups_(std::move(groups)) {}
    Request halved() const;
    std::vector<Tab> tabs_;
    std::vector<ExistingGroup> existingGroups_;
};

extern const std::string_view instructions;

template <class Handle>
bool offers(std::size_t todayTabs, const std::vector<Handle>& looseTabs, const std::optional<std::unordered_set<Handle>>& tidied) {
    if (todayTabs < minimumTabs || looseTabs.empty()) return false;
    if (!tidied) return true;
    for (const Handle& tab : looseTabs)
        if (!tidied->contains(tab)) return true;
    return false;
}

// Tabs never tidied before come first, each half in its given order.
template <class Handle>
std::vector<Handle> requestOrder(const std::vector<Handle>& looseTabs, const std::optional<std::unordered_set<Handle>>& tidied) {
    if (!tidied || tidied->empty()) return looseTabs;
    std::vector<Handle> fresh, again;
    for (const Handle& tab : looseTabs) (tidied->contains(tab) ? again : fresh).push_back(tab);
    fresh.insert(fresh.end(), again.begin(), again.end());
    return fresh;
}

// Cleaned tabs from the front of `tabs` while the prompt stays within `maximumBytes`; none when
// not even the first one fits.
std::optional<Request> request(const std::vector<Tab>& tabs, const std::vector<ExistingGroup>& existingGroups, int maximumBytes);

// Control characters become spaces, the text is cut between scalars within `bytes`, then trimmed.
std::string bounded(std::string_view text, std::size_t bytes);
// One line of at most `limit` characters, the last one "…" when cut.
std::string clip(std::string_view text, std::size_t limit);

// The model's reply {"assignments": [{"tab": n, "group": name}, …]} as pairs, skipping broken
// entries; none when the reply is not such an object, so nothing is planned.
std::optional<std::vector<std::pair<int, std::string>>> assignments(std::string_view reply);
std::vector<Proposal> proposals(const std::vector<std::pair<int, std::string>>& assignments);
Plan plan(const std::vector<Proposal>& proposals, std::size_t tabCount, const std::vector<ExistingGroup>& existingGroups);
// Most tabs got a name of their own: three or more single-tab proposals, more than half of all.
bool namesEachTab(const std::vector<Proposal>& proposals);
std::size_t distinctNames(const std::vector<Proposal>& proposals);
// Case, diacritics and width folded, then spaces and tabs trimmed.
std::string groupKey(std::string_view name);

// Loose tabs that stay, then the groups already there, then the new groups.
template <class Item, class IsGroup>
std::vector<Item> order(const std::vector<Item>& today, IsGroup&& isGroup, const std::unordered_set<Item>& grouped,
                        const std::vector<Item>& newGroups) {
    std::vector<Item> out;
    for (const Item& item : today)
        if (!isGroup(item) && !grouped.contains(item)) out.push_back(item);
    for (const Item& item : today)
        if (isGroup(item)) out.push_back(item);
    out.insert(out.end(), newGroups.begin(), newGroups.end());
    return out;
}

}  // namespace morvane::TidyTabs
