/*
 * Feeds JSON readings, clocks and widths to the now-playing code and compares the results with
 * exact values. A reading passes through parse into a NowPlayingMedia, whose fields are cleaned
 * and clamped there. A NowPlayingClock carries a position forward from the moment it was read, and
 * progress turns that clock into labels and a fraction. The remaining cases cover layout tiers,
 * the choice of transport buttons and the title shown. The calls share no state, so the order of
 * the tests does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Media/NowPlayingIsland.h"

using namespace morvane;
using namespace morvane::NowPlayingIsland;
using Artwork = NowPlayingMedia::Artwork;

// Text that is no JSON object gives nullopt, while an empty object gives a default reading. A
// field of the wrong type falls back on its own and does not fail the whole parse.
TEST(NowPlayingMedia, ParsesTheReadingFieldByField) {
    EXPECT_EQ(NowPlayingMedia::parse(""), std::nullopt);
    EXPECT_EQ(NowPlayingMedia::parse("[]"), std::nullopt);
    EXPECT_EQ(NowPlayingMedia::parse("{}"), (NowPlayingMedia{}));
    // The spaces are trimmed before the cut: 600 letters remain and 512 are kept, with no leading
    // blank among them.
    const std::string longTitle = "  " + std::string(600, 'a') + "  ";
    auto media = NowPlayingMedia::parse(R"({"title":")" + longTitle + R"(","artist":"\n Artist \t","album":3,
        "artwork":[{"src":"a.png","sizes":"96x96"},{"src":""},{"src":")" + std::string(5000, 'x') + R"("},{"src":"b.png","sizes":7}],
        "position":-3,"duration":-1,"rate":"fast","paused":true})");
    ASSERT_TRUE(media);
    EXPECT_EQ(media->title, std::string(512, 'a'));
    EXPECT_EQ(media->artist, "Artist");
    EXPECT_EQ(media->album, "");
    // An entry with an empty or 5000-character src is dropped, but a sizes value that is not text
    // becomes "" and its entry stays.
    EXPECT_EQ(media->artwork, (std::vector<Artwork>{{"a.png", "96x96"}, {"b.png", ""}}));
    EXPECT_EQ(media->position, 0);
    // A negative duration reads as endless, whereas the zero a few lines down reads as unknown.
    // Live progress relies on that difference.
    EXPECT_EQ(media->duration, std::numeric_limits<double>::infinity());
    EXPECT_EQ(media->rate, 1);
    EXPECT_TRUE(media->paused);
    EXPECT_EQ(NowPlayingMedia::parse(R"({"duration":0,"position":null})")->duration, std::nullopt);
    EXPECT_EQ(NowPlayingMedia::parse(R"({"duration":0,"position":null})")->position, std::nullopt);
    EXPECT_EQ(NowPlayingMedia::parse(R"({"duration":7200.5,"rate":1.5})")->duration, 7200.5);
    EXPECT_EQ(NowPlayingMedia::parse(R"({"rate":1.5})")->rate, 1.5);
    // An element that is not an object empties the whole list, even though the entry before it was
    // good.
    EXPECT_TRUE(NowPlayingMedia::parse(R"({"artwork":[{"src":"a.png"},3]})")->artwork.empty());
    // Titles are cut by characters, not bytes.
    EXPECT_EQ(Text::graphemeCount(NowPlayingMedia::parse(R"({"title":")" + [] {
                  // In UTF-8 each of these takes two bytes, so a cut at 512 bytes would leave 256
                  // characters.
                  std::string t;
                  for (int i = 0; i < 600; ++i) t += "\u00e9";
                  return t;
              }() + R"("})")->title), 512u);
}

TEST(NowPlayingMedia, ArtworkWidthsAndTheCoverChosen) {
    struct Case { std::string sizes; int width; };
    // The width is the largest number standing directly before an x of either case, wherever it
    // occurs: "x300x300" gives 300. A number too large to hold is passed over, so the last entry
    // falls through to 20.
    for (const auto& c : std::vector<Case>{{"192x192", 192}, {"48x48 96x96", 96}, {"any", 0}, {"", 0}, {"  512X512  64x64", 512},
                                           {"x300x300", 300}, {"w120x1", 120}, {"12ab", 0}, {"99999999999999x1 20x20", 20}})
        EXPECT_EQ((Artwork{"a", c.sizes}).width(), c.width) << c.sizes;
    NowPlayingMedia media;
    EXPECT_EQ(media.artworkURL(100), std::nullopt);
    // The narrowest cover at least as wide as asked wins, and the earlier of two equals: 200 picks
    // "256", not "256b". When none is wide enough the widest is taken.
    media.artwork = {{"64", "64x64"}, {"256", "256x256"}, {"1024", "1024x1024"}, {"256b", "256x256"}};
    EXPECT_EQ(media.artworkURL(200), "256");
    EXPECT_EQ(media.artworkURL(2000), "1024");
    media.artwork.push_back({"unsized", ""});
    // An unsized cover is preferred to sized ones that are too small, but loses to a sized one
    // that is big enough, as the request for 0 shows.
    EXPECT_EQ(media.artworkURL(2000), "unsized");
    EXPECT_EQ(media.artworkURL(0), "64");
}

// Fields run position, duration, rate, playing, time of reading. Ten seconds at rate 2 turn 10
// into 30. A time before the reading, a negative rate or a pause leaves 10 standing, and the
// result is kept between 0 and a known duration.
TEST(NowPlayingClock, ExtrapolatesWithoutRunningBackwards) {
    const NowPlayingClock clock{10, std::nullopt, 2, true, 100};
    EXPECT_EQ(clock.positionAt(110), 30);
    EXPECT_EQ(clock.positionAt(90), 10);
    EXPECT_EQ((NowPlayingClock{10, 25, 2, true, 100}).positionAt(110), 25);
    EXPECT_EQ((NowPlayingClock{10, 25, 2, false, 100}).positionAt(110), 10);
    EXPECT_EQ((NowPlayingClock{10, 25, -2, true, 100}).positionAt(110), 10);
    EXPECT_EQ((NowPlayingClock{-4, 25, 1, false, 100}).positionAt(110), 0);
    EXPECT_EQ((NowPlayingClock{10, 40, 1, false, 0}).fraction(5), 0.25);
    // An endless or zero duration has no fraction, which also avoids a division by zero.
    EXPECT_EQ((NowPlayingClock{10, std::numeric_limits<double>::infinity(), 1, false, 0}).fraction(5), std::nullopt);
    EXPECT_EQ((NowPlayingClock{10, 0, 1, false, 0}).fraction(5), std::nullopt);
}

// Rows come in pairs at a boundary and 0.1 below it, for 220, 200, 166, 160 and 132, so each limit
// belongs to the wider tier.
TEST(NowPlayingIsland, WidthTiers) {
    struct Case { double w; bool stacked; double height, cover, leading; bool pipUnderClose; double scrubberTop, button, pitch; bool back, volume; };
    for (const auto& c : std::vector<Case>{
             {220, false, 144, 48, 72, false, 66, 36, 48, true, true},
             {219.9, false, 138, 40, 62, true, 60, 32, 40, true, true},
             {200, false, 138, 40, 62, true, 60, 32, 40, true, true},
             {199.9, false, 138, 40, 62, true, 60, 32, 40, false, true},
             {166, false, 138, 40, 62, true, 60, 32, 40, false, true},
             {165.9, false, 138, 40, 62, true, 60, 32, 40, false, false},
             {160, false, 138, 40, 62, true, 60, 32, 40, false, false},
             {159.9, true, 178, 40, 12, false, 60, 32, 40, false, false},
             {132, true, 178, 40, 12, false, 60, 32, 40, false, false},
             {131.9, true, 178, 40, 12, false, 60, 28, 34, false, false},
         }) {
        const OpenLayout l = openLayout(c.w);
        // The centre is copied from the result itself, so this comparison leaves it out; the
        // checks after the loop cover it.
        EXPECT_EQ(l, (OpenLayout{c.stacked, c.height, c.cover, c.leading, c.pipUnderClose, c.scrubberTop, c.button, c.pitch, c.back, c.volume,
                                 l.transportCentre}))
            << c.w;
    }
    EXPECT_EQ(openLayout(160).transportCentre, 80);
    EXPECT_EQ(openLayout(240).transportCentre, 120);
    EXPECT_EQ(openLayout(150).transportCentre, 75);
    // With a volume button but no back button the transport is centred in the space left over: (10
    // + 170 - 44) / 2 = 68, not 85.
    EXPECT_EQ(openLayout(170).transportCentre, (10 + 170 - 44) / 2.0);
}

TEST(NowPlayingIsland, TransportProgressAndTimes) {
    // The first two flags belong to the left and right button, the third to both. A side whose own
    // flag is false becomes a skip when the third is true; with all three false, both stay track
    // buttons.
    EXPECT_EQ(transport(false, true, true), (std::pair{Transport::skipBack, Transport::nextTrack}));
    EXPECT_EQ(transport(true, false, true), (std::pair{Transport::previousTrack, Transport::skipAhead}));
    EXPECT_EQ(transport(false, false, false), (std::pair{Transport::previousTrack, Transport::nextTrack}));
    NowPlayingMedia media{.position = 3, .duration = 100};
    EXPECT_TRUE(canSeek(media));
    media.duration = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(canSeek(media));
    // Seeking needs a known position as well as a finite duration.
    EXPECT_FALSE(canSeek(NowPlayingMedia{.duration = 100}));
    EXPECT_FALSE(canSeek(std::nullopt));

    EXPECT_EQ(progress(std::nullopt, 0), Progress(Hidden{}));
    EXPECT_EQ(progress(NowPlayingClock{1, std::nullopt, 1, true, 0}, 0), Progress(Hidden{}));
    EXPECT_EQ(progress(NowPlayingClock{1, std::numeric_limits<double>::infinity(), 1, true, 0}, 0), Progress(Live{}));
    // Both labels round down on their own: 3600.5 - 59.9 = 3540.6 seconds left shows as 59:00, so
    // the two need not add up to the duration.
    const auto times = std::get<Times>(progress(NowPlayingClock{59.9, 3600.5, 1, false, 0}, 50));
    EXPECT_EQ(times.elapsed, "0:59");
    EXPECT_EQ(times.remaining, "-59:00");
    EXPECT_NEAR(times.fraction, 59.9 / 3600.5, 1e-12);
    // The position is held at the duration, 60, which leaves nothing remaining and a full bar.
    EXPECT_EQ(std::get<Times>(progress(NowPlayingClock{90, 60, 1, true, 0}, 10)), (Times{"1:00", "-0:00", 1}));

    struct Label { double seconds; std::string text; };
    // Fractions are cut, never rounded up, so 3599.99 stays under the hour. The huge value is
    // capped at 9.2e18 seconds, which still fits a signed 64-bit integer.
    for (const auto& l : std::vector<Label>{{75, "1:15"}, {3725, "1:02:05"}, {3599.99, "59:59"}, {3600, "1:00:00"}, {-5, "0:00"},
                                            {std::nan(""), "0:00"}, {360000, "100:00:00"}, {1e300, "2555555555555555:33:20"}})
        EXPECT_EQ(timeLabel(l.seconds), l.text) << l.seconds;
    // The fraction is clamped to 0..1 before it is multiplied. NaN or an endless duration gives 0,
    // so no unusable number comes out as a target.
    EXPECT_EQ(seekTarget(1.5, 200), 200);
    EXPECT_EQ(seekTarget(0.25, 200), 50);
    EXPECT_EQ(seekTarget(std::nan(""), 200), 0);
    EXPECT_EQ(seekTarget(0.5, std::numeric_limits<double>::infinity()), 0);
}

// Leading marks go together with the variation selector and the no-break space around them. A
// title made of nothing but marks is returned whole, so the label does not end up empty, and a
// mark at the end stays.
TEST(NowPlayingIsland, TitlesWithoutPlayingMarks) {
    EXPECT_EQ(withoutPlayingMark("\u25B6\u25B6 Song"), "Song");
    EXPECT_EQ(withoutPlayingMark("\U0001F50A\uFE0F\u00A0\u266A Radio"), "Radio");
    EXPECT_EQ(withoutPlayingMark("\u25B6 \u25B6"), "\u25B6 \u25B6");
    EXPECT_EQ(withoutPlayingMark("Song \u25B6"), "Song \u25B6");
    EXPECT_EQ(title(NowPlayingMedia{.title = "Media"}, "\u25B6 Tab"), "Media");
    // The tab's title is the fallback when the media has none, and it is stripped of its mark on
    // the way.
    EXPECT_EQ(title(NowPlayingMedia{}, "\u25B6 Tab"), "Tab");
    EXPECT_EQ(title(std::nullopt, "Tab"), "Tab");
}
