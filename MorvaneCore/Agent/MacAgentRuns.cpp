/*
 * Tracks which tabs belong to which agent run while it lasts and for a while after. start makes a
 * record per chat, opened and works fill it, and end removes it, marks the last tab in endedOn and
 * may leave a finished group under the home tab for reopening. Closed tabs have to be reported
 * through tabClosed, or the running records go on claiming them. The sidebar rows, the glow and
 * the list of tabs behind the shown one are worked out from these records on each call.
 */
#include "MorvaneCore/Agent/MacAgentRuns.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane {

namespace {
bool contains(const std::vector<UUID>& list, UUID id) { return std::ranges::find(list, id) != list.end(); }
}

// A group without a home, also one whose home was closed, takes the next opened tab as its home
// instead of adding it to tabs.
void MacAgentGroup::opened(UUID tab) {
    if (!home) {
        home = tab;
        return;
    }
    if (*home == tab) return;
    if (!contains(tabs, tab)) tabs.push_back(tab);
}

void MacAgentGroup::visit(UUID tab) {
    // The home and foreign tabs are ignored, which keeps visited a subset of tabs.
    if (contains(tabs, tab)) visited.insert(tab);
}

void MacAgentGroup::toggleKeep(UUID tab) {
    if (!contains(tabs, tab)) return;
    // erase returns how many it removed, so zero means the tab was not kept yet and is added now.
    if (!kept.erase(tab)) kept.insert(tab);
}

bool MacAgentGroup::closed(UUID tab) {
    // The members stay in place when the home goes. The group then no longer counts as formed
    // until another home is set.
    if (home == tab) {
        home.reset();
        return true;
    }
    std::erase(tabs, tab);
    kept.erase(tab);
    visited.erase(tab);
    return false;
}

MacAgentGroup::Ending MacAgentGroup::ending(const std::function<bool(UUID)>& isOpen, std::optional<UUID> selected) const {
    Ending result;
    for (auto t : tabs) {
        bool isKept = kept.contains(t);
        // Tabs the user has already closed land in neither list.
        if (!isOpen(t)) continue;
        (isKept ? result.kept : result.closing).push_back(t);
    }
    // The selection moves to the home only when the selected tab is itself about to close and the
    // home is still there to receive it.
    result.selectHome = home && isOpen(*home) && selected && contains(result.closing, *selected);
    return result;
}

// Makes another tab the home and turns the old home and the keeping tabs into kept members, placed
// first. With home A and tabs B and C, rehome to C keeping D gives tabs A, D, B, with A and D
// kept.
void MacAgentGroup::rehome(UUID to, const std::vector<UUID>& keeping) {
    std::vector<UUID> candidates;
    if (home) candidates.push_back(*home);
    candidates.insert(candidates.end(), keeping.begin(), keeping.end());
    std::vector<UUID> newKept;
    for (auto c : candidates)
        if (c != to && !contains(newKept, c)) newKept.push_back(c);
    std::vector<UUID> newTabs = newKept;
    for (auto t : tabs)
        if (t != to && !contains(newKept, t)) newTabs.push_back(t);
    // Both sets are rebuilt from the new tabs, so the new home drops out of them. They read the
    // old kept and visited, so the assignments must come last.
    std::set<UUID> keptSet;
    for (auto t : newTabs)
        if (contains(newKept, t) || kept.contains(t)) keptSet.insert(t);
    std::set<UUID> visitedSet;
    for (auto t : newTabs)
        if (visited.contains(t)) visitedSet.insert(t);
    home = to;
    tabs = std::move(newTabs);
    kept = std::move(keptSet);
    visited = std::move(visitedSet);
}

MacAgentGroup::RowState MacAgentGroup::state(UUID tab, bool running, std::optional<UUID> working) const {
    // Keeping outranks working, and working outranks done: a visited tab the agent has returned to
    // shows as working until the run stops or moves on.
    if (kept.contains(tab)) return RowState::kept;
    if (running && working == tab) return RowState::working;
    if (visited.contains(tab)) return RowState::done;
    return RowState::waiting;
}

MacAgentGroup::Footer MacAgentGroup::footer() const {
    std::size_t n = tabs.size(), k = kept.size();
    if (k == 0) return {"Agent group · " + std::to_string(n) + (n == 1 ? " tab" : " tabs"), "closes when done"};
    // kept holds only members, so k can't exceed n and the unsigned subtraction can't wrap. Five
    // tabs with two kept read "2 kept · 3 close when done".
    return {std::to_string(k) + " kept · " + std::to_string(n - k) + " close when done", "Keep " + PlatformWords::chord("D")};
}

bool MacFinishedGroup::canReopen(std::chrono::system_clock::time_point at) const {
    // The limit is exclusive and matches forgetFinished: at exactly 600 seconds a group can no
    // longer be reopened and may be forgotten.
    return !closed.empty() && std::chrono::duration<double>(at - endedAt).count() < reopenWindow;
}

