#pragma once
#include <chrono>
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

// How many discarded pages one window holds on to; the ones hidden longest ago are unloaded,
// a few a pass.
namespace morvane::RetainedPageBudget {

struct Page {
    UUID id;
    bool discarded = false;
    std::optional<std::chrono::system_clock::time_point> hiddenAt;
    bool visible = false;
    bool busy = false;
    bool operator==(const Page&) const = default;
};

inline constexpr int perWindow = 32;
inline constexpr int perPass = 8;

// Oldest first, at most `limit`, beyond the `budget` most recently hidden; a negative budget
// counts as 0. Of pages hidden at one moment the larger identifier counts as older.
std::vector<UUID> unloads(const std::vector<Page>& pages, int budget, int limit);

}  // namespace morvane::RetainedPageBudget
