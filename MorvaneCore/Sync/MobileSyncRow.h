#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Sync/MobileSyncStatus.h"

// What record sync shows the user: the notice while it is stopped, the sync row, and the texts
// of the first-run flow. The records travel through the user's own sync server, so no text
// names another platform's cloud, computer or phone; symbols are the platform symbol names the
// front ends map to their icons.
namespace morvane {

namespace MobileSyncNotice {

enum class Action { manage };

bool shows(const MobileSyncStatus& status, bool privateWindow);
std::string text(SyncStopReason reason);
std::optional<Action> action(SyncStopReason reason);  // manage when the server is full
std::string_view label(Action action);                // "Manage"

}  // namespace MobileSyncNotice

struct MobileSyncRow {
    enum class Kind { synced, stopped, syncing };
    Kind kind = Kind::syncing;
    Date syncedAt{};                    // for synced
    SyncStopReason reason{};            // for stopped

    static constexpr double refresh = 30;  // seconds between updates of a shown row

    static MobileSyncRow synced(Date at) { return {Kind::synced, at, {}}; }
    static MobileSyncRow stopped(SyncStopReason reason) { return {Kind::stopped, {}, reason}; }
    static MobileSyncRow syncing() { return {}; }

    // None while sync is off or the window is private.
    static std::optional<MobileSyncRow> row(const MobileSyncStatus& status, bool running, std::optional<Date> lastSynced,
                                            bool privateWindow, bool syncOn);
    std::string text(Date now) const;
    std::string_view glyph() const;
    std::optional<MobileSyncNotice::Action> action() const;
    bool operator==(const MobileSyncRow&) const = default;

    // "just now", "5 min ago", "3 hr ago", "1 day ago", "4 days ago".
    static std::string elapsed(double seconds);
};

namespace MobileSyncIntro {

enum class Page { intro, haveMac, noMac };

struct GuideStep {
    std::string label;
    std::string text;  // "{icon}" stands where the step's symbol is drawn
    std::optional<std::string> symbol;
    bool operator==(const GuideStep&) const = default;
};

extern const std::string title;
extern const std::string body;
extern const std::string haveMacButton;
extern const std::string noMacButton;
extern const std::string goBack;
extern const std::string haveMacTitle;
extern const std::string noMacTitle;
extern const std::string noMacBody;
extern const std::string cardTitle;
extern const std::string cardDetail;
extern const std::string connecting;
extern const std::string shareTitle;
extern const std::string shareBody;
extern const std::string shareSetUp;
extern const std::string shareNoThanks;
extern const std::string guideTitle;
extern const std::string guideButton;
const std::vector<GuideStep>& guideSteps();

// How to turn sync on from the computer; asks to sign in on this device too when it is not.
std::string haveMacBody(bool signedIn);
bool showsCard(bool hasSpaces, bool dismissed);
bool showsSharePrompt(bool hasSpaces, bool seen);

}  // namespace MobileSyncIntro

}  // namespace morvane
