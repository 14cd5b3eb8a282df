/*
 * Chooses the text for the address field, preferring a browse request, then the page's address,
 * then the tab's.
 */
#include "MorvaneCore/PageAI/MobileAddressEdit.h"

#include "MorvaneCore/PageAI/MobileBrowseForMe.h"

namespace morvane::MobileAddressEdit {

std::string text(std::string_view tabAddress, const std::optional<std::string>& pageAddress) {
    // An empty request is still returned, leaving the field empty rather than showing the browse
    // address.
    if (auto request = MobileBrowseForMe::queryFromTabAddress(tabAddress)) return *request;
    if (!pageAddress || pageAddress->empty() || *pageAddress == "about:blank") return tabAddress == "about:blank" ? "" : std::string(tabAddress);
    return *pageAddress;
}

Target target(bool editing, bool tabIsIncognito, bool sheetIsIncognito) {
    return editing && tabIsIncognito == sheetIsIncognito ? Target::currentTab : Target::newTab;
}

}  // namespace morvane::MobileAddressEdit
