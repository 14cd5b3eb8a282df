#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageHistory.h"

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
