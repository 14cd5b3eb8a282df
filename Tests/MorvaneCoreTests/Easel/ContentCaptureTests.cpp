/*
 * Follows a pointer on a web page to a captured picture: the scripts sent to the page, the reading
 * of their JSON answers, the choice of an element, and the rectangles for snapshot, menu and
 * lifted picture. The expected scripts are kept whole and only their coordinate line is swapped,
 * so one changed byte in a script fails a test. No page is run; each step gets values built by
 * hand.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "MorvaneCore/Easel/ContentCapture.h"
#include "Tests/MorvaneCoreTests/Easel/CommaLocale.h"

using namespace morvane;
using namespace morvane::ContentCapture;

namespace {

// The marker must stand in the script letter for letter: if it is missing, find gives npos and
// replace throws std::out_of_range.
std::string withPoint(std::string script, const std::string& line) {
    const std::string marker = "  const px = X / dpr / k + vv.offsetLeft, py = Y / dpr / k + vv.offsetTop;";
    script.replace(script.find(marker), marker.size(), line);
    return script;
}

// X and Y are device pixels, so they are divided by pixel ratio and pinch zoom and shifted by the
// viewport offset before the hit test; the rectangle goes the opposite way. With dpr 2, scale 1
// and no offset, X = 300 tests at 150, and a left edge of 140 comes back as 280. An image under
// the point wins over elements lying above it.
const char* const imageScript = R"JS((() => {
  const vv = visualViewport, dpr = devicePixelRatio, k = vv.scale;
  const px = X / dpr / k + vv.offsetLeft, py = Y / dpr / k + vv.offsetTop;
  const all = document.elementsFromPoint(px, py);
  const el = all.find(e => ['IMG', 'PICTURE', 'CANVAS', 'image'].includes(e.tagName)) || all[0];
  if (!el) return null;
  const r = el.getBoundingClientRect();
  return {x: (r.left - vv.offsetLeft) * k * dpr, y: (r.top - vv.offsetTop) * k * dpr, width: r.width * k * dpr, height: r.height * k * dpr};
})())JS";

// Each deeper shadow root is put in front by unshift, so the innermost elements come first and
// survive the cut at 96. The getRootNode filter keeps out elements of outer trees, which a shadow
// root's hit test can also report and which would then be listed twice. w and h stay in CSS
// pixels, to be compared with view, while width and height are in device pixels.
const char* const pickScript = R"JS((() => {
  const vv = visualViewport, dpr = devicePixelRatio, k = vv.scale;
  const px = X / dpr / k + vv.offsetLeft, py = Y / dpr / k + vv.offsetTop;
  const levels = [];
  let root = document;
  for (let i = 0; root && i < 16; i++) {
    const shadow = root !== document, here = root;
    const els = root.elementsFromPoint(px, py).filter(e => !shadow || e.getRootNode() === here);
    levels.unshift(els.map(el => [el, shadow]));
    root = els[0] && els[0].shadowRoot;
  }
  const stack = levels.flat().slice(0, 96).map(([el, shadow]) => {
    const r = el.getBoundingClientRect();
    return {tag: el.tagName, inline: getComputedStyle(el).display === 'inline', shadow, w: r.width, h: r.height,
            x: (r.left - vv.offsetLeft) * k * dpr, y: (r.top - vv.offsetTop) * k * dpr, width: r.width * k * dpr, height: r.height * k * dpr};
  });
  return {view: {w: innerWidth, h: innerHeight}, stack};
})())JS";

PickerElement element(std::string tag, double w, double h, bool isInline = false, bool shadow = false) {
    return {std::move(tag), isInline, shadow, {w, h}, {0, 0, w, h}};
}

}  // namespace

TEST(ContentCapture, ScriptsAreTheExactTextsWithTheC_Numbers) {
    // Whole numbers keep a ".0", minus zero keeps its sign, and exponents get a sign and at least
    // two digits, so 1.5e-7 is written 1.5e-07.
    struct Case {
        double x, y;
        const char* line;
    } cases[] = {
        {3, 250.5, "  const px = 3.0 / dpr / k + vv.offsetLeft, py = 250.5 / dpr / k + vv.offsetTop;"},
        {0.1, -0.0, "  const px = 0.1 / dpr / k + vv.offsetLeft, py = -0.0 / dpr / k + vv.offsetTop;"},
        {1e21, 1.5e-7, "  const px = 1e+21 / dpr / k + vv.offsetLeft, py = 1.5e-07 / dpr / k + vv.offsetTop;"},
    };
    auto check = [&] {
        for (const Case& c : cases) {
            EXPECT_EQ(imageRectScript(c.x, c.y), withPoint(imageScript, c.line)) << c.line;
            EXPECT_EQ(pickerScript(c.x, c.y), withPoint(pickScript, c.line)) << c.line;
        }
    };
    check();
    // With a decimal comma, 250.5 would turn into "250,5" and the const line would no longer
    // parse, so the same texts must come out here.
    CommaLocale::run(check);
    // These values have no spelling that would fit the script, so no script is made at all.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(imageRectScript(bad, 1));
        EXPECT_FALSE(pickerScript(1, bad));
    }
}

TEST(ContentCapture, ReadingThePickersAnswer) {
    const Json entry = {{"tag", "DIV"}, {"inline", false}, {"shadow", true}, {"w", 10}, {"h", 20},
                        {"x", 1}, {"y", 2}, {"width", 30}, {"height", 40}};
    auto stack = pickerStack(Json{{"view", {{"w", 1280}, {"h", 800}}}, {"stack", Json::array({entry})}});
    ASSERT_TRUE(stack);
    EXPECT_EQ(*stack, (PickerStack{{1280, 800}, {{"DIV", false, true, {10, 20}, {1, 2, 30, 40}}}}));

    // Only the entry without x is dropped, which leaves three of four: index 1 is then bare and
    // index 2 stringy. A missing tag becomes empty text, and flags of the wrong type read as
    // false.
    Json lacksX = entry, bare = entry, stringy = entry;
    lacksX.erase("x");
    bare.erase("tag");
    stringy["inline"] = "true";
    stringy["shadow"] = 1;
    stack = pickerStack(Json{{"view", {{"w", 1280}, {"h", 800}}}, {"stack", {entry, lacksX, bare, stringy}}});
    ASSERT_TRUE(stack);
    ASSERT_EQ(stack->elements.size(), 3u);
    EXPECT_EQ(stack->elements[1].tag, "");
    EXPECT_FALSE(stack->elements[2].isInline);
    EXPECT_FALSE(stack->elements[2].inShadowRoot);

    // Here the whole answer is refused, not one entry: a view side that is zero or text, no stack,
    // a stack entry that is no object, a view that is no object, or null.
    for (const Json& bad : {Json{{"view", {{"w", 0}, {"h", 800}}}, {"stack", Json::array()}},
                            Json{{"view", {{"w", 1280}, {"h", "800"}}}, {"stack", Json::array()}},
                            Json{{"view", {{"w", 1280}, {"h", 800}}}},
                            Json{{"view", {{"w", 1280}, {"h", 800}}}, {"stack", {entry, 3}}},
                            Json{{"view", Json::array({1280, 800})}, {"stack", Json::array()}}, Json(nullptr)})
        EXPECT_FALSE(pickerStack(bad)) << bad.dump();

    // A point over nothing: an empty stack, and no choice in either mode.
    stack = pickerStack(Json{{"view", {{"w", 1280}, {"h", 800}}}, {"stack", Json::array()}});
    ASSERT_TRUE(stack);
    EXPECT_FALSE(choose(*stack, false));
    EXPECT_FALSE(choose(*stack, true));
}

TEST(ContentCapture, ScoresAndChoices) {
    const Size view{1280, 800};
    EXPECT_DOUBLE_EQ(captureScore(element("IMG", 300, 200), view), 5.5);
    EXPECT_DOUBLE_EQ(captureScore(element("DIV", 1280, 3000), view), -10.72);
    EXPECT_DOUBLE_EQ(captureScore(element("SPAN", 80, 16, true), view), -14.904);

    // SECTION and ARTICLE both cover 120000 square units and tie. The DIV scores -10.72 and is not
    // chosen even when it stands alone.
    PickerStack stack{view, {element("DIV", 1280, 3000), element("SECTION", 400, 300), element("ARTICLE", 300, 400)}};
    EXPECT_EQ(choose(stack, false), stack.elements[1]);  // equal scores: the earlier one
    stack.elements.insert(stack.elements.begin(), element("IMG", 300, 200, false, true));
    EXPECT_EQ(choose(stack, false), stack.elements[2]);  // never inside a shadow root
    EXPECT_EQ(choose(stack, true), stack.elements[0]);   // but the deeper choice takes it
    EXPECT_FALSE(choose(PickerStack{view, {element("DIV", 1280, 3000)}}, false));

    // The deeper choice does not simply take the front of the stack: the strip 4 wide and the HTML
    // element are both passed over.
    PickerStack deep{view, {element("B", 4, 400), element("HTML", 1280, 800), element("P", 1280, 20)}};
    EXPECT_EQ(choose(deep, true), deep.elements[2]);
}

TEST(ContentCapture, RectanglesFromAnswersAndForSnapshots) {
    const Rect page{0, 0, 500, 400};
    const Json answer{{"x", 100}, {"y", 50}, {"width", 200}, {"height", 100}};
    // Sides are divided by the scale and then cut to the page. The second answer runs from -100 to
    // 50, so a width of 50 is left.
    EXPECT_EQ(elementRect(answer, 2, page), (Rect{50, 25, 100, 50}));
    EXPECT_EQ(elementRect(Json{{"x", -100}, {"y", 50}, {"width", 150}, {"height", 100}}, 1, page), (Rect{0, 50, 50, 100}));
    for (double scale : {0.0, -1.0, std::nan("")}) EXPECT_FALSE(elementRect(answer, scale, page));
    for (const Json& bad : {Json{{"x", 600}, {"y", 0}, {"width", 10}, {"height", 10}},  // outside
                            Json{{"x", 500}, {"y", 0}, {"width", 10}, {"height", 10}},  // touching only
                            Json{{"x", 0}, {"y", 0}, {"width", 0}, {"height", 10}},
                            Json{{"x", "0"}, {"y", 0}, {"width", 10}, {"height", 10}}, Json(nullptr)})
        EXPECT_FALSE(elementRect(bad, 1, page)) << bad.dump();
    EXPECT_FALSE(elementRect(std::optional<PickerElement>(), 1, page));
    EXPECT_EQ(elementRect(std::optional(PickerElement{"IMG", false, false, {1, 1}, {10, 10, 40, 20}}), 2, page), (Rect{5, 5, 20, 10}));

    // A view without width gives no pixel ratio, so the result is the zero rectangle.
    EXPECT_EQ(pixelRect({1, 1, 10, 10}, {0, 300}, {600, 600}), (Rect{0, 0, 0, 0}));
    // The ratio is 600 / 300 = 2; starts round down and ends round up, so 20.4 to 40.4 becomes 20
    // to 41, a width of 21. The next case would end at 620.6 and is cut at 600.
    EXPECT_EQ(pixelRect({10.2, 0.5, 10, 10}, {300, 300}, {600, 600}), (Rect{20, 1, 21, 20}));
    EXPECT_EQ(pixelRect({290.3, 290, 20, 20}, {300, 300}, {600, 600}), (Rect{580, 580, 20, 20}));
    EXPECT_EQ(pixelRect({400, 0, 10, 10}, {300, 300}, {600, 600}), (Rect{0, 0, 0, 0}));
}

TEST(ContentCapture, FreeRectanglesLensAndHostWindow) {
    EXPECT_FALSE(isDrag({0, 0}, {3.9, 0}));
    EXPECT_TRUE(isDrag({0, 0}, {0, 4}));
    const Rect bounds{0, 0, 100, 100};
    EXPECT_EQ(selection({50, 60}, {10, 20}, bounds), (Rect{10, 20, 40, 40}));
    EXPECT_EQ(selection({-20, 90}, {40, 150}, bounds), (Rect{0, 90, 40, 10}));
    EXPECT_EQ(selection({120, 10}, {150, 30}, bounds), (Rect{0, 0, 0, 0}));
    EXPECT_TRUE(isCapturable({0, 0, 8, 8}));
    EXPECT_FALSE(isCapturable({0, 0, 8, 7.9}));
    EXPECT_EQ(clearArea({10, 10, 20, 20}), (Rect{8, 8, 24, 24}));
    EXPECT_EQ(lensFrame({10, 10, 20, 20}), (Rect{6, 6, 28, 28}));

    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), fallback = UUID::random();
    const std::vector<HostWindow> windows{{a, true}, {b, false}, {c, false}};
    EXPECT_EQ(hostWindowID(windows, c, fallback), c);
    // A flagged window is not returned even when asked for by its own id: the first unflagged one
    // takes its place, and without one the fallback does.
    EXPECT_EQ(hostWindowID(windows, a, fallback), b);
    EXPECT_EQ(hostWindowID(windows, UUID::random(), fallback), b);
    EXPECT_EQ(hostWindowID({{a, true}}, a, fallback), fallback);
    EXPECT_EQ(hostWindowID({}, std::nullopt, std::nullopt), std::nullopt);
}

TEST(ContentCapture, MenuBesideTheLensAndTheLiftedCapture) {
    const Rect bounds{0, 0, 1000, 800};
    const Size menu{273, 300};
    // The menu stands 4.5 right of the lens (300 + 4.5), or else left of it (700 - 4.5 - 273 =
    // 422.5). It keeps 8 from the bounds, so its lowest top is 800 - 8 - 300 = 492.
    EXPECT_EQ(menuFrame(menu, {100, 100, 200, 100}, bounds), (Rect{304.5, 100, 273, 300}));
    EXPECT_EQ(menuFrame(menu, {700, 600, 290, 100}, bounds), (Rect{422.5, 492, 273, 300}));  // left, held above the bottom
    EXPECT_EQ(menuFrame(menu, {200, 2, 600, 100}, bounds), (Rect{719, 8, 273, 300}));       // no room: against the right
    EXPECT_EQ(menuFrame(menu, {0, 0, 50, 50}, {0, 0, 100, 100}), (Rect{8, 8, 273, 300}));   // too small: top left

    // A small picture is never enlarged; it sits beside the menu, snapped to half points.
    auto lifted = liftedLayout({200.5, 101}, {273, 300}, bounds);
    EXPECT_EQ(lifted.image, (Rect{263.5, 349.5, 200.5, 101}));
    EXPECT_EQ(lifted.menu, (Rect{478, 345.5, 273, 300}));
    // A picture larger than the room shrinks with whole sides; no room beside it, the menu goes
    // where the lens allows.
    lifted = liftedLayout({1952, 500}, {273, 300}, bounds);
    // A margin of 12 on both sides leaves 976 of 1000, half of 1952, so the height of 500 becomes
    // 250.
    EXPECT_EQ(lifted.image, (Rect{12, 275, 976, 250}));
    EXPECT_EQ(lifted.menu, (Rect{719, 271, 273, 300}));
    lifted = liftedLayout({1000, 3000}, {273, 300}, bounds);
    // Here the height decides: 776 / 3000 of 1000 is 258.67, rounded down to a whole 258.
    EXPECT_EQ(lifted.image.width, 258);
    EXPECT_EQ(lifted.image.height, std::floor(lifted.image.height));
    EXPECT_LE(lifted.image.height, 776);
    // Side by side, but the menu would reach below the bottom margin.
    lifted = liftedLayout({200, 101}, {273, 500}, {0, 0, 1000, 500});
    // Holding the menu above the bottom would put its top at 500 - 8 - 500 = -8, so the top margin
    // of 8 wins.
    EXPECT_EQ(lifted.menu, (Rect{472, 8, 273, 500}));
    EXPECT_EQ(liftedLayout({0, 2000}, {10, 10}, bounds).image.height, 2000);
}
