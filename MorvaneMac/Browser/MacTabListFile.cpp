#include "MorvaneMac/Browser/MacTabListFile.h"

#include <algorithm>
#include <set>

#include "MorvaneCore/Tabs/StoredTabText.h"

namespace morvane::MacTabListFile {

namespace {

// The records a pass writes: every one the states' bound lets in, or only those chosen.
struct Pass {
    const std::set<UUID>* only = nullptr;
    std::vector<std::pair<UUID, std::size_t>> written;  // in the order written, with the least a record costs
};

std::string encode(const MacTabs& tabs, const std::map<UUID, PageHistory>& histories,
                   const std::vector<std::pair<UUID, std::string>>& archived, Pass& pass) {
    pass.written.clear();
    std::size_t total = 0;
    // Only a list that leads to the tab's address as stored can be given back to it. What the
    // reader would leave out is not written.
    auto record = [&](UUID id, const std::string& url) -> std::optional<Json> {
        auto kept = histories.find(id);
        if (kept == histories.end() || (pass.only && !pass.only->contains(id))) return std::nullopt;
        const PageHistory& history = kept->second;
        if (history.url != url || StoredTabText::address(url) != url) return std::nullopt;
        if (total + history.state.size() > PageHistory::maxStatesBytes) return std::nullopt;
        total += history.state.size();
        // The state is written as Base64 text: leaving the record out frees at least that much.
        pass.written.emplace_back(id, (history.state.size() + 2) / 3 * 4);
        return encodePageHistory(history);
    };
    return tabs.encoded(
        [&](const MacTab& tab, Json& object) {
            if (auto json = record(tab.id, tab.url)) object[std::string(PageHistory::tabKey)] = std::move(*json);
        },
        [&](Json& object) {
            Json list = Json::array();
            for (const auto& [id, url] : archived)
                if (auto json = record(id, url)) list.push_back({{"id", id.string()}, {std::string(PageHistory::tabKey), std::move(*json)}});
            if (!list.empty()) object[std::string(PageHistory::archivedKey)] = std::move(list);
        });
}

// The tabs with their addresses, home addresses and titles cut to the bounds.
MacTabs shortened(const MacTabs& tabs, std::size_t addressBytes, std::size_t titleBytes) {
    const auto cut = [&](std::vector<MacTab> list) {
        for (auto& tab : list) {
            tab.url = StoredTabText::address(tab.url, addressBytes);
            tab.title = StoredTabText::title(tab.title, titleBytes);
            if (tab.home) tab.home = StoredTabText::address(*tab.home, addressBytes);
        }
        return list;
    };
    return MacTabs(cut(tabs.favorites()), cut(tabs.tabs()), tabs.selected());
}

}  // namespace

std::optional<Encoded> encoded(const MacTabs& tabs, const std::map<UUID, PageHistory>& histories,
                               const std::vector<std::pair<UUID, std::string>>& archived, const Bounds& bounds) {
    Encoded out;
    Pass pass;
    out.bytes = encode(tabs, histories, archived, pass);
    ++out.passes;
    if (out.bytes.size() <= bounds.maxBytes) return out;

    // Records are chosen once: a record left out frees its share for none of those the states'
    // bound kept out, so the second pass writes only what the first one did, less what goes.
    const std::size_t excess = out.bytes.size() - bounds.maxBytes;
    std::vector<std::pair<UUID, std::size_t>> order;
    const auto isArchived = [&](UUID id) { return tabs.find(id) == nullptr; };
    for (auto it = pass.written.rbegin(); it != pass.written.rend(); ++it)
        if (isArchived(it->first)) order.push_back(*it);
    for (auto it = pass.written.rbegin(); it != pass.written.rend(); ++it)
        if (!isArchived(it->first)) order.push_back(*it);
    std::set<UUID> kept;
    for (const auto& [id, size] : pass.written) kept.insert(id);
    std::size_t freed = 0;
    for (const auto& [id, size] : order) {
        if (freed >= excess) break;
        kept.erase(id);
        freed += size;
    }
    const std::set<UUID> none;
    if (freed >= excess) {
        pass.only = &kept;
        out.bytes = encode(tabs, histories, archived, pass);
        ++out.passes;
        if (out.bytes.size() <= bounds.maxBytes) return out;
    }
    // The tab records alone do not fit: no lists, and the text cut short; then no titles, and
    // addresses that keep little more than each tab's site.
    pass.only = &none;
    for (const auto& [addressBytes, titleBytes] : {std::pair{bounds.shortAddressBytes, bounds.shortTitleBytes},
                                                   std::pair{std::min<std::size_t>(bounds.shortAddressBytes, 256), std::size_t{0}}}) {
        out.bytes = encode(shortened(tabs, addressBytes, titleBytes), histories, archived, pass);
        ++out.passes;
        if (out.bytes.size() <= bounds.maxBytes) return out;
    }
    return std::nullopt;
}

}  // namespace morvane::MacTabListFile
