/*
 * Swaps a plain http address for https and steps back to http when that fails. navigate() sets
 * pending to the original address, which stands until committed(), failed() or a navigation to
 * another site clears it. Sites that turn out to need http go into httpOnly, and navigate() leaves
 * their addresses unchanged from then on.
 */
#include "MorvaneCore/Page/MobileHTTPSFirst.h"

#include <array>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

bool isDigitsOnly(std::string_view label) {
    return label.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool MobileHTTPSFirst::isEligible(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !url->hasScheme("http")) return false;
    auto rawHost = url->encodedHost();
    if (!rawHost || rawHost->empty()) return false;
    if (auto port = url->port(); port && *port != 80) return false;
    std::string host = Text::lowercased(*rawHost);
    // Brackets and outer dots are trimmed so that "[::1]" and "a.test." are judged by the bare
    // name.
    auto first = host.find_first_not_of("[].");
    if (first == std::string::npos) return false;
    host = host.substr(first, host.find_last_not_of("[].") - first + 1);
    // Leaves out single-label names such as "printer" and IPv6 addresses.
    if (host.find('.') == std::string::npos || host.find(':') != std::string::npos) return false;
    bool named = false;
    for (size_t start = 0; start <= host.size();) {
        size_t dot = std::min(host.find('.', start), host.size());
        auto label = std::string_view(host).substr(start, dot - start);
        if (!label.empty() && !isDigitsOnly(label)) named = true;
        start = dot + 1;
    }
    if (!named) return false;
    for (std::string_view local : std::array<std::string_view, 8>{"localhost", "local", "internal", "home.arpa", "test", "lan",
                                                                  "intranet", "corp"})
        if (host == local || (host.ends_with(local) && host.size() > local.size() && host[host.size() - local.size() - 1] == '.'))
            return false;
    return true;
}

std::string MobileHTTPSFirst::site(std::string_view address) {
    auto url = URL::parse(address);
    auto host = url ? url->host() : std::nullopt;
    if (!host || host->empty()) return {};
    return siteKey(*host);
}

std::optional<std::string> MobileHTTPSFirst::navigate(std::string_view address) {
    std::string target = site(address);
    // A try for another site is over once the user moves on. An https address of the same site
    // keeps it, so the upgraded load itself passes through here without ending the try.
    if (pending && site(*pending) != target) pending.reset();
    auto url = URL::parse(address);
    if (!url || !url->hasScheme("http") || target.empty()) return std::nullopt;
    if (pending) {
        // An upgraded load of this site came back to http: the site only works over http.
        httpOnly.insert(target);
        pending.reset();
        return std::nullopt;
    }
    if (!isEligible(address) || httpOnly.contains(target)) return std::nullopt;
    std::string text(address);
    std::string upgraded = "https" + text.substr(url->scheme()->size());
    if (url->port() == 80) {
        auto authority = upgraded.find("//") + 2;
        auto end = upgraded.find_first_of("/?#", authority);
        if (end == std::string::npos) end = upgraded.size();
        if (upgraded.compare(end - 3, 3, ":80") == 0) upgraded.erase(end - 3, 3);
    }
    if (!URL::parse(upgraded)) return std::nullopt;
    pending = text;
    return upgraded;
}

std::optional<std::string> MobileHTTPSFirst::failed(std::optional<std::string_view> address, Failure failure) {
    if (!pending) return std::nullopt;
    auto url = address ? URL::parse(*address) : std::nullopt;
    // Compares sites rather than whole addresses, so a failure after a redirect within the site
    // still counts.
    if (!url || !url->hasScheme("https") || site(*address) != site(*pending)) return std::nullopt;
    std::string fallback = *pending;
    pending.reset();
    if (failure == Failure::other) return std::nullopt;
    // Needed before the fallback loads: otherwise navigate() would upgrade the same address again.
    httpOnly.insert(site(fallback));
    return fallback;
}

}  // namespace morvane
