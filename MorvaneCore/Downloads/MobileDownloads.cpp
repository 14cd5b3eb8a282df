/*
 * Keeps the phone's list of downloads, words its rows, and reads and writes it as JSON. Filtering
 * and grouping copy items in their stored order, so the order that add sets up carries through to
 * the screen. Row texts are put together by joined from host and fileByteCount.
 * MobileDownloadProgress covers a single transfer and derives its fraction, text and time left
 * from the received and expected bytes and the start date, while ring sums several transfers.
 */
#include "MorvaneCore/Downloads/MobileDownloads.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Downloads/FileByteCount.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

constexpr std::string_view dot = " \u00B7 ";

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        // Empty parts are skipped before the separator is added, so a download without a host
        // reads "2.1 MB" with no stray dot.
        if (part.empty()) continue;
        if (!out.empty()) out += dot;
        out += part;
    }
    return out;
}

}  // namespace

void MobileDownloads::remove(const std::set<UUID>& ids) {
    std::erase_if(items, [&](const Item& item) { return ids.contains(item.id); });
}

void MobileDownloads::clear(const std::optional<UUID>& profile) {
    std::erase_if(items, [&](const Item& item) { return item.profileID == profile; });
}

// The result is a separate copy, so changes to it do not reach this list.
MobileDownloads MobileDownloads::forProfile(const std::optional<UUID>& profile) const {
    MobileDownloads out;
    std::ranges::copy_if(items, std::back_inserter(out.items), [&](const Item& item) { return item.profileID == profile; });
    return out;
}

std::vector<MobileDownloads::Item> MobileDownloads::shown(std::string_view matching) const {
    const std::string needle = Text::trimmingWhitespace(matching);
    if (needle.empty()) return items;
    std::vector<Item> out;
    std::ranges::copy_if(items, std::back_inserter(out), [&](const Item& item) {
        return Text::caseInsensitiveContains(item.name, needle) || Text::caseInsensitiveContains(item.source, needle);
    });
    return out;
}

std::vector<MobileDownloads::Group> MobileDownloads::grouped(Date now, const Calendar& calendar) const {
    std::vector<Group> groups{{"Today", {}}, {"Earlier this week", {}}, {"Older", {}}};
    for (const auto& item : items) {
        // The calendar day is tested first, so an item from late yesterday is not "Today" even if
        // it is an hour old. 604,800 seconds is seven days, and a date on a later day has a
        // negative age and falls in the middle group.
        const std::size_t group = calendar.isSameDay(item.date, now) ? 0 : secondsBetween(item.date, now) < 604'800 ? 1 : 2;
        groups[group].items.push_back(item);
    }
    // Empty groups go only after filling, since the loop relies on the fixed positions 0 to 2.
    std::erase_if(groups, [](const Group& g) { return g.items.empty(); });
    return groups;
}

std::string MobileDownloads::safeName(std::string_view suggested) {
    std::string name(suggested);
    // Separators are replaced before the leading dots go: "../a" becomes ".._a" and then "_a".
    for (char& c : name)
        if (c == '/' || c == ':') c = '_';
    name = Text::trimmingWhitespaceAndNewlines(name);
    // For a name of dots alone find_first_not_of gives npos, which min cuts to the full length, so
    // everything is erased and "Download" is used.
    name.erase(0, std::min(name.size(), name.find_first_not_of('.')));
    return name.empty() ? "Download" : name;
}

std::string MobileDownloads::freeName(std::string_view suggested, const std::set<std::string, std::less<>>& taken) {
    const std::string name = safeName(suggested);
    if (!taken.contains(name)) return name;
    const auto period = name.rfind('.');
    // A trailing period is no extension, so "a." continues as "a. 2". Only the last period counts:
    // "b.tar.gz" becomes "b.tar 2.gz".
    const bool hasExtension = period != std::string::npos && period > 0 && period + 1 < name.size();
    const std::string stem = hasExtension ? name.substr(0, period) : name;
    const std::string extension = hasExtension ? name.substr(period) : "";
    // Counting starts at 2 because the plain name is the first. The set is finite, so a free
    // number turns up.
    for (int n = 2;; ++n) {
        std::string candidate = stem + " " + std::to_string(n) + extension;
        if (!taken.contains(candidate)) return candidate;
    }
}

std::string MobileDownloads::host(std::string_view source) {
    auto url = URL::parse(source);
    std::string h = url ? url->host().value_or("") : "";
    if (h.starts_with("www.")) h.erase(0, 4);
    return h;
}

std::string MobileDownloads::detail(const Item& item) { return joined({host(item.source), fileByteCount(item.bytes)}); }

std::string MobileDownloads::padDetail(const Item& item) {
    if (item.failed) return "Failed \u00B7 the connection dropped";
    // An item not saved by the agent passes an empty part, which joined drops.
    return joined({fileByteCount(item.bytes), host(item.source), item.byAgent ? "saved by Morvane" : ""});
}

MobileDownloads::Opening MobileDownloads::opening(std::string_view name) {
    const auto period = name.rfind('.');
    // A name that is nothing but ".pkpass" has its period at 0 and counts as having no extension.
    if (period == std::string_view::npos || period == 0) return Opening::preview;
    return Text::lowercased(name.substr(period + 1)) == "pkpass" ? Opening::walletPass : Opening::preview;
}

