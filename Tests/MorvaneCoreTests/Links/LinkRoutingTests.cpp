/*
 * Checks how an address is matched against the user's link routes, and when a tab that is already
 * open may be moved to another space by them. The first route that matches decides, with the
 * default destination as fallback. Redirects add conditions of their own: the address must be a
 * web link, the target space must be available and different, and the tab must still be in its
 * transient window. That window lives in a state object which the decision function itself
 * updates, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Links/LinkRouting.h"
#include "MorvaneCore/Settings/AppSettings.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {
// Gives the route a fresh id and, unless told otherwise, the most recent space as destination.
LinkRoute route(LinkMatchStyle match, std::string text, LinkDestination destination = LinkDestination::mostRecentSpace()) {
    return LinkRoute{UUID::random(), match, std::move(text), destination};
}
const auto everySpace = [](const UUID&) { return true; };
}  // namespace

TEST(LinkRoute, MatchesByItsStyle) {
    using M = LinkMatchStyle;
    struct Case {
        M match;
        const char* text;
        const char* address;
        bool matches;
    };
    for (const auto& c : std::vector<Case>{
             {M::contains, "  Docs.Example.COM ", "https://docs.example.com/a", true},
             {M::contains, "example.com", "https://go.test/?to=example.com", true},
             {M::contains, "   ", "https://example.com", false},
             {M::contains, "https://", "https://example.com", false},
             {M::contains, "www.", "https://www.example.com", false},
             {M::contains, "example.com", "EXAMPLE.COM/x", true},
             {M::equals, "example.com", "https://www.example.com/", true},
             {M::equals, "example.com", "http://example.com?q=1", true},
             {M::equals, "example.com", "https://example.com#top", true},
             {M::equals, "example.com", "https://example.com/a", false},
             {M::equals, "example.com/a/b", "https://example.com/a/b///?x#y", true},
             {M::equals, "example.com/a/b", "https://example.com/a/b/c", false},
             {M::equals, "example.com", "  example.com", false},
             {M::equals, "ftp://www.Example.com/", "example.com", true},
         })
        EXPECT_EQ(route(c.match, c.text).matches(c.address), c.matches) << c.text << " ~ " << c.address;
    EXPECT_EQ(label(M::equals), "Is equal to");
    EXPECT_EQ(label(M::contains), "Contains");
}

TEST(LinkRoute, StoredDestinationsKeepTheirCaseShape) {
    const UUID space = UUID::random();
    struct Case {
        LinkDestination destination;
        Json json;
    };
    // The stored form is an object whose one key names the case and whose value holds its data,
    // under "_0" for a space. Both directions are checked, so changing a key would break reading
    // of stored settings.
    for (const auto& c : std::vector<Case>{
             {LinkDestination::mostRecentSpace(), {{"mostRecentSpace", Json::object()}}},
             {LinkDestination::inSpace(space), {{"space", {{"_0", space.string()}}}}},
             {LinkDestination::littleWindow(), {{"littleWindow", Json::object()}}},
             {LinkDestination::littleWindow(space), {{"littleWindow", {{"space", space.string()}}}}},
         }) {
        EXPECT_EQ(Json(c.destination), c.json);
        EXPECT_EQ(c.json.get<LinkDestination>(), c.destination);
    }
    // A null space reads like an absent one, and the unknown key "note" is not counted as a case.
    EXPECT_EQ(Json::parse(R"({"littleWindow":{"space":null},"note":1})").get<LinkDestination>(), LinkDestination::littleWindow());
    // Two known keys, one unknown key and no key at all give the same error, since the count
    // covers known case names.
    for (const char* broken : {R"({"space":{"_0":"x"},"mostRecentSpace":{}})", R"({"elsewhere":{}})", "{}"}) {
        try {
            (void)Json::parse(broken).get<LinkDestination>();
            // Reached when decoding did not throw. The catch is there to compare the message,
            // which EXPECT_THROW would not do.
            ADD_FAILURE() << broken;
        } catch (const JsonDecodingError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << broken;
        }
    }
    // The case key alone is not enough: its value must be an object that contains "_0".
    EXPECT_THROW((void)Json::parse(R"({"space":{}})").get<LinkDestination>(), JsonDecodingError);
    EXPECT_THROW((void)Json::parse(R"({"space":"x"})").get<LinkDestination>(), JsonDecodingError);
    EXPECT_EQ(LinkRoute{}.destination, LinkDestination::mostRecentSpace());
    EXPECT_NE(LinkRoute{}.id, LinkRoute{}.id);
}

TEST(LinkRouting, TheFirstMatchingRouteDecides) {
    const UUID here = UUID::random(), work = UUID::random(), busy = UUID::random();
    AppSettings s;
    s.defaultLinkDestination = LinkDestination::littleWindow(here);
    // The last route's text "test" also matches the two hosts above it, so order alone decides for
    // those.
    s.linkRoutes = {route(LinkMatchStyle::contains, "recent.test"), route(LinkMatchStyle::contains, "busy.test", LinkDestination::inSpace(busy)),
                    route(LinkMatchStyle::contains, "test", LinkDestination::inSpace(work))};
    EXPECT_EQ(LinkRouting::destination(s, "https://recent.test/"), LinkDestination::mostRecentSpace());
    EXPECT_EQ(LinkRouting::destination(s, "https://other.example/"), LinkDestination::littleWindow(here));
    EXPECT_EQ(LinkRouting::space(s, "recent.test/a"), std::nullopt);
    // This short form has no web-only limit, so a mail address is routed as well.
    EXPECT_EQ(LinkRouting::space(s, "mail:x@y.test"), work);

    const auto available = [&](const UUID& id) { return id != busy; };
    // The longer form answers whether to move: the target must differ from the current space, and
    // having no current space is fine.
    EXPECT_EQ(LinkRouting::space(s, "https://a.test/", here, false, available), work);
    EXPECT_EQ(LinkRouting::space(s, "https://a.test/", std::nullopt, false, available), work);
    EXPECT_EQ(LinkRouting::space(s, "https://a.test/", work, false, available), std::nullopt);
    EXPECT_EQ(LinkRouting::space(s, "https://a.test/", here, true, available), std::nullopt);
    // The busy space is unavailable and the result is null; the search does not go on to the
    // "test" route, though it matches too.
    EXPECT_EQ(LinkRouting::space(s, "https://busy.test/", here, false, available), std::nullopt);
    EXPECT_EQ(LinkRouting::space(s, "https://recent.test/", here, false, available), std::nullopt);
    EXPECT_EQ(LinkRouting::space(s, "file:///a.test", here, false, available), std::nullopt);
    EXPECT_EQ(LinkRouting::space(s, "https://www./x.test", here, false, available), std::nullopt);

    s.linkRoutes.clear();
    EXPECT_EQ(LinkRouting::destination(s, "https://a.test/"), LinkDestination::littleWindow(here));
}

TEST(LinkRedirectRouting, NormalizesWebHostsOnly) {
    struct Case {
        const char* address;
        std::optional<std::string> host;
    };
    for (const auto& c : std::vector<Case>{{"HTTPS://WWW.Example.COM/a", "example.com"},
                                           {"http://wwwx.example.com", "wwwx.example.com"},
                                           {"https://www./", std::nullopt},
                                           {"ftp://example.com", std::nullopt},
                                           {"example.com", std::nullopt},
                                           {"https:///path", std::nullopt}})
        EXPECT_EQ(LinkRedirectRouting::normalizedHost(c.address), c.host) << c.address;
}

TEST(LinkRedirectRouting, MovesATabOnceInsideItsWindow) {
    const UUID here = UUID::random(), work = UUID::random();
    const std::vector<LinkRoute> routes{route(LinkMatchStyle::contains, "little.test", LinkDestination::littleWindow()),
                                        route(LinkMatchStyle::contains, "test", LinkDestination::inSpace(work))};
    const Date t0 = Date{} + 1000s;
    LinkRedirectRouting::TabFacts tab{here, false, false, false, true};

    LinkRedirectState state;
    // Until a first load finishes the window has no end, so even an hour later it is open.
    EXPECT_TRUE(state.isWithinTransientWindow(t0 + 1h));
    state.noteLoadFinished(t0);
    // The second load does not restart the clock: settledAt keeps the first time.
    state.noteLoadFinished(t0 + 1s);
    EXPECT_EQ(state.settledAt, t0);

    // A little window is no space to move to, so nothing happens, and the state stays transient
    // for a later address.
    EXPECT_EQ(LinkRedirectRouting::decision("https://little.test/", tab, state, routes, everySpace, t0 + 2s), LinkRedirectDecision::none());
    EXPECT_TRUE(state.isTransient);
    // The three flags, one at a time, and a tab already in the target space each block the move
    // without using up the window.
    for (auto pinned : {LinkRedirectRouting::TabFacts{here, false, true, false, true}, LinkRedirectRouting::TabFacts{here, false, false, true, true},
                        LinkRedirectRouting::TabFacts{here, true, false, false, true}, LinkRedirectRouting::TabFacts{work, false, false, false, true}}) {
        EXPECT_EQ(LinkRedirectRouting::decision("https://a.test/", pinned, state, routes, everySpace, t0 + 2s), LinkRedirectDecision::none());
        EXPECT_TRUE(state.isTransient);
    }
    // Exactly two seconds after settling is still inside. The move ends the window and clears
    // settledAt, so the same call repeated below gives none.
    EXPECT_EQ(LinkRedirectRouting::decision("https://a.test/", tab, state, routes, everySpace, t0 + 2s), LinkRedirectDecision::moveTab(work, true));
    EXPECT_EQ(state, (LinkRedirectState{false, std::nullopt}));
    EXPECT_EQ(LinkRedirectRouting::decision("https://a.test/", tab, state, routes, everySpace, t0 + 2s), LinkRedirectDecision::none());

    LinkRedirectState late;
    late.noteLoadFinished(t0);
    // One millisecond past the limit closes the window for good; a later load no longer sets
    // settledAt.
    EXPECT_EQ(LinkRedirectRouting::decision("https://a.test/", tab, late, routes, everySpace, t0 + 2001ms), LinkRedirectDecision::none());
    EXPECT_FALSE(late.isTransient);
    late.noteLoadFinished(t0 + 3s);
    EXPECT_EQ(late.settledAt, std::nullopt);

    LinkRedirectState opening;
    tab.currentSpace.reset();
    tab.isInFront = false;
    // No load has finished, so the window is open, and the second value of the move follows
    // isInFront.
    EXPECT_EQ(LinkRedirectRouting::decision("https://a.test/", tab, opening, routes, everySpace, t0 + 1h), LinkRedirectDecision::moveTab(work, false));
}
