#include "MorvaneCore/ContentBlocking/DesktopFilterList.h"

#include <algorithm>

namespace morvane {

const std::vector<DesktopFilterList>& DesktopFilterList::catalog() {
    static const std::vector<DesktopFilterList> lists{
        {"EasyList", std::string(easyListAddress)},
        {"EasyPrivacy", std::string(easyPrivacyAddress)},
        {"uBlock filters – Ads", std::string(ublockFiltersAddress)},
        {"uBlock filters – Quick fixes", std::string(ublockQuickFixesAddress)},
        {"AdGuard – Ads", std::string(adguardBaseAddress)},
    };
    return lists;
}

bool DesktopFilterList::inCatalog(std::string_view address) {
    const auto& lists = catalog();
    return std::any_of(lists.begin(), lists.end(), [&](const DesktopFilterList& l) { return l.address == address; });
}

}  // namespace morvane
