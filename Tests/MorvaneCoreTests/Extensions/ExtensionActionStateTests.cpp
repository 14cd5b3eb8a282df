/*
 * Follows an extension's toolbar button from the engine's message to what is drawn. An
 * `ExtensionActionUpdate` is parsed from JSON text, `ExtensionActionStates` keeps the states for
 * every tab and for single tabs, and `ExtensionBadge` turns a state into colours and rectangles.
 * `ExtensionIcons` separately picks icon files from a manifest's size map. Text measurement is
 * passed in as a function, so the badge layout can be checked with exact numbers and without
 * fonts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Extensions/ExtensionActionState.h"
#include "MorvaneCore/Extensions/ExtensionBadge.h"
#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/Json.h"

using namespace morvane;

namespace {

// Goes through text on purpose, so that cases built as JSON values use the same parser as the raw
// strings.
std::optional<ExtensionActionUpdate> parse(const Json& params) { return ExtensionActionUpdate::fromParams(params.dump()); }

// The target stays empty because the store is told the tab through the second argument of `apply`.
ExtensionActionUpdate update(std::string profile, ExtensionActionState state) { return {"ext", std::move(profile), std::nullopt, std::move(state)}; }

}  // namespace

TEST(ExtensionActionUpdate, NeedsAnIDAndAProfile) {
    // An empty profile is a valid value, but an empty id is not. A profile that is missing or not
    // a string refuses the whole update.
    for (std::string_view bad : {"not json", "[1]", R"({"profile":""})", R"({"id":"","profile":""})", R"({"id":"e"})",
                                 R"({"id":"e","profile":3})"})
        EXPECT_FALSE(ExtensionActionUpdate::fromParams(bad)) << bad;
    // Lesser fields don't refuse the update: an empty target reads as none, and a badge text of
    // the wrong type reads as empty.
    auto read = ExtensionActionUpdate::fromParams(R"({"id":"e","profile":"","targetId":"","title":"T","badgeText":7})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->profile, "");
    EXPECT_EQ(read->targetID, std::nullopt);
    EXPECT_EQ(read->state.title, "T");
    EXPECT_EQ(read->state.badgeText, "");  // not a string
    EXPECT_EQ(parse({{"id", "e"}, {"profile", "P"}, {"targetId", "T1"}})->targetID, "T1");
}

TEST(ExtensionActionUpdate, TakesAStrictPNGDataAddressUpToItsBound) {
    const std::string prefix(ExtensionActionUpdate::iconPrefix);
    // 262,143 is 3 times 87,381, so it encodes without padding to 4 times 87,381, or 349,524
    // characters. The byte 0x89 is not ASCII, which shows that the icon is kept as raw decoded
    // bytes.
    const std::string largest(262143, '\x89');
    const std::string encoded = Base64::encoded(largest);
    ASSERT_EQ(encoded.size(), 349524u);
    auto read = parse({{"id", "e"}, {"profile", "P"}, {"icon", prefix + encoded}, {"title", "kept"}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->state.icon, largest);

    const std::string tooLong = prefix + Base64::encoded(std::string(262146, 'x'));  // 349,550 bytes
    const std::string padded = prefix + std::string(349525, 'A');                  // 349,547 bytes, not Base64
    // Besides the two long ones, these have the wrong media type, a line break, a space and a
    // stray character. A lenient Base64 decoder would skip some of those. A refused icon costs
    // only the icon: the title in the same update is still read.
    for (const std::string& icon : {tooLong, padded, std::string("data:image/jpeg;base64,") + Base64::encoded("abc"),
                                    prefix + "YWJj\n", prefix + "YW Jj", prefix + "YWJj!"}) {
        auto r = parse({{"id", "e"}, {"profile", "P"}, {"icon", icon}, {"title", "kept"}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->state.icon, std::nullopt) << icon.substr(0, 40);
        EXPECT_EQ(r->state.title, "kept");
    }
    // The decoded bytes are not checked for being a PNG image; the prefix alone decides the type.
    EXPECT_EQ(parse({{"id", "e"}, {"profile", "P"}, {"icon", prefix + "YWJj"}})->state.icon, "abc");
}

TEST(ExtensionActionStates, PerTabOverridesLayOverTheEveryTabState) {
    ExtensionActionStates store;
    const UUID tab = UUID::random(), other = UUID::random();
    store.apply(update("P", {std::nullopt, "A", "1"}), std::nullopt);
    // The empty title means "not overridden", so the tab shows title A from the state for every
    // tab, along with its own badge 2.
    store.apply(update("P", {std::nullopt, "", "2"}), tab);
    EXPECT_EQ(store.state("ext", "P", tab), (ExtensionActionState{std::nullopt, "A", "2"}));
    EXPECT_EQ(store.state("ext", "P", other), (ExtensionActionState{std::nullopt, "A", "1"}));
    // Per-tab overrides ignore the profile; every-tab states keep to theirs.
    EXPECT_EQ(store.state("ext", "Q", tab), (ExtensionActionState{std::nullopt, "", "2"}));
    EXPECT_TRUE(store.state("ext", "Q", std::nullopt).isEmpty());
    store.removeTab(tab);
    EXPECT_EQ(store.state("ext", "P", tab).badgeText, "1");
    // A later update replaces the earlier one whole.
    store.apply(update("P", {std::nullopt, "B"}), std::nullopt);
    EXPECT_EQ(store.state("ext", "P", std::nullopt), (ExtensionActionState{std::nullopt, "B"}));
}

// Comparing with a fresh store is stricter than asking for an empty state: entries left behind
// with nothing in them would make the two unequal.
TEST(ExtensionActionStates, AnEmptyUpdateClearsTheEntryAndTheTab) {
    ExtensionActionStates store;
    const UUID tab = UUID::random();
    store.apply(update("P", {"png"}), std::nullopt);
    store.apply(update("P", {std::nullopt, "T"}), tab);
    store.apply(update("P", {}), tab);
    store.apply(update("P", {}), std::nullopt);
    EXPECT_EQ(store, ExtensionActionStates());
}

// The hash sign is optional, and six digits mean full opacity while eight carry their own alpha.
// Spaces and tabs around the text are dropped, but a line break is not, and the three-digit short
// form is refused.
TEST(ExtensionBadge, ReadsHexColours) {
    const ExtensionBadge::RGBA red{1, 0, 0, 1};
    for (std::string_view text : {"#ff0000", " ff0000\t", "FF0000FF"}) EXPECT_EQ(ExtensionBadge::RGBA::fromHex(text), red) << text;
    for (std::string_view text : {"#f00", "ff00000", "red", "#ff00zz", "\nff0000"}) EXPECT_FALSE(ExtensionBadge::RGBA::fromHex(text)) << text;
    // Yellow is full red plus full green, so its luminance is 0.2126 + 0.7152 = 0.9278.
    EXPECT_NEAR(ExtensionBadge::RGBA::fromHex("#ffff00")->luminance(), 0.9278, 1e-4);
}

TEST(ExtensionBadge, PicksColoursByTheStateAndContrast) {
    const ExtensionBadge::RGBA grey{0.5, 0.5, 0.5, 1}, white{1, 1, 1, 1};
    const auto dark = *ExtensionBadge::RGBA::fromHex("#202124");
    auto badge = [&](std::string colour, std::string text = "") {
        return *ExtensionBadge::make({std::nullopt, "", "3", colour, text}, 16, grey, [](std::string_view) { return 5.0; });
    };
    // A fully transparent background counts as not set and gives the fallback grey. One that is
    // partly transparent keeps its colour but is made opaque, whereas a given text colour further
    // down keeps its alpha of 128/255.
    EXPECT_EQ(badge("#00000000").background, grey);
    EXPECT_EQ(badge("#0000ff80").background, (ExtensionBadge::RGBA{0, 0, 1, 1}));
    EXPECT_EQ(badge("#000000").textColor, white);
    EXPECT_EQ(badge("#ffff00").textColor, dark);
    EXPECT_EQ(badge("#000000", "#ff000080").textColor, (ExtensionBadge::RGBA{1, 0, 0, 128 / 255.0}));
    // Greys just either side of the threshold luminance.
    const double c = std::pow(ExtensionBadge::darkBackgroundLuminance, 1 / 2.4) * 1.055 - 0.055;
    for (auto [grey, expected] : {std::pair{c * (1 - 1e-9), white}, std::pair{c * (1 + 1e-9), dark}}) {
        auto edge = *ExtensionBadge::make({std::nullopt, "", "3"}, 16, {grey, grey, grey, 1}, [](std::string_view) { return 0.0; });
        EXPECT_EQ(edge.textColor, expected) << grey;
    }
    EXPECT_FALSE(ExtensionBadge::make({}, 16, grey, [](std::string_view) { return 5.0; }));
}

// Widths are worked out in a 28-unit square and halved into 14 points centred in the icon, which
// for size 30 start at 8. A measured 12 gives width 16 at x 12, so the frame starts at 8 + 6 = 14,
// is 8 wide and ends at 22. Narrow badges keep to the right edge, wider ones are centred (4 + 20 /
// 2 = 14), and 28 is the limit. Small or negative measurements get the minimum of 14.
TEST(ExtensionBadge, LaysOutByTheMeasuredWidth) {
    struct Case { double measured, x, width; };
    for (const auto& c : std::vector<Case>{{0, 14, 14}, {9.2, 14, 14}, {10, 14, 14}, {-5, 14, 14}, {12, 12, 16}, {15, 4, 20}, {40, 0, 28}}) {
        auto badge = *ExtensionBadge::make({std::nullopt, "", "9"}, 30, {}, [&](std::string_view) { return c.measured; });
        EXPECT_EQ(badge.frame, (Rect{8 + c.x / 2, 15, c.width / 2, 7})) << c.measured;
    }
    auto small = *ExtensionBadge::make({std::nullopt, "", "9"}, 16, {}, [](std::string_view) { return 1.0; });
    EXPECT_EQ(small.frame, (Rect{8, 8, 7, 7}));
    // The cutout is the frame grown by half a point on each side.
    EXPECT_EQ(small.cutout, (Rect{7.5, 7.5, 8, 8}));
    EXPECT_EQ(small.cornerRadius, 2);
    EXPECT_EQ(small.cutoutCornerRadius, 1.5);
}

TEST(ExtensionIcons, PicksOneFilePerScale) {
    const ExtensionIcons::IconMap icons{{"16", "a.png"}, {"48", "b.png"}, {"128", "c.png"}, {"x", "d.png"}, {"0", "e.png"},
                                        {"-16", "f.png"}, {"32", ""}};
    // Size 16 at scale 1 needs 16 pixels and takes a.png. At scale 2 it needs 32, whose path is
    // empty, so the next larger size, 48, is used. Keys that aren't positive numbers are passed
    // over, and the result runs from the small scale up although 2 was given first.
    EXPECT_EQ(ExtensionIcons::files(icons, 16, {2, 1}), (std::vector<std::string>{"a.png", "b.png"}));
    // 64 and 128 pixels both lead to the 128 file, which is listed once.
    EXPECT_EQ(ExtensionIcons::files(icons, 64, {1, 2}), (std::vector<std::string>{"c.png"}));
    const ExtensionIcons::IconMap unusable{{"x", "a.png"}, {"0", "b.png"}, {"16", ""}};
    EXPECT_TRUE(ExtensionIcons::files(unusable, 16, {1}).empty());
    const ExtensionIcons::IconMap action{{"19", "act.png"}};
    // A map without a single usable entry counts as missing, so the action's icons step in.
    EXPECT_EQ(ExtensionIcons::logo(unusable, action), action);
    EXPECT_EQ(ExtensionIcons::logo(icons, action), icons);
    EXPECT_EQ(ExtensionIcons::logo(std::nullopt, std::nullopt), ExtensionIcons::IconMap());
}
