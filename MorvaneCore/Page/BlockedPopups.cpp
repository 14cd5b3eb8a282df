/*
 * Keeps one page's blocked pop-ups and turns those the user opens into an ordered list of tabs.
 * update() replaces the list, waiting() filters it by the opened ids, and open() returns what
 * waits and marks it. The caller can then pass that result to openings(), which decides order and
 * placement without touching the state. The remaining functions word the button and the menu.
 */
#include "MorvaneCore/Page/BlockedPopups.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

std::vector<BlockedPopups::Popup> BlockedPopups::waiting() const {
    std::vector<Popup> out;
    // The views point into the strings of listed, which this const method leaves alone.
    std::set<std::string_view> seen;
    for (const Popup& p : listed) {
        // Opened entries are skipped before their address is noted, so a new blocked pop-up with
        // an address opened earlier is still offered.
        if (opened.contains(p.id)) continue;
        if (seen.insert(p.url).second) out.push_back(p);
    }
    return out;
}

void BlockedPopups::update(const std::vector<std::int64_t>& ids, const std::vector<std::string>& urls) {
    listed.clear();
    for (std::size_t i = 0; i < std::min(ids.size(), urls.size()); ++i) listed.push_back({ids[i], urls[i]});
    // Must follow the refill of listed, since it is the new list that decides which opened ids
    // survive.
    std::erase_if(opened, [&](std::int64_t id) { return std::ranges::none_of(listed, [&](const Popup& p) { return p.id == id; }); });
}

std::vector<BlockedPopups::Popup> BlockedPopups::open(std::optional<std::int64_t> id) {
    // Copied before marking, because waiting() would no longer return these afterwards. An id that
    // is already opened, or hidden behind an earlier pop-up of the same address, gives an empty
    // result.
    std::vector<Popup> kept = waiting();
    if (id) std::erase_if(kept, [&](const Popup& p) { return p.id != *id; });
    for (const Popup& p : kept) markOpened(p.url);
    return kept;
}

bool BlockedPopups::markOpened(std::string_view url) {
    bool marked = false;
    // Goes through the whole list so that duplicates of the address are marked too; the result is
    // true only if some id was newly added.
    for (const Popup& p : listed)
        if (p.url == url && opened.insert(p.id).second) marked = true;
    return marked;
}

std::vector<BlockedPopups::Opening> BlockedPopups::openings(const std::vector<Popup>& popups, bool backgroundTabsBelowCurrent, bool pageHasSlot,
                                                            bool newTabsAtTop, const std::function<std::optional<UUID>(const std::string&)>& routedSpace) {
    std::vector<bool> stays;
    for (const Popup& p : popups) stays.push_back(!routedSpace(p.url));
    // Counted over the full request before any tab is placed: one staying pop-up beside two routed
    // ones leaves this false.
    const bool after = backgroundTabsBelowCurrent && std::ranges::count(stays, true) > 1;
    std::vector<Opening> front, pushed;
    for (std::size_t i = 0; i < popups.size(); ++i) {
        Opening opening{popups[i], after, i == 0};
        // A staying pop-up on a page with a slot follows the request's own order setting; the
        // others follow newTabsAtTop.
        bool pushedDown = pageHasSlot && stays[i] ? !after : newTabsAtTop;
        (pushedDown ? pushed : front).push_back(std::move(opening));
    }
    // Pushed tabs go out backwards: A, B, C become C, B, A, so if each lands above the one before,
    // they read A, B, C. The shown flag stays with A even though it now comes last.
    front.insert(front.end(), pushed.rbegin(), pushed.rend());
    return front;
}

std::string BlockedPopups::buttonTitle(std::int64_t count) { return count == 1 ? "Pop-up Blocked" : "Pop-ups Blocked"; }

std::string BlockedPopups::heading(std::int64_t count) {
    return count == 1 ? "1 Pop-up Blocked on This Page" : std::to_string(count) + " Pop-ups Blocked on This Page";
}

std::string BlockedPopups::openAllTitle(std::int64_t count) { return "Open All " + std::to_string(count) + " Pop-ups"; }

std::optional<std::string> BlockedPopups::site(std::string_view url) {
    auto parsed = URL::parse(url);
    if (!parsed || !(parsed->hasScheme("http") || parsed->hasScheme("https"))) return std::nullopt;
    auto host = parsed->host();
    if (!host || host->empty()) return std::nullopt;
    if (host->starts_with("www.")) host->erase(0, 4);
    return host;
}

std::optional<std::string> BlockedPopups::allowTitle(std::string_view pageURL) {
    auto s = site(pageURL);
    if (!s) return std::nullopt;
    return "Always Allow Pop-ups from " + *s;
}

std::string BlockedPopups::menuTitle(std::string_view url, std::size_t limit) {
    std::string_view rest = url;
    if (auto at = rest.find("://"); at != std::string_view::npos) rest = rest.substr(at + 3);
    if (rest.starts_with("www.")) rest.remove_prefix(4);
    // Drops the slash only when it is the sole one: "a.test/" becomes "a.test", but "a.test/b/" is
    // kept.
    if (rest.ends_with('/') && rest.find('/') == rest.size() - 1) rest.remove_suffix(1);
    if (rest.empty()) return std::string(url);
    if (Text::graphemeCount(rest) <= limit) return std::string(rest);
    // The ellipsis takes one of the places: a limit of 10 keeps 9 characters, and 0 gives the
    // ellipsis alone.
    return Text::graphemePrefix(rest, limit == 0 ? 0 : limit - 1) + "\u2026";
}

}  // namespace morvane
