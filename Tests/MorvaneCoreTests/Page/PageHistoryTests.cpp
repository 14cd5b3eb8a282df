#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageHistory.h"
#include "MorvaneCore/Tabs/MacTabs.h"

using namespace morvane;

namespace {

PageHistory record(std::optional<double> scrollY = std::nullopt) {
    return PageHistory{PageEngine::chromium, "https://a.test/p", std::string("\x00\x01\xFFstate", 8), 2, scrollY, dateFromReferenceSeconds(800000000.5)};
}

}  // namespace

TEST(PageHistory, WhenARecordIsGivenBack) {
    EXPECT_TRUE(record(99.5).restoresAtTop());
    EXPECT_FALSE(record(100).restoresAtTop());
    EXPECT_FALSE(record().restoresAtTop());

    PageHistory r = record();
    EXPECT_TRUE(r.restores(PageEngine::chromium, "https://a.test/p"));
    EXPECT_FALSE(r.restores(PageEngine::chromium, "https://a.test/p/"));
    EXPECT_FALSE(r.restores(PageEngine::webKit, "https://a.test/p"));
    PageHistory empty = r;
    empty.state.clear();
    EXPECT_FALSE(empty.restores(PageEngine::chromium, "https://a.test/p"));
    for (const char* own : {"ChRoMe://settings", "chrome-untrusted://x", "devtools://devtools/x"}) {
        PageHistory page = r;
        page.url = own;
        EXPECT_FALSE(page.restores(PageEngine::chromium, own)) << own;
    }
    EXPECT_FALSE(PageHistory::isChromiumOwnPage("chrome-extension://abc/x"));
    EXPECT_TRUE(PageHistory::isChromiumOwnPage("chrome"));

    std::vector<UUID> archive;
    for (int i = 0; i < 30; ++i) archive.push_back(UUID::random());
    const UUID side = UUID::random();
    auto kept = PageHistory::kept({side, archive[3]}, archive);
    EXPECT_EQ(kept.size(), 26u);
    EXPECT_TRUE(kept.contains(side));
    EXPECT_TRUE(kept.contains(archive[24]));
    EXPECT_FALSE(kept.contains(archive[25]));
}

TEST(PageHistory, JsonRoundTripsAndFailsWhole) {
    for (const PageHistory& r : {record(), record(250.25)}) {
        Json j = encodePageHistory(r);
        EXPECT_EQ(j.contains("scrollY"), r.scrollY.has_value());
        EXPECT_EQ(j["engine"], "chromium");
        auto back = decodePageHistory(Json::parse(j.dump()));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, r);
    }
    Json good = encodePageHistory(record(5));
    good["extra"] = 1;
    EXPECT_TRUE(decodePageHistory(good));
    struct Bad {
        const char* key;
        std::optional<Json> value;  // none removes the key
    };
    for (const Bad& bad : std::vector<Bad>{{"savedAt", std::nullopt},
                                           {"engine", "Chromium"},
                                           {"state", "not base64!"},
                                           {"index", 1.5},
                                           {"url", std::nullopt},
                                           {"scrollY", "10"},
                                           {"savedAt", "2024-01-01"}}) {
        Json broken = good;
        if (bad.value) broken[bad.key] = *bad.value;
        else broken.erase(bad.key);
        auto failed = decodePageHistory(broken);
        ASSERT_FALSE(failed) << bad.key;
        EXPECT_NE(failed.error().find(bad.key), std::string::npos);
    }
}

