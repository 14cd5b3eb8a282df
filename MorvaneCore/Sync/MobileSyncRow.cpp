/*
 * Turns the state of record sync into what the user reads. MobileSyncRow::row picks one of three
 * kinds from the status, the activity and the last sync time; text, glyph and action then go by
 * that kind, and text and action hand a stopped row to MobileSyncNotice. MobileSyncIntro holds the
 * first-run texts and the tests for when its card and prompt appear.
 */
#include "MorvaneCore/Sync/MobileSyncRow.h"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace morvane {

namespace {

// Where the records travel and where the desktop edition runs, in this platform's words.
const std::string server = "sync server";
// Strings at namespace scope are built in the order they stand here, so this one must come before
// title, which joins it in, and title before cardDetail.
const std::string desktop = "Morvane on your computer";
const std::string thisDevice = "this device";

}  // namespace

namespace MobileSyncNotice {

// Does not look at stopReason, which text and action need, so a caller must check that a reason is
// there before passing it on.
bool shows(const MobileSyncStatus& status, bool privateWindow) {
    return status.kind == MobileSyncStatus::Kind::stopped && !privateWindow;
}

std::string text(SyncStopReason reason) {
    switch (reason) {
    case SyncStopReason::noAccount: return "Not signed in to the " + server + ", sync paused";
    case SyncStopReason::restricted: return "Sync not allowed for this account, sync paused";
    case SyncStopReason::storageFull: return "Sync server full, sync paused";
    case SyncStopReason::offline: return "Offline, sync paused";
    case SyncStopReason::unavailable: return "Sync server unavailable, sync paused";
    }
    return "Sync paused";
}

std::optional<Action> action(SyncStopReason reason) {
    if (reason == SyncStopReason::storageFull) return Action::manage;
    return std::nullopt;
}

std::string_view label(Action) { return "Manage"; }

}  // namespace MobileSyncNotice

std::optional<MobileSyncRow> MobileSyncRow::row(const MobileSyncStatus& status, bool running, std::optional<Date> lastSynced,
                                                bool privateWindow, bool syncOn) {
    if (!syncOn || privateWindow) return std::nullopt;
    // A stop outranks a running sync and an earlier sync time. A stopped status that carries no
    // reason cannot fill a stopped row and falls through to the lines below.
    if (status.kind == MobileSyncStatus::Kind::stopped && status.stopReason) return stopped(*status.stopReason);
    // With no sync time there is nothing to count from, so the row reads as syncing even when
    // nothing runs.
    if (running || !lastSynced) return syncing();
    return synced(*lastSynced);
}

std::string MobileSyncRow::elapsed(double seconds) {
    if (!(seconds >= 60)) return "just now";  // the future and a time that is no number too
    // Whole minutes, rounded down: 7500 seconds give 125 minutes and so "2 hr ago". The cap keeps
    // a huge or infinite value within the integer's range, outside which the cast is undefined.
    const auto minutes = static_cast<std::int64_t>(std::min(seconds / 60, 1e15));
    if (minutes <= 59) return std::to_string(minutes) + " min ago";
    if (minutes <= 1439) return std::to_string(minutes / 60) + " hr ago";
    // 1440 to 2879 minutes get their own line for the singular; 2880 gives "2 days ago".
    if (minutes <= 2879) return "1 day ago";
    return std::to_string(minutes / 1440) + " days ago";
}

std::string MobileSyncRow::text(Date now) const {
    switch (kind) {
    case Kind::synced: return "Synced " + elapsed(std::chrono::duration<double>(now - syncedAt).count());
    case Kind::stopped: return MobileSyncNotice::text(reason);
    case Kind::syncing: return "Syncing\u2026";
    }
    return "";
}

std::string_view MobileSyncRow::glyph() const {
    switch (kind) {
    case Kind::synced: return "checkmark.icloud";
    case Kind::stopped: return "icloud.slash.fill";
    case Kind::syncing: return "arrow.triangle.2.circlepath.icloud";
    }
    return "";
}

std::optional<MobileSyncNotice::Action> MobileSyncRow::action() const {
    if (kind != Kind::stopped) return std::nullopt;
    return MobileSyncNotice::action(reason);
}

namespace MobileSyncIntro {

const std::string title = "Sync with " + desktop;
const std::string body = "Search and browse your Morvane Spaces on the go.";
const std::string haveMacButton = "I have Morvane on my computer";
const std::string noMacButton = "I don\u2019t have Morvane yet";
const std::string goBack = "Go back";
const std::string haveMacTitle = "Turn on Sync on your computer";
const std::string noMacTitle = "Get Morvane on your computer first";
const std::string noMacBody = "Visit morvane.app to download Morvane for your computer.";
const std::string cardTitle = "Every tab, anywhere.";
const std::string cardDetail = title;
const std::string connecting = "Connecting";
const std::string shareTitle = "Save links to Morvane from other apps!";
const std::string shareBody = "Set up Morvane\u2019s share extension to add links from other apps to your tabs.";
const std::string shareSetUp = "Set up";
const std::string shareNoThanks = "No, thanks";
const std::string guideTitle = "Save to Morvane from any app";
const std::string guideButton = "Show share menu";

const std::vector<GuideStep>& guideSteps() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The second step has no {icon} in its text and so no symbol.
    static const std::vector<GuideStep> steps{
        {"Step 1:", "Open a {icon} share menu", "square.and.arrow.up"},
        {"Step 2:", "Scroll past the apps and\ntap \u201CMore\u201D", std::nullopt},
        {"Step 3:", "Tap Edit, find \u201CMorvane\u201D, tap {icon}", "plus.circle.fill"},
    };
    return steps;
}

std::string haveMacBody(bool signedIn) {
    std::string text = "In " + desktop + ", open Settings and, on its first tab (the one with your name), turn on Sync with your " +
                       server + ". Your Spaces come over through your " + server + ".";
    if (!signedIn) text += " Sign in to the " + server + " on " + thisDevice + " too.";
    return text;
}

// The card needs there to be no Spaces and the prompt needs some, so for the same hasSpaces the
// two never show together.
bool showsCard(bool hasSpaces, bool dismissed) { return !hasSpaces && !dismissed; }
bool showsSharePrompt(bool hasSpaces, bool seen) { return hasSpaces && !seen; }

}  // namespace MobileSyncIntro

}  // namespace morvane
