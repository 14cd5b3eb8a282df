/*
 * Checks the store of per-site permission choices, from writing and lookup to the summary text and
 * the JSON form. A lookup takes the site's own entry first, then the user's default for the kind,
 * then the built-in value. Writing an entry or default that equals what would apply anyway removes
 * it, which keeps the maps and the JSON small. Sites and kinds are plain string keys, so reading
 * has to drop the ones it does not know.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/MobileSitePermissions.h"

using namespace morvane;
using P = MobileSitePermissions;
using K = P::Kind;
using V = P::Value;

TEST(MobileSitePermissions, ChoicesAreKeptPerSiteAndNeverEqualTheDefault) {
    P store;
    store.set(K::camera, "WWW.Example.COM", V::allow);
    EXPECT_EQ(store.sites, (std::map<std::string, std::map<std::string, V>>{{"example.com", {{"camera", V::allow}}}}));
    EXPECT_EQ(store.value(K::camera, "example.com"), V::allow);
    EXPECT_EQ(store.value(K::camera, "www.example.com"), V::allow);
    EXPECT_EQ(store.value(K::camera, "other.org"), V::ask);
    EXPECT_EQ(store.value(K::microphone, "example.com"), V::ask);
    // Ask is already the default for the camera, so this write erases the entry rather than
    // storing it.
    store.set(K::camera, "example.com", V::ask);
    EXPECT_TRUE(store.sites.empty()) << "the site goes with its last entry";

    store.set(K::camera, "", V::allow);
    store.set(K::camera, "www.", V::allow);
    EXPECT_EQ(store, P{});

    store.setDefault(K::popups, V::block);
    EXPECT_EQ(store.value(K::popups, "a.com"), V::block);
    store.set(K::popups, "a.com", V::block);
    EXPECT_TRUE(store.sites.empty());
    store.set(K::popups, "a.com", V::ask);
    EXPECT_EQ(store.choices("a.com"), (std::map<K, V>{{K::popups, V::ask}}));
    // Ask is the built-in value for pop-ups, so the default entry disappears. The entry for a.com
    // now equals the default but stays, because changing a default does not touch the sites.
    store.setDefault(K::popups, V::ask);
    EXPECT_TRUE(store.defaults.empty());
    EXPECT_EQ(store.value(K::popups, "a.com"), V::ask);
    EXPECT_EQ(store.choices("a.com"), (std::map<K, V>{{K::popups, V::ask}})) << "entries outlive a changed default";

    store.set(K::camera, "www.b.com", V::block);
    EXPECT_EQ(store.choices("www.b.com"), (std::map<K, V>{})) << "site keys are used as given";
    store.removeSite("www.b.com");
    EXPECT_EQ(store.exceptions(K::camera), (std::vector<std::pair<std::string, V>>{{"b.com", V::block}}));
    store.set(K::camera, "a.com", V::allow);
    // Sites come out in key order: a.com leads although it was added later.
    EXPECT_EQ(store.exceptions(K::camera), (std::vector<std::pair<std::string, V>>{{"a.com", V::allow}, {"b.com", V::block}}));
    EXPECT_EQ(store.exceptionSites(), (std::vector<std::string>{"a.com", "b.com"}));
    store.removeSite("b.com");
    EXPECT_EQ(store.exceptionSites(), std::vector<std::string>{"a.com"});
}

TEST(MobileSitePermissions, SummariesGroupKindsByChoice) {
    struct Case { std::vector<std::pair<K, V>> choices; std::string summary; };
    // Groups run allowed, blocked, asks, and kinds keep a fixed order inside a group whatever the
    // input order. Only the first kind of a group has a capital.
    for (const auto& c : std::vector<Case>{
             {{{K::camera, V::allow}, {K::microphone, V::allow}, {K::popups, V::block}},
              "Camera and microphone allowed \u00B7 Pop-ups blocked"},
             {{{K::location, V::block}, {K::microphone, V::block}, {K::camera, V::block}},
              "Camera, microphone and location blocked"},
             {{{K::location, V::ask}}, "Location asks"},
             {{{K::downloads, V::ask}, {K::popups, V::allow}, {K::location, V::block}, {K::camera, V::ask}},
              "Pop-ups allowed \u00B7 Location blocked \u00B7 Camera and downloads asks"},
             {{}, ""},
         }) {
        P store;
        store.setDefault(K::popups, V::block);  // so that an ask entry can be stored
        for (auto kind : {K::downloads, K::camera, K::location}) store.setDefault(kind, V::allow);
        // Writing to the map directly bypasses set, which would drop entries equal to the defaults
        // above, such as the allowed camera in the first case.
        for (auto [kind, value] : c.choices) store.sites["s.com"][std::string(rawValue(kind))] = value;
        EXPECT_EQ(store.summary("s.com"), c.summary);
    }
    EXPECT_EQ(P::name(K::popups), "Pop-ups");
    EXPECT_EQ(P::label(V::block), "Block");
}

TEST(MobileSitePermissions, StoredFormIsReadEntryByEntry) {
    // Empty defaults are left out of the JSON, while sites is written even when empty.
    EXPECT_EQ(Json(P{}).dump(), R"({"sites":{}})");
    P store;
    store.set(K::camera, "a.com", V::allow);
    store.setDefault(K::location, V::block);
    EXPECT_EQ(Json(store).dump(), R"({"defaults":{"location":"block"},"sites":{"a.com":{"camera":"allow"}}})");
    EXPECT_EQ(Json::parse(Json(store).dump()).get<P>(), store);

    struct Case { std::string json; std::map<std::string, std::map<std::string, V>> sites; std::map<std::string, V> defaults; };
    // Unknown kinds and values are skipped, and a site left with no entries goes too, as b.com
    // does in the first case. A stored default of "ask" for location is dropped because it equals
    // the built-in value.
    for (const auto& c : std::vector<Case>{
             {R"({"sites":{"a.com":{"camera":"allow","teleport":"allow","microphone":"maybe"},"b.com":{"teleport":"block"}},
                 "defaults":{"location":"ask","popups":"block"}})",
              {{"a.com", {{"camera", V::allow}}}}, {{"popups", V::block}}},
             {R"({"sites":{"a.com":{"camera":1}},"defaults":{"camera":"block"}})", {}, {{"camera", V::block}}},
             // One malformed entry costs only itself.
             {R"({"sites":{"a.com":{"camera":1,"popups":"ask"},"b.com":[],"c.com":{"location":"block"}},"defaults":{"camera":true,"popups":"allow"}})",
              {{"a.com", {{"popups", V::ask}}}, {"c.com", {{"location", V::block}}}}, {{"popups", V::allow}}},
             {R"({"sites":null,"defaults":null})", {}, {}},
             {R"({"sites":[1],"defaults":"x"})", {}, {}},
             {R"({})", {}, {}},
         }) {
        const auto read = Json::parse(c.json).get<P>();
        EXPECT_EQ(read.sites, c.sites) << c.json;
        EXPECT_EQ(read.defaults, c.defaults) << c.json;
    }
    // Members of the wrong type read as empty, but a top level that is not an object throws.
    EXPECT_THROW(Json::parse("[]").get<P>(), JsonDecodingError);
}