std::string MacFinishedGroup::line() const {
    // Closed tabs take precedence, so the kept count appears only when none were closed.
    if (closed.size() == 1) return "Done · 1 agent tab closed";
    if (closed.size() > 1) return "Done · " + std::to_string(closed.size()) + " agent tabs closed";
    if (!kept.empty()) return "Done · " + std::to_string(kept.size()) + " kept";
    return "Done";
}

MacAgentRunTabs::MacAgentRunTabs(MacAgentGroup group, std::optional<UUID> working) : group(std::move(group)), working(working) {
    if (working) used.insert(*working);
}

std::vector<UUID> MacAgentRunTabs::tabs() const {
    std::vector<UUID> list;
    if (working) list.push_back(*working);
    for (auto t : group.tabs)
        if (t != working) list.push_back(t);
    return list;
}

const MacAgentRunTabs* MacAgentRuns::record(UUID chat) const {
    auto it = runs.find(chat);
    return it == runs.end() ? nullptr : &it->second;
}

// A tab belongs to a run that works on it, ever worked on it, has it as home or holds it in its
// group. An empty except equals no chat, so then no run is skipped.
std::optional<UUID> MacAgentRuns::owner(UUID tab, std::optional<UUID> except) const {
    for (const auto& [chat, r] : runs) {
        if (chat == except) continue;
        if (r.working == tab || r.used.contains(tab) || r.group.home == tab || contains(r.group.tabs, tab)) return chat;
    }
    return std::nullopt;
}

void MacAgentRuns::update(UUID chat, const std::function<void(MacAgentRunTabs&)>& change) {
    // The index operator creates a record when the chat has none, so opened and works don't depend
    // on start.
    change(runs[chat]);
}

void MacAgentRuns::start(UUID chat, std::optional<UUID> home) {
    // A home claimed by another run is dropped, and the run begins without one. The chat's own
    // earlier record doesn't count, as it is replaced below.
    if (home && owner(*home, chat)) home.reset();
    runs[chat] = MacAgentRunTabs(MacAgentGroup(home), home);
    if (home) {
        // A new run on this tab ends the previous one's done line and ended glow.
        finished.erase(*home);
        endedOn.erase(*home);
    }
}

void MacAgentRuns::opened(UUID tab, UUID chat) {
    update(chat, [&](MacAgentRunTabs& r) { r.group.opened(tab); });
}

void MacAgentRuns::works(UUID tab, UUID chat, bool visit) {
    endedOn.erase(tab);
    update(chat, [&](MacAgentRunTabs& r) {
        r.working = tab;
        r.used.insert(tab);
        // visit only marks group members, so a new tab must go through opened before this call to
        // count as visited.
        if (visit) r.group.visit(tab);
    });
}

bool MacAgentRuns::isAnotherRunsTab(UUID tab, UUID chat) const { return owner(tab, chat).has_value(); }

std::map<UUID, UUID> MacAgentRuns::agentTabs() const {
    std::map<UUID, UUID> map;
    for (const auto& [chat, r] : runs)
        if (r.working) map.emplace(*r.working, chat);
    return map;
}

std::optional<UUID> MacAgentRuns::groupRun(UUID tab) const {
    for (const auto& [chat, r] : runs)
        if (contains(r.group.tabs, tab)) return chat;
    return std::nullopt;
}

void MacAgentRuns::toggleKeep(UUID tab) {
    if (auto chat = groupRun(tab)) runs[*chat].group.toggleKeep(tab);
}

// Returns the chats whose home was this tab. Their runs stay recorded, so the caller can give them
// a new home with rehome.
std::vector<UUID> MacAgentRuns::tabClosed(UUID tab) {
    finished.erase(tab);
    endedOn.erase(tab);
    std::vector<UUID> homeless;
    for (auto& [chat, r] : runs) {
        if (r.group.closed(tab)) homeless.push_back(chat);
        if (r.working == tab) r.working.reset();
        r.used.erase(tab);
    }
    return homeless;
}

std::optional<MacAgentRuns::RunEnd> MacAgentRuns::end(
    UUID chat, const std::function<bool(UUID)>& isOpen, std::optional<UUID> selected,
    const std::function<std::optional<MacFinishedGroup::ClosedTab>(UUID)>& describe, std::chrono::system_clock::time_point at) {
    auto it = runs.find(chat);
    if (it == runs.end()) return std::nullopt;
    // Copied first, because erasing the entry destroys the record that the rest of the method
    // reads.
    MacAgentRunTabs r = it->second;
    runs.erase(it);
    // The ended glow goes to the tab the agent last worked on, or to the home if it had none.
    std::optional<UUID> last = r.working ? r.working : r.group.home;
    if (last && isOpen(*last)) endedOn.insert(*last);
    auto ending = r.group.ending(isOpen, selected);
    if (r.group.home && isOpen(*r.group.home) && !r.group.tabs.empty()) {
        MacFinishedGroup record{UUID::random(), *r.group.home, {}, ending.kept, at};
        for (auto t : ending.closing)
            if (auto closed = describe(t)) record.closed.push_back(*closed);
        finished[*r.group.home] = std::move(record);
    }
    return RunEnd{r.group, ending};
}

