#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace morvane {

// Tries plain-http navigations over https first and falls back to http when the upgraded load
// fails to connect or to set up TLS; sites that only work over http are remembered.
// Addresses are texts; the caller loads, times and reports.
struct MobileHTTPSFirst {
    std::set<std::string> httpOnly;
    std::optional<std::string> pending;  // the http address being tried over https

    static constexpr double upgradeTimeout = 5.0;
    // Why an upgraded load fails, as far as falling back is concerned.
    enum class Failure { timedOut, cannotConnect, connectionLost, badResponse, tls, other };

    static bool isEligible(std::string_view address);
    static std::string site(std::string_view address);

    // The https address to load in place of `address`, or nullopt to load it unchanged.
    std::optional<std::string> navigate(std::string_view address);
    // The http address to load now after `address` failed, or nullopt.
    std::optional<std::string> failed(std::optional<std::string_view> address, Failure failure);
    void committed() { pending.reset(); }
    void remember(const std::set<std::string>& sites) { httpOnly.insert(sites.begin(), sites.end()); }
    bool operator==(const MobileHTTPSFirst&) const = default;
};

}  // namespace morvane
