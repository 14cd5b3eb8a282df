#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/AutoArchiveThreshold.h"

namespace morvane {

namespace ArchiveLimit {
inline constexpr std::int64_t kept = 10000;  // the most records the archive holds
// How many records an archive of `count` holds beyond the limit.
inline std::int64_t overflow(std::int64_t count) { return count > kept ? count - kept : 0; }
}  // namespace ArchiveLimit

namespace AutoArchive {
struct Tab {
    UUID id;
    Date lastActive;
    bool operator==(const Tab&) const = default;
};
// The ids, in order, of the tabs not selected and last used strictly before now minus the period.
std::vector<UUID> due(const std::vector<Tab>& tabs, const std::unordered_set<UUID>& selected, AutoArchiveChoice choice, Date now);
}  // namespace AutoArchive

// Counts tabs auto-archived while the user was away, for one notice when they are back.
class AutoArchiveNotice {
public:
    static constexpr double presenceWindow = 60;  // seconds

    explicit AutoArchiveNotice(std::int64_t pending = 0) : pending_(pending < 0 ? 0 : pending) {}
    std::int64_t pending() const { return pending_; }
    void archived(std::int64_t count) { pending_ += count < 0 ? 0 : count; }
    static bool userPresent(bool appActive, double idleSeconds) { return appActive && idleSeconds < presenceWindow; }
    // The notice to show now, once, while the user is present.
    std::optional<std::string> take(bool userPresent);
    static std::string text(std::int64_t count);  // "Auto archived 3 tabs"

    bool operator==(const AutoArchiveNotice&) const = default;

private:
    std::int64_t pending_;
};

}  // namespace morvane
