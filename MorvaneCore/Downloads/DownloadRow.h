#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Downloads/DownloadList.h"
#include "MorvaneCore/Downloads/DownloadMenu.h"

namespace morvane {

// What a download row shows under its file name, and the speed behind its time left.
namespace DownloadRow {

struct Downloading {
    std::int64_t received = 0;
    std::int64_t total = 0;  // below 1: no size reported
    std::optional<double> bytesPerSecond;
    bool operator==(const Downloading&) const = default;
};
struct Finished {
    Date at;
    bool operator==(const Finished&) const = default;
};
struct Paused {
    bool operator==(const Paused&) const = default;
};
struct Failed {
    bool operator==(const Failed&) const = default;
};
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};
using State = std::variant<Downloading, Finished, Paused, Failed, Cancelled>;

inline constexpr double longestTimeLeft = 31'536'000;  // a year: not shown beyond it

// A live download's state: failed before cancelled before paused.
State state(const DownloadList::Live& live);

std::string subtitle(const State& state, Date now);
// Decimal units, switching at 999.95 of the current one: "1 KB", "1.3 MB".
std::string bytes(std::int64_t count);
// "0.5/2.0 KB": the unit follows from the total alone.
std::string progress(std::int64_t received, std::int64_t total);
// "1m 1s", "1h 59m", "8760h" for a year or more.
std::string remaining(double seconds);
// Bytes per second between two samples; none over less than a quarter second or for shrinking counts.
std::optional<double> speed(std::int64_t fromBytes, Date from, std::int64_t toBytes, Date to);
double smoothed(std::optional<double> previous, double sample);
// "PDF from example.com"
std::string libraryDetail(std::optional<DownloadMenu::Kind> kind, const std::vector<std::string>& whereFroms);
std::optional<std::string> site(std::string_view host);
// "5 minutes ago", never less than a second ago.
std::string age(Date at, Date now);

}  // namespace DownloadRow

}  // namespace morvane
