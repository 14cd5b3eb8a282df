#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Library/LibraryFilters.h"
#include "MorvaneCore/Library/LibraryGlyph.h"
#include "MorvaneCore/Library/LibraryKeys.h"
#include "MorvaneCore/Library/LibraryPage.h"
#include "MorvaneCore/Library/LibraryRailTile.h"
#include "MorvaneCore/Library/LibrarySwipe.h"
#include "MorvaneCore/Library/LibraryWidth.h"
#include "MorvaneCore/Library/MediaLibrary.h"

using namespace morvane;
using namespace std::chrono_literals;

TEST(LibraryPages, PagesOfferedPerWindow) {
    EXPECT_EQ(LibraryPages::fromRaw("archive"), LibraryPage::archive);
    EXPECT_EQ(LibraryPages::fromRaw("Archive"), std::nullopt);
    EXPECT_EQ(LibraryPages::title(LibraryPage::archive), "Archived Tabs");
    EXPECT_EQ(LibraryPages::searchPrompt(LibraryPage::spaces), "Search Archive…");
    EXPECT_EQ(LibraryPages::offered(true), (std::vector{LibraryPage::media, LibraryPage::downloads, LibraryPage::easels}));
    for (auto page : {LibraryPage::spaces, LibraryPage::boosts, LibraryPage::archive})
        EXPECT_EQ(LibraryPages::shown(page, true), LibraryPage::downloads);
    EXPECT_EQ(LibraryPages::shown(LibraryPage::easels, true), LibraryPage::easels);
    EXPECT_EQ(LibraryPages::shown(LibraryPage::boosts, false), LibraryPage::boosts);
}

TEST(LibraryFilters, ArchiveAndDownloadFilters) {
    const UUID space = UUID::random();
    ArchiveFilter autoOnly;
    autoOnly.closed = {ArchiveFilter::Closed::automatic};
    EXPECT_FALSE(autoOnly.shows({ArchiveReason::manual}));
    EXPECT_FALSE(autoOnly.shows({ArchiveReason::spaceDeleted}));
    EXPECT_TRUE(autoOnly.shows({ArchiveReason::automatic, space, true}));

    ArchiveFilter byPlace;
    byPlace.places = {ArchiveFilter::LittleWindow{}};
    EXPECT_FALSE(byPlace.shows({ArchiveReason::manual}));
    EXPECT_TRUE(byPlace.shows({ArchiveReason::manual, space, true}));
    EXPECT_FALSE(byPlace.shows({ArchiveReason::manual, space, false}));
    byPlace.places = {space};
    EXPECT_TRUE(byPlace.shows({ArchiveReason::clear, space, std::nullopt}));
    EXPECT_FALSE(byPlace.shows({ArchiveReason::clear, space, true}));

    DownloadFilter unnamed{{""}}, named{{"Work"}};
    EXPECT_TRUE(unnamed.shows(std::nullopt));
    EXPECT_FALSE(named.shows(std::nullopt));
    EXPECT_TRUE(DownloadFilter{}.shows("anything"));
}

