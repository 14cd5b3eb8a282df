#pragma once
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// How strictly the desktop edition blocks: the strict level adds the general page lists.
enum class AdBlockingLevel { standard, strict };

// One public block list the desktop settings offer, named by its address.
struct DesktopFilterList {
    enum class Category { ads, tracking, security, mixed, cookies, social, annoyances, compatibility, regional };

    std::string name;
    std::string detail;
    std::string address;
    Category category = Category::ads;

    const std::string& id() const { return address; }
    bool regional() const { return category == Category::regional; }

    struct Group {
        Category category;
        std::vector<DesktopFilterList> entries;
        std::size_t selectedCount = 0;
        bool operator==(const Group&) const = default;
    };

    static constexpr std::string_view easyListAddress = "https://easylist.to/easylist/easylist.txt";
    static constexpr std::string_view easyPrivacyAddress = "https://easylist.to/easylist/easyprivacy.txt";
    static constexpr std::string_view ublockFiltersAddress = "https://ublockorigin.github.io/uAssets/filters/filters.txt";
    static constexpr std::string_view ublockQuickFixesAddress = "https://ublockorigin.github.io/uAssets/filters/quick-fixes.txt";
    static constexpr std::string_view adguardBaseAddress = "https://filters.adtidy.org/extension/ublock/filters/2.txt";
    static constexpr std::string_view warningListAddress = "https://easylist-downloads.adblockplus.org/antiadblockfilters.txt";

    // Both on means the strict level.
    static constexpr std::array<std::string_view, 2> strictAddresses{easyListAddress, easyPrivacyAddress};
    // What the strict level adds to the page, in order.
    static constexpr std::array<std::string_view, 3> strictPageAddresses{ublockFiltersAddress, ublockQuickFixesAddress,
                                                                         adguardBaseAddress};

    // The 78 known lists, in catalogue order.
    static const std::vector<DesktopFilterList>& catalog();
    static bool inCatalog(std::string_view address);
    // All nine categories in order, regional lists sorted by region then title.
    static std::vector<Group> groups(const std::set<std::string, std::less<>>& selected);

    bool operator==(const DesktopFilterList&) const = default;
};

std::string_view rawValue(DesktopFilterList::Category category);
std::optional<DesktopFilterList::Category> desktopFilterListCategoryFromRaw(std::string_view raw);
std::string_view title(DesktopFilterList::Category category);

}  // namespace morvane
