#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The site's More menu: rows titled by their raw values, in four groups.
namespace SiteMoreMenu {
enum class Row { clearCache, clearCookies, clearSiteData, manageBoosts, newBoost, manageExtensions, addExtension, allSiteSettings };
std::string_view title(Row row);
const std::vector<std::vector<Row>>& groups();
}  // namespace SiteMoreMenu

// The reload button's menu; clearing a site's data is for developer mode only.
namespace ReloadMenuRows {
const std::vector<std::vector<std::string>>& sections();
bool shows(std::string_view row, bool developerMode);
std::vector<std::vector<std::string>> shown(bool developerMode);
}  // namespace ReloadMenuRows

template <>
struct RawNames<SiteMoreMenu::Row> {
    static constexpr std::array<std::string_view, 8> names{
        "Clear Cache",           "Clear Cookies",     "Clear Site Data", "Manage Boosts\u2026", "New Boost\u2026",
        "Manage Extensions\u2026", "Add Extension\u2026", "All Site Settings"};
};

}  // namespace morvane
