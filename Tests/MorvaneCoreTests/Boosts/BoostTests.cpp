/*
 * Tests a boost, a set of style changes tied to a host, through its whole use: its fields become a
 * stylesheet or tint parameters, its host decides on which addresses it applies, and JSON carries
 * it to storage and back. Most tests start from a fresh boost whose defaults produce no CSS and
 * change a few fields. The constructor normalises the host while decoding does not, a difference
 * both the site and the JSON tests rely on. Text with numbers is also checked under a locale with
 * decimal commas.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Boosts/Boost.h"
#include "Tests/MorvaneCoreTests/Easel/CommaLocale.h"

using namespace morvane;

namespace {

Boost make(std::string_view host = "example.com") { return Boost(UUID::random(), host, "Test"); }

}  // namespace

TEST(BoostStyle, SheetsAreExactLineByLine) {
    struct Case {
        const char* what;
        std::function<void(Boost&)> change;
        std::string sheet;
    };
    // The page filter inverts pictures too, so they get the same filter a second time, which
    // brings them back to roughly their own colours.
    const std::string picture = "img, video, picture, canvas, iframe, svg image { filter: invert(1) hue-rotate(180deg) !important; }";
    // Strength gives the sepia amount and a saturation of 1 + 2 × strength, so 0.5 gives 2 and 2
    // gives 5. Hue turns by 360 × hue - 38 degrees, so 0.25 gives 52. Contrast, brightness and
    // saturation are divided by 50, which makes 50 neutral: 75 gives 1.5. CSS filters work in the
    // order written, so that order is part of the result.
    std::vector<Case> cases{
        {"nothing", [](Boost&) {}, ""},
        {"tint", [](Boost& b) { b.strength = 0.5; }, "html { filter: sepia(0.5) hue-rotate(-38deg) saturate(2) !important; }"},
        {"quarter hue", [](Boost& b) { b.strength = 1, b.hue = 0.25; }, "html { filter: sepia(1) hue-rotate(52deg) saturate(3) !important; }"},
        {"invert", [](Boost& b) { b.invert = true; }, "html { filter: invert(1) hue-rotate(180deg) !important; }\n" + picture},
        {"invert and contrast", [](Boost& b) { b.invert = true, b.contrast = 75; },
         "html { filter: invert(1) hue-rotate(180deg) contrast(1.5) !important; }\n" + picture},
        {"all filters in order", [](Boost& b) { b.invert = true, b.strength = 2, b.contrast = 25, b.brightness = 60, b.saturation = 0; },
         "html { filter: invert(1) hue-rotate(180deg) sepia(2) hue-rotate(-38deg) saturate(5) contrast(0.5) brightness(1.2) saturate(0) !important; }\n" + picture},
        {"font", [](Boost& b) { b.font = 4; }, "body, body * { font-family: \"Helvetica Neue\", sans-serif !important; }"},
        {"font out of range", [](Boost& b) { b.font = 20; }, ""},
        {"negative font", [](Boost& b) { b.font = -1; }, ""},
        {"scale rounds half to even", [](Boost& b) { b.textScale = 1.125; }, "html { zoom: 1.12 !important; }"},
        {"scale", [](Boost& b) { b.textScale = 1.25; }, "html { zoom: 1.25 !important; }"},
        {"capitalize", [](Boost& b) { b.textCase = Boost::TextCase::capitalize; }, "body, body * { text-transform: capitalize !important; }"},
        {"zapped and css last", [](Boost& b) { b.zapped = {".ad", "#banner"}, b.css = "p { color: red }", b.textCase = Boost::TextCase::upper; },
         "body, body * { text-transform: uppercase !important; }\n.ad, #banner { display: none !important; }\np { color: red }"},
    };
    for (const Case& c : cases) {
        Boost b = make();
        // The font is an index into the font list, and one outside it writes no rule. 1.125 is
        // exact in binary, a true tie at two decimals, and goes to the even 1.12.
        c.change(b);
        EXPECT_EQ(b.stylesheet(), c.sheet) << c.what;
        // A decimal comma would make the CSS numbers invalid, so the sheet must come out the same
        // whatever the locale.
        CommaLocale::run([&] { EXPECT_EQ(b.stylesheet(), c.sheet) << c.what << " under a comma locale"; });
    }
}

TEST(BoostStyle, TheEngineTintReplacesTheFilterTint) {
    Boost b = make();
    EXPECT_TRUE(b.colorsUntouched());
    EXPECT_FALSE(b.tint());
    b.strength = 0.5;
    // With true the engine draws the tint, so the sheet leaves it out, or the page would be tinted
    // twice. Other filters such as contrast stay in the sheet.
    EXPECT_EQ(b.stylesheet(true), "");
    b.contrast = 60;
    EXPECT_EQ(b.stylesheet(true), "html { filter: contrast(1.2) !important; }");
    EXPECT_FALSE(b.colorsUntouched());
    EXPECT_TRUE(Boost::engineDrawsTint(true, false));
    EXPECT_FALSE(Boost::engineDrawsTint(true, true));
    EXPECT_FALSE(Boost::engineDrawsTint(false, false));

    Boost hueOnly = make();
    // Hue has no effect while strength is 0, so changing it alone still counts as untouched;
    // changing darkHue does not.
    hueOnly.hue = 0.7;
    EXPECT_TRUE(hueOnly.colorsUntouched());
    hueOnly.darkHue = 0.2;
    EXPECT_FALSE(hueOnly.colorsUntouched());
}

TEST(BoostStyle, TintParametersAndColourMapping) {
    Boost b = make();
    b.hue = 0.25, b.strength = 1;
    auto tint = b.tint();
    ASSERT_TRUE(tint);
    // The engine string separates its values with commas, so a decimal comma would make six
    // numbers read as twelve.
    auto check = [&] { EXPECT_EQ(tint->engineString(), "0.25,0.125,0.5,0.5,0.2,0.7"); };
    check();
    CommaLocale::run(check);

    // White is darkened and black is lifted, each by its own amount per channel, so even a page
    // without colours takes on the tint.
    auto white = tint->apply(1, 1, 1);
    EXPECT_NEAR(white.r, 0.9, 1e-9);
    EXPECT_NEAR(white.g, 0.95, 1e-9);
    EXPECT_NEAR(white.b, 0.85, 1e-9);
    auto black = tint->apply(0, 0, 0);
    EXPECT_NEAR(black.r, 0.1, 1e-9);
    EXPECT_NEAR(black.g, 0.3, 1e-9);
    EXPECT_NEAR(black.b, 0.15, 1e-9);

    b.strength = 4;  // capped at one for the engine, not for the filter
    EXPECT_EQ(b.tint()->saturationAdded, 0.5);
    // A strength below zero behaves like none, for the engine and the stylesheet alike.
    b.strength = -1;
    EXPECT_FALSE(b.tint());
    EXPECT_EQ(b.stylesheet(), "");
}

TEST(BoostSite, HostsMatchTheSiteAndItsSubdomains) {
    EXPECT_EQ(Boost::siteHost("WWW.Example.COM"), "example.com");
    EXPECT_EQ(Boost::siteHost("www.www.a.b"), "www.a.b");
    EXPECT_EQ(Boost::siteHost(" a.b:80"), " a.b:80");
    EXPECT_EQ(make("WWW.News.Example").host, "news.example");

    Boost site = make("example.com");
    Boost off = make("example.com");
    off.enabled = false;
    // ample.com is how example.com ends, yet it must not match, since hosts are compared at a dot.
    Boost other = make("ample.com");
    Boost stale = make("x.org");
    // Setting the field directly skips the constructor's lowercasing, and the capital E then keeps
    // this boost from matching any address below.
    stale.host = "Example.com";  // only through decoding
    std::vector<Boost> all{site, off, other, stale};

    auto ids = [](const std::vector<Boost>& list) {
        std::vector<UUID> out;
        for (const Boost& b : list) out.push_back(b.id);
        return out;
    };
    // onSite also lists switched-off boosts, while applying drops them; both keep the order of the
    // list.
    EXPECT_EQ(ids(Boost::onSite("https://WWW.EXAMPLE.com/a?b", all)), (std::vector<UUID>{site.id, off.id}));
    EXPECT_EQ(ids(Boost::applying("https://shop.example.com/", all)), (std::vector<UUID>{site.id}));
    EXPECT_EQ(ids(Boost::onSite("https://notexample.com/", all)), (std::vector<UUID>{}));
    EXPECT_EQ(ids(Boost::onSite("https://ample.com/", all)), (std::vector<UUID>{other.id}));
    for (const char* none : {"about:blank", "not an address", ""}) EXPECT_TRUE(Boost::onSite(none, all).empty()) << none;

    // A boost on a public suffix keeps to that host and restyles none of the sites under it.
    Boost suffix = make("co.uk");
    Boost pages = make("github.io");
    EXPECT_TRUE(Boost::onSite("https://shop.co.uk/", {suffix, pages}).empty());
    EXPECT_TRUE(Boost::onSite("https://someone.github.io/", {suffix, pages}).empty());
    EXPECT_EQ(ids(Boost::onSite("https://github.io/", {suffix, pages})), (std::vector<UUID>{pages.id}));
    // A host one step below the public suffix is an ordinary site again and covers its subdomains.
    EXPECT_EQ(ids(Boost::onSite("https://a.shop.co.uk/", {make("shop.co.uk")})).size(), 1u);
}

TEST(BoostJson, RoundTripsWithOptionalKeysAndFailsWhole) {
    Boost b = make("Example.com");
    b.font = 3, b.hue = 0.5, b.textCase = Boost::TextCase::lower, b.zapped = {"#a"}, b.css = "x", b.js = "y";
    // The ordered JSON keeps keys as they were written, which the list below pins. Decoding goes
    // through the plain type and does not depend on that order.
    OrderedJson j = encodeBoost(b);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "host", "name", "enabled", "hue", "strength", "darkHue", "invert", "contrast", "brightness",
                                              "saturation", "font", "textScale", "textCase", "zapped", "css", "js"}));
    auto back = decodeBoost(Json::parse(j.dump()));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, b);

    // A missing darkHue takes its default of 0.125 and is written out again, while a null font
    // means no font and its key is left out.
    Json plain = Json::parse(j.dump());
    plain.erase("darkHue");
    plain["font"] = nullptr;
    // Decoding keeps the host exactly as stored.
    plain["host"] = "WWW.Kept.As.Is";
    auto defaults = decodeBoost(plain);
    ASSERT_TRUE(defaults) << defaults.error();
    EXPECT_EQ(defaults->darkHue, 0.125);
    EXPECT_FALSE(defaults->font);
    EXPECT_EQ(defaults->host, "WWW.Kept.As.Is");
    OrderedJson again = encodeBoost(*defaults);
    EXPECT_FALSE(again.contains("font"));
    EXPECT_EQ(again["darkHue"], 0.125);

    struct Bad {
        const char* key;
        Json value;
    };
    // Types are taken strictly: 1 is no boolean, 1.5 no font index and "50" no number. Null is
    // fine for the font but not for js. One bad field fails the whole boost instead of falling
    // back to a default.
    for (const Bad& bad : std::vector<Bad>{{"textCase", "Upper"}, {"enabled", 1}, {"font", 1.5}, {"zapped", Json::array({1})},
                                           {"id", "nope"}, {"contrast", "50"}, {"js", nullptr}}) {
        Json broken = Json::parse(j.dump());
        broken[bad.key] = bad.value;
        EXPECT_FALSE(decodeBoost(broken)) << bad.key;
    }
    Json missing = Json::parse(j.dump());
    missing.erase("css");
    auto failure = decodeBoost(missing);
    ASSERT_FALSE(failure);
    // The error has to name the missing key, so a damaged boost can be traced.
    EXPECT_NE(failure.error().find("css"), std::string::npos);
    EXPECT_FALSE(decodeBoost(Json::array()));
}

TEST(BoostText, CaseTitlesInOrder) {
    std::vector<std::string_view> titles;
    for (auto c : allCases<Boost::TextCase>()) titles.push_back(Boost::title(c));
    EXPECT_EQ(titles, (std::vector<std::string_view>{"As Is", "UPPERCASE", "lowercase", "Title Case"}));
    // A boost stores its font as a position in this list, so inserting or moving an entry would
    // change the font of boosts already saved.
    EXPECT_EQ(Boost::fonts.front(), "-apple-system");
    EXPECT_EQ(Boost::fonts.back(), "Marker Felt");
}
