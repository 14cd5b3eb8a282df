/*
 * Turns finished entries and live downloads into the rows of two listings, and judges progress and
 * endings. Both listings take the same path: finishedRows reduces the entries to one per file,
 * keepExisting drops those whose file is gone, appendLive adds the downloads in progress, and a
 * sort by date follows. Nothing is kept between calls; the functions read the caller's vectors and
 * return new ones.
 */
#include "MorvaneCore/Downloads/DownloadList.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::DownloadList {

std::string Entry::name() const {
    // Trailing slashes go first, so "/a/b/" gives "b". The loop stops at one character, which lets
    // "/" come back as itself rather than as an empty name.
    std::string_view p = path;
    while (p.size() > 1 && p.ends_with('/')) p.remove_suffix(1);
    auto slash = p.rfind('/');
    return std::string(slash == std::string_view::npos || p.size() == 1 ? p : p.substr(slash + 1));
}

void to_json(nlohmann::json& j, const Entry& e) {
    j = Json::object();
    j["id"] = e.id;
    j["path"] = e.path;
    j["date"] = secondsSinceReferenceDate(e.date);
    jsonSetIfPresent(j, "profile", e.profile);
}

// Fields are filled one by one, so a throw at a later key leaves the earlier ones already changed
// in `e`.
void from_json(const nlohmann::json& j, Entry& e) {
    if (!j.is_object()) throw JsonDecodingError("a download entry must be an object");
    auto id = UUID::fromString(jsonRequire<std::string>(j, "id"));
    if (!id) throw JsonDecodingError("unreadable value for key \"id\"");
    e.id = *id;
    e.path = jsonRequire<std::string>(j, "path");
    e.date = dateFromReferenceSeconds(jsonRequire<double>(j, "date"));
    e.profile = jsonRequireIfPresent<std::string>(j, "profile");
    // The flag is not in the JSON, so it is reset in case `e` held another entry before.
    e.incognito = false;
}

// `moved` starts at `updated`, so a new download counts as having just moved and has the full
// `stuckAfter` seconds before it is stuck.
Live::Live(std::uint32_t id, std::string name, std::string path, Date started, std::int64_t received, std::int64_t total, int percent,
           Date updated)
    : id(id), name(std::move(name)), path(std::move(path)), started(started), received(received), total(total), percent(percent),
      updated(updated), moved(updated) {}

std::string Listed::id() const {
    if (auto e = finished()) return e->id.string();
    return "live-" + std::to_string(live()->id);
}

Date Listed::date() const { return finished() ? finished()->date : live()->started; }

std::string Listed::name() const { return finished() ? finished()->name() : live()->name; }

// Sums bytes rather than averaging shares: 50 of 100 and 0 of 300 give 50/400, or 0.125. Downloads
// without a size are left out, and if no running one has a size there is no value.
std::optional<double> progress(const std::vector<Live>& live) {
    bool anyRunning = false;
    std::int64_t totals = 0, received = 0;
    for (const auto& d : live) {
        if (!d.running()) continue;
        anyRunning = true;
        if (d.total <= 0) continue;
        // Totals are what servers announce: their sum stops at the largest count rather than wrap.
        constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
        if (__builtin_add_overflow(totals, d.total, &totals)) totals = most;
        // Each count is held to its own total, so 150 received of 100 adds 100 and can't make up
        // for another download's missing bytes.
        if (__builtin_add_overflow(received, std::clamp<std::int64_t>(d.received, 0, d.total), &received)) received = most;
    }
    if (!anyRunning || totals <= 0) return std::nullopt;
    return std::min(1.0, static_cast<double>(received) / static_cast<double>(totals));
}

bool holdsBin(const std::vector<Live>& live, Date now) {
    // At exactly `stuckAfter` seconds without new bytes a download no longer holds the bin, unless
    // it is paused.
    return std::ranges::any_of(live, [&](const Live& d) { return d.running() && (d.paused || secondsBetween(d.moved, now) < stuckAfter); });
}

