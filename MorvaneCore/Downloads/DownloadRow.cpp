/*
 * Turns a download's raw numbers into the short English texts of its row. state boils the live
 * flags down to one alternative of the State variant, and subtitle words that alternative, passing
 * byte counts to bytes or progress, the time left to remaining and the finish date to age. speed
 * and smoothed work on the rate that reaches subtitle as bytesPerSecond. libraryDetail is a
 * separate path that asks site to shorten a source address. The functions keep nothing between
 * calls except the date formatter that age uses.
 */
#include "MorvaneCore/Downloads/DownloadRow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::DownloadRow {

namespace {

// C's round: halves away from zero.
double roundedTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

struct Unit {
    double size;
    const char* name;
};
// Ascending, each size 1000 times the one before. bytes divides by 1000 per step and uses just the
// index, so a gap or a new order here would give it wrong names.
constexpr Unit units[] = {{1e3, "KB"}, {1e6, "MB"}, {1e9, "GB"}, {1e12, "TB"}};

const icu::RelativeDateTimeFormatter* ageFormatter() {
    // Built on the first call and kept. A failed build is kept as null too and is not tried again,
    // so age then uses its plain text from there on.
    static const std::unique_ptr<icu::RelativeDateTimeFormatter> formatter = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto f = std::make_unique<icu::RelativeDateTimeFormatter>(icu::Locale("en_US"), nullptr, UDAT_STYLE_LONG,
                                                                  UDISPCTX_CAPITALIZATION_NONE, status);
        return U_FAILURE(status) ? nullptr : std::move(f);
    }();
    return formatter.get();
}

}  // namespace

// No branch yields Finished, which carries the date that subtitle hands to age.
State state(const DownloadList::Live& live) {
    if (live.failed) return Failed{};
    if (live.cancelled) return Cancelled{};
    if (live.paused) return Paused{};
    return Downloading{live.received, live.total, live.bytesPerSecond};
}

std::string age(Date at, Date now) {
    double seconds = secondsBetween(at, now);
    // Written as a negation so that NaN lands here too, along with dates in the future.
    if (!(seconds >= 1)) seconds = 1;
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // The largest unit that fits, counted in whole units.
    constexpr Step steps[] = {{365 * 86400.0, UDAT_REL_UNIT_YEAR}, {30 * 86400.0, UDAT_REL_UNIT_MONTH}, {7 * 86400.0, UDAT_REL_UNIT_WEEK},
                              {86400.0, UDAT_REL_UNIT_DAY},        {3600.0, UDAT_REL_UNIT_HOUR},        {60.0, UDAT_REL_UNIT_MINUTE},
                              {1.0, UDAT_REL_UNIT_SECOND}};
    for (const auto& step : steps) {
        if (seconds < step.seconds) continue;
        // 90,000 seconds is too short for a week but fits a day, and 90,000 / 86,400 floors to 1:
        // "1 day ago". 360 days is still 12 months, as years begin at 365 days.
        const double count = std::floor(seconds / step.seconds);
        if (const auto* formatter = ageFormatter()) {
            UErrorCode status = U_ZERO_ERROR;
            icu::UnicodeString text;
            // A negative offset means the past. formatNumeric keeps the number, where format could
            // answer "yesterday".
            formatter->formatNumeric(-count, step.unit, text, status);
            if (U_SUCCESS(status)) {
                std::string out;
                text.toUTF8String(out);
                return out;
            }
        }
        // The unit is already chosen, so a smaller one is not tried. The text below counts seconds
        // whatever the unit was.
        break;
    }
    return fmt::format("{} seconds ago", std::floor(seconds));
}

std::string subtitle(const State& s, Date now) {
    if (std::holds_alternative<Paused>(s)) return "Paused";
    if (std::holds_alternative<Failed>(s)) return "Failed to Download";
    if (std::holds_alternative<Cancelled>(s)) return "Cancelled";
    if (const auto* f = std::get_if<Finished>(&s)) return age(f->at, now);
    const auto& d = std::get<Downloading>(s);
    if (d.total < 1) return bytes(d.received);
    std::string text = progress(d.received, d.total);
    // A time left needs a known rate above zero, which also keeps the division defined, and bytes
    // still to come.
    if (d.bytesPerSecond && *d.bytesPerSecond > 0 && d.received < d.total) {
        const double left = static_cast<double>(d.total - d.received) / *d.bytesPerSecond;
        // From a year on, remaining gives one fixed text, which would tell nothing here, so the
        // part is left off.
        if (left < longestTimeLeft) text += " \u00B7 " + remaining(left);
    }
    return text;
}

