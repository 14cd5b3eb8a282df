#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Page/LoadingIndicator.h"
#include "MorvaneCore/Page/PageHistory.h"

namespace morvane {

// "Still waiting for … to respond" once a navigation has waited ten seconds for an answer; times
// are seconds on the caller's clock.
class SlowResponseNotice {
public:
    static constexpr double delay = 10;

    void update(LoadingIndicator::Phase phase, std::int64_t navigation, double now);
    bool isShown(double now) const;
    std::optional<double> showsAt() const;
    void close();
    std::optional<double> waitingSince() const { return waitingSince_; }
    static std::string message(std::string_view url);
    bool operator==(const SlowResponseNotice&) const = default;

private:
    std::optional<double> waitingSince_;
    std::int64_t navigation_ = 0;
    bool closed_ = false;
};

namespace ConnectionSecurity {
struct Status {
    bool secureConnection = false;
    std::uint64_t certStatus = 0;
    std::uint64_t contentStatus = 0;
    bool operator==(const Status&) const = default;
};
// The engine's certificate error bits, less its two minor revocation-check bits.
inline constexpr std::uint64_t certErrorMask = 0xFF00FFCF;
bool isSecure(std::string_view url, const std::optional<Status>& status);
}  // namespace ConnectionSecurity

namespace ViewSource {
// "view-source:" and the address, for http, https and file addresses only.
std::optional<std::string> address(std::string_view url);
}  // namespace ViewSource

namespace SpellCheck {
inline constexpr std::string_view pref = "browser.enable_spellchecking";
// On unless the preference says false.
bool isOn(const std::optional<std::string>& prefJSON);
bool isOnInPreferencesFile(std::string_view bytes);
inline std::string json(bool on) { return on ? "true" : "false"; }
}  // namespace SpellCheck

namespace SparePage {
inline constexpr double refillDelay = 1;
inline bool canTake(PageEngine engine, bool isEasel, bool incognito) { return engine == PageEngine::chromium && !isEasel && !incognito; }
inline std::string key(const std::optional<std::string>& profilePath) { return profilePath.value_or(""); }
}  // namespace SparePage

}  // namespace morvane
