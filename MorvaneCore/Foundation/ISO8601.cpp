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

std::optional<Date> date(std::string_view text) {
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool ok = shape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
        if (!ok) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t n) {
        int value = 0;
        for (std::size_t i = at; i < at + n; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    year_month_day ymd{year{number(0, 4)}, month{unsigned(number(5, 2))}, day{unsigned(number(8, 2))}};
    int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (!ymd.ok() || int(ymd.year()) < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    std::int64_t unixSeconds = std::int64_t(sys_days{ymd}.time_since_epoch().count()) * 86400 + hour * 3600 + minute * 60 + second;
    // The clock holds about 292 years either side of 1970.
    constexpr auto earliest = duration_cast<seconds>(Date::duration::min()).count() + 1;
    constexpr auto latest = duration_cast<seconds>(Date::duration::max()).count();
    if (unixSeconds < earliest || unixSeconds > latest) {
        // Year 1 is how the distant past is written; any other such date would be written
        // back as another one, so it does not read.
        if (text == "0001-01-01T00:00:00Z") return distantPast();
        return std::nullopt;
    }
    return Date{duration_cast<Date::duration>(seconds{unixSeconds})};
}

}  // namespace morvane::ISO8601
