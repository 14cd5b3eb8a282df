#include <gtest/gtest.h>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/ISO8601.h"

using namespace morvane;

namespace {

// "-" for none, else the moment in UTC with its nanoseconds when it has any.
std::string shown(std::optional<Date> d) {
    if (!d) return "-";
    if (*d == distantPast()) return "distant past";
    const auto whole = std::chrono::floor<std::chrono::seconds>(*d);
    const auto ns = (*d - whole).count();
    std::string text = ISO8601::text(whole);
    if (ns) text.insert(19, fmt::format(".{:09}", ns));
    return text;
}

// The forms the readers of mail, calendars and the share inbox accept.
constexpr ISO8601::InternetForm mail{.fraction = true, .lowerCase = true};
constexpr ISO8601::InternetForm calendar{.lowerCase = true};
constexpr ISO8601::InternetForm share{.compactOffset = true, .distantPast = true};

}  // namespace

TEST(ISO8601Reading, EachFormReadsWhatItAllowsAndNothingElse) {
    struct Case {
        const char* text;
        const char *mail, *calendar, *share, *strict;
    };
    const Case cases[] = {
        {"2024-05-01T08:00:00Z", "2024-05-01T08:00:00Z", "2024-05-01T08:00:00Z", "2024-05-01T08:00:00Z", "2024-05-01T08:00:00Z"},
        {"2024-05-01t08:00:00z", "2024-05-01T08:00:00Z", "2024-05-01T08:00:00Z", "-", "-"},
        {"2024-05-01T08:00:00+02:00", "2024-05-01T06:00:00Z", "2024-05-01T06:00:00Z", "2024-05-01T06:00:00Z", "-"},
        {"2024-05-01T08:00:00-05:30", "2024-05-01T13:30:00Z", "2024-05-01T13:30:00Z", "2024-05-01T13:30:00Z", "-"},
        {"2024-05-01T08:00:00-00:00", "2024-05-01T08:00:00Z", "2024-05-01T08:00:00Z", "2024-05-01T08:00:00Z", "-"},
        {"2024-05-01T08:00:00+0200", "-", "-", "2024-05-01T06:00:00Z", "-"},
        {"2024-05-01T08:00:00.250+02:00", "2024-05-01T06:00:00.250000000Z", "-", "-", "-"},
        // Digits past the nanosecond are dropped.
        {"2024-05-01T08:00:00.1234567891Z", "2024-05-01T08:00:00.123456789Z", "-", "-", "-"},
        {"2024-02-29T23:59:59Z", "2024-02-29T23:59:59Z", "2024-02-29T23:59:59Z", "2024-02-29T23:59:59Z", "2024-02-29T23:59:59Z"},
        // Year 1 is how the distant past is written; with an offset it is another moment.
        {"0001-01-01T00:00:00Z", "-", "-", "distant past", "distant past"},
        {"0001-01-01T00:00:00+00:00", "-", "-", "distant past", "-"},
        {"0001-01-01T00:00:00+01:00", "-", "-", "-", "-"},
        {"0001-01-01T00:00:00-01:00", "-", "-", "-", "-"},
        // The ends of the clock, checked on the moment in UTC, never wrapping into another date.
        {"1677-09-21T00:12:45Z", "1677-09-21T00:12:45Z", "1677-09-21T00:12:45Z", "1677-09-21T00:12:45Z", "1677-09-21T00:12:45Z"},
        {"1677-09-21T01:12:45+01:00", "1677-09-21T00:12:45Z", "1677-09-21T00:12:45Z", "1677-09-21T00:12:45Z", "-"},
        {"1677-09-21T00:12:45+00:01", "-", "-", "-", "-"},
        {"1677-09-21T00:12:44Z", "-", "-", "-", "-"},
        {"2262-04-11T23:47:16Z", "2262-04-11T23:47:16Z", "2262-04-11T23:47:16Z", "2262-04-11T23:47:16Z", "2262-04-11T23:47:16Z"},
        {"2262-04-11T23:47:16.854775807Z", "2262-04-11T23:47:16.854775807Z", "-", "-", "-"},
        {"2262-04-11T23:47:16.854775808Z", "-", "-", "-", "-"},
        {"2262-04-11T23:47:17Z", "-", "-", "-", "-"},
        {"2262-04-12T00:30:00+01:00", "2262-04-11T23:30:00Z", "2262-04-11T23:30:00Z", "2262-04-11T23:30:00Z", "-"},
        {"2262-04-11T23:00:00-01:00", "-", "-", "-", "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(ISO8601::internetDateTime(c.text, mail)), c.mail) << c.text;
        EXPECT_EQ(shown(ISO8601::internetDateTime(c.text, calendar)), c.calendar) << c.text;
        EXPECT_EQ(shown(ISO8601::internetDateTime(c.text, share)), c.share) << c.text;
        EXPECT_EQ(shown(ISO8601::date(c.text)), c.strict) << c.text;
    }

    // Refused in every form.
    for (const char* text :
         {"", "yesterday", "Z", "2024-05-01T08:00:00", "2024-05-01T08:00Z", "2024-05-01 08:00:00Z", " 2024-05-01T08:00:00Z",
          "2024-05-01T08:00:00Z ", "2024-05-01T08:00:00ZZ", "+2024-05-01T08:00:00Z", "2024-5-01T08:00:00Z", "20240501T080000Z",
          "2023-02-29T12:00:00Z", "2024-04-31T00:00:00Z", "2024-13-01T00:00:00Z", "2024-05-01T24:00:00Z",
          "2024-05-01T23:60:00Z", "2024-05-01T23:59:60Z", "0000-01-01T00:00:00Z", "9999-12-31T23:59:59Z",
          "2024-05-01T08:00:00.Z", "2024-05-01T08:00:00.5", "2024-05-01T08:00:00,5Z", "2024-05-01T08:00:00+24:00",
          "2024-05-01T08:00:00+02:60", "2024-05-01T08:00:00+02", "2024-05-01T08:00:00+2:00", "2024-05-01T08:00:00+02:0a",
          "2024-05-01T08:00:00+02:00Z", "2024-05-01T08:00:00+02:00:00", "2024-05-01T08:00:00+", "2024-05-01T08:00:00\u00a0Z"}) {
        for (const auto& form : {mail, calendar, share}) EXPECT_EQ(ISO8601::internetDateTime(text, form), std::nullopt) << text;
        EXPECT_EQ(ISO8601::date(text), std::nullopt) << text;
    }
}
