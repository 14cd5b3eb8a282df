#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "MorvaneCore/Tabs/TabSleepThreshold.h"

namespace morvane {

// The sites whose pages never sleep, matched by host, and kept in step with the engine's own
// list of sites exempt from discarding. A stored host may still carry a typed prefix ("*.",
// "[*.]", "."), whose scope then wins over the entry's flag.
namespace KeepActiveSites {

struct Parsed {
    std::string host;
    std::optional<bool> includesSubdomains;  // open when the text had no prefix
    bool operator==(const Parsed&) const = default;
};

// Typed text to a lower-case host without trailing dots; none when it names no usable host.
std::optional<Parsed> parse(std::string_view text);
std::optional<std::string> normalizedHost(const KeepActiveSite& site);
bool includesSubdomains(const KeepActiveSite& site);  // the effective scope
bool matches(const KeepActiveSite& site, std::string_view host);
bool matchesURL(const KeepActiveSite& site, std::string_view url);
// A bare host covers subdomains, a leading "." the host alone; an IP address is always bare.
std::optional<std::string> chromePattern(const KeepActiveSite& site);
std::string scopeLabel(const KeepActiveSite& site);
bool isAddress(std::string_view host);

bool keepsActive(const std::vector<KeepActiveSite>& sites, std::string_view url);
// The entry added, or none when the text does not parse or repeats an entry.
std::optional<KeepActiveSite> add(std::vector<KeepActiveSite>& sites, std::string_view text, bool includesSubdomains);
void tidy(std::vector<KeepActiveSite>& sites);

// Microseconds since 1601-01-01 UTC as decimal text, in whole integers: a double loses the
// last digit for present-day dates.
std::string chromeTimeStamp(std::chrono::system_clock::time_point time);
// The engine list to write, pattern to time stamp, or none when it already holds exactly the
// wanted patterns; text values already there are kept.
std::optional<std::map<std::string, std::string>> chromeDiscardExceptions(const std::vector<KeepActiveSite>& sites,
                                                                         const nlohmann::json& current,
                                                                         std::chrono::system_clock::time_point now);
// Takes over patterns the user removed or added in the engine; true when the list changed.
bool adoptChromeEdits(std::vector<KeepActiveSite>& sites, const std::set<std::string>& current,
                      const std::set<std::string>& lastWritten);

}  // namespace KeepActiveSites

}  // namespace morvane
