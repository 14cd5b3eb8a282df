/*
 * Decides how agent runs share slots, tabs and the user's attention. Callers pass in the running
 * chats, queue, tabs and cursors, and get back a choice or an ordering to carry out themselves;
 * nothing is changed here. Where several facts hold at once, the order of the checks sets which
 * one wins.
 */
#include "MorvaneCore/Agent/MobileAgentRuns.h"

#include <algorithm>

namespace morvane::MobileAgentRuns {

Send send(UUID chat, const std::set<UUID>& running, std::int64_t cap) {
    // Checked before the cap, so a message to a running chat goes behind its run even when slots
    // are free.
    if (running.contains(chat)) return Send::behindItsRun;
    if (std::int64_t(running.size()) < cap) return Send::startNow;
    return Send::waitForSlot;
}

std::vector<std::int64_t> toStart(const std::vector<UUID>& queue, const std::set<UUID>& running,
                                  const std::set<UUID>& paused, std::int64_t cap) {
    // A working copy that grows with each pick, which enforces both the cap and one start per
    // chat. With cap 4, A and B running and the queue A, C, C, D, E, the result is positions 1 and
    // 3: A and the second C are busy, and E finds four chats busy.
    std::set<UUID> busy = running;
    std::vector<std::int64_t> positions;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (std::int64_t(busy.size()) >= cap) continue;
        if (busy.contains(queue[i]) || paused.contains(queue[i])) continue;
        busy.insert(queue[i]);
        positions.push_back(std::int64_t(i));
    }
    return positions;
}

std::string waitingLine(std::int64_t running) {
    return std::to_string(running) + " tasks are running. This one starts when one of them finishes.";
}

std::optional<NeedsYou> needs(std::optional<MobilePageSecurity> unsafe, bool confirming, bool asking,
                              std::int64_t downloads) {
    // The first match wins, so an unsafe page hides a pending confirmation, question or download.
    if (unsafe) return NeedsYou::unsafePage(*unsafe);
    if (confirming) return NeedsYou::confirmation();
    if (asking) return NeedsYou::answer();
    if (downloads > 0) return NeedsYou::download();
    return std::nullopt;
}

std::string label(const NeedsYou& needs) {
    switch (needs.kind) {
    case NeedsYou::Kind::confirmation:
    case NeedsYou::Kind::download: return "Waiting for your OK";
    case NeedsYou::Kind::answer: return "Waiting for your answer";
    case NeedsYou::Kind::unsafePage:
        return needs.security == MobilePageSecurity::dangerous ? "Agent paused · page is dangerous"
                                                               : "Agent paused · page is not secure";
    }
    return {};
}

std::vector<UUID> visible(const std::vector<Run>& runs, std::optional<UUID> profile) {
    // Pointers into the caller's vector avoid copying each run's tab set while sorting.
    std::vector<const Run*> kept;
    for (const auto& run : runs)
        if (run.profile == profile) kept.push_back(&run);
    // Ids compare byte by byte, which is the order of their upper-case text.
    std::ranges::sort(kept, [](const Run* a, const Run* b) {
        if (a->startedAt != b->startedAt) return a->startedAt < b->startedAt;
        // The id breaks ties, so runs started at the same moment keep one order whatever order
        // they arrive in.
        return a->chat < b->chat;
    });
    std::vector<UUID> chats;
    chats.reserve(kept.size());
    for (const Run* run : kept) chats.push_back(run->chat);
    return chats;
}

const std::set<std::string, std::less<>>& readingTools() {
    static const std::set<std::string, std::less<>> tools{"snapshot", "find", "read_text", "screenshot"};
    return tools;
}

// The candidates are tried in order, and ownPage is asked only about a tab that exists and is
// usable.
std::optional<UUID> ownTab(const std::function<bool(UUID)>& usable, std::optional<UUID> current,
                           std::optional<UUID> home, std::optional<UUID> previous,
                           const std::function<bool(UUID)>& ownPage) {
    for (auto candidate : {current, home, previous})
        if (candidate && usable(*candidate) && !ownPage(*candidate)) return candidate;
    return std::nullopt;
}

std::optional<UUID> home(std::optional<UUID> sentFrom, bool ownedByAnotherRun) {
    if (ownedByAnotherRun) return std::nullopt;
    return sentFrom;
}

// A tool name missing from the reading set counts as acting, so an unknown tool claims the tab.
bool claims(std::string_view tool, bool ownTab) { return ownTab || !readingTools().contains(tool); }

std::optional<UUID> cursorOwner(std::optional<UUID> over, std::optional<UUID> selected, std::optional<UUID> displayed,
                                const std::vector<Cursor>& cursors) {
    // On the tab itself a running chat beats one that is not running, and the earlier cursor wins
    // among equals.
    if (!over) return std::nullopt;
    for (const auto& c : cursors)
        if (c.tab == over && c.running) return c.chat;
    for (const auto& c : cursors)
        if (c.tab == over) return c.chat;
    // The displayed chat can still show its cursor on the selected tab while it runs without a tab
    // of its own.
    if (over == selected && displayed)
        for (const auto& c : cursors)
            if (c.chat == *displayed && !c.tab && c.running) return displayed;
    return std::nullopt;
}

}  // namespace morvane::MobileAgentRuns
