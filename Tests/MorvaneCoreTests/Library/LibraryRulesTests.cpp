#include <gtest/gtest.h>

#include "MorvaneCore/Library/MacLibrary.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;

TEST(LibraryRules, MatchingTrimsSpacesButNotLineBreaks) {
    struct Case { std::string query; std::vector<std::string_view> fields; bool hit; };
    for (const auto& c : std::vector<Case>{
             {"   ", {"anything"}, true},
             {"\u3000\t", {}, true},
             {" NEWS ", {"Morning news"}, true},
             {"news\n", {"Morning news"}, false},
             {"news\n", {"x", "news\nline"}, true},
             {"\u00c9COLE", {"une \u00e9cole"}, true},
             {"ecole", {"une \u00e9cole"}, false},
             // The trimmed query outlives the text it was cut from, short and long alike.
             {"Lea", {"Leap second"}, true},
             {"  Lea  ", {"Leap second"}, true},
             {"Leap second, the minute that has sixty-one", {"Leap second, the minute that has sixty-one seconds"}, true},
             {"\tLeap second, the minute that has sixty-one\u3000", {"Leap second, the minute that has sixty-one seconds"}, true},
             {"Leap second, the minute that has sixty-two", {"Leap second, the minute that has sixty-one seconds"}, false},
         })
        EXPECT_EQ(MacLibrary::matches(c.query, c.fields), c.hit) << c.query;
}

TEST(LibraryRules, BadgesDurationsAndSteps) {
    EXPECT_EQ(MacLibrary::needsYouBadge(0), std::nullopt);
    EXPECT_EQ(MacLibrary::needsYouBadge(-2), std::nullopt);
    EXPECT_EQ(MacLibrary::needsYouBadge(1), "1 needs you");
    EXPECT_EQ(MacLibrary::needsYouBadge(3), "3 need you");

    const Calendar utc = Calendar::inTimeZone("UTC");
    const Date noon = referenceDate() + 12h;
    EXPECT_EQ(MacLibrary::todayBadge({}, noon, utc), std::nullopt);
    EXPECT_EQ(MacLibrary::todayBadge({noon - 12h, noon + 11h, noon - 13h}, noon, utc), "2 today");

    const std::vector<std::tuple<double, std::string, std::string>> durations = {
        {0, "0s", "0s"},       {-5, "0s", "0s"},          {59.4, "59s", "59s"},  {59.5, "1m 00s", "1m"},
        {61, "1m 01s", "1m 01s"}, {120, "2m 00s", "2m"},  {125, "2m 05s", "2m 05s"}, {5400, "90m 00s", "90m"},
    };
    for (const auto& [s, duration, clock] : durations) {
        EXPECT_EQ(MacLibrary::durationLabel(s), duration) << s;
        EXPECT_EQ(MacLibrary::clockLabel(s), clock) << s;
    }
    EXPECT_EQ(MacLibrary::stepsLabel(0), "0 steps");
    EXPECT_EQ(MacLibrary::stepsLabel(1), "1 step");
    EXPECT_EQ(MacLibrary::stepsLabel(2), "2 steps");
}

TEST(LibraryRules, TimeLabelReadsTodayYesterdayOrTheDay) {
    const Calendar berlin = Calendar::inTimeZone("Europe/Berlin");
    // 2001-01-03 12:00 in Berlin.
    const Date now = referenceDate() + 48h + 11h;
    EXPECT_EQ(MacLibrary::timeLabel(referenceDate() + 48h - 1h + 10min, now, berlin, "en_GB"), "00:10");
    EXPECT_EQ(MacLibrary::timeLabel(referenceDate() + 48h - 1h - 10min, now, berlin, "en_GB"), "Yesterday");
    EXPECT_EQ(MacLibrary::timeLabel(referenceDate() + 12h, now, berlin, "en_GB"), "1 Jan");
    EXPECT_EQ(MacLibrary::timeLabel(referenceDate() + 12h, now, berlin, "en_US"), "Jan 1");
    EXPECT_EQ(MacLibrary::timeLabel(referenceDate() - 24h * 300, now, berlin, "en_GB"), "7 Mar");
}

TEST(LibraryRules, HostsAndFixedTexts) {
    struct Case { std::optional<std::string> url; std::string site, host; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, "No tab yet", ""},
             {"https://www.www.example.com/a", "www.example.com", "www.example.com"},
             {"https://WWW.example.com/", "WWW.example.com", "WWW.example.com"},
             {"about:blank", "No tab yet", "about:blank"},
             {"not an address", "No tab yet", "not an address"},
             {"https://xn--caf-dma.test/", "xn--caf-dma.test", "xn--caf-dma.test"},
         }) {
        EXPECT_EQ(MacLibrary::siteLine(c.url), c.site);
        if (c.url) EXPECT_EQ(MacLibrary::host(*c.url), c.host);
    }
    EXPECT_EQ(MacLibrary::modelDetail(true, "GPT", false), "Default for every task");
    EXPECT_EQ(MacLibrary::modelDetail(false, "GPT", true), "GPT");
    EXPECT_EQ(MacLibrary::modelDetail(false, "GPT", false), "GPT \u00B7 no key");
    EXPECT_EQ(MacLibrary::permissionLabel(true), "Ask first");
    EXPECT_EQ(MacLibrary::permissionLabel(false), "Auto");
}

TEST(LibraryRules, RailWidth) {
    for (auto [library, rail] : {std::pair{800.0, 300.0}, {1000.0, 300.0}, {1001.0, 340.0}, {1600.0, 340.0}})
        EXPECT_EQ(MacLibrary::railWidth(library), rail) << library;
}

TEST(LibraryRules, RunTints) {
    auto first = [](std::uint8_t byte) {
        UUID::Bytes bytes{};
        bytes[0] = byte;
        return UUID(bytes);
    };
    EXPECT_EQ(MacLibrary::runTint(first(0x00)), 0x2563EBu);
    EXPECT_EQ(MacLibrary::runTint(first(0xFF)), 0x0E9F9Au);
    EXPECT_EQ(MacLibrary::runTint(first(4)), 0xE0482Eu);
    EXPECT_EQ(MacLibrary::runTint(first(10)), MacLibrary::runTint(first(4)));
}

}  // namespace
}  // namespace morvane