std::string bytes(std::int64_t count) {
    if (count <= 999) return std::to_string(count) + " bytes";
    double value = static_cast<double>(count) / 1000;
    std::size_t unit = 0;
    // From 999.95 on, one decimal would round to 1000.0. 999,950 bytes therefore moves on and
    // reads "1 MB". TB is the last unit and simply grows.
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    if (unit == 0) return fmt::format("{:.0f} KB", roundedTo(value, 0));
    // Rounding before formatting sends ties away from zero: 1,250,000 bytes is 1.25, shown as "1.3
    // MB". The rounded value also decides whether the decimal is dropped, so 2,000,000 reads "2
    // MB".
    const double shown = roundedTo(value, 1);
    if (shown == std::trunc(shown)) return fmt::format("{:.0f} {}", shown, units[unit].name);
    return fmt::format("{:.1f} {}", shown, units[unit].name);
}

std::string progress(std::int64_t received, std::int64_t total) {
    if (total < 1000) return fmt::format("{}/{} bytes", received, total);
    std::size_t unit = 0;
    while (unit + 1 < std::size(units) && static_cast<double>(total) / units[unit].size >= 999.95) ++unit;
    const double size = units[unit].size;
    // received is capped at the total, so a transfer that outgrows its announced size stays at
    // "2.0/2.0 KB".
    return fmt::format("{:.1f}/{:.1f} {}", static_cast<double>(std::min(received, total)) / size, static_cast<double>(total) / size,
                       units[unit].name);
}

std::string remaining(double seconds) {
    // The negation takes NaN along with infinity and long times, none of which may reach the
    // integer cast below.
    if (!(seconds < longestTimeLeft)) return std::to_string(static_cast<std::int64_t>(longestTimeLeft) / 3600) + "h";
    // Rounds up and shows at least one second: 0.2 gives "1s", and 59.2 becomes 60 and reads "1m".
    const auto whole = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(std::max(0.0, seconds))));
    if (whole < 60) return std::to_string(whole) + "s";
    if (whole < 3600) {
        std::string text = std::to_string(whole / 60) + "m";
        if (whole % 60 != 0) text += " " + std::to_string(whole % 60) + "s";
        return text;
    }
    std::string text = std::to_string(whole / 3600) + "h";
    // Seconds are dropped once hours are shown: 3,659 gives "1h" and 7,199 gives "1h 59m".
    if (whole % 3600 >= 60) text += " " + std::to_string(whole % 3600 / 60) + "m";
    return text;
}

std::optional<double> speed(std::int64_t fromBytes, Date from, std::int64_t toBytes, Date to) {
    const double interval = secondsBetween(from, to);
    // Equal counts pass and give a speed of 0, for which subtitle shows no time left. The negation
    // also turns away a NaN interval.
    if (!(interval >= 0.25) || toBytes < fromBytes) return std::nullopt;
    return static_cast<double>(toBytes - fromBytes) / interval;
}

double smoothed(std::optional<double> previous, double sample) {
    // With 1000 before and a sample of 2000 the result is 1300. A previous speed of zero is
    // replaced outright, so a download that resumes does not creep up from nothing.
    if (previous && *previous > 0) return *previous * 0.7 + sample * 0.3;
    return sample;
}

std::string libraryDetail(std::optional<DownloadMenu::Kind> kind, const std::vector<std::string>& whereFroms) {
    const std::string label = kind ? std::string(DownloadMenu::name(*kind)) : "Download";
    // The first address that yields a site wins. Those that do not parse, have no host or are
    // refused by site are passed over.
    for (const auto& address : whereFroms) {
        auto url = URL::parse(address);
        if (!url) continue;
        auto host = url->host();
        if (!host) continue;
        if (auto s = site(*host)) return label + " from " + *s;
    }
    return label;
}

// Keeps the last two labels of a host, or three under a country's second level: "news.example.com"
// gives "example.com" and "news.example.co.uk" gives "example.co.uk". The labels are views into
// lower, which must stay unchanged until out is built.
std::optional<std::string> site(std::string_view host) {
    const std::string lower = Text::lowercased(host);
    std::vector<std::string_view> labels;
    std::string_view rest = lower;
    while (true) {
        auto dot = rest.find('.');
        auto label = rest.substr(0, dot);
        // Dropping empty labels makes "example.com." equal to "example.com".
        if (!label.empty()) labels.push_back(label);
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    if (labels.size() < 2) return std::nullopt;
    const auto last = labels.back();
    if (last == "localhost") return std::nullopt;
    // An all-digit last label marks a numeric IPv4 address, whose last two parts would name
    // nothing.
    if (std::ranges::all_of(last, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    if (lower.find(':') != std::string::npos) return std::nullopt;
    static constexpr std::string_view secondLevel[] = {"co", "com", "net", "org", "gov", "edu", "ac", "ne", "or", "go"};
    const auto second = labels[labels.size() - 2];
    const bool threeLabels = labels.size() > 2 && last.size() == 2 && std::ranges::find(secondLevel, second) != std::end(secondLevel);
    std::string out;
    for (auto it = labels.end() - (threeLabels ? 3 : 2); it != labels.end(); ++it) {
        if (!out.empty()) out += '.';
        out += *it;
    }
    return out;
}

}  // namespace morvane::DownloadRow
