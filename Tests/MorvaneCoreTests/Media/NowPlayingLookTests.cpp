/*
 * Checks the look of the now-playing display: its settings, the colour mixing behind its tint and
 * glass, the music notes, the player card and the hover rule. The colour functions build on each
 * other, with glassOverlay checked against layer stacks given to over, which is itself first
 * checked against worked values. PlayerCardSession is the one object here that keeps state between
 * calls, so the order of its checks matters.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Media/NowPlayingLook.h"
#include "MorvaneCore/Settings/AppSettings.h"

using namespace morvane;
using namespace morvane::NowPlayingTintRules;

namespace {
// Blending rounds in floating point, so channels are compared within 1e-12 instead of exactly.
void expectNear(const RGBA& a, const RGBA& b) {
    EXPECT_NEAR(a.r, b.r, 1e-12);
    EXPECT_NEAR(a.g, b.g, 1e-12);
    EXPECT_NEAR(a.b, b.b, 1e-12);
    EXPECT_NEAR(a.a, b.a, 1e-12);
}
}  // namespace

TEST(NowPlayingLook, TheSettingsReadLeniently) {
    auto island = AppSettings::decode(R"({"nowPlayingStyle":"island","nowPlayingTint":"theme"})");
    ASSERT_TRUE(island) << island.error();
    EXPECT_EQ(island->nowPlayingStyle, NowPlayingStyle::island);
    EXPECT_EQ(island->nowPlayingTint, NowPlayingTint::theme);
    // An unknown name, a value of the wrong type and a missing key all lead to the defaults, and
    // the rest of the settings still load.
    for (std::string bad : {R"({"nowPlayingStyle":"bar","nowPlayingTint":2})", R"({"nowPlayingStyle":7})", "{}"}) {
        auto read = AppSettings::decode(bad);
        ASSERT_TRUE(read) << bad;
        EXPECT_EQ(read->nowPlayingStyle, NowPlayingStyle::zod) << bad;
        EXPECT_EQ(read->nowPlayingTint, NowPlayingTint::zod) << bad;
    }
}

TEST(NowPlayingLook, TintColoursAndGlass) {
    // Channels are first limited to 0 through 1, then mixed with white. With true the white share
    // is 0.13, so 0.5 becomes 0.13 + 0.87 * 0.5 = 0.565 and -1 becomes 0.13. With false the share
    // is 0.74.
    const RGB fill = themeFill({0.5, 2, -1}, true);
    EXPECT_NEAR(fill.r, 0.565, 1e-12);
    EXPECT_EQ(fill.g, 1);
    EXPECT_NEAR(fill.b, 0.13, 1e-12);
    EXPECT_NEAR(themeFill({0, 0, 0}, false).r, 0.74, 1e-12);

    EXPECT_EQ(over({}), (RGBA{0, 0, 0, 0}));
    // Zero total alpha returns clear black, as there is no coverage to divide the colour by.
    EXPECT_EQ(over({{1, 0, 0, 0}}), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(over({{1, 0, 0, 1}}), (RGBA{1, 0, 0, 1}));
    expectNear(over({{0, 0, 1, 1}, {1, 0, 0, 0.5}}), {0.5, 0, 0.5, 1});
    // Layers run from bottom to top. Black at 0.5 over white at 0.5 covers 0.5 + 0.5 * 0.5 = 0.75,
    // of which white adds 0.25, so a channel is 0.25 / 0.75 = 1/3.
    expectNear(over({{1, 1, 1, 0.5}, {0, 0, 0, 0.5}}), {1.0 / 3, 1.0 / 3, 1.0 / 3, 0.75});
    expectNear(over({{2, -1, 0.5, 3}}), {1, 0, 0.5, 1});

    EXPECT_EQ(glassOverlay(false, {1, 0, 0}, 1, true, false, std::nullopt), std::nullopt);
    // A given last argument makes the base one white layer of that strength; without it, black
    // lies under white. The tint follows at its own opacity, then a white layer of 0.07 or 0.4,
    // depending on the fourth argument.
    expectNear(*glassOverlay(true, {1, 0, 0}, 0.5, false, false, 0.3), over({{1, 1, 1, 0.3}, {1, 0, 0, 0.5}, {1, 1, 1, 0.4}}));
    expectNear(*glassOverlay(true, {0, 0, 1}, 0.2, true, false, std::nullopt),
               over({{0, 0, 0, 0.68}, {1, 1, 1, 0.02}, {0, 0, 1, 0.2}, {1, 1, 1, 0.07}}));
    expectNear(*glassOverlay(true, {0, 0, 1}, 0.2, false, true, std::nullopt),
               over({{0, 0, 0, 1}, {1, 1, 1, 0.9}, {0, 0, 1, 0.2}, {1, 1, 1, 0.4}}));

    struct Case { bool glass, full, reduce, capture, tint, floating; GlassGround ground; };
    // Without glass the ground is a plain fill, even with a tint. In full mode reduce gives flat,
    // otherwise the tint decides between desktopTint and fill. Outside it, a floating view gets
    // its material, and the others need capture to show what is behind the window.
    for (const auto& c : std::vector<Case>{{true, false, false, true, false, true, GlassGround::floatingMaterial},
                                           {false, false, false, true, true, false, GlassGround::fill},
                                           {true, true, true, true, true, false, GlassGround::flat},
                                           {true, true, false, true, true, false, GlassGround::desktopTint},
                                           {true, true, false, true, false, false, GlassGround::fill},
                                           {true, false, false, true, false, false, GlassGround::behindWindow},
                                           {true, false, false, false, false, false, GlassGround::fill}})
        EXPECT_EQ(glassGround(c.glass, c.full, c.reduce, c.capture, c.tint, c.floating), c.ground);
    EXPECT_EQ(rawValue(GlassGround::floatingMaterial), "floating-material");
}

TEST(NowPlayingLook, MusicNotesPlayerCardAndHover) {
    for (std::string url : {"https://open.spotify.com/track/1", "https://SoundCloud.com/a", "https://music.youtube.com/watch?v=1",
                            "https://artist.bandcamp.com/album/x", "https://www.nts.live/", "https://listen.tidal.com/"})
        EXPECT_TRUE(MusicNotes::isMusicSite(url)) << url;
    // Matching follows whole host labels, so notspotify.com is not taken for a subdomain, and the
    // plain YouTube host does not count though its music subdomain does.
    for (std::string url : {"https://notspotify.com/", "https://www.youtube.com/watch?v=1", "https://apple.com/music", "about:blank", "garbage"})
        EXPECT_FALSE(MusicNotes::isMusicSite(url)) << url;
    EXPECT_TRUE(MusicNotes::plays("https://open.spotify.com/", true));
    EXPECT_FALSE(MusicNotes::plays("https://open.spotify.com/", false));
    EXPECT_EQ(MusicNotes::birthRate(MusicNotes::Shape::single), 1.4f);
    EXPECT_EQ(MusicNotes::birthRate(MusicNotes::Shape::beamed), 1.0f);
    EXPECT_EQ(MusicNotes::ink(true), (MusicNotes::Ink{1, 0.8}));
    EXPECT_EQ(MusicNotes::ink(false), (MusicNotes::Ink{0, 0.3}));
    // The field reaches 30 past both sides, so x goes from 10 to -20 and the width from 100 to
    // 160. Vertically it adds 38 before and 22 after, 60 in total.
    EXPECT_EQ(MusicNotes::field({10, 20, 100, 40}), (Rect{-20, -18, 160, 100}));

    using S = PlayerCardSession;
    // One session runs through all these calls. The first inactive asks for removal, and a repeat
    // asks for nothing. An active call with false also yields none, yet the inactive after it asks
    // for removal again.
    PlayerCardSession card;
    EXPECT_EQ(card.update(S::State::active, true), S::Change(S::Show{true}));
    EXPECT_EQ(card.update(S::State::ducking, true), S::Change(S::Show{true}));
    EXPECT_EQ(card.update(S::State::suspended, true), S::Change(S::Show{false}));
    EXPECT_EQ(card.update(S::State::inactive, false), S::Change(S::Other::removeLater));
    EXPECT_EQ(card.update(S::State::inactive, false), S::Change(S::Other::none));
    EXPECT_EQ(card.update(S::State::active, false), S::Change(S::Other::none));
    EXPECT_EQ(card.update(S::State::inactive, true), S::Change(S::Other::removeLater));

    // Opening takes a true first argument, a count of at least one and a false last argument; the
    // checks below break one condition at a time.
    EXPECT_TRUE(NowPlayingHover::opens(true, 1, false));
    EXPECT_FALSE(NowPlayingHover::opens(true, 0, false));
    EXPECT_FALSE(NowPlayingHover::opens(true, 2, true));
    EXPECT_FALSE(NowPlayingHover::opens(false, 2, false));
}
