#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneKit/Library/LibraryRailIcons.h"

using namespace morvane;
using namespace morvane::LibraryRailIcons;

namespace {

// Pixels an icon draws on a clear 36-point canvas at scale 2.
struct Drawn {
    cairo_surface_t* surface;
    explicit Drawn(LibraryRailIcon icon, double frame, std::optional<Color> secondary = std::nullopt) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 72, 72);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        draw(icon, frame, cr, Color{0, 0, 0, 1}, secondary);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    ~Drawn() { cairo_surface_destroy(surface); }
    // The alpha of the pixel at canvas point (x, y).
    int alpha(double x, double y) const {
        const auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        return data[static_cast<int>(y * 2) * stride + static_cast<int>(x * 2) * 4 + 3];
    }
    int inked() const {
        int n = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 72; ++x) n += alpha(x / 2.0, y / 2.0) > 0;
        return n;
    }
};

}  // namespace

TEST(LibraryRailIcons, TracksEaseAndConvert) {
    EXPECT_EQ(Track().value(3), 0);
    EXPECT_EQ(Track::ease(0.5, {0.33, 0}, {0.67, 1}), 0.5);
    EXPECT_EQ(Track::ease(0, {0.3, -0.73}, {0.7, 1.4}), 0);
    EXPECT_EQ(Track::ease(1, {0.3, -0.73}, {0.7, 1.4}), 1);
    // Handles below and above make the segment dip before it overshoots.
    EXPECT_LT(Track::ease(0.15, {0.3, -0.73}, {0.7, 1.4}), 0);
    EXPECT_GT(Track::ease(0.85, {0.3, -0.73}, {0.7, 1.4}), 1);

    const Track offsets = moved({{1, 54.8}, {11, 57.3}, {13, 57.3}, {35, 54.8}});
    std::vector<double> values;
    for (const auto& key : offsets.keys) values.push_back(key.value);
    EXPECT_EQ(values, (std::vector<double>{0, 0.546875, 0.546875, 0}));
    EXPECT_DOUBLE_EQ(grown({{1, 90}, {11, 70}}).keys[1].value, 70.0 / 90);
    const Track late({{6, -15}, {17, -23}});
    EXPECT_EQ(late.value(1), -15);
    EXPECT_EQ(late.value(40), -23);
}

TEST(LibraryRailIcons, RigsRestPosesAndBounds) {
    auto restAngle = [](LibraryRailIcon icon, std::size_t part) { return parts(icon)[part].rotation->value(1); };
    EXPECT_EQ(restAngle(LibraryRailIcon::boosts, 0), -15);
    EXPECT_EQ(restAngle(LibraryRailIcon::spaces, 0), -17.5);
    EXPECT_EQ(restAngle(LibraryRailIcon::media, 0), -7);
    EXPECT_DOUBLE_EQ(parts(LibraryRailIcon::archive)[1].opacity->value(1), 0.07);

    // A child moves with its parent: the scribble follows the easel board's turn.
    const auto& easel = parts(LibraryRailIcon::easels);
    const cairo_matrix_t child = transform(1, easel, 11), board = easel[0].transform(11), own = easel[1].transform(11);
    double x = 20, y = 20, bx = 20, by = 20;
    cairo_matrix_transform_point(&child, &x, &y);
    cairo_matrix_transform_point(&own, &bx, &by);
    cairo_matrix_transform_point(&board, &bx, &by);
    EXPECT_NEAR(x, bx, 1e-9);
    EXPECT_NEAR(y, by, 1e-9);

    for (auto icon : all) {
        const auto b = restBounds(icon);
        EXPECT_GT(b[2], 10) << rawValue(icon);
        EXPECT_GT(b[3], 10) << rawValue(icon);
        EXPECT_GE(b[0], -4) << rawValue(icon);
        EXPECT_LE(b[0] + b[2], canvas + 4) << rawValue(icon);
    }
    // The faint rim line of the archive box does not count: its line lies inside the box anyway,
    // so the bounds are the box's and the lid's.
    const auto archiveBox = restBounds(LibraryRailIcon::archive);
    EXPECT_NEAR(archiveBox[0], 8.625 - 0.875, 0.5);
}

TEST(LibraryRailIcons, DrawingInksLinesAndKnocksOutWhatLiesBehind) {
    for (auto icon : all) EXPECT_GT(Drawn(icon, 1).inked(), 100) << rawValue(icon);
    // The spaces front card clears the back card's right edge where it runs under it, and
    // leaves it where it shows above.
    const auto& cards = parts(LibraryRailIcon::spaces);
    const cairo_matrix_t back = transform(0, cards, 1);
    double underX = 22.225, underY = 20, aboveX = 22.225, aboveY = 9.5;
    cairo_matrix_transform_point(&back, &underX, &underY);
    cairo_matrix_transform_point(&back, &aboveX, &aboveY);
    ASSERT_GT(underX, 15);
    ASSERT_GT(underY, 13);
    ASSERT_LT(aboveY, 10.5);
    const Drawn spaces(LibraryRailIcon::spaces, 1);
    EXPECT_EQ(spaces.alpha(underX, underY), 0);
    EXPECT_GT(spaces.alpha(aboveX, aboveY), 100);
    // The media front photo's hills are filled; the back photo's edge shows above it.
    const Drawn mediaIcon(LibraryRailIcon::media, 1);
    EXPECT_GT(mediaIcon.alpha(14, 26.8), 200);
    // With a secondary colour the silhouettes are filled behind the lines.
    const Drawn filled(LibraryRailIcon::spaces, 1, Color{1, 1, 1, 1});
    EXPECT_GT(filled.alpha(underX, underY), 200);
}

TEST(LibraryRailIcons, PlayerFrames) {
    Player player(LibraryRailIcon::media);
    EXPECT_EQ(player.frame(100), 1);
    EXPECT_TRUE(player.isSettled(100));
    player.selected(10);
    EXPECT_NEAR(player.frame(10.1), 7, 1e-9);
    EXPECT_FALSE(player.isSettled(10.5));
    EXPECT_EQ(player.frame(10.567), 35);
    EXPECT_TRUE(player.isSettled(10.567));
    Player boosts(LibraryRailIcon::boosts);
    boosts.selected(10);
    EXPECT_LT(boosts.frame(10.7), 45);
    EXPECT_EQ(boosts.frame(10.734), 45);
    player.settle();
    EXPECT_EQ(player.frame(11), 1);
}
