/*
 * Checks how archived tabs are grouped into titled day sections, filtered by a search text, and
 * given a short address line. The current time, calendar and locale are all passed in, so the
 * results do not depend on the clock or time zone of the machine running the tests.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Tabs/MobileArchive.h"

namespace morvane {
namespace {

// The date text must be one that ISO8601 can read, since the result is dereferenced without a
// check.
MobileTab tab(const char* title, const char* url, const char* when) { return MobileTab(UUID::random(), url, title, *ISO8601::date(when)); }

std::vector<std::string> titles(const std::vector<MobileArchive::Section>& sections) {
    std::vector<std::string> out;
    for (const auto& s : sections) {
        std::string line = s.title + ":";
        for (const auto& t : s.tabs) line += " " + t.title;
        out.push_back(line);
    }
    return out;
}

TEST(MobileArchive, SectionsByDayNewestFirst) {
    // Berlin is one hour ahead of UTC in January, so 22:59Z and 23:01Z on the 6th fall on
    // different local days. Grouping by UTC day would put both under yesterday.
    const auto calendar = Calendar::inTimeZone("Europe/Berlin");
    const Date now = *ISO8601::date("2026-01-07T10:00:00Z");
    const std::vector<MobileTab> archived{
        tab("Late yesterday", "https://a.test/", "2026-01-06T22:59:00Z"),  // 23:59 in Berlin
        tab("Early today", "https://b.test/", "2026-01-06T23:01:00Z"),     // 00:01 in Berlin
        tab("Future", "https://c.test/", "2026-01-08T09:00:00Z"),
        tab("Monday", "https://d.test/", "2026-01-05T12:00:00Z"),
        tab("Monday too", "https://e.test/", "2026-01-05T12:00:00Z"),
        tab("Morning NEWS", "https://news.test/daily", "2025-12-31T08:00:00Z"),
    };
    // The input is out of order on purpose. A future date counts as today, and equal times keep
    // the order they were given in.
    EXPECT_EQ(titles(MobileArchive::sections(archived, "", now, calendar, "en_US")),
              (std::vector<std::string>{"TODAY: Future Early today", "YESTERDAY: Late yesterday", "MONDAY, JANUARY 5: Monday Monday too",
                                        "WEDNESDAY, DECEMBER 31: Morning NEWS"}));
    EXPECT_EQ(titles(MobileArchive::sections(archived, "  News\t", now, calendar, "en_US")),
              (std::vector<std::string>{"WEDNESDAY, DECEMBER 31: Morning NEWS"}));
    // This text occurs in no title, so the match has to come from the address.
    EXPECT_EQ(titles(MobileArchive::sections(archived, "d.test", now, calendar, "en_US")),
              (std::vector<std::string>{"MONDAY, JANUARY 5: Monday"}));
    EXPECT_EQ(MobileArchive::sections(archived, "   ", now, calendar, "en_US").size(), 4u);
    EXPECT_TRUE(MobileArchive::sections(archived, "nothing like it", now, calendar, "en_US").empty());
    EXPECT_TRUE(MobileArchive::sections({}, "", now, calendar, "en_US").empty());
    // Older days follow the locale, upper-cased by its rules; today and yesterday stay English.
    const auto german = MobileArchive::sections(archived, "", now, calendar, "de_DE");
    EXPECT_EQ(german[0].title, "TODAY");
    EXPECT_EQ(german[2].title, "MONTAG, 5. JANUAR");
}

TEST(MobileArchive, AddressLines) {
    auto line = [](const char* url) { return MobileArchive::subtitle(MobileTab(UUID::random(), url, "", Date{})); };
    EXPECT_EQ(line("https://www.example.com/path/"), "example.com/path");
    EXPECT_EQ(line("http://example.com/a/"), "example.com/a");
    EXPECT_EQ(line("ftp://www.example.com/x/"), "ftp://www.example.com/x");
    // The fragment is dropped, while the query and the capitals in the host stay.
    EXPECT_EQ(line("https://Example.com/Q?x=1#F"), "Example.com/Q?x=1#F");
}

}  // namespace
}  // namespace morvane
