#include <gtest/gtest.h>

#include "MorvaneCore/Links/MobileFavorites.h"
#include "MorvaneCore/Links/MobileShareMenu.h"

using namespace morvane;
using Site = MobileFavorites::Site;

TEST(MobileFavorites, OneFavoriteDespiteTrackersFragmentAndOneSlash) {
    MobileFavorites f;
    EXPECT_TRUE(f.toggle("https://a.example/page/?utm_source=x&id=3&fbclid=9#top", ""));
    EXPECT_EQ(f.sites, (std::vector<Site>{{"https://a.example/page/?utm_source=x&id=3&fbclid=9#top", "a.example"}}));
    for (const auto& [url, same] : std::vector<std::pair<const char*, bool>>{
             {"https://a.example/page/?id=3", true}, {"https://a.example/page/?id=3#other", true}, {"https://a.example/page?id=3", false},
             {"http://a.example/page/?id=3", false}, {"https://A.example/page/?id=3", false}, {"https://a.example/page/?id=4", false}})
        EXPECT_EQ(f.contains(url), same) << url;

    EXPECT_TRUE(f.toggle("https://b.example/x", "   "));
    EXPECT_EQ(f.sites.back().title, "   ");
    EXPECT_TRUE(f.toggle("not an address", ""));
    EXPECT_EQ(f.sites.back().title, "not an address");
    f.sites.push_back({"https://b.example/x/", "again"});
    EXPECT_FALSE(f.toggle("https://b.example/x#frag", "B"));  // every site with the key goes
    EXPECT_EQ(f.sites.size(), 2u);
    EXPECT_TRUE(f.toggle("https://b.example/x", "B"));
    EXPECT_FALSE(f.toggle("https://b.example/x", "B"));
    EXPECT_EQ(f.sites.size(), 2u);
}

TEST(MobileFavorites, MovesShowsAndReadsStrictly) {
    MobileFavorites f{{{"1", "a"}, {"2", "b"}, {"3", "c"}}};
    for (auto [from, to] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 3}, {3, 0}, {0, -1}}) {
        f.move(from, to);
        EXPECT_EQ(f.sites[0].url, "1");
    }
    f.move(0, 2);
    EXPECT_EQ(f.sites, (std::vector<Site>{{"2", "b"}, {"3", "c"}, {"1", "a"}}));
    f.move(2, 0);
    EXPECT_EQ(f.sites[0].url, "1");
    EXPECT_TRUE(f.shown(0).empty());
    EXPECT_EQ(f.shown(2).size(), 2u);
    EXPECT_EQ(f.shown(9), f.sites);

    EXPECT_EQ(MobileFavorites::decode(f.encode()), f);
    EXPECT_EQ(f.encode(), R"({"sites":[{"url":"1","title":"a"},{"url":"2","title":"b"},{"url":"3","title":"c"}]})");
    EXPECT_EQ(MobileFavorites::decode("{}"), MobileFavorites{});
    for (const char* bad : {R"({"sites":[{"url":"x"}]})", R"({"sites":[{"url":"x","title":1}]})", R"({"sites":{}})", "[]", "nope"})
        EXPECT_FALSE(MobileFavorites::decode(bad)) << bad;
}

TEST(MobileShareMenu, EntriesByScheme) {
    using enum MobileShareMenu::Entry;
    const std::vector<MobileShareMenu::Entry> all{share, copyLink, copyMarkdown, readingList, savePage, print, sendToMorvane};
    const std::vector<MobileShareMenu::Entry> page{share, copyLink, copyMarkdown, savePage, print, sendToMorvane};
    for (const auto& [url, expected] : std::vector<std::pair<std::optional<std::string>, std::vector<MobileShareMenu::Entry>>>{
             {"https://a.example/", all}, {"HTTPS://a.example/", all}, {"file:///tmp/a.pdf", page}, {"data:text/plain,hi", page},
             {"blob:https://a.example/1", page}, {"about:blank", {share, copyLink}}, {"mailto:a@b.example", {share, copyLink}},
             {"morvane-app://x", {share, copyLink}}, {"no address", {}}, {"a/b", {}}, {std::nullopt, {}}})
        EXPECT_EQ(MobileShareMenu::entries(url), expected) << url.value_or("(none)");
    EXPECT_EQ(MobileShareMenu::look(copyLink).shortcut, "Ctrl+Shift+C");
    EXPECT_EQ(MobileShareMenu::look(share).title, "Share\u2026");
    EXPECT_TRUE(MobileShareMenu::look(sendToMorvane).isAgent);
    EXPECT_EQ(MobileShareMenu::look(sendToMorvane).accessibilityID, "pad-share-agent");
}

TEST(MobileShareMenu, AddressLines) {
    for (const auto& [url, line] : std::vector<std::pair<const char*, const char*>>{
             {"https://www.example.com/", "example.com"}, {"https://www.example.com//", "example.com/"},
             {"https://WWW.example.com/", "WWW.example.com"}, {"https://user@example.com:8080/a%20b/?q=1#f", "example.com/a%20b"},
             {"data:text/plain,hi", "data:text/plain,hi"}, {"file:///tmp/a", "file:///tmp/a"}, {"not an address", "not an address"}})
        EXPECT_EQ(MobileShareMenu::addressLine(url), line) << url;
}
