/*
 * Checks the screenshot rules of the transcript: thumbnail sizes, menu items, names and hints, and
 * the viewer with its pager and geometry. Sizes are scaled to fit a box and rounded, with a
 * fallback for sizes that cannot be scaled. The viewer takes the shots that can be shown in step
 * order, opens a pager at the chosen one, and builds its title and detail line from separate parts
 * that may be missing.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacShotViewer.h"
#include "MorvaneCore/Chats/MobileAgentShots.h"

namespace morvane {
namespace {

using MobileAgentShots::Size;

TEST(TranscriptShots, ThumbnailAndPlaceholderSizes) {
    using MobileAgentShots::placeholder;
    using MobileAgentShots::thumbnail;
    // The box is 200 by 128 and the tighter side decides. 1280 × 800 at width 200 is 125 high and
    // fits; 800 × 1280 would be 320 high, so height 128 gives width 80. Small shots are enlarged,
    // and a side of zero or less gives the whole box, which avoids dividing by zero.
    EXPECT_EQ(thumbnail({1280, 800}), (Size{200, 125}));
    EXPECT_EQ(thumbnail({800, 1280}), (Size{80, 128}));
    EXPECT_EQ(thumbnail({100, 50}), (Size{200, 100}));
    EXPECT_EQ(thumbnail({0, 50}), (Size{200, 128}));
    EXPECT_EQ(placeholder(std::nullopt), (Size{200, 128}));
    EXPECT_EQ(placeholder(Size{-1, 10}), (Size{200, 128}));
    EXPECT_EQ(placeholder(Size{2560, 1600}), (Size{200, 125}));
}

TEST(TranscriptShots, MenuNamesAndPager) {
    using Item = MobileAgentShots::MenuItem;
    EXPECT_EQ(MobileAgentShots::menu(false), (std::vector<Item>{Item::copy, Item::saveToPhotos, Item::share}));
    EXPECT_EQ(MobileAgentShots::menu(true).back(), Item::showTab);
    EXPECT_EQ(MobileAgentShots::displayHost("www.example.com"), "example.com");
    EXPECT_EQ(MobileAgentShots::displayHost("wwwexample.com"), "wwwexample.com");
    EXPECT_EQ(MobileAgentShots::suggestedFileName("www.shop.org"), "shop.org screenshot.jpg");
    EXPECT_EQ(MobileAgentShots::suggestedFileName(std::nullopt), "Screenshot screenshot.jpg");

    const UUID a = UUID::random(), b = UUID::random();
    // The index starts at zero while the label counts from one. With a single shot there is
    // nothing to page through, so the pager is hidden.
    MobileAgentShots::Pager pager{{a, b}, 0};
    EXPECT_EQ(pager.current(), a);
    EXPECT_EQ(pager.label(), "1 of 2");
    EXPECT_TRUE(pager.hasNext());
    EXPECT_TRUE(pager.showsPager());
    pager.index = 1;
    EXPECT_FALSE(pager.hasNext());
    EXPECT_FALSE((MobileAgentShots::Pager{{a}, 0}.showsPager()));

    EXPECT_NEAR(MobileAgentShots::pulseOpacity(0), 0.04, 1e-9);
    EXPECT_NEAR(MobileAgentShots::pulseOpacity(0.6), 0.08, 1e-9);
    // The pulse repeats every 1.2 seconds, with its peak at 0.6. The tolerance is wider here
    // because reducing a large time to one period loses some precision.
    EXPECT_NEAR(MobileAgentShots::pulseOpacity(1.2 * 1000 + 0.6), 0.08, 1e-6);
}

TEST(TranscriptShots, ViewerGeometry) {
    using MacShotViewer::Rect;
    // The window leaves 1200 - 80 = 1120 by 800 - 180 = 620 for the shot. Height decides: 620 /
    // 800 × 1280 = 992, centred at (1200 - 992) / 2 = 104.
    EXPECT_EQ(MacShotViewer::openRect({1280, 800}, {1200, 800}), (Rect{104, 100, 992, 620}));
    EXPECT_EQ(MacShotViewer::fit({400, 300}, {1200, 800}), (Size{827, 620}));
    EXPECT_EQ(MacShotViewer::fit({0, 0}, {1200, 800}), (Size{1120, 620}));
    // A window smaller than the margins must give zero, not a negative size.
    EXPECT_EQ(MacShotViewer::fit({400, 300}, {50, 100}), (Size{0, 0}));
}

// The viewer's shared rules: which shots it pages through, their titles, detail lines, spoken
// names and fit, and a pager that opens at the first place of the clicked shot.
TEST(TranscriptShots, ViewerRules) {
    using namespace MobileAgentShots;
    const UUID navigate = UUID::random(), kept = UUID::random(), click = UUID::random(), lost = UUID::random(), last = UUID::random();
    const std::vector<Step> steps{{navigate, false, std::nullopt}, {kept, true, Case::shown}, {click, false, std::nullopt},
                                  {lost, true, Case::notKept}, {last, true, Case::shown}};
    // The clicks and the shot that was not kept are left out, so paging skips them. The step label
    // counts all steps instead, which is why the first shot is "step 2 of 5".
    EXPECT_EQ(viewerOrder(steps), (std::vector<UUID>{kept, last}));
    const std::vector<UUID> ids{navigate, kept, click, lost, last};
    EXPECT_EQ(stepLabel(kept, ids), "step 2 of 5");
    EXPECT_EQ(stepLabel(UUID::random(), ids), std::nullopt);
    EXPECT_EQ(viewerTitle("Took a screenshot", stepLabel(last, ids)), "Took a screenshot \u00B7 step 5 of 5");
    EXPECT_EQ(viewerTitle("Took a screenshot", std::nullopt), "Took a screenshot");
    EXPECT_EQ(viewerDetail("www.example.com", std::nullopt, "10:42"), "example.com \u00B7 10:42");
    // An empty title is treated like a missing one, so no doubled separator appears.
    EXPECT_EQ(viewerDetail("www.example.com", "", "10:42"), "example.com \u00B7 10:42");
    EXPECT_EQ(accessibilityName(std::nullopt, std::nullopt), "Screenshot.");
    EXPECT_EQ(accessibilityName("www.example.com", "Shop"), "Screenshot of example.com, Shop.");
    EXPECT_EQ(displayHost("WWW.example.com"), "WWW.example.com");
    EXPECT_EQ(displayHost("www"), "www");

    EXPECT_EQ(Pager::opening({kept, last}, UUID::random()), std::nullopt);
    // The same shot is listed twice, and the pager opens at its first place. Each move reports
    // whether it happened; at either end it returns false and the index stays.
    auto twice = Pager::opening({kept, last, kept}, kept);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->index, 0);
    EXPECT_FALSE(twice->hasPrevious());
    EXPECT_FALSE(twice->previous());
    EXPECT_TRUE(twice->next());
    EXPECT_TRUE(twice->next());
    EXPECT_FALSE(twice->next());
    EXPECT_EQ(twice->label(), "3 of 3");
    EXPECT_TRUE(twice->hasPrevious());

    EXPECT_EQ(MacShotViewer::fit({1280, 800}, {1000, 700}), (Size{832, 520}));
    EXPECT_EQ(MacShotViewer::fit({0, 0}, {1000, 700}), (Size{920, 520}));
    // Here width decides: 920 / 400 = 2.3, so the height is 200 × 2.3 = 460, below the 520
    // allowed.
    EXPECT_EQ(MacShotViewer::fit({400, 200}, {1000, 700}), (Size{920, 460}));
    EXPECT_EQ(MacShotViewer::fit({400, 200}, {60, 100}), (Size{0, 0}));
    EXPECT_EQ(viewerFit({400, 200}, {1000, 700}, Viewer::top), (Size{920, 460}));
}

TEST(TranscriptShots, MenuItemsAndHints) {
    using namespace MobileAgentShots;
    struct Row { MenuItem item; std::string raw, title, symbol; };
    for (const auto& row : std::vector<Row>{{MenuItem::copy, "copy", "Copy", "doc.on.doc"},
                                            {MenuItem::saveToPhotos, "saveToPhotos", "Save to Pictures", "square.and.arrow.down"},
                                            {MenuItem::share, "share", "Share\u2026", "square.and.arrow.up"},
                                            {MenuItem::showTab, "showTab", "Show Tab", "macwindow"}}) {
        // Raw names must survive the way there and back. They are separate from the titles and
        // case matters, so "Copy" finds no item.
        EXPECT_EQ(rawValue(row.item), row.raw);
        EXPECT_EQ(menuItemFromRaw(row.raw), row.item);
        EXPECT_EQ(title(row.item), row.title);
        EXPECT_EQ(symbol(row.item), row.symbol);
    }
    EXPECT_EQ(menuItemFromRaw("Copy"), std::nullopt);
    EXPECT_EQ(viewHint(Pointer::click), "Click to view.");
    EXPECT_EQ(viewHint(Pointer::touch), "Double-tap to view.");
    // A shot so narrow that a side rounds to nothing gets the whole box.
    EXPECT_EQ(placeholder(Size{1, 5000}), box);
}

}  // namespace
}  // namespace morvane
