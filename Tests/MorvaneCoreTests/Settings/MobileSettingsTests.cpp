/*
 * Pins down how the mobile settings are decoded from JSON and written back, and how they answer
 * for one site, a search choice, an app link or an answer language. The settings tests start from
 * a default value, change it through fields and setters, then read it back through getters or the
 * JSON it writes. Setters and getters reduce a host to its site key before touching siteOverrides,
 * while decoding keeps override keys as written. Several checks build on the state left by the
 * step before, so the order inside a test matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Settings/MobileSettings.h"

using namespace morvane;
using S = MobileSettings;

TEST(MobileSettings, SiteKeyIsTheOneSiteHostRule) {
    for (auto [host, key] : std::vector<std::pair<std::string, std::string>>{
             {"WWW.Example.COM", "example.com"}, {"wwwexample.com", "wwwexample.com"}, {"www.", ""}, {"www.www.a.test", "a.test"}}) {
        EXPECT_EQ(siteKey(host), key) << host;
        EXPECT_EQ(S::siteKey(host), key) << host;
    }
}

// A bad value in a lenient key falls back to the default, so it does not cost the user the other
// settings. A wrong type in a strict key fails the whole decode, though null in
// opensKeyboardOnLaunch or siteDefaults still reads as the default. The swipe value "sideways"
// shows both sides: it is ignored in siteDefaults but fatal inside siteOverrides.
TEST(MobileSettings, ReadsFiveKeysStrictlyAndTheRestLeniently) {
    struct Case { std::string json; std::function<bool(const S&)> holds; };
    for (const auto& c : std::vector<Case>{
             {R"({})", [](const S& s) { return s == S(); }},
             {R"({"searchEngine":"altavista"})", [](const S& s) { return s.searchEngine == MobileSearchEngine::google; }},
             {R"({"searchEngine":"kagi"})", [](const S& s) { return s.searchEngine == MobileSearchEngine::kagi; }},
             {R"({"archiveAfter":7})", [](const S& s) { return s.archiveAfter == MobileArchiveAfter::oneDay; }},
             {R"({"hasSearched":"yes"})", [](const S& s) { return !s.hasSearched; }},
             {R"({"appleIntelligence":null})", [](const S& s) { return s.appleIntelligence; }},
             {R"({"opensKeyboardOnLaunch":null,"siteDefaults":null})", [](const S& s) { return s == S(); }},
             {R"({"customBlocklists":["a",1]})", [](const S& s) { return s.customBlocklists.empty(); }},
             {R"({"answerLanguage":"nb"})", [](const S& s) { return s.answerLanguage == "nb"; }},
             {R"({"answerLanguage":"NB"})", [](const S& s) { return !s.answerLanguage; }},
             {R"({"answerLanguage":"fi"})", [](const S& s) { return !s.answerLanguage; }},
             {R"({"customSearchURL":"http://s.test/?q=%s"})", [](const S& s) { return !s.customSearchURL; }},
             {R"({"customSearchURL":"https://s.test/?q=%s&r=%s"})", [](const S& s) { return !s.customSearchURL; }},
             {R"({"customSearchURL":"https://s.test/?q=%s"})", [](const S& s) { return s.customSearchURL == "https://s.test/?q=%s"; }},
             {R"({"siteDefaults":{"swipeToNavigate":"sideways"}})", [](const S& s) { return s.siteDefaults == MobileSiteOptions(); }},
             {R"({"siteOverrides":{"WWW.A.TEST":{"blockAds":false}}})",
              [](const S& s) { return s.siteOverrides.contains("WWW.A.TEST") && s.options("www.a.test").blockAds; }},
         }) {
        auto s = S::decode(c.json);
        // Has to stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(s) << c.json << ": " << s.error();
        EXPECT_TRUE(c.holds(*s)) << c.json;
    }
    for (const char* bad : {R"({"opensKeyboardOnLaunch":"yes"})", R"({"siteDefaults":[]})", R"({"siteDefaults":{"blockAds":1}})",
                            R"({"siteOverrides":{"a.test":{"swipeToNavigate":"sideways"}}})", R"({"siteOverrides":[]})",
                            R"({"hasSeenOnboarding":0})", R"({"searchesWithBrowseForMe":"no"})", "[]"})
        EXPECT_FALSE(S::decode(bad)) << bad;
}

TEST(MobileSettings, WritesSeventeenKeysInOrderAndReadsThemBack) {
    const auto json = S().toJSON();
    // answerLanguage and customSearchURL are left out while they have no value, so the default
    // settings write 15 keys; with both set the count below is 17.
    EXPECT_EQ(json.size(), 15u);
    EXPECT_EQ(json.begin().key(), "searchEngine");
    EXPECT_EQ(json["siteDefaults"].dump(),
              R"({"blockAds":true,"blockCookieBanners":true,"blockTrackers":true,"pinchToSummarize":true,"collapseBottomBar":true,"swipeToNavigate":"fromAnywhere"})");
    S s;
    s.answerLanguage = "de";
    s.customSearchURL = "https://s.test/?q=%s";
    s.setOptions({false, true, true, true, true, MobileSwipeToNavigate::fromEdges}, "www.a.test");
    EXPECT_EQ(s.toJSON()["siteOverrides"].dump(), R"({"a.test":{"blockAds":false,"swipeToNavigate":"fromEdges"}})");
    EXPECT_EQ(s.toJSON().size(), 17u);
    EXPECT_EQ(S::decode(s.toJSON().dump()), s);
}

TEST(MobileSettings, SiteOptionsStoreOnlyDifferences) {
    S s;
    const MobileSiteOptions calm{true, true, true, false, true, MobileSwipeToNavigate::fromAnywhere};
    s.setOptions(calm, "WWW.News.test");
    ASSERT_TRUE(s.siteOverrides.contains("news.test"));
    EXPECT_EQ(s.options("news.test"), calm);
    EXPECT_EQ(s.options("www.NEWS.test"), calm);
    // Options equal to the defaults leave nothing to store, so the entry is erased rather than
    // kept empty.
    s.setOptions(s.siteDefaults, "news.test");
    EXPECT_TRUE(s.siteOverrides.empty());
    EXPECT_EQ(s.options(std::nullopt), s.siteDefaults);

    s.disableBlockers("a.test");
    const auto& set = s.siteOverrides.at("a.test");
    EXPECT_EQ(set.blockAds, false);
    EXPECT_EQ(set.blockCookieBanners, false);
    EXPECT_EQ(set.blockTrackers, false);
    // Override fields are optionals, so this asks whether a value is present, not whether it is
    // true. An explicit false would slip through here.
    EXPECT_FALSE(set.pinchToSummarize || set.collapseBottomBar || set.swipeToNavigate);
    s.siteDefaults.blockAds = false;
    s.disableBlockers("b.test");
    // With blockAds already off by default there is no difference to record, so the field stays
    // unset. The default has to change before disableBlockers runs for this to show.
    EXPECT_FALSE(s.siteOverrides.at("b.test").blockAds);

    // An override made against other defaults keeps what it set.
    MobileSiteOptions defaults;
    defaults.blockAds = false;
    const MobileSiteOverride o(MobileSiteOptions{}, defaults);
    // The options have blockAds on and the defaults have it off, so true is recorded as a
    // difference. Applied later to defaults where it is on anyway, it changes nothing.
    EXPECT_EQ(o.blockAds, true);
    EXPECT_EQ(o.applied(MobileSiteOptions{}), MobileSiteOptions{});
    EXPECT_EQ(MobileSiteOverride().applied(defaults), defaults);
    EXPECT_EQ(OrderedJson(MobileSiteOverride()).dump(), "{}");
    EXPECT_EQ(jsonDecode<MobileSiteOverride>(Json::object()), MobileSiteOverride());
}

TEST(MobileSettings, SearchChoice) {
    S s;
    s.searchesWithBrowseForMe = s.searchesWithCustom = true;
    s.customSearchURL = "https://s.test/?q=%s";
    // With both flags set, Browse for Me wins over the custom search, yet search() still carries
    // the custom template.
    EXPECT_EQ(s.searchChoice(), MobileSearchChoice::browseForMe());
    EXPECT_EQ(s.search().customTemplate, "https://s.test/?q=%s");
    s.setSearchChoice(MobileSearchChoice::forEngine(MobileSearchEngine::bing));
    EXPECT_FALSE(s.searchesWithBrowseForMe || s.searchesWithCustom);
    EXPECT_EQ(s.searchChoice(), MobileSearchChoice::forEngine(MobileSearchEngine::bing));
    s.setSearchChoice(MobileSearchChoice::custom());
    EXPECT_EQ(s.searchChoice(), MobileSearchChoice::custom());
    s.customSearchURL.reset();
    s.setSearchChoice(MobileSearchChoice::custom());
    // Custom search needs a template. Without one the choice falls back to the stored engine,
    // which is still Bing from the earlier step because choosing custom did not overwrite it.
    EXPECT_EQ(s.searchChoice(), MobileSearchChoice::forEngine(MobileSearchEngine::bing));
}

TEST(MobileAppLinks, OffersTheAppOnlyForAnotherSite) {
    using MobileAppLinking::offersApp;
    const auto app = MobileAppLinks::nativeApp;
    EXPECT_TRUE(offersApp(app, true, true, "https://news.test/a", "https://shop.test/b"));
    // Hosts count as one site when either is a subdomain of the other, in both directions and
    // whatever the scheme. The match is on whole labels, so "badnews.test" is a different site
    // from "news.test" below.
    EXPECT_FALSE(offersApp(app, true, true, "https://news.test/a", "https://m.news.test/b"));
    EXPECT_FALSE(offersApp(app, true, true, "https://m.news.test/a", "https://news.test/b"));
    EXPECT_FALSE(offersApp(app, true, true, "https://www.news.test/a", "http://news.test/b"));
    EXPECT_TRUE(offersApp(app, true, true, "https://news.test/a", "https://badnews.test/b"));
    EXPECT_TRUE(offersApp(app, true, true, std::nullopt, "https://shop.test/"));
    for (const char* to : {"mailto:a@b.test", "tel:123", "shop://item/1", "https://www./"})
        EXPECT_FALSE(offersApp(app, true, true, std::nullopt, to)) << to;
    EXPECT_FALSE(offersApp(MobileAppLinks::browser, true, true, std::nullopt, "https://shop.test/"));
    EXPECT_FALSE(offersApp(app, false, true, std::nullopt, "https://shop.test/"));
    EXPECT_FALSE(offersApp(app, true, false, std::nullopt, "https://shop.test/"));
}

// A supported stored choice wins, then the preferred languages are tried, then English. Tags are
// cut to their language part with case and "_" or "-" ignored, so "ZH_cn" gives "zh", while "nn"
// and "no" both map to "nb".
TEST(MobileLanguages, AnswerCodeNamesAndSheets) {
    EXPECT_EQ(MobileLanguages::answerCode("de", {"fr-FR"}), "de");
    EXPECT_EQ(MobileLanguages::answerCode("fi", {"fr-FR"}), "fr");
    EXPECT_EQ(MobileLanguages::answerCode(std::nullopt, {"nn-NO"}), "nb");
    EXPECT_EQ(MobileLanguages::answerCode(std::nullopt, {"no"}), "nb");
    EXPECT_EQ(MobileLanguages::answerCode(std::nullopt, {"zh-Hant-TW"}), "zh");
    EXPECT_EQ(MobileLanguages::answerCode(std::nullopt, {"ZH_cn"}), "zh");
    EXPECT_EQ(MobileLanguages::answerCode(std::nullopt, {"fi", "et"}), "en");
    EXPECT_EQ(MobileLanguages::englishName("de"), "German");
    EXPECT_EQ(MobileLanguages::englishName("nb"), "Norwegian Bokmål");
    EXPECT_EQ(MobileLanguages::englishName("qqq"), "English");
    EXPECT_EQ(MobileSettingsSheet::appSettingsHeights(true).size(), 1u);
    EXPECT_EQ(MobileSettingsSheet::appSettingsHeights(false), (std::vector{MobileSheetHeight::medium, MobileSheetHeight::large}));
    EXPECT_EQ(label(MobileAppLinks::browser), "Morvane");
}
