#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// One page of the browsing history. The history table maps an address to the entry whose
// `url` it is. `profiles` none means the visiting profiles were never recorded (the page
// belongs to every profile); an empty list belongs to none.
struct HistoryEntry {
    std::string url;
    std::string title;
    Date lastVisit;
    std::int64_t visitCount = 0;
    std::optional<std::vector<std::string>> profiles;
    std::optional<std::int64_t> typedCount;

    HistoryEntry() = default;
    // A record whose profiles and typed count were never recorded.
    HistoryEntry(std::string url, std::string title, Date lastVisit, std::int64_t visitCount = 0)
        : url(std::move(url)), title(std::move(title)), lastVisit(lastVisit), visitCount(visitCount) {}

    // "default" for the default profile (none), else the identifier's upper-case text.
    static std::string profileKey(const std::optional<UUID>& profile);

    // Notes that the page was visited in `profile`; `profiles` is never none afterwards.
    // Counting the visit and stamping its time are the caller's.
    void visited(const std::optional<UUID>& profile);

    bool operator==(const HistoryEntry&) const = default;
};

// "profiles" and "typedCount" are written only when present; the four others are required.
void to_json(nlohmann::json& j, const HistoryEntry& entry);
void from_json(const nlohmann::json& j, HistoryEntry& entry);

}  // namespace morvane
