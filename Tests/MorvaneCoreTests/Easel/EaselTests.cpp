/*
 * Checks how a board is written to JSON and read back, plus the small rules for colours, links,
 * live captures and addresses. The helpers in the unnamed namespace build typed items for the
 * writing side and raw JSON for the reading side, so the decoder also meets input that the encoder
 * would not produce. Most reading cases go through `board` and `element`, then compare `ids` of
 * the result, because list order is how stacking shows up after decoding. The cases share no
 * mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Easel/Easel.h"
#include "Tests/MorvaneCoreTests/Easel/CommaLocale.h"

using namespace morvane;

namespace {

// Fixed ids keep failures readable and let results be compared by number. Only the last byte
// carries n, so ids are distinct for 0 to 255 and repeat beyond that. Setting byte 6 to 0x40 puts
// version 4 in the id, as in a random UUID.
UUID uuid(int n) {
    UUID::Bytes b{};
    b[15] = static_cast<std::uint8_t>(n);
    b[6] = 0x40;
    return UUID(b);
}

Easel::Item text(int n, std::string t = "hello") { return Easel::Item(uuid(n), Easel::Text{std::move(t), 18}, {1, 2, 100, 40}); }
Easel::Item link(int n) { return Easel::Item(uuid(n), Easel::Link{"https://www.example.com/a", "A", std::nullopt, "p.png", std::nullopt}, Easel::Rect{0, 0, 459, 324}); }
Easel::Item arrow(int n) { return Easel::Item(uuid(n), Easel::Arrow{{0, 0}, {10.5, -3}}, {0, -3, 10.5, 3}, "#FF0000"); }

// A stacked element as a writer elsewhere would make it.
Json element(int n, std::optional<std::int64_t> z, Json kind = Json{{"ellipse", Json::object()}}) {
    Json j{{"id", uuid(n).string()}, {"kind", std::move(kind)}, {"frame", {{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}}}};
    // Leaving the key out differs from writing 0, since the decoder has its own rule for a missing
    // z.
    if (z) j["z"] = *z;
    return j;
}

Json board(Json items, Json cards = nullptr) {
    Json j{{"id", uuid(99).string()}, {"title", "B"}, {"items", std::move(items)}};
    // The null default means no "cards" key at all, whereas an empty array is written as an empty
    // list.
    if (!cards.is_null()) j["cards"] = std::move(cards);
    return j;
}

// `j` with `key` set to `value`.
Json with(Json j, const char* key, Json value) {
    j[key] = std::move(value);
    return j;
}

// Ids in list order, which after decoding is the stacking order.
std::vector<UUID> ids(const Easel& e) {
    std::vector<UUID> out;
    for (auto& i : e.items) out.push_back(i.id);
    return out;
}

}  // namespace

// Links and captures go to "cards", the other kinds to "items", and each carries its index in the
// joined list as z. Here the seven elements are text 0, link 1, arrow 2, capture 3, freehand 4,
// image 5 and rectangle 6, so "items" holds z 0, 2, 4, 5, 6 and "cards" holds 1 and 3. Those
// numbers are what lets the reader merge the two lists again.
TEST(Easel, CardsAreWrittenApartAndJoinedByTheirPlace) {
    Easel e(uuid(1), "Trip", {text(2), link(3), arrow(4)});
    e.titleStyle = Easel::FontStyle::serif;
    e.titleSize = 31.5;
    e.palette = Easel::Palette::chill;
    e.thumbnail = uuid(3);
    e.items[0].style = Easel::FontStyle::mono;
    e.items[0].shade = Easel::Shade::lightBlue;
    e.items[0].altText = "alt";
    e.items[0].fixedWidth = true;
    Easel::Capture capture{"https://page.example/", "Page", "c.jpg", Date{std::chrono::seconds(1'700'000'000)}, Easel::Size{1280, 800},
                           Easel::Point{0, 120}, Easel::Rect{10, 20, 300, 200}, true};
    e.items.push_back(Easel::Item(uuid(5), capture, {5, 5, 300, 200}));
    e.items.push_back(Easel::Item(uuid(6), Easel::Freehand{{{0, 0}, {1, 1}, {2, 0.25}}}, {0, 0, 2, 1}));
    e.items.push_back(Easel::Item(uuid(7), Easel::Image{"x.png"}, {0, 0, 2, 1}));
    e.items.push_back(Easel::Item(uuid(8), Easel::Rectangle{}, {0, 0, 2, 1}));

    const Json j = encodeEasel(e);
    EXPECT_EQ(j["id"], uuid(1).string());
    ASSERT_EQ(j["items"].size(), 5u);
    ASSERT_EQ(j["cards"].size(), 2u);
    EXPECT_EQ(j["items"][0]["z"], 0);
    EXPECT_EQ(j["items"][1]["z"], 2);
    EXPECT_EQ(j["cards"][0]["z"], 1);
    EXPECT_EQ(j["cards"][1]["z"], 3);
    EXPECT_EQ(j["items"][0]["kind"], (Json{{"text", {{"_0", "hello"}, {"size", 18.0}}}}));
    // The payload sits under "_0" inside the case name, and the date is UTC text in whole seconds:
    // 1,700,000,000 seconds after the epoch is this moment.
    EXPECT_EQ(j["cards"][1]["kind"]["capture"]["_0"]["captured"], "2023-11-14T22:13:20Z");
    EXPECT_FALSE(j["items"][1].contains("style"));  // absent values are left out, never null

    // Equality covers the optional fields set above, so a field forgotten on either the writing or
    // the reading side fails here.
    auto back = decodeEaselText(encodeEaselText(e));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, e);

    // No cards: no "cards" key; an empty board writes an empty "items".
    EXPECT_FALSE(encodeEasel(Easel(uuid(1), "T", {text(2)})).contains("cards"));
    const Json empty = encodeEasel(Easel(uuid(1), ""));
    EXPECT_EQ(empty["items"], Json::array());
    EXPECT_EQ(decodeEasel(empty), Easel(uuid(1), ""));
}

// Each case decodes a board and compares the order by id number. The sort has to be stable, with
// items placed ahead of cards, or equal z values would shuffle. The two lists treat a missing z
// differently: an item falls back to its index, while a card goes behind even a z one below the
// largest 64-bit value.
TEST(Easel, StackingOrderFollowsZThenList) {
    constexpr auto top = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        Json items, cards;
        // Expected id numbers, first in the list to last. In the final case item 2 takes index 1
        // and ties with the card's z of 1, so the item goes first and the result is 1, 2, 3.
        std::vector<int> order;
    } cases[] = {
        {"cards alone without z keep array order", Json::array(), Json::array({element(1, {}), element(2, {}), element(3, {})}), {1, 2, 3}},
        {"z values sort, and are not kept", Json::array({element(1, 5), element(2, -1), element(3, 3)}), Json::array(), {2, 3, 1}},
        {"items before cards on equal z", Json::array({element(1, 1), element(2, 1)}), Json::array({element(3, 1), element(4, 0)}), {4, 1, 2, 3}},
        {"a card without z goes after a smaller z", Json::array({element(1, top - 1)}), Json::array({element(2, {}), element(3, 0)}), {3, 1, 2}},
        {"items without z take their index", Json::array({element(1, {}), element(2, {})}), Json::array({element(3, 1)}), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const Easel e = decodeEasel(board(c.items, c.cards));
        std::vector<UUID> want;
        for (int n : c.order) want.push_back(uuid(n));
        EXPECT_EQ(ids(e), want) << c.name;
        const Json again = encodeEasel(e);
        // Writing again numbers elements by place, so incoming values such as 5 or `top - 1` must
        // be gone: each z is below the element count.
        for (std::size_t i = 0; i < again["items"].size(); ++i) EXPECT_LT(again["items"][i]["z"].get<std::int64_t>(), std::int64_t(e.items.size())) << c.name;
    }
}

// The same faulty element is tried in both lists. In "items" it fails the whole board, and in
// "cards" it is dropped while its neighbours stay.
TEST(Easel, ItemsAreStrictCardsLenientAndTheBoardKeepsItsChecks) {
    const Json unknownKind{{"circle", Json::object()}};
    // Both payloads are complete, so the refusal can come only from there being two cases rather
    // than from a missing field.
    const Json twoKeys{{"text", {{"_0", "a"}, {"size", 1}}}, {"arrow", {{"from", {{"x", 0}, {"y", 0}}}, {"to", {{"x", 0}, {"y", 0}}}}}};
    struct Bad {
        const char* name;
        Json element;
        std::string error;  // empty: any error
    } bad[] = {
        {"unknown case", element(1, 0, unknownKind), "items[1].kind: Invalid number of keys found, expected one."},
        {"two cases", element(1, 0, twoKeys), "items[1].kind: Invalid number of keys found, expected one."},
        {"ellipse not an object", element(1, 0, Json{{"ellipse", true}}), ""},
        {"text without size", element(1, 0, Json{{"text", {{"_0", "a"}}}}), "items[1].kind.text.size: No value found for the key."},
        {"z not whole", with(element(1, 0), "z", 1.5), ""},
        {"unknown shade", with(element(1, 0), "shade", "teal"), ""},
        {"frame without height", with(element(1, 0), "frame", {{"x", 0}, {"y", 0}, {"width", 1}}), ""},
        {"null id", with(element(1, 0), "id", nullptr), ""},
    };
    for (const Bad& b : bad) {
        // The sound element comes first, which is why the expected error paths say items[1].
        auto strict = decodeEaselText(encodeJson(board(Json::array({element(2, 0), b.element}))));
        ASSERT_FALSE(strict) << b.name;
        if (!b.error.empty()) {
            EXPECT_EQ(strict.error(), b.error) << b.name;
        }
        Json lenient = b.element;
        // The faulty card sits between two sound ones, so this also shows that reading goes on
        // after a dropped card.
        const Easel e = decodeEasel(board(Json::array(), Json::array({element(2, 0), lenient, element(3, 2)})));
        EXPECT_EQ(ids(e), (std::vector{uuid(2), uuid(3)})) << b.name;
    }

    // A wrong palette, thumbnail or card list is read as absent instead of failing the board. The
    // loop below holds the fields that do fail it, among them the title style, even though it is
    // an enum name just like the palette.
    Json j = board(Json::array());
    j["palette"] = "neon";
    j["thumbnail"] = 7;
    j["cards"] = "not a list";
    const Easel absorbed = decodeEasel(j);
    EXPECT_FALSE(absorbed.palette);
    EXPECT_FALSE(absorbed.thumbnail);
    EXPECT_TRUE(absorbed.items.empty());

    for (auto [key, value] : std::vector<std::pair<const char*, Json>>{{"titleStyle", "fancy"}, {"titleSize", "big"}, {"items", Json::object()}, {"title", 3}, {"id", "nope"}}) {
        Json b = board(Json::array());
        b[key] = value;
        EXPECT_FALSE(decodeEaselText(encodeJson(b))) << key;
    }
    // Text cut off in the middle must come back as a failed result, not as an exception.
    EXPECT_FALSE(decodeEaselText("{\"id\":"));
}

// In a comma locale, 12.25 formatted by the C library's locale-aware calls becomes 12,25, which is
// broken JSON, and parsing can stop at the point. Both directions run inside the locale because a
// fault in one could hide behind the other.
TEST(Easel, NumbersAreWrittenAndReadTheCWayInAnyLocale) {
    MORVANE_SKIP_WITHOUT_COMMA_LOCALE();
    Easel e(uuid(1), "T", {arrow(2)});
    e.titleSize = 12.25;
    CommaLocale::run([&] {
        const std::string text = encodeEaselText(e);
        EXPECT_NE(text.find("\"titleSize\":12.25"), std::string::npos) << text;
        EXPECT_NE(text.find("\"x\":10.5"), std::string::npos) << text;
        auto back = decodeEaselText(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, e);
    });
}

// An address must be the exact lowercase scheme followed by an id and nothing else. The id may be
// in either letter case, but a trailing slash, a query, another scheme or a missing id is refused.
TEST(Easel, Addresses) {
    const Easel e(uuid(10), "T");
    EXPECT_EQ(e.url(), "easel://" + uuid(10).string());
    EXPECT_EQ(Easel::idFromURL(e.url()), uuid(10));
    EXPECT_EQ(Easel::idFromURL("easel://" + uuid(10).lowercaseString()), uuid(10));
    for (const std::string& bad : {e.url() + "/", e.url() + "?a", "EASEL://" + uuid(10).string(), "easels://" + uuid(10).string(), std::string("easel://")})
        EXPECT_FALSE(Easel::idFromURL(bad)) << bad;
    EXPECT_EQ(next(Easel::FontStyle::mono), Easel::FontStyle::standard);
    EXPECT_EQ(next(Easel::FontStyle::serif), Easel::FontStyle::wide);
    EXPECT_EQ(enumFromRaw<Easel::Tool>("freehand"), Easel::Tool::freehand);
    EXPECT_FALSE(enumFromRaw<Easel::Tool>("Pointer"));
}

// With the last argument set, black and white swap, so black gives #FFFFFF. The palette matters
// too: pink is #FF994E under one and #F2C2AC under the other.
TEST(EaselObjects, ShadesAndThePicker) {
    using S = Easel::Shade;
    using P = Easel::Palette;
    EXPECT_EQ(Easel::hex(S::black, std::nullopt, true), "#FFFFFF");
    EXPECT_EQ(Easel::hex(S::white, P::chill, true), "#000000");
    EXPECT_EQ(Easel::hex(S::pink, P::theme, false), "#FF994E");
    EXPECT_EQ(Easel::hex(S::pink, P::chill, false), "#F2C2AC");
    EXPECT_EQ(Easel::hex(S::gray, P::chill, true), "#BBBBBB");
    EXPECT_EQ(Easel::hex(S::purple, P::chill, true), "#A6729D");
    EXPECT_EQ(Easel::hex(S::lightGreen, std::nullopt, false), "#34E895");

    // The picker needs a selection that is not empty and whose kinds go together: text with text,
    // or arrow with ellipse. Text with an arrow, or an ellipse with an image, turns it off. The
    // calls take pointers, so these values must outlive them.
    const Easel::Kind t = Easel::Text{"a", 1}, a = Easel::Arrow{}, el = Easel::Ellipse{}, img = Easel::Image{"f"};
    EXPECT_FALSE(Easel::pickerApplies({}));
    EXPECT_TRUE(Easel::pickerApplies({&t, &t}));
    EXPECT_FALSE(Easel::pickerApplies({&t, &a}));
    EXPECT_TRUE(Easel::pickerApplies({&a, &el}));
    EXPECT_FALSE(Easel::pickerApplies({&el, &img}));
    // Text has no default shade yet still accepts one, so the two questions can't be answered from
    // each other.
    EXPECT_FALSE(Easel::defaultShade(t));
    EXPECT_TRUE(Easel::takesShade(t));
    EXPECT_EQ(Easel::defaultShade(Easel::Rectangle{}), S::lightGreen);
    EXPECT_EQ(Easel::defaultShade(Easel::Freehand{}), S::black);
}

TEST(EaselObjects, LinkHostLiveLayoutAndVideo) {
    EXPECT_EQ((Easel::Link{"https://www.example.com/a", {}, {}, {}, {}}).host(), "example.com");
    EXPECT_EQ((Easel::Link{"https://WWW.example.com/a", {}, {}, {}, {}}).host(), "WWW.example.com");
    EXPECT_EQ((Easel::Link{"www.not an address", {}, {}, {}, {}}).host(), "not an address");

    Easel::Capture c{"https://p.example/", std::nullopt, "c.png", std::nullopt, Easel::Size{1280, 800}, std::nullopt, Easel::Rect{100, 200, 640, 400}, std::nullopt};
    // The frame width sets the scale: 320 over the area's 640 is 0.5. The page is then shifted by
    // the scaled area origin, 100 and 200 becoming -50 and -100, and the 1280 by 800 viewport
    // shrinks to 640 by 400. The frame height of 10 plays no part.
    EXPECT_EQ(Easel::liveLayout(c, {0, 0, 320, 10}), (Easel::LiveLayout{{-50, -100, 640, 400}, 0.5}));
    EXPECT_TRUE(c.canGoLive());
    // A zero width would be the divisor in the scale, so it gives no layout, just as a missing
    // area does.
    c.area->width = 0;
    EXPECT_FALSE(Easel::liveLayout(c, {0, 0, 320, 10}));
    c.area.reset();
    EXPECT_FALSE(Easel::liveLayout(c, {0, 0, 320, 10}));
    EXPECT_FALSE(c.canGoLive());
    EXPECT_EQ(Json(c), (Json{{"url", "https://p.example/"}, {"image", "c.png"}, {"viewport", {{"width", 1280.0}, {"height", 800.0}}}}));

    // Hosts match in any letter case, and subdomains are not accepted wholesale: "m." counts for
    // YouTube but "music." does not.
    for (auto [address, video] : std::vector<std::pair<const char*, bool>>{{"https://youtube.com/watch?v=1", true},
                                                                            {"https://www.YouTube.com/x", true},
                                                                            {"https://m.youtube.com/x", true},
                                                                            {"https://music.youtube.com/x", false},
                                                                            {"https://youtu.be/x", true},
                                                                            {"https://player.vimeo.com/v", true},
                                                                            {"not an address", false}})
        EXPECT_EQ(Easel::isVideo(address), video) << address;
}