// Hands the record over and removes it, so a second call for the same home finds nothing.
std::optional<MacFinishedGroup> MacAgentRuns::takeFinished(UUID home) {
    auto it = finished.find(home);
    if (it == finished.end()) return std::nullopt;
    auto record = it->second;
    finished.erase(it);
    return record;
}

void MacAgentRuns::forgetFinished(std::chrono::system_clock::time_point before) {
    std::erase_if(finished, [&](const auto& entry) {
        // Despite its name, before is the moment ages are measured from, not a cutoff. A group
        // that ended at 12:00:00 goes with 12:10:00 and stays with 12:09:59.
        return std::chrono::duration<double>(before - entry.second.endedAt).count() >= MacFinishedGroup::reopenWindow;
    });
}

bool MacAgentRuns::isKept(UUID tab) const {
    return std::ranges::any_of(finished, [&](const auto& entry) { return contains(entry.second.kept, tab); });
}

std::optional<UUID> MacAgentRuns::working(std::optional<UUID> tab) const {
    if (!tab) return std::nullopt;
    for (const auto& [chat, r] : runs)
        if (r.working == tab) return chat;
    return std::nullopt;
}

std::optional<UUID> MacAgentRuns::run(std::optional<UUID> tab) const {
    if (!tab) return std::nullopt;
    // All runs are searched for a working tab before any home is considered, so a run working here
    // wins over one that merely started here.
    if (auto chat = working(tab)) return chat;
    for (const auto& [chat, r] : runs)
        if (r.group.home == tab) return chat;
    return std::nullopt;
}

void MacAgentRuns::rehome(UUID chat, UUID to, const std::vector<UUID>& keeping) {
    auto it = runs.find(chat);
    if (it == runs.end()) return;
    it->second.group.rehome(to, keeping);
    // Marks the new home as used, so the run still owns it after a later rehome.
    it->second.used.insert(to);
}

std::vector<UUID> MacAgentRuns::behind(std::optional<UUID> shown) const {
    std::vector<UUID> list;
    auto add = [&](UUID t) {
        // Skips the shown tab and repeats, since a working tab usually appears in its group as
        // well.
        if (t != shown && !contains(list, t)) list.push_back(t);
    };
    for (const auto& [chat, r] : runs) {
        if (r.working) add(*r.working);
        for (auto t : r.group.tabs) add(t);
    }
    return list;
}

std::map<UUID, MacAgentRuns::HomeGroup> MacAgentRuns::groupsByHome() const {
    std::map<UUID, HomeGroup> map;
    for (const auto& [chat, r] : runs)
        if (r.group.isFormed()) map.try_emplace(*r.group.home, HomeGroup{chat, r.group});
    return map;
}

std::vector<MacAgentRuns::Row> MacAgentRuns::rows(const std::vector<UUID>& list) const {
    auto groups = groupsByHome();
    // Must happen before members are collected: a group whose home isn't listed would otherwise
    // hide its tabs. For home H with A and B, the list H, A, B, X gives the group and X, while A,
    // B, X gives three plain tabs.
    std::erase_if(groups, [&](const auto& entry) { return !contains(list, entry.first); });
    std::set<UUID> members;
    for (const auto& [home, entry] : groups) members.insert(entry.group.tabs.begin(), entry.group.tabs.end());
    std::vector<Row> rows;
    for (auto tab : list) {
        if (auto it = groups.find(tab); it != groups.end()) rows.push_back(Row::ofGroup(tab, it->second.chat));
        else if (!members.contains(tab)) rows.push_back(Row::ofTab(tab));
    }
    return rows;
}

std::optional<MobileAgentGlow::Run> MacAgentRuns::glowRun(
    std::optional<UUID> tab, const std::function<std::optional<MobileAgentRuns::NeedsYou>(UUID chat)>& needs) const {
    // A running agent takes precedence over the mark an earlier run left on the tab.
    if (auto chat = run(tab)) return MobileAgentGlow::Run::working(needs(*chat), false);
    if (tab && endedOn.contains(*tab)) return MobileAgentGlow::Run::ended();
    return std::nullopt;
}

namespace {
bool isLowercaseLetter(std::string_view character) {
    std::int32_t i = 0;
    UChar32 c = 0;
    // Reads a whole code point rather than a byte. Malformed text gives a negative value, which
    // counts as not lowercase.
    U8_NEXT(character.data(), i, std::int32_t(character.size()), c);
    return c >= 0 && u_islower(c);
}
}  // namespace

std::string MacAgentRuns::agentLine(std::string_view status) {
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(status);
    if (trimmed.empty()) return "Agent";
    auto characters = Text::graphemes(trimmed);
    // The second character decides: "Reading page" becomes "Agent · reading page", while "PDF
    // opened" and "A page" keep their capital. A single character is lowered.
    if (characters.size() > 1 && !isLowercaseLetter(characters[1])) return "Agent · " + trimmed;
    std::string line = "Agent · " + Text::lowercased(characters[0]);
    for (std::size_t i = 1; i < characters.size(); ++i) line += characters[i];
    return line;
}

}  // namespace morvane
