/*
 * Decides when a stored history may be put back and turns records to and from JSON.
 * decodeTabHistories walks a whole tab list and passes each record to decodePageHistory, adding
 * size limits of its own. A single bad record costs only itself there, while decodePageHistory
 * reports the first key that failed.
 */
#include "MorvaneCore/Page/PageHistory.h"

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

bool PageHistory::restores(PageEngine into, std::string_view at) const {
    // An empty state never restores, even when engine and address match.
    return into == engine && !state.empty() && at == url && !isChromiumOwnPage(at);
}

bool PageHistory::isChromiumOwnPage(std::string_view url) {
    // Without a colon, find gives npos and substr keeps the whole text, so a bare "chrome" also
    // counts as the engine's own.
    const std::string scheme = Text::lowercased(url.substr(0, url.find(':')));
    return scheme == "chrome" || scheme == "chrome-untrusted" || scheme == "devtools";
}

std::set<UUID> PageHistory::kept(const std::set<UUID>& sidebarTabs, const std::vector<UUID>& archive) {
    std::set<UUID> out = sidebarTabs;
    // Only the first 25 archive entries are kept, so the archive's order decides which. An id also
    // in the sidebar is held once.
    for (std::size_t i = 0; i < std::min(archive.size(), reopenable); ++i) out.insert(archive[i]);
    return out;
}

Json encodePageHistory(const PageHistory& h) {
    Json j = {{"engine", rawValue(h.engine)}, {"url", h.url}, {"state", Base64::encoded(h.state)}, {"index", h.index}, {"savedAt", h.savedAt}};
    // Left out when unset; the decoder reads a missing key and a null alike.
    if (h.scrollY) j["scrollY"] = *h.scrollY;
    return j;
}

std::expected<PageHistory, std::string> decodePageHistory(const Json& j) {
    if (!j.is_object()) return std::unexpected("A page history is not a JSON object.");
    auto member = [&](std::string_view key) { return jsonMember(j, key); };
    auto fail = [](std::string_view key) { return std::unexpected("The page history’s “" + std::string(key) + "” is missing or of the wrong type."); };
    PageHistory h;
    // Each required value runs through such a chain: a missing key and a wrong type both end as an
    // empty optional and meet one check.
    auto engine = member("engine") ? jsonDecode<std::string>(*member("engine")) : std::nullopt;
    auto engineCase = engine ? enumFromRaw<PageEngine>(*engine) : std::nullopt;
    if (!engineCase) return fail("engine");
    h.engine = *engineCase;
    auto url = member("url") ? jsonDecode<std::string>(*member("url")) : std::nullopt;
    if (!url) return fail("url");
    h.url = std::move(*url);
    auto state = member("state") ? jsonDecode<std::string>(*member("state")) : std::nullopt;
    // Text that is not valid Base64 fails under "state", like a missing key.
    auto bytes = state ? Base64::decoded(*state) : std::nullopt;
    if (!bytes) return fail("state");
    h.state = std::move(*bytes);
    auto index = member("index") ? jsonDecode<std::int64_t>(*member("index")) : std::nullopt;
    if (!index) return fail("index");
    h.index = *index;
    // Optional, but a present value that is neither null nor a number fails the whole record.
    if (const Json* scroll = member("scrollY"); scroll && !scroll->is_null()) {
        auto y = jsonDecode<double>(*scroll);
        if (!y) return fail("scrollY");
        h.scrollY = *y;
    }
    auto savedAt = member("savedAt") ? jsonDecode<Date>(*member("savedAt")) : std::nullopt;
    if (!savedAt) return fail("savedAt");
    h.savedAt = *savedAt;
    return h;
}

std::map<UUID, PageHistory> decodeTabHistories(std::string_view tabList) {
    std::map<UUID, PageHistory> out;
    std::size_t total = 0;
    auto object = parseJson(tabList);
    if (!object || !object->is_object()) return out;
    // This order sets who goes without when the total runs out: archived records are read last.
    for (const char* listKey : {"favorites", "tabs", PageHistory::archivedKey.data()}) {
        const Json* list = jsonMember(*object, listKey);
        if (!list || !list->is_array()) continue;
        for (const Json& tab : *list) {
            if (!tab.is_object()) continue;
            const Json* id = jsonMember(tab, "id");
            const Json* record = jsonMember(tab, PageHistory::tabKey);
            if (!id || !id->is_string() || !record || !record->is_object()) continue;
            // Base64 text four characters for three bytes: one too long is not decoded at all.
            const Json* state = jsonMember(*record, "state");
            // A cheap estimate before decoding, with 3 bytes of slack for padding. A state of
            // exactly 1048576 bytes encodes to 1398104 characters, estimated at 1048578, and must
            // pass; the exact size is tested after decoding.
            if (state && state->is_string() && state->get_ref<const std::string&>().size() / 4 * 3 > PageHistory::maxStateBytes + 3) continue;
            auto uuid = UUID::fromString(id->get<std::string>());
            auto history = decodePageHistory(*record);
            if (!uuid || !history || history->state.size() > PageHistory::maxStateBytes) continue;
            // Ends the whole read instead of skipping one record, so a smaller one further on is
            // not taken either.
            if (total + history->state.size() > PageHistory::maxStatesBytes) return out;
            total += history->state.size();
            // emplace keeps the first record when an id comes twice.
            out.emplace(*uuid, std::move(*history));
        }
    }
    return out;
}

}  // namespace morvane