void to_json(nlohmann::json& j, const MobileDownloads::Item& item) {
    j = Json::object();
    j["id"] = item.id;
    j["name"] = item.name;
    j["source"] = item.source;
    // Stored as seconds since the reference date, which from_json turns back. Both sides must
    // change together or saved dates would shift.
    j["date"] = secondsSinceReferenceDate(item.date);
    j["bytes"] = item.bytes;
    // False flags are not written, and from_json supplies false as their default.
    if (item.failed) j["failed"] = true;
    if (item.byAgent) j["byAgent"] = true;
    if (item.profileID) j["profileID"] = *item.profileID;
}

void from_json(const nlohmann::json& j, MobileDownloads::Item& item) {
    if (!j.is_object()) throw JsonDecodingError("a download must be an object");
    item.id = jsonRequire<UUID>(j, "id");
    item.name = jsonRequire<std::string>(j, "name");
    item.source = jsonRequire<std::string>(j, "source");
    item.date = dateFromReferenceSeconds(jsonRequire<double>(j, "date"));
    item.bytes = jsonRequire<std::int64_t>(j, "bytes");
    item.failed = jsonRequireOr(j, "failed", false);
    item.byAgent = jsonRequireOr(j, "byAgent", false);
    item.profileID = jsonRequireIfPresent<UUID>(j, "profileID");
}

void to_json(nlohmann::json& j, const MobileDownloads& downloads) { j = Json{{"items", downloads.items}}; }

void from_json(const nlohmann::json& j, MobileDownloads& downloads) {
    if (!j.is_object()) throw JsonDecodingError("the download list must be an object");
    downloads.items = jsonRequireOr(j, "items", std::vector<MobileDownloads::Item>{});
}

std::optional<double> MobileDownloadProgress::fraction() const {
    // An unknown or zero size has no fraction, and the check keeps zero out of the division.
    if (!expected || *expected <= 0) return std::nullopt;
    return std::min(1.0, static_cast<double>(received) / static_cast<double>(*expected));
}

std::string MobileDownloadProgress::of(std::int64_t received, std::int64_t expected) {
    return fileByteCount(received, false) + " of " + fileByteCount(expected);
}

std::string MobileDownloadProgress::timeLeft(double seconds) {
    const double s = std::round(seconds);
    // The negation catches NaN and also negative times, which arise when more arrived than was
    // expected.
    if (!(s > 1)) return "1 second left";
    if (s < 60) return std::to_string(static_cast<std::int64_t>(s)) + " seconds left";
    // Rounds to the nearest minute: 80 seconds gives 1 and 100 seconds gives 2. 59.6 was already
    // rounded to 60 above, so it reads "1 minute left".
    const auto m = static_cast<std::int64_t>(std::round(s / 60));
    return m == 1 ? "1 minute left" : std::to_string(m) + " minutes left";
}

std::string MobileDownloadProgress::detail(Date now) const {
    if (const auto* f = std::get_if<Failed>(&state)) {
        const double percent = std::round(f->at * 100);
        // NaN and infinity have no defined integer cast, so they show as "?".
        return "The connection dropped at " + (std::isfinite(percent) ? std::to_string(static_cast<std::int64_t>(percent)) : std::string("?")) + "%";
    }
    if (std::holds_alternative<Paused>(state)) return "Paused \u00B7 " + (expected ? of(received, *expected) : fileByteCount(received));
    if (std::holds_alternative<Finished>(state)) return joined({fileByteCount(received), MobileDownloads::host(source)});
    // Only Running gets this far, as the three other states have returned.
    if (!expected || *expected < 1) return fileByteCount(received);
    const double elapsed = secondsBetween(started, now);
    const std::string progress = of(received, *expected);
    // Without bytes the rate would be zero and the division below meaningless, and in the first
    // half second it would be too erratic to show.
    if (received < 1 || elapsed <= 0.5) return progress;
    // The average since the start, not the current speed: 3 MB of 12 MB after 10 seconds is 0.3 MB
    // per second, so the other 9 MB give "30 seconds left".
    const double rate = static_cast<double>(received) / elapsed;
    return progress + std::string(dot) + timeLeft(static_cast<double>(*expected - received) / rate);
}

std::optional<double> MobileDownloadProgress::ring(const std::vector<MobileDownloadProgress>& downloads) {
    bool anyRunning = false;
    std::int64_t expectedSum = 0, receivedSum = 0;
    bool anySized = false;
    for (const auto& d : downloads) {
        if (!std::holds_alternative<Running>(d.state)) continue;
        anyRunning = true;
        // A running download without a size enters neither sum, as its bytes would push the
        // fraction up with nothing to set against them.
        if (!d.expected) continue;
        anySized = true;
        expectedSum += *d.expected;
        receivedSum += d.received;
    }
    if (!anyRunning || !anySized || expectedSum < 1) return std::nullopt;
    // Large downloads weigh more: 1 of 2 MB and 1 of 8 MB give 2 / 10 = 0.2, not the mean of the
    // two fractions.
    return static_cast<double>(receivedSum) / static_cast<double>(expectedSum);
}

}  // namespace morvane
