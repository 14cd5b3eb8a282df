#pragma once
#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

struct AppSettings;

// What was reported so far; kept by the caller between launches. Every field starts absent.
struct SharingState {
    std::optional<Date> statsSentAt;
    std::optional<Date> crashesSeenUntil;  // crash files modified up to here were dealt with
    std::optional<std::string> installID;
    std::optional<Date> checkInSentAt;

    // Dates as whole-second UTC ISO 8601 texts; an absent field is left out.
    nlohmann::json toJSON() const;
    // A missing or null key is absent; any other kind of value fails the read.
    static std::expected<SharingState, std::string> fromJSON(const nlohmann::json& json);
    // A missing file is the empty state.
    static std::expected<SharingState, std::string> read(const std::filesystem::path& path);
    std::expected<void, std::string> write(const std::filesystem::path& path) const;
    bool operator==(const SharingState&) const = default;
};

namespace Sharing {

enum class Endpoint { stats, crash, checkIn };
std::string_view path(Endpoint endpoint);  // "api/stats", "api/crash", "api/checkin"

// The product site's root, "https://<domain>" from the build's site domain ("" when it sets none).
std::string base();
// The identifier a release build runs under, a setting of the build.
std::string_view releaseAppID();

bool mayReport(bool hasUpdateFeed, bool testDataFolder, std::optional<std::string_view> bundleID, bool endpointOverride);

// Usage statistics and the install check-in both need the user's opt-in; the check-in carries a
// lasting identifier, so it is never sent without it.
bool sharesUsage(bool mayReport, const AppSettings& settings);
bool sendsCrashReports(bool mayReport, const AppSettings& settings);  // the user is asked under `ask`

// The endpoint's address under `base` (Sharing::base() when none). Reports hold the installation's
// identifier and crash details, so a base must be an https address with a host.
std::expected<std::string, std::string> url(Endpoint endpoint, std::optional<std::string_view> base = std::nullopt);
inline std::expected<std::string, std::string> statsURL(std::optional<std::string_view> base = std::nullopt) { return url(Endpoint::stats, base); }
inline std::expected<std::string, std::string> crashURL(std::optional<std::string_view> base = std::nullopt) { return url(Endpoint::crash, base); }
inline std::expected<std::string, std::string> checkInURL(std::optional<std::string_view> base = std::nullopt) { return url(Endpoint::checkIn, base); }

// Due when never sent, when the last one lies in the future (the clock was set back) or on
// another UTC day.
bool isDue(std::optional<Date> lastSent, Date now);

// Pretty printed, keys sorted, "/" not escaped; none when a text is not UTF-8.
std::optional<std::string> payload(const nlohmann::json& json);

}  // namespace Sharing

namespace SharingPrompt {
bool shows(const AppSettings& settings, bool mayReport, bool onboarding);
}

}  // namespace morvane
