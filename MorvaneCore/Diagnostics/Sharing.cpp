/*
 * Stores what was already reported as a JSON record, and decides whether, when and where a report
 * may go. The record passes through toJSON and fromJSON, which share one table of date fields so
 * that both directions use the same keys. The reporting rules keep no state of their own: their
 * answers come from the arguments and the build's settings. Failures in reading, writing or
 * address building are returned as texts for the caller to handle.
 */
#include "MorvaneCore/Diagnostics/Sharing.h"

#include <fmt/format.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Links/SiteLinks.h"

#ifndef MORVANE_RELEASE_APP_ID
#define MORVANE_RELEASE_APP_ID "app.morvane.Morvane"
#endif

namespace morvane {

namespace {

// Pairs a JSON key with the member it fills. A date field added to SharingState is neither saved
// nor loaded until it has a row here, and the array size must grow with it.
constexpr std::array<std::pair<const char*, std::optional<Date> SharingState::*>, 3> dateFields{{
    {"statsSentAt", &SharingState::statsSentAt},
    {"crashesSeenUntil", &SharingState::crashesSeenUntil},
    {"checkInSentAt", &SharingState::checkInSentAt},
}};

// Floor also rounds down before the epoch: one second before it gives day -1, where a plain cast
// would give 0 and merge two days.
std::int64_t dayNumber(Date date) { return std::chrono::floor<std::chrono::days>(date.time_since_epoch()).count(); }

}  // namespace

Json SharingState::toJSON() const {
    Json j = Json::object();
    for (auto [key, field] : dateFields)
        if (this->*field) j[key] = ISO8601::text(*(this->*field));
    jsonSetIfPresent(j, "installID", installID);
    return j;
}

std::expected<SharingState, std::string> SharingState::fromJSON(const Json& json) {
    if (!json.is_object()) return std::unexpected(std::string("The sharing record is not a JSON object."));
    SharingState state;
    for (auto [key, field] : dateFields) {
        const Json* member = jsonMember(json, key);
        if (!member || member->is_null()) continue;
        // A value that is not a string ends up like an unreadable text: the whole read fails.
        // Dropping just the field would make an absent `statsSentAt` look as if nothing had been
        // sent.
        auto date = member->is_string() ? ISO8601::date(member->get_ref<const std::string&>()) : std::nullopt;
        if (!date) return std::unexpected(fmt::format("The sharing record’s “{}” is not a date.", key));
        state.*field = *date;
    }
    if (const Json* id = jsonMember(json, "installID"); id && !id->is_null()) {
        if (!id->is_string()) return std::unexpected(std::string("The sharing record’s “installID” is not a text."));
        state.installID = id->get<std::string>();
    }
    return state;
}

std::expected<SharingState, std::string> SharingState::read(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return SharingState{};
    auto bytes = readFile(path);
    if (!bytes) return std::unexpected(bytes.error());
    auto json = parseJson(*bytes);
    if (!json) return std::unexpected(std::string("The sharing record is not JSON."));
    return fromJSON(*json);
}

std::expected<void, std::string> SharingState::write(const std::filesystem::path& path) const {
    return writeFileAtomically(path, encodeJsonPretty(toJSON()));
}

std::string_view Sharing::path(Endpoint endpoint) {
    switch (endpoint) {
    case Endpoint::stats: return "api/stats";
    case Endpoint::crash: return "api/crash";
    case Endpoint::checkIn: return "api/checkin";
    }
    return "";
}

std::string Sharing::base() {
    auto domain = SiteLinks::domain();
    return domain.empty() ? std::string() : "https://" + std::string(domain);
}

std::string_view Sharing::releaseAppID() { return MORVANE_RELEASE_APP_ID; }

bool Sharing::mayReport(bool hasUpdateFeed, bool testDataFolder, std::optional<std::string_view> bundleID, bool endpointOverride) {
    // The override wins over the other conditions, even in a test data folder. Without it, the
    // identifier must match the release one exactly, including upper and lower case.
    if (endpointOverride) return true;
    if (!hasUpdateFeed || testDataFolder || !bundleID) return false;
    return *bundleID == releaseAppID();
}

std::expected<std::string, std::string> Sharing::url(Endpoint endpoint, std::optional<std::string_view> given) {
    std::string root = given ? std::string(*given) : base();
    if (root.empty()) return std::unexpected(std::string("This build has no address to send reports to."));
    auto parsed = URL::parse(root);
    if (!parsed || !parsed->hasScheme("https") || !parsed->host())
        return std::unexpected(fmt::format("Reports go only to an https address, not to “{}”.", root));
    // The endpoint's path is appended, so a query or fragment would swallow it.
    if (parsed->query() || parsed->fragment())
        return std::unexpected(fmt::format("The report address “{}” must not have a query or a fragment.", root));
    // A base ending in "/x" and one ending in "/x/" both give "/x/api/stats". Without the slash,
    // the path would run into the host name of a bare base.
    if (!root.ends_with('/')) root += '/';
    root += path(endpoint);
    auto joined = URL::parse(root);
    if (!joined) return std::unexpected(fmt::format("Reports go only to an https address, not to “{}”.", root));
    return joined->absoluteString();
}

bool Sharing::isDue(std::optional<Date> lastSent, Date now) {
    if (!lastSent || *lastSent > now) return true;
    // Compares calendar days, not elapsed time: sent at 23:59, a report is due again at 00:01, but
    // sent at 00:01 it is not due at 23:59 that day.
    return dayNumber(*lastSent) != dayNumber(now);
}

std::optional<std::string> Sharing::payload(const Json& json) {
    try {
        // The strict handler throws on invalid UTF-8 instead of replacing or dropping bytes, and
        // the exception ends here, so a caller has only the optional to check.
        return json.dump(2, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace morvane
