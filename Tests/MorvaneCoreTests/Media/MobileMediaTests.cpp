/*
 * Follows a page's media report from JSON to what a user sees. Report::decode reads it, update
 * folds it into a per-tab state with a start time, and miniPlayerTab, keptPlaying and holdsVisible
 * choose among those states. The remaining functions derive titles, clock text, progress, skip
 * buttons and an artwork address from a report. Times are passed in rather than read from a clock,
 * which lets the results be compared exactly.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MorvaneCore/Media/MobileMedia.h"

using namespace morvane;
using namespace morvane::MobileMedia;
using namespace std::chrono_literals;

// playing is the one field that must be present and a real boolean; without it the whole report is
// refused. Other fields of the wrong type fall back to their defaults.
TEST(MobileMediaReport, DecodesLenientlyAndEncodesWhatIsThere) {
    EXPECT_EQ(Report::decode(R"({"playing":true})"), (Report{.playing = true}));
    for (std::string bad : {"{}", R"({"playing":"yes"})", "[]", "", R"({"playing":null})"}) EXPECT_EQ(Report::decode(bad), std::nullopt) << bad;
    auto report = Report::decode(R"({"playing":false,"muted":"no","ended":true,"title":3,"artist":"A","elapsed":"x","duration":61.5,
        "tracks":true,"artwork":[{"src":"a.png","sizes":"96x96"},{"sizes":"1x1"},7,{"src":"b.png","sizes":null},{"src":"c.png","sizes":4}],"other":1})");
    ASSERT_TRUE(report);
    // An artwork entry needs a src to survive, so the one with just sizes and the bare 7 are
    // dropped. Sizes that are not a string are cleared while the entry stays.
    EXPECT_EQ(*report, (Report{false, false, true, std::nullopt, "A", 0, 61.5, true, std::vector<Artwork>{{"a.png", "96x96"}, {"b.png"}}}));
    EXPECT_EQ(Report::decode(R"({"playing":true,"artwork":"a.png"})")->artwork, std::nullopt);
    // An array with no usable entry gives an empty list, while artwork that is not an array gives
    // none at all.
    EXPECT_EQ(Report::decode(R"({"playing":true,"artwork":[1]})")->artwork, std::vector<Artwork>{});
    // Optional fields without a value are left out, and the keys keep a fixed order, so the text
    // can be compared as a whole.
    EXPECT_EQ(OrderedJson(Report{.playing = true}).dump(), R"({"playing":true,"muted":false,"ended":false,"elapsed":0.0,"tracks":false})");
    EXPECT_EQ(Report::decode(OrderedJson(*report).dump()), report);
}

TEST(MobileMediaTabs, StartedMiniPlayerAndKeptPlaying) {
    const auto t0 = std::chrono::system_clock::from_time_t(1'800'000'000);
    const Report playing{.playing = true}, paused{.playing = false};
    // started moves when playback begins again, not on each report. Pausing at 5s keeps t0,
    // resuming at 9s sets 9s, and a further playing report at 20s keeps 9s. A first report that is
    // paused still records its own time.
    auto s = update(std::nullopt, playing, t0);
    s = update(s, paused, t0 + 5s);
    EXPECT_EQ(s->started, t0);
    s = update(s, playing, t0 + 9s);
    EXPECT_EQ(s->started, t0 + 9s);
    EXPECT_EQ(update(s, playing, t0 + 20s)->started, t0 + 9s);
    EXPECT_EQ(update(std::nullopt, paused, t0 + 1s)->started, t0 + 1s);
    // An ended report clears the state even though it also says playing.
    EXPECT_EQ(update(s, Report{.playing = true, .ended = true}, t0), std::nullopt);

    EXPECT_EQ(speaker(std::nullopt), std::nullopt);
    EXPECT_EQ(speaker(TabState{paused, t0}), std::nullopt);
    EXPECT_EQ(speaker(TabState{playing, t0}), Speaker::playing);
    // Muted shows even while the media is paused, so the tab can still be unmuted.
    EXPECT_EQ(speaker(TabState{Report{.playing = false, .muted = true}, t0}), Speaker::muted);
    EXPECT_EQ(actionTitle(Speaker::muted), "Unmute Tab");
    EXPECT_EQ(symbol(Speaker::playing), "speaker.wave.2.fill");

    const UUID shown = UUID::random(), pausedTab = UUID::random(), early = UUID::random(), late = UUID::random(), closed = UUID::random();
    // The paused tab starts later than early and late, which shows below that a playing tab is
    // preferred whatever the start times.
    Tabs tabs{{pausedTab, {paused, t0 + 100s}}, {shown, {playing, t0 + 200s}}};
    EXPECT_EQ(miniPlayerTab(tabs, {shown}, std::nullopt), pausedTab);  // a paused tab rather than none
    tabs[early] = {playing, t0 + 10s};
    // Tabs on screen are passed over, then the playing tab with the latest start wins: early at
    // 10s gives way to late at 20s.
    EXPECT_EQ(miniPlayerTab(tabs, {shown}, std::nullopt), early);
    tabs[late] = {playing, t0 + 20s};
    EXPECT_EQ(miniPlayerTab(tabs, {shown}, std::nullopt), late);
    tabs[closed] = {playing, t0 + 30s};
    const std::set<UUID> open{shown, pausedTab, early, late};
    // closed started last, at 30s, but is not in the open set, so late stays the choice. With
    // std::nullopt there is no such limit.
    EXPECT_EQ(miniPlayerTab(tabs, {shown}, open), late);
    EXPECT_EQ(miniPlayerTab(tabs, {shown, pausedTab, early, late, closed}, std::nullopt), std::nullopt);
    EXPECT_EQ(keptPlaying(tabs, {shown}, open), (std::set<UUID>{early, late}));
    EXPECT_EQ(keptPlaying(Tabs{{pausedTab, {paused, t0}}}, {}, {pausedTab}), std::set<UUID>{pausedTab});  // the mini player's, though paused
    // Neither visibility nor the open set matters here, just whether the tab is playing, so
    // pausedTab alone is missing.
    EXPECT_EQ(holdsVisible(tabs), (std::set<UUID>{shown, early, late, closed}));
}

TEST(MobileMediaTexts, LinesClockProgressAndSkip) {
    const Report blank{.playing = true, .title = "   ", .elapsed = 75.9};
    EXPECT_EQ(title(blank, std::nullopt, "https://www.example.com/a"), "example.com");
    EXPECT_EQ(title(blank, " Page\n", "https://www.example.com/a"), "Page");
    EXPECT_EQ(title(Report{.title = " Song "}, "Page", std::nullopt), "Song");
    EXPECT_EQ(title(blank, std::nullopt, "not a url"), "Playing");
    EXPECT_EQ(title(blank, std::nullopt, "https://WWW.example.com/"), "WWW.example.com");  // "www." compared exactly
    EXPECT_EQ(subtitle(blank, "https://www.example.com/a"), "example.com \u00B7 1:15");
    EXPECT_EQ(subtitle(Report{.artist = " Band ", .elapsed = 3600}, std::nullopt), "Band \u00B7 1:00:00");
    EXPECT_EQ(subtitle(blank, std::nullopt), "1:15");
    // Seconds are cut, not rounded, so 75.9 reads 1:15. Hours appear from 3600 on, and negative or
    // infinite values read 0:00.
    for (auto [s, text] : std::vector<std::pair<double, std::string>>{{0, "0:00"}, {75.9, "1:15"}, {3600, "1:00:00"}, {3599, "59:59"},
                                                                     {-5, "0:00"}, {std::numeric_limits<double>::infinity(), "0:00"}})
        EXPECT_EQ(clock(s), text) << s;
    // A zero duration has no progress, which avoids dividing by it, and an elapsed time past the
    // end is held at 1.
    EXPECT_EQ(progress(Report{.elapsed = 30, .duration = 0}), std::nullopt);
    EXPECT_EQ(progress(Report{.elapsed = 90, .duration = 60}), 1);
    EXPECT_EQ(progress(Report{.elapsed = 15, .duration = 60}), 0.25);
    EXPECT_EQ(skip(Report{.tracks = true}), Skip::tracks);
    EXPECT_EQ(backTitle(skip(Report{})), "Back 15 Seconds");
    EXPECT_EQ(forwardSymbol(Skip::tracks), "forward.end.fill");
}

TEST(MobileMediaTexts, TheArtworkChosen) {
    const std::string page = "https://www.example.com/watch/1";
    const std::vector<Artwork> two{{"small.png", "96x96"}, {"big.png", "48x48 512x512"}};
    // The last argument is the wanted size. An image listing several sizes counts by its largest,
    // here 512. The smallest image that is big enough wins, so 50 takes the 96 one and 100 the 512
    // one; at 600 none is, and the largest is used.
    EXPECT_EQ(artworkURL(two, page, 100)->string(), "https://www.example.com/watch/big.png");
    EXPECT_EQ(artworkURL(two, page, 600)->string(), "https://www.example.com/watch/big.png");
    EXPECT_EQ(artworkURL(two, page, 50)->string(), "https://www.example.com/watch/small.png");
    const std::vector<Artwork> any{{"any.png", "any"}, {"big.png", "512x512"}};
    // "any" steps in when no stated size is large enough: 512 covers 300 but not 600.
    EXPECT_EQ(artworkURL(any, page, 300)->string(), "https://www.example.com/watch/big.png");
    EXPECT_EQ(artworkURL(any, page, 600)->string(), "https://www.example.com/watch/any.png");
    // None of these entries states a valid width and height, so they rank alike and the first is
    // taken.
    const std::vector<Artwork> unsized{{"a.png", "0x64"}, {"b.png", "64"}, {"c.png", "64x64x64"}, {"d.png"}};
    EXPECT_EQ(artworkURL(unsized, page, 10)->string(), "https://www.example.com/watch/a.png");
    // The data address and the blank one are skipped. The relative one needs a page to resolve
    // against, so without a page nothing is left.
    const std::vector<Artwork> unusable{{"data:image/png;base64,AAAA", "96x96"}, {"  ", "96x96"}, {"rel.png", "96x96"}};
    EXPECT_EQ(artworkURL(unusable, std::nullopt, 10), std::nullopt);
    EXPECT_EQ(artworkURL(unusable, page, 10)->string(), "https://www.example.com/watch/rel.png");
    EXPECT_EQ(artworkURL(std::nullopt, page, 10), std::nullopt);
}
