/*
 * Picks the tabs whose idle time has passed the chosen period, and words the notice about tabs
 * already archived. due() only returns ids and changes nothing, while the notice object keeps a
 * running count that take() empties.
 */
#include "MorvaneCore/Sidebar/AutoArchive.h"

#include <chrono>

namespace morvane {

std::vector<UUID> AutoArchive::due(const std::vector<Tab>& tabs, const std::unordered_set<UUID>& selected, AutoArchiveChoice choice,
                                   Date now) {
    std::vector<UUID> out;
    // No choice means never, so nothing is due.
    if (!choice) return out;
    const Date cutOff = now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds(*choice)));
    for (const auto& tab : tabs)
        if (!selected.contains(tab.id) && tab.lastActive < cutOff) out.push_back(tab.id);
    return out;
}

std::optional<std::string> AutoArchiveNotice::take(bool userPresent) {
    // While the user is away the count is kept, so later archiving adds to the same notice.
    if (!userPresent || pending_ <= 0) return std::nullopt;
    std::string notice = text(pending_);
    pending_ = 0;
    return notice;
}

std::string AutoArchiveNotice::text(std::int64_t count) {
    return count == 1 ? "Auto archived 1 tab" : "Auto archived " + std::to_string(count) + " tabs";
}

}  // namespace morvane