TEST(LibrarySwipe, RevealsRubberBandsAndSettles) {
    using namespace LibrarySwipe;
    EXPECT_EQ(reveal(0, -30, 300, std::nullopt), std::nullopt);
    EXPECT_NEAR(*reveal(0, -30, 300, 1.0), -0.5 * (1 - 1 / 1.055), 1e-12);
    EXPECT_NEAR(*reveal(1, 600, 300, std::nullopt), 1 + 0.5 * (1 - 1 / 2.1), 1e-12);
    EXPECT_DOUBLE_EQ(*reveal(0, 0.5, 0, std::nullopt), 0.5);
    EXPECT_EQ(target(0.5, 0), 0);
    EXPECT_EQ(target(0.9, -0.81), 0);
    EXPECT_EQ(target(0.1, 0.8), 0);
    EXPECT_EQ(target(0.1, 0.81), 1);
    EXPECT_EQ(velocity({{0.0, 10}, {0.004, 10}}, 100), 0);
    EXPECT_NEAR(velocity({{1.0, 10}, {1.1, 20}}, 100), 3, 1e-9);
    EXPECT_DOUBLE_EQ(contentAlpha(0.05), 1);
    EXPECT_DOUBLE_EQ(contentAlpha(0.575), 0);
    EXPECT_DOUBLE_EQ(contentScale(2), 0.9);
    EXPECT_DOUBLE_EQ(libraryX(0, 200, 417), -417);
    EXPECT_DOUBLE_EQ(railStretch(1.2, 200, 417), sidebarWidth(1.2, 200, 417) - 417);
    EXPECT_EQ(buttonMotion(true, ButtonSidebar::docked, false), (ButtonMotion{ButtonMotion::Kind::slide, 1}));
    EXPECT_EQ(buttonMotion(true, ButtonSidebar::docked, true), (ButtonMotion{ButtonMotion::Kind::show, 0}));
    EXPECT_EQ(buttonMotion(false, ButtonSidebar::hidden, false), (ButtonMotion{ButtonMotion::Kind::close, 0}));
    EXPECT_DOUBLE_EQ(settle(0.3, 0, 1, 0), 0.3);
    EXPECT_FALSE(isSettled(0, 2, 1, 0.05, 400));
    EXPECT_TRUE(isSettled(0, 2, 1, 1.0, 400));
    EXPECT_NEAR(settleVelocity(0, 2, 1, 0), 2, 1e-12);

    SettleClock clock(10);
    EXPECT_DOUBLE_EQ(clock.elapsed(10.0), 0);
    EXPECT_NEAR(clock.elapsed(10.5, 1.0 / 60), 1.0 / 60, 1e-12);
    EXPECT_NEAR(*clock.origin, 10.5 - 1.0 / 60, 1e-12);
    EXPECT_NEAR(clock.elapsed(11.0), 0.5 + 1.0 / 60, 1e-12);
}

TEST(LibraryWidthAndKeys, WidthsShortcutAndEscape) {
    EXPECT_EQ(LibraryWidth::sidebar(std::nullopt, 700), 320);
    EXPECT_EQ(LibraryWidth::sidebar(std::nullopt, 1000), 417);
    EXPECT_EQ(LibraryWidth::sidebar(380.0, 1400), 417);
    EXPECT_EQ(LibraryWidth::sidebar(600.0, 640), 584);
    EXPECT_EQ(LibraryWidth::page(1400, 417, std::nullopt, 8), 1384);
    using LibraryShortcut::Step;
    EXPECT_EQ(LibraryShortcut::step<LibraryPage>(LibraryPage::media, std::nullopt), Step::show);
    EXPECT_EQ(LibraryShortcut::step<LibraryPage>(std::nullopt, LibraryPage::media), Step::close);
    EXPECT_EQ(LibraryShortcut::step<LibraryPage>(LibraryPage::media, LibraryPage::media), Step::close);
    EXPECT_EQ(LibraryShortcut::step<LibraryPage>(LibraryPage::archive, LibraryPage::media), Step::show);
    EXPECT_FALSE(LibraryEscape::leaves(53, 0x20000, false, true, false));  // Shift
    EXPECT_FALSE(LibraryEscape::leaves(53, 0, true, true, false));
    EXPECT_TRUE(LibraryEscape::leaves(53, 0x10000, false, true, false));  // Caps Lock
    EXPECT_FALSE(LibraryEscape::leaves(53, 0, false, true, true));
}

