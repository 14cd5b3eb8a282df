#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include "MorvaneKit/Browser/PageCapture.h"

namespace morvane::test {
namespace {

using ContentCapture::PickerStack;
using ContentCapture::Rect;

struct CapturePage {
    BridgeServers servers;
    BridgePage page;
    const Rect bounds{0, 0, 1024, 768};
    CapturePage() { EXPECT_TRUE(page.load(servers.a("/capture.html"))); }

    std::optional<PickerStack> stack(double x, double y) {
        return runTask(PageCapture::stackAt(page.view(), {x, y}), std::chrono::seconds(20)).value_or(std::nullopt);
    }
    std::optional<Rect> image(double x, double y, double scale = 1) {
        return runTask(PageCapture::imageRectAt(page.view(), {x, y}, scale, bounds), std::chrono::seconds(20)).value_or(std::nullopt);
    }
    std::optional<Rect> element(double x, double y, bool deeper) {
        return runTask(PageCapture::elementRectAt(page.view(), {x, y}, deeper, 1, bounds), std::chrono::seconds(20)).value_or(std::nullopt);
    }
};

TEST(PageCapture, FindsThePictureAndTheBestElementUnderThePoint) {
    CapturePage f;
    // The picture wins over the clear box lying on it, in both scripts; the page's own world,
    // which lies about every rectangle, changes nothing.
    EXPECT_EQ(f.image(100, 100), (Rect{40, 40, 300, 200}));
    EXPECT_EQ(f.image(100, 100, 2), (Rect{20, 20, 150, 100}));
    auto over = f.stack(100, 100);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->viewport, (ContentCapture::Size{1024, 768}));
    ASSERT_GE(over->elements.size(), 2u);
    EXPECT_EQ(over->elements[0].tag, "DIV");
    EXPECT_EQ(over->elements[1], (ContentCapture::PickerElement{"IMG", false, false, {300, 200}, {40, 40, 300, 200}}));
    EXPECT_EQ(f.element(100, 100, false), (Rect{40, 40, 300, 200}));

    auto word = f.stack(410, 50);
    ASSERT_TRUE(word);
    ASSERT_GE(word->elements.size(), 2u);
    EXPECT_EQ(word->elements[0].tag, "SPAN");
    EXPECT_TRUE(word->elements[0].isInline);
    EXPECT_EQ(word->elements[1].tag, "P");
    EXPECT_FALSE(word->elements[1].isInline);

    // Over nothing: no picture and an empty stack.
    EXPECT_FALSE(f.image(5000, 5000));
    auto nothing = f.stack(5000, 5000);
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->elements.empty());
    EXPECT_FALSE(f.element(5000, 5000, true));
}

TEST(PageCapture, GoesSixteenLevelsIntoShadowRootsAndReportsNinetySixEntries) {
    CapturePage f;
    auto deep = f.stack(140, 400);
    ASSERT_TRUE(deep);
    std::size_t inShadow = 0;
    for (const auto& e : deep->elements) inShadow += e.inShadowRoot;
    EXPECT_EQ(inShadow, 15u);  // the document and fifteen shadow roots below it
    ASSERT_FALSE(deep->elements.empty());
    EXPECT_TRUE(deep->elements[0].inShadowRoot);
    EXPECT_EQ(deep->elements[0].size, (ContentCapture::Size{50, 250}));  // the innermost reached comes first
    EXPECT_FALSE(deep->elements[15].inShadowRoot);
    // The deeper choice takes the innermost box; the scored one stays outside shadow roots.
    EXPECT_EQ(f.element(140, 400, true), (Rect{115, 375, 50, 250}));
    EXPECT_EQ(f.element(140, 400, false), (Rect{40, 300, 200, 400}));

    auto many = f.stack(751, 451);
    ASSERT_TRUE(many);
    ASSERT_EQ(many->elements.size(), 96u);
    EXPECT_EQ(many->elements[0].size, (ContentCapture::Size{62, 62}));  // topmost first
    EXPECT_EQ(many->elements[95].size, (ContentCapture::Size{252, 252}));
}

}  // namespace
}  // namespace morvane::test
