/*
 * Pins down the wording and choices behind a download row, its menu and the tray around it.
 * Moments come from `at` and `now` is passed in, so no expectation hangs on the clock. Two tests
 * change one live download step by step, and there each expectation builds on the flags set before
 * it.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Downloads/DownloadMenu.h"
#include "MorvaneCore/Downloads/DownloadRow.h"

using namespace morvane;
using namespace morvane::DownloadRow;

namespace {

Date at(double seconds) { return dateFromReferenceSeconds(seconds); }

// KB gives way to MB once the value would round to 1000.0 at one decimal: 999'949 stays and shows
// "1000 KB", since KB takes no decimals, while 999'950 shows "1 MB". From MB up one decimal is
// kept unless it is zero. TB is the last unit, hence 5000 TB.
TEST(DownloadRow, SizesSwitchUnitsAtNineNinetyNinePointNineFive) {
    struct Case {
        std::int64_t count;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{0, "0 bytes"},          {-5, "-5 bytes"},       {999, "999 bytes"},      {1000, "1 KB"},
                                           {1499, "1 KB"},          {1500, "2 KB"},         {999'500, "1000 KB"},    {999'949, "1000 KB"},
                                           {999'950, "1 MB"},       {1'250'000, "1.3 MB"},  {2'000'000, "2 MB"},     {1'050'000'000, "1.1 GB"},
                                           {3'000'000'000'000, "3 TB"}, {5'000'000'000'000'000, "5000 TB"}}) {
        EXPECT_EQ(bytes(c.count), c.expected) << c.count;
    }
    // The total picks one unit for both numbers: 500 of 2000 is 0.5 of 2.0 KB. Past plain bytes a
    // zero decimal is kept, unlike in `bytes`, and a count above the total is held at the total.
    EXPECT_EQ(progress(500, 999), "500/999 bytes");
    EXPECT_EQ(progress(500, 2000), "0.5/2.0 KB");
    EXPECT_EQ(progress(3'000'000, 2'000'000), "2.0/2.0 MB");
    EXPECT_EQ(progress(0, 999'950), "0.0/1.0 MB");
}

// Seconds are rounded up before they are split, so 59.1 becomes 60 and reads "1m". Zero and
// negative input give one second. From an hour up the seconds are dropped and zero minutes are
// left out: 3659 reads "1h". Not-a-number reads like a full year, 8760 hours.
TEST(DownloadRow, TimeLeftRoundsUpToWholeSeconds) {
    struct Case {
        double seconds;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{0, "1s"},     {0.2, "1s"},        {-3, "1s"},          {59.1, "1m"},    {61, "1m 1s"},
                                           {120, "2m"},   {3600, "1h"},       {3659, "1h"},        {3660, "1h 1m"}, {7199, "1h 59m"},
                                           {31'536'000, "8760h"}, {NAN, "8760h"}}) {
        EXPECT_EQ(remaining(c.seconds), c.expected) << c.seconds;
    }
}

TEST(DownloadRow, StateLines) {
    const Date now = at(10'000);
    struct Case {
        State state;
        std::string expected;
    };
    // A total of 0 means an unknown size and leaves just the count. Time left needs a speed above
    // zero: 1'500'000 remaining bytes at 1000 a second take 1500 seconds, or 25m. A finish at or
    // after `now` still reads as one second ago.
    for (const auto& c : std::vector<Case>{
             {Paused{}, "Paused"},
             {Failed{}, "Failed to Download"},
             {Cancelled{}, "Cancelled"},
             {Downloading{10, 0, 5.0}, "10 bytes"},
             {Downloading{10, 100, std::nullopt}, "10/100 bytes"},
             {Downloading{10, 100, 0.0}, "10/100 bytes"},
             {Downloading{500'000, 2'000'000, 1000.0}, "0.5/2.0 MB \u00B7 25m"},
             {Downloading{1, 2'000'000'000'000, 1.0}, "0.0/2.0 TB"},  // more than a year left
             {Downloading{200, 100, 1.0}, "200/100 bytes"},  // below 1000 the count is not capped
             // Ages, with the unit picked as the largest that fits.
             {Finished{now}, "1 second ago"},
             {Finished{at(20'000)}, "1 second ago"},
             {Finished{at(10'000 - 45)}, "45 seconds ago"},
             {Finished{at(10'000 - 300)}, "5 minutes ago"},
             {Finished{at(10'000 - 7200)}, "2 hours ago"},
         }) {
        EXPECT_EQ(subtitle(c.state, now), c.expected) << c.expected;
    }
    EXPECT_EQ(subtitle(Finished{at(0)}, at(3 * 86400)), "3 days ago");
    EXPECT_EQ(subtitle(Finished{at(0)}, at(15 * 86400)), "2 weeks ago");
    EXPECT_EQ(subtitle(Finished{at(0)}, at(400 * 86400)), "1 year ago");

    // The flags pile up on one object, which proves their rank: cancelled beats paused, and failed
    // beats both.
    DownloadList::Live live(1, "a", "", at(0), 5, 10, 50, at(0));
    live.paused = true;
    EXPECT_EQ(state(live), State{Paused{}});
    live.cancelled = true;
    EXPECT_EQ(state(live), State{Cancelled{}});
    live.failed = true;
    EXPECT_EQ(state(live), State{Failed{}});
    // A fresh object drops the three flags; with `failed` still set, the speed would not show in
    // the state.
    live = DownloadList::Live(1, "a", "", at(0), 5, 10, 50, at(0));
    live.bytesPerSecond = 2;
    // The inner parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(state(live), State{(Downloading{5, 10, 2.0})});
}

TEST(DownloadRow, SpeedSamplesAndSmoothing) {
    // A gap of 0.2 seconds is too short for a sample, while 0.25 is accepted below. A count that
    // went down gives no speed rather than a negative one.
    EXPECT_EQ(speed(1000, at(0), 3000, at(0.2)), std::nullopt);
    EXPECT_EQ(speed(3000, at(0), 1000, at(2)), std::nullopt);
    EXPECT_DOUBLE_EQ(*speed(1000, at(0), 3000, at(2)), 1000);
    EXPECT_DOUBLE_EQ(*speed(1000, at(0), 1000, at(0.25)), 0);
    EXPECT_DOUBLE_EQ(smoothed(std::nullopt, 500), 500);
    // An old speed of zero counts as none, so the new sample is taken whole. Otherwise the old
    // speed weighs 0.7 and the new one 0.3: 700 + 150 = 850.
    EXPECT_DOUBLE_EQ(smoothed(0.0, 500), 500);
    EXPECT_DOUBLE_EQ(smoothed(1000.0, 500), 850);
}

TEST(DownloadRow, SitesAndLibraryDetail) {
    struct Case {
        std::string host;
        std::optional<std::string> expected;
    };
    // The site is the last two labels, or three where those two form a shared suffix such as co.uk
    // or ne.jp. Case and empty labels do not matter. Local names, numeric addresses and single
    // labels have no site.
    for (const auto& c : std::vector<Case>{{"a.b.example.co.uk", "example.co.uk"},
                                           {"co.uk", "co.uk"},
                                           {"www.example.com", "example.com"},
                                           {"WWW.Example.COM", "example.com"},
                                           {"files.example.de", "example.de"},
                                           {"a.ne.jp", "a.ne.jp"},
                                           {"dev.localhost", std::nullopt},
                                           {"192.168.1.10", std::nullopt},
                                           {"fe80::1.x", std::nullopt},
                                           {"intranet", std::nullopt},
                                           {"..example..com.", "example.com"}}) {
        EXPECT_EQ(site(c.host), c.expected) << c.host;
    }
    EXPECT_EQ(libraryDetail(std::nullopt, {}), "Download");
    EXPECT_EQ(libraryDetail(DownloadMenu::Kind::pdf, {"not a url", "mailto:a@b.c", "http://10.0.0.1/x", "https://cdn.files.example.org/a"}),
              "PDF from example.org");
}

TEST(DownloadMenu, SectionsFollowTheRowAndAskAboutTheFileAtMostOnce) {
    using A = DownloadMenu::Action;
    int asked = 0;
    auto exists = [&](bool answer) {
        // `asked` is shared by reference to count across calls, while `answer` is copied: it is a
        // parameter of the outer lambda and is gone by the time the check runs.
        return DownloadList::FileExists([&, answer](const std::string&) {
            ++asked;
            return answer;
        });
    };
    DownloadList::Live running(1, "a.zip", "", at(0), 1, 2, 50, at(0));
    EXPECT_EQ(DownloadMenu::sections({running}, exists(true)), (std::vector<std::vector<A>>{{A::pause, A::cancel}}));
    EXPECT_EQ(asked, 0);
    running.path = "/d/a.zip";
    running.paused = true;
    EXPECT_EQ(DownloadMenu::sections({running}, exists(true)), (std::vector<std::vector<A>>{{A::showInFinder}, {A::resume, A::cancel}}));
    EXPECT_EQ(DownloadMenu::sections({running}, exists(false)), (std::vector<std::vector<A>>{{A::resume, A::cancel}}));
    EXPECT_EQ(asked, 2);
    // Failure outranks the paused flag still set from above. Hiding is all that remains, so the
    // file is not asked about and the count stays at 2.
    running.failed = true;
    EXPECT_EQ(DownloadMenu::sections({running}, exists(true)), (std::vector<std::vector<A>>{{A::hide}}));
    EXPECT_EQ(asked, 2);
    const DownloadList::Entry done{UUID::random(), "/d/b.pdf", at(0)};
    EXPECT_EQ(DownloadMenu::sections({done}, exists(true)),
              (std::vector<std::vector<A>>{{A::open, A::copy, A::showInFinder}, {A::hide, A::moveToTrash}}));
    EXPECT_EQ(DownloadMenu::sections({done}, exists(false)), (std::vector<std::vector<A>>{{A::hide}}));
}

TEST(DownloadMenu, TitlesNameTheKindOrTheExtension) {
    using A = DownloadMenu::Action;
    using K = DownloadMenu::Kind;
    EXPECT_EQ(DownloadMenu::title(A::open, std::nullopt, "notes.JSON"), "Open JSON");
    EXPECT_EQ(DownloadMenu::title(A::open, std::nullopt, "README"), "Open File");
    EXPECT_EQ(DownloadMenu::title(A::copy, K::diskImage, "x.img"), "Copy Disk Image");
    EXPECT_EQ(DownloadMenu::title(A::hide, std::nullopt, ""), "Hide from Qor");
    EXPECT_EQ(DownloadMenu::title(A::resume, std::nullopt, ""), "Resume Download");
    EXPECT_EQ(DownloadMenu::firstKind([](K k) { return k == K::zip || k == K::archive; }), K::zip);
    EXPECT_EQ(DownloadMenu::firstKind([](K) { return false; }), std::nullopt);
}

TEST(DownloadsTray, HoverAreaReachesTheButtonOnlyWhenOpen) {
    const DownloadsTrayHover::Rect list{10, 20, 100, 50};
    // The list ends at 20 + 50 = 70. When open, the area stretches down to 90, so its height
    // becomes 70. The left edge belongs to the area; the right edge at 110 and the bottom edge at
    // 90 do not.
    EXPECT_EQ(DownloadsTrayHover::area(list, 90, true), (DownloadsTrayHover::Rect{10, 20, 100, 70}));
    EXPECT_EQ(DownloadsTrayHover::area(list, 90, false), list);
    EXPECT_EQ(DownloadsTrayHover::area(list, 70, true), list);
    EXPECT_TRUE(DownloadsTrayHover::holds(10, 89.9, list, 90, true));
    EXPECT_FALSE(DownloadsTrayHover::holds(10, 90, list, 90, true));
    EXPECT_FALSE(DownloadsTrayHover::holds(110, 30, list, 90, true));
    EXPECT_FALSE(DownloadsTrayHover::holds(50, 80, list, 90, false));
    EXPECT_EQ(DownloadsTrayRow::height(40), 48);
    using F = DownloadsTrayRow::Fill;
    // With the first flag off nothing is filled. The fourth flag gives the pressed fill just when
    // the third is on too; the second flag alone is enough for hover.
    EXPECT_EQ(DownloadsTrayRow::fill(false, true, true, true), F::none);
    EXPECT_EQ(DownloadsTrayRow::fill(true, false, true, true), F::pressed);
    EXPECT_EQ(DownloadsTrayRow::fill(true, false, true, false), F::hover);
    EXPECT_EQ(DownloadsTrayRow::fill(true, true, false, true), F::hover);
    EXPECT_EQ(DownloadsTrayRow::fill(true, false, false, true), F::none);
}

}  // namespace