TEST(MediaLibrary, ShownFilesNewestFirstWithoutRepeats) {
    using MediaLibrary::File;
    const auto t = std::chrono::system_clock::time_point(1'700'000'000s);
    EXPECT_FALSE(MediaLibrary::isMedia("/a/.hidden.png"));
    EXPECT_TRUE(MediaLibrary::isMedia("/a/photo.JPG"));
    EXPECT_TRUE(MediaLibrary::isVideo("/a/clip.MOV"));
    const std::vector<File> files{
        {"/p/b.png", t}, {"/p/a.png", t}, {"/p/c.mov", t + 1s}, {"/p/b.png", t + 9s}, {"/p/notes.txt", t + 5s}, {"/p/h.png", t + 2s}};
    auto shown = MediaLibrary::shown(files, "  ", {"/p/h.png"}, 10);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].path, "/p/c.mov");
    EXPECT_EQ(shown[1].path, "/p/a.png");
    EXPECT_EQ(shown[2], (File{"/p/b.png", t}));
    EXPECT_EQ(MediaLibrary::shown(files, "A", {}, 10).size(), 1u);
    EXPECT_TRUE(MediaLibrary::shown(files, "", {}, 0).empty());
    EXPECT_EQ(MediaLibrary::emptyState(0, "  "), (MediaLibrary::EmptyState{"Nothing here yet!", true}));
    EXPECT_EQ(MediaLibrary::emptyState(0, "x"), (MediaLibrary::EmptyState{"No matches", false}));
    std::vector<File> five(5, File{"/p/x.png", t});
    auto rows = MediaLibrary::rows(five);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].size(), 1u);
    EXPECT_EQ(MediaLibrary::title(MediaLibrary::Action::copy, true), "Copy Video");
    EXPECT_TRUE(MediaLibrary::startsGroup(MediaLibrary::Action::hide));

    MediaLibrary::Newest newest("", {}, 3);
    const auto at = [&](int h, int m) { return t + std::chrono::hours(h) + std::chrono::minutes(m); };
    newest.add({"/p/10.png", at(10, 0)});
    newest.add({"/p/9.png", at(9, 0)});
    newest.add({"/p/8.png", at(8, 0)});
    newest.add({"/p/7.png", at(7, 0)});
    newest.add({"/p/830.png", at(8, 30)});
    ASSERT_EQ(newest.files.size(), 3u);
    EXPECT_EQ(newest.files.back().path, "/p/830.png");
    EXPECT_FALSE(newest.wants("/p/x.txt"));
}

TEST(MediaLibrary, SharedScansServeEveryAskerOnce) {
    using MediaLibrary::File;
    MediaLibrary::Scans<std::string, int> scans;
    EXPECT_EQ(scans.finished({}), std::make_pair(false, std::optional<std::string>()));
    EXPECT_EQ(scans.ask("first", 1), "first");
    EXPECT_EQ(scans.ask("shared", 2), std::nullopt);
    EXPECT_EQ(scans.ask("shared", 3), std::nullopt);
    const std::vector<File> files{{"/p/a.png", std::chrono::system_clock::time_point(5s)}};
    EXPECT_EQ(scans.finished({}), std::make_pair(true, std::optional<std::string>("shared")));
    EXPECT_EQ(scans.finished(files), std::make_pair(true, std::optional<std::string>()));
    EXPECT_EQ(scans.files(2), files);
    EXPECT_EQ(scans.files(3), files);
    EXPECT_EQ(scans.ask("shared", 2), "shared");
    EXPECT_EQ(scans.finished(files).first, false);
    scans.ask("gone", 4);
    scans.ask("gone", 4);
    scans.forget(4);
    EXPECT_EQ(scans.files(4), std::nullopt);
    EXPECT_EQ(scans.finished({}).second, std::nullopt);
}

TEST(MediaPreview, PanelFitStepsAndAge) {
    EXPECT_EQ(MediaPreview::panel({0, 0, 1728, 1084}), (MediaPreview::Rect{199, 133, 1330, 818}));
    auto fitted = MediaPreview::media(4000, 3000, {0, 0, 800, 600});
    EXPECT_EQ(fitted.width, 699);
    EXPECT_EQ(fitted.height, 524);
    EXPECT_EQ(fitted.x, std::round(15 + (770 - 699) / 2.0));
    EXPECT_EQ(MediaPreview::step(0, -1, 5), std::nullopt);
    EXPECT_EQ(MediaPreview::step(4, 1, 5), std::nullopt);
    EXPECT_EQ(MediaPreview::step(1, 1, 5), 2);
    const auto now = std::chrono::system_clock::now();
    EXPECT_EQ(MediaPreview::age(now + 1h, now, "en_US"), "Just now");
    EXPECT_EQ(MediaPreview::age(now - 3h, now, "en_US"), "3 hours ago");
    EXPECT_EQ(MediaPreview::age(now - 49h, now, "en_US"), "2 days ago");
}

