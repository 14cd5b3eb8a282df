/*
 * Checks the boost that ships with the browser for the web store, and the rules for listing it
 * beside the user's own. `merged` builds the shown list from saved boosts and the ids switched
 * off, while `saved` and `off` split that list back into those two parts. Identity goes by id
 * throughout, so names and styles play no part in what is built in.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "MorvaneCore/Boosts/BuiltInBoosts.h"
#include "Tests/Support/PeerInstall.h"

using namespace morvane;
namespace B = morvane::BuiltInBoosts;

namespace {

std::vector<UUID> ids(const std::vector<Boost>& list) {
    std::vector<UUID> out;
    for (const Boost& b : list) out.push_back(b.id);
    return out;
}

}  // namespace

TEST(BuiltInBoosts, TheWebStoreBoost) {
    const Boost& store = B::webStore();
    // The id must stay fixed, as the list of switched-off boosts refers to it.
    EXPECT_EQ(store.id.string(), "CA000000-B005-4000-8000-000000000001");
    EXPECT_EQ(store.name, "Add to Qor");
    EXPECT_TRUE(store.enabled);
    EXPECT_TRUE(store.colorsUntouched());
    EXPECT_EQ(store.css,
              "div[role=\"dialog\"]:has(a[href*=\"google.com/chrome\"]),\n"
              "div[role=\"dialog\"]:has(path[d=\"M11 7h2v2h-2zm0 4h2v6h-2z\"]),\n"
              "div[aria-label=\"Info\"]:has(button[aria-label*=\"Chrome\"]),\n"
              "div:has(> iframe[name=\"callout\"]) { display: none !important; }");
    EXPECT_EQ(store.stylesheet(), store.css);
    EXPECT_EQ(Boost::applying("https://chromewebstore.google.com/detail/x", B::all()).size(), 1u);
    EXPECT_TRUE(store.js.ends_with("})(\"Qor\")"));
    EXPECT_NE(store.js.find("window.__qorWebStore"), std::string::npos);

    // The script is whole JavaScript, as node's parser reads it.
    if (std::system("node --version >/dev/null 2>&1") != 0) MORVANE_PEER_MISSING("node is not installed here, so the store boost's script was not parsed");
    // The process id keeps test runs going on at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("morvane-webstore-" + std::to_string(::getpid()) + ".js");
    // The unnamed stream closes at the end of this statement, so the script is fully written
    // before node opens it.
    std::ofstream(file) << store.js;
    const int parsed = std::system(("node --check '" + file.string() + "' >/dev/null 2>&1").c_str());
    std::filesystem::remove(file);
    EXPECT_EQ(parsed, 0);
}

TEST(BuiltInBoosts, ListRulesKeepBuiltInsApart) {
    const UUID storeID = B::webStore().id;
    auto onlyStore = B::merged({}, {});
    ASSERT_EQ(onlyStore.size(), 1u);
    EXPECT_EQ(onlyStore[0], B::webStore());
    // An id in the switched-off list that matches no built-in is ignored.
    auto switchedOff = B::merged({}, {storeID, UUID::random()});
    EXPECT_FALSE(switchedOff[0].enabled);

    Boost mine(UUID::random(), "a.test", "Mine");
    // A saved boost with a built-in's id is left out, so an edited copy can't replace the shipped
    // one. Built-ins come after the user's boosts.
    Boost copy = B::webStore();
    copy.css = "edited";
    Boost other(UUID::random(), "b.test", "Other");
    auto list = B::merged({copy, mine, other}, {});
    EXPECT_EQ(ids(list), (std::vector<UUID>{mine.id, other.id, storeID}));
    EXPECT_EQ(list.back().css, B::webStore().css);

    EXPECT_EQ(ids(B::saved(list)), (std::vector<UUID>{mine.id, other.id}));
    EXPECT_TRUE(B::off(list).empty());
    list.back().enabled = false;
    EXPECT_EQ(B::off(list), std::vector<UUID>{storeID});
    EXPECT_FALSE(B::isBuiltIn(mine.id));

    // Deleting a built-in changes nothing; it can only be switched off.
    EXPECT_EQ(B::deleting(storeID, list), list);
    EXPECT_EQ(B::deleting(UUID::random(), list), list);
    // The twin shares the id of `mine`, and deleting takes out both.
    Boost twin = mine;
    twin.name = "Twin";
    EXPECT_EQ(ids(B::deleting(mine.id, {mine, other, twin})), std::vector<UUID>{other.id});
}
