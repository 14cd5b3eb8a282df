#include "MorvaneCore/Foundation/ISO8601.h"

#include <chrono>
#include <cstdint>

#include <fmt/format.h>

namespace morvane::ISO8601 {

using namespace std::chrono;

std::string text(Date date) {
    if (date == distantPast()) return "0001-01-01T00:00:00Z";
    auto second = floor<seconds>(date);
    auto day = floor<days>(second);
    year_month_day ymd{day};
    hh_mm_ss<seconds> time{second - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

namespace {

// The clock holds about 292 years either side of 1970.
constexpr auto earliestSecond = duration_cast<seconds>(Date::duration::min()).count() + 1;
constexpr auto latestSecond = duration_cast<seconds>(Date::duration::max()).count();

std::optional<int> digits(std::string_view text, std::size_t at, std::size_t n) {
    if (at + n > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<Date> internetDateTime(std::string_view t, InternetForm form) {
    const auto is = [&](std::size_t at, char c) {
        return at < t.size() && (t[at] == c || (form.lowerCase && t[at] == c - 'A' + 'a'));
    };
    const auto y = digits(t, 0, 4), mo = digits(t, 5, 2), d = digits(t, 8, 2), h = digits(t, 11, 2), mi = digits(t, 14, 2),
               s = digits(t, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s || t[4] != '-' || t[7] != '-' || !is(10, 'T') || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    const year_month_day ymd{year{*y}, month{unsigned(*mo)}, day{unsigned(*d)}};
    if (!ymd.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;

    std::size_t at = 19;
    std::int64_t fraction = 0;  // in nanoseconds; digits past the ninth are dropped
    if (form.fraction && at < t.size() && t[at] == '.') {
        std::int64_t scale = 1'000'000'000;
        const std::size_t first = ++at;
        for (; at < t.size() && t[at] >= '0' && t[at] <= '9'; ++at) fraction += (t[at] - '0') * (scale /= 10);
        if (at == first) return std::nullopt;
    }
    int offset = 0;  // in seconds east of UTC
    if (is(at, 'Z')) {
        ++at;
    } else if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
        const bool colon = at + 3 < t.size() && t[at + 3] == ':';
        if (!colon && !form.compactOffset) return std::nullopt;
        const auto oh = digits(t, at + 1, 2), om = digits(t, at + (colon ? 4 : 3), 2);
        if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
        offset = (*oh * 60 + *om) * 60 * (t[at] == '-' ? -1 : 1);
        at += colon ? 6 : 5;
    } else {
        return std::nullopt;
    }
    if (at != t.size()) return std::nullopt;

    const std::int64_t utc =
        std::int64_t(sys_days{ymd}.time_since_epoch().count()) * 86400 + *h * 3600 + *mi * 60 + *s - offset;
    // Year 1 is how the distant past is written; any other such moment would be written back
    // as another one, so it does not read.
    if (form.distantPast && offset == 0 && fraction == 0 && utc == sys_seconds{sys_days{year{1} / 1 / 1}}.time_since_epoch().count())
        return distantPast();
    constexpr std::int64_t perSecond = 1'000'000'000;
    if (utc < earliestSecond || utc > latestSecond || utc * perSecond > Date::duration::max().count() - fraction)
        return std::nullopt;
    return Date{Date::duration{utc * perSecond + fraction}};
}

std::optional<Date> date(std::string_view text) {
    if (text.size() != 20 || text.back() != 'Z') return std::nullopt;
    return internetDateTime(text, {.distantPast = true});
}

}  // namespace morvane::ISO8601
