#pragma once
#include <set>
#include <string_view>
#include <vector>

#include "MorvaneCore/Boosts/Boost.h"

// The boosts the program ships beside the user's: they can be switched off but not deleted,
// and only the user's own boosts and the ids of switched-off built-ins are stored.
namespace morvane::BuiltInBoosts {

inline constexpr std::string_view productName = "Qor";
inline constexpr std::string_view webStoreHost = "chromewebstore.google.com";
// Host and path of the page the store's prompts send people to for another browser.
inline constexpr std::string_view downloadPage = "google.com/chrome";

// The extension store, its switch-browser prompts hidden and its buttons naming this browser.
const Boost& webStore();
const std::vector<Boost>& all();

bool isBuiltIn(const UUID& id);
// The user's boosts (stored copies of built-ins dropped), then the built-ins, on unless in `off`.
std::vector<Boost> merged(const std::vector<Boost>& boosts, const std::set<UUID>& off);
std::vector<Boost> saved(const std::vector<Boost>& boosts);
std::vector<UUID> off(const std::vector<Boost>& boosts);
// Unchanged for a built-in id; otherwise every boost with that id goes.
std::vector<Boost> deleting(const UUID& id, const std::vector<Boost>& boosts);

}  // namespace morvane::BuiltInBoosts