TEST(LibraryRailTile, ColumnLayoutLooksAndColours) {
    using LibraryRailTile::Column;
    EXPECT_EQ(LibraryRailTile::column(0, 600, 0, 0).slot, 100);
    const Column six = LibraryRailTile::column(6, 600, 40, 60);
    EXPECT_NEAR(six.slot, 500.0 / 6, 1e-12);
    EXPECT_EQ(six.tileHeight, 80);
    EXPECT_EQ(six.top, 40);
    EXPECT_TRUE(six.showsLabel);
    const Column narrow = LibraryRailTile::column(6, 200, 0, 0);
    EXPECT_NEAR(narrow.slot, 200.0 / 6, 1e-12);
    EXPECT_FALSE(narrow.showsLabel);
    const Column tight = LibraryRailTile::column(6, 120, 0, 0);
    EXPECT_EQ(tight.slot, 32);
    EXPECT_EQ(tight.top, 0);
    EXPECT_EQ(LibraryRailTile::look(true, true).wash, 0.1);
    EXPECT_EQ(LibraryRailTile::backFrame(500), (LibraryRailTile::Rect{8, 460, 32, 32}));
    EXPECT_EQ(LibraryRailTile::giftFrame(500), (LibraryRailTile::Rect{73, 460, 32, 32}));
    EXPECT_EQ(LibraryRailTile::iconTop(80, true), (80 - 45) * 0.5 - 4);
    const ThemePalette::Palette palette{{"cutoutColor", {0.1, 0.2, 0.3}}, {"cutoutColor", {1, 1, 1}}};
    EXPECT_EQ(LibraryRailTile::iconColors(palette, true),
              (LibraryRailTile::IconColors{{1, 1, 1}, {0.1, 0.2, 0.3}}));
    EXPECT_EQ(LibraryRailTile::iconColors({}, false), (LibraryRailTile::IconColors{{0, 0, 0}, {1, 1, 1}}));
}

TEST(LibraryGlyph, SpringsBetweenPosesWithItsSwap) {
    using namespace LibraryGlyph;
    Motion motion(rest);
    EXPECT_EQ(motion.frame(5), (Frame{rest, true, 1, 1}));
    motion.head(rest, 3);
    EXPECT_FALSE(std::isfinite(motion.start));
    motion.head(hovered, 10);
    const Frame first = motion.frame(10);
    EXPECT_EQ(first.pose, rest);
    EXPECT_EQ(first.triangleScale, 1);
    const Frame swap = motion.frame(10.14);
    EXPECT_NEAR(swap.triangleScale, 1.4, 1e-12);
    EXPECT_EQ(swap.triangleOpacity, 1);
    EXPECT_FALSE(swap.dotVisible);
    const Frame back = motion.frame(10.3);
    EXPECT_TRUE(back.dotVisible);
    EXPECT_EQ(back.pose.dot, hovered.dot);
    EXPECT_FALSE(motion.isSettled(10.9));
    EXPECT_TRUE(motion.isSettled(11));

    Motion turned(rest);
    turned.head(hovered, 0);
    const Frame at = turned.frame(0.05);
    turned.head(rest, 0.05);
    EXPECT_EQ(turned.frame(0.05).pose, at.pose);
    EXPECT_EQ(turned.fromTriangleScale, at.triangleScale);
    EXPECT_NE(turned.velocity[0], 0);
    EXPECT_NEAR(progress(0), 0, 1e-12);
    EXPECT_NEAR(progress(1), 1 - 15.5 * std::exp(-14.5), 1e-12);

    const Path star = starPath({0, 0}, 0);
    ASSERT_EQ(star.size(), 11u);
    EXPECT_NEAR(star[0].point.y, -starOuterRadius, 1e-12);
    const Path triangle = trianglePath({0, 0}, 0, 1);
    EXPECT_NEAR(triangle[0].point.x, 2.2516660498395407, 1e-12);
    EXPECT_EQ(boxPath().front().point, (Point{-5.5, -1}));
}
