/*
 * Decides whether a page's address may be copied as a link and shortens it for the confirmation.
 */
#include "MorvaneCore/Page/MobileCopyLink.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include "MorvaneCore/Foundation/URL.h"

namespace morvane::MobileCopyLink {

std::optional<std::string> copyable(const std::optional<std::string>& address) {
    if (!address || address->empty() || address->starts_with("morvane://")) return std::nullopt;
    auto url = URL::parse(*address);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https") || url->hasScheme("file"))) return std::nullopt;
    // The parsed form serves only for the check; the caller gets its own text back.
    return address;
}

std::string shown(std::string_view address) {
    std::string_view rest = address;
    // The prefixes are matched in lower case only; anything else, such as a file address, is shown
    // whole.
    if (rest.starts_with("https://")) rest.remove_prefix(8);
    else if (rest.starts_with("http://")) rest.remove_prefix(7);
    else return std::string(address);
    return std::string(withoutLeadingWWW(rest));
}

}  // namespace morvane::MobileCopyLink
