#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// How strictly the desktop edition blocks: the strict level adds the general page lists.
enum class AdBlockingLevel { standard, strict };

// One public block list the desktop settings offer, named by its address.
struct DesktopFilterList {
    std::string name;
    std::string address;

    static constexpr std::string_view easyListAddress = "https://easylist.to/easylist/easylist.txt";
    static constexpr std::string_view easyPrivacyAddress = "https://easylist.to/easylist/easyprivacy.txt";
    static constexpr std::string_view ublockFiltersAddress = "https://ublockorigin.github.io/uAssets/filters/filters.txt";
    static constexpr std::string_view ublockQuickFixesAddress = "https://ublockorigin.github.io/uAssets/filters/quick-fixes.txt";
    static constexpr std::string_view adguardBaseAddress = "https://filters.adtidy.org/extension/ublock/filters/2.txt";

    // Both on means the strict level.
    static constexpr std::array<std::string_view, 2> strictAddresses{easyListAddress, easyPrivacyAddress};
    // What the strict level adds to the page, in order.
    static constexpr std::array<std::string_view, 3> strictPageAddresses{ublockFiltersAddress, ublockQuickFixesAddress,
                                                                         adguardBaseAddress};

    // The known lists, in catalogue order.
    static const std::vector<DesktopFilterList>& catalog();
    static bool inCatalog(std::string_view address);

    bool operator==(const DesktopFilterList&) const = default;
};

}  // namespace morvane
