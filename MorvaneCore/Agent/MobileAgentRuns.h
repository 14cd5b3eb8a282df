#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Page/MobilePageSecurity.h"

namespace morvane {

// The rules every front end applies to agent runs: how a sent message goes out, which queued
// messages start, what a run waits for, which tab an agent acts in and whose cursor a tab shows.
// Pure functions over the facts the caller passes in.
namespace MobileAgentRuns {

// How many chats may run at the same time.
inline constexpr std::int64_t cap = 4;

enum class Send { startNow, behindItsRun, waitForSlot };

// What a run waits for from the user.
struct NeedsYou {
    enum class Kind { unsafePage, confirmation, answer, download };
    Kind kind = Kind::confirmation;
    MobilePageSecurity security = MobilePageSecurity::none;  // unsafePage only

    static NeedsYou unsafePage(MobilePageSecurity security) { return {Kind::unsafePage, security}; }
    static NeedsYou confirmation() { return {Kind::confirmation}; }
    static NeedsYou answer() { return {Kind::answer}; }
    static NeedsYou download() { return {Kind::download}; }

    // Only an unsafe page's security class is part of the value.
    friend bool operator==(const NeedsYou& a, const NeedsYou& b) {
        return a.kind == b.kind && (a.kind != Kind::unsafePage || a.security == b.security);
    }
};

// A run as the registry records it; visible(...) orders them.
struct Run {
    UUID chat;
    std::optional<UUID> profile;
    Date startedAt;
    std::set<UUID> tabs;
    std::optional<UUID> agentTab;

    Run(UUID chat, std::optional<UUID> profile, Date startedAt) : chat(chat), profile(profile), startedAt(startedAt) {}
    bool operator==(const Run&) const = default;
};

Send send(UUID chat, const std::set<UUID>& running, std::int64_t cap);
// Positions in `queue` (one chat id per queued message) of the messages that may start now:
// at most one per chat, none of a paused chat, and no more than the free slots.
std::vector<std::int64_t> toStart(const std::vector<UUID>& queue, const std::set<UUID>& running,
                                  const std::set<UUID>& paused, std::int64_t cap);
std::string waitingLine(std::int64_t running);
std::optional<NeedsYou> needs(std::optional<MobilePageSecurity> unsafe, bool confirming, bool asking,
                              std::int64_t downloads);
std::string label(const NeedsYou& needs);
// The chats of the runs in `profile` (no profile matches only runs without one), earliest first.
std::vector<UUID> visible(const std::vector<Run>& runs, std::optional<UUID> profile);

// One chat's agent cursor, for choosing whose cursor a tab shows.
struct Cursor {
    UUID chat;
    std::optional<UUID> tab;
    bool running = false;
    bool operator==(const Cursor&) const = default;
};

// Tools that only read a page, and so never take another run's or the user's tab over.
const std::set<std::string, std::less<>>& readingTools();

// The first of current, home and previous that is usable and not an own page.
std::optional<UUID> ownTab(const std::function<bool(UUID)>& usable, std::optional<UUID> current,
                           std::optional<UUID> home, std::optional<UUID> previous,
                           const std::function<bool(UUID)>& ownPage = [](UUID) { return false; });
std::optional<UUID> home(std::optional<UUID> sentFrom, bool ownedByAnotherRun);
bool claims(std::string_view tool, bool ownTab);
std::optional<UUID> cursorOwner(std::optional<UUID> over, std::optional<UUID> selected, std::optional<UUID> displayed,
                                const std::vector<Cursor>& cursors);

}  // namespace MobileAgentRuns

}  // namespace morvane
