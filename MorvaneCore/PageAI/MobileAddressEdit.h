#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// What the phone's address field shows when editing begins, and where the typed address goes.
namespace MobileAddressEdit {

enum class Target { newTab, currentTab };

// A browse-for-me tab shows its request; a tab whose page has not loaded shows its stored address,
// a new empty tab nothing.
std::string text(std::string_view tabAddress, const std::optional<std::string>& pageAddress);
// Only an edit of a tab as private as the sheet stays in that tab.
Target target(bool editing, bool tabIsIncognito, bool sheetIsIncognito);

}  // namespace MobileAddressEdit

}  // namespace morvane