// The order matters: a partial file beside it leaves the ending open, whatever else is there. With
// a total of 100, a file of 100 bytes is complete, while one of 60, or any size with no total,
// stays undecided.
std::optional<Ending> quietEnding(std::int64_t total, bool partialBesideIt, std::optional<std::int64_t> size, bool chromiumEngine) {
    if (partialBesideIt) return std::nullopt;
    if (!size) return chromiumEngine ? std::nullopt : std::optional(Ending::cancelled);
    if (total > 0 && *size >= total) return Ending::complete;
    return std::nullopt;
}

std::vector<Entry> newestPerPath(const std::vector<Entry>& entries) {
    // Keys and pointers refer into `entries`, which must stay unchanged while the map is in use.
    std::unordered_map<std::string_view, const Entry*> chosen;
    chosen.reserve(entries.size());
    for (const auto& e : entries) {
        auto [it, added] = chosen.try_emplace(e.path, &e);
        // "Not earlier" rather than "later" lets the last of equal dates win.
        if (!added && !(e.date < it->second->date)) it->second = &e;
    }
    std::vector<Entry> out;
    out.reserve(chosen.size());
    for (const auto& e : entries)
        if (chosen.at(e.path)->id == e.id) out.push_back(e);
    return out;
}

std::vector<Entry> saved(const std::vector<Entry>& entries) {
    std::vector<Entry> out;
    std::ranges::copy_if(entries, std::back_inserter(out), [](const Entry& e) { return !e.incognito; });
    return out;
}

namespace {

std::vector<Listed> finishedRows(const std::vector<Entry>& entries, bool incognito) {
    std::vector<Listed> rows;
    // The newest entry is chosen before the private filter, so a path whose newest entry is
    // private has no row in the ordinary listing.
    for (auto& e : newestPerPath(entries))
        if (e.incognito == incognito) rows.push_back(Listed{std::move(e)});
    return rows;
}

// Must run before live rows are added: finished() is null for those and is dereferenced here.
void keepExisting(std::vector<Listed>& rows, const FileExists& fileExists) {
    std::erase_if(rows, [&](const Listed& r) { return !fileExists(r.finished()->path); });
}

void appendLive(std::vector<Listed>& rows, const std::vector<Live>& live, bool incognito) {
    for (const auto& d : live)
        if (d.incognito == incognito) rows.push_back(Listed{d});
}

}  // namespace

std::vector<Listed> tray(const std::vector<Entry>& entries, const std::vector<Live>& live, const std::vector<Entry>& screenshots, std::size_t limit,
                         bool incognito, const FileExists& fileExists) {
    auto rows = finishedRows(entries, incognito);
    if (!incognito)
        for (const auto& shot : screenshots) rows.push_back(Listed{shot});
    keepExisting(rows, fileExists);
    appendLive(rows, live, incognito);
    // The sort is stable, so rows of equal date stay in the order finished, screenshots, live.
    std::ranges::stable_sort(rows, [](const Listed& a, const Listed& b) { return a.date() < b.date(); });
    // The oldest rows are at the front: five rows with a limit of 3 lose the first two.
    if (rows.size() > limit) rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(limit));
    return rows;
}

std::vector<Listed> library(const std::vector<Entry>& entries, const std::vector<Live>& live, std::string_view query, bool incognito,
                            const FileExists& fileExists) {
    // Query and names are both lowered, so case doesn't matter; a blank query keeps every row.
    const std::string needle = Text::trimmingWhitespace(Text::lowercased(query));
    auto rows = finishedRows(entries, incognito);
    keepExisting(rows, fileExists);
    appendLive(rows, live, incognito);
    std::ranges::stable_sort(rows, [](const Listed& a, const Listed& b) { return b.date() < a.date(); });
    if (!needle.empty())
        std::erase_if(rows, [&](const Listed& r) { return Text::lowercased(r.name()).find(needle) == std::string::npos; });
    return rows;
}

}  // namespace morvane::DownloadList