// The tab list file keeps each tab's record in the tab's own object: the tab list reads past it,
// and the records are read from it one by one, a broken one costing only itself.
TEST(PageHistory, RecordsRideInTheTabListFile) {
    const UUID kept = UUID::random(), favorite = UUID::random(), broken = UUID::random(), huge = UUID::random();
    PageHistory big = record();
    big.state.assign(PageHistory::maxStateBytes + 1, 'x');
    std::map<UUID, PageHistory> stored{{kept, record(40)}, {favorite, record()}, {broken, record()}, {huge, big}};
    MacTabs tabs({MacTab{favorite, "https://f.test/", "F", std::string("https://f.test/")}},
                 {MacTab{kept, "https://a.test/p", "A", std::nullopt}, MacTab{broken, "https://b.test/", "B", std::nullopt},
                  MacTab{huge, "https://c.test/", "C", std::nullopt}, MacTab{UUID::random(), "https://d.test/", "D", std::nullopt}},
                 kept);
    const std::string file = tabs.encoded([&](const MacTab& tab, Json& object) {
        if (auto it = stored.find(tab.id); it != stored.end()) object[std::string(PageHistory::tabKey)] = encodePageHistory(it->second);
        if (tab.id == broken) object[std::string(PageHistory::tabKey)]["engine"] = "Netscape";
    });
    // An older reader: the list reads whole and alike.
    auto read = MacTabs::decode(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, tabs);
    EXPECT_EQ(read->encoded(), tabs.encoded());

    auto histories = decodeTabHistories(file);
    EXPECT_EQ(histories.size(), 2u);
    EXPECT_EQ(histories[kept], record(40));
    EXPECT_EQ(histories[favorite], record());
    EXPECT_FALSE(histories.contains(broken));
    EXPECT_FALSE(histories.contains(huge));

    // A file of an older build, and text that is no tab list, hold no records.
    EXPECT_TRUE(decodeTabHistories(tabs.encoded()).empty());
    for (const char* text : {"", "[]", "{\"tabs\": 3}", "{\"tabs\": [{\"id\": 3, \"history\": {}}]}", "{\"tabs\": [[[[[["})
        EXPECT_TRUE(decodeTabHistories(text).empty()) << text;
}

// The states of one file together are bounded: records past the bound are left out, in the
// file's order, and the tab list itself still reads whole.
TEST(PageHistory, ATabListFileHoldsABoundedAmountOfStates) {
    PageHistory full = record();
    full.state.assign(PageHistory::maxStateBytes, 's');
    const std::size_t fit = PageHistory::maxStatesBytes / PageHistory::maxStateBytes;
    std::vector<MacTab> list;
    for (std::size_t i = 0; i < fit + 2; ++i) list.push_back(MacTab{UUID::random(), "https://a.test/p", "A", std::nullopt});
    MacTabs tabs({}, list, list.front().id);
    const std::string file = tabs.encoded([&](const MacTab&, Json& object) { object[std::string(PageHistory::tabKey)] = encodePageHistory(full); });
    auto read = MacTabs::decode(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->all().size(), fit + 2);
    auto histories = decodeTabHistories(file);
    EXPECT_EQ(histories.size(), fit);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(histories.contains(list[i].id), i < fit) << i;
}

// The records of archived tabs ride in the same file, in a list of their own under the archive
// entry's id, and count towards the same bound; an older reader of the tab list ignores them.
TEST(PageHistory, ArchivedTabsRecordsRideInTheTabListFile) {
    const UUID tab = UUID::random(), entry = UUID::random(), other = UUID::random();
    PageHistory full = record();
    full.state.assign(PageHistory::maxStateBytes, 's');
    MacTabs tabs({}, {MacTab{tab, "https://a.test/p", "A", std::nullopt}}, tab);
    auto file = [&](std::size_t fillers) {
        return tabs.encoded([&](const MacTab&, Json& object) { object[std::string(PageHistory::tabKey)] = encodePageHistory(record(7)); },
                            [&](Json& object) {
                                Json list = Json::array();
                                for (std::size_t i = 0; i < fillers; ++i)
                                    list.push_back({{"id", UUID::random().string()}, {std::string(PageHistory::tabKey), encodePageHistory(full)}});
                                list.push_back({{"id", entry.string()}, {std::string(PageHistory::tabKey), encodePageHistory(record(40))}});
                                list.push_back({{"id", other.string()}, {std::string(PageHistory::tabKey), "not a record"}});
                                object[std::string(PageHistory::archivedKey)] = std::move(list);
                            });
    };
    auto read = MacTabs::decode(file(0));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, tabs);
    auto histories = decodeTabHistories(file(0));
    EXPECT_EQ(histories.size(), 2u);
    EXPECT_EQ(histories[tab], record(7));
    EXPECT_EQ(histories[entry], record(40));
    // Past the bound of the whole file, the archived records at the end are left out.
    const std::size_t fit = PageHistory::maxStatesBytes / PageHistory::maxStateBytes;
    histories = decodeTabHistories(file(fit));
    EXPECT_TRUE(histories.contains(tab));
    EXPECT_FALSE(histories.contains(entry));
}
