#include "MorvaneCore/Downloads/AutomaticDownloads.h"

#include <algorithm>

#include "MorvaneCore/Foundation/SiteHost.h"

namespace morvane::AutomaticDownloads {

namespace {
std::string inQuotes(std::string_view name) { return "\u201C" + std::string(name) + "\u201D"; }
}  // namespace

Decision decide(bool askedByUser, bool siteAllowed, std::size_t alreadyHeld) {
    if (askedByUser || siteAllowed) return Decision::start;
    return alreadyHeld < heldLimit ? Decision::hold : Decision::stop;
}

void Asks::record(std::string address) {
    if (address.empty()) return;
    asked_.push_back(std::move(address));
    while (asked_.size() > memory) asked_.pop_front();
}

bool Asks::claim(std::string_view address) {
    auto it = std::find(asked_.begin(), asked_.end(), address);
    if (it == asked_.end()) return false;
    asked_.erase(it);
    return true;
}

bool AllowedSites::allows(std::string_view host) const {
    const std::string key = siteKey(host);
    return !key.empty() && sites_.contains(key);
}

void AllowedSites::allow(std::string_view host) {
    if (std::string key = siteKey(host); !key.empty()) sites_.insert(std::move(key));
}

std::string heldMessage(std::string_view host, const std::vector<std::string>& names) {
    const std::string site = host.empty() ? std::string("This page") : std::string(withoutLeadingWWW(host));
    if (names.size() <= 1) return site + " wants to download " + (names.empty() ? std::string("a file") : inQuotes(names[0])) + " on its own.";
    std::string text = site + " wants to download " + std::to_string(names.size()) + " files on its own: " + inQuotes(names[0]);
    if (names.size() == 2) return text + " and " + inQuotes(names[1]) + ".";
    return text + ", " + inQuotes(names[1]) + " and " + std::to_string(names.size() - 2) + " more.";
}

}  // namespace morvane::AutomaticDownloads
