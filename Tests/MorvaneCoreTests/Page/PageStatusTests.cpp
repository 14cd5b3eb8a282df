/*
 * Pins down the rules behind a page's loading phase, slow-response notice, security verdict,
 * source view, spell check, export requests and menus. SlowResponseNotice is the one piece here
 * that carries state from call to call: update reports the phase, navigation and time, close hides
 * the notice, and isShown and showsAt read the result. Times are passed in as numbers, so no test
 * waits on a real clock. Titles, raw names and JSON are compared exactly, so a change of wording
 * has to be made here too.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageExport.h"
#include "MorvaneCore/Page/PageMenus.h"
#include "MorvaneCore/Page/PageStatus.h"

using namespace morvane;
using Phase = LoadingIndicator::Phase;

TEST(LoadingIndicator, PhaseFollowsLoadingAndCommit) {
    EXPECT_EQ(LoadingIndicator::phase(false, false), Phase::hidden);
    // The second flag counts only while the first is set: a commit without a running load stays
    // hidden, and during a load it moves the phase from waiting to loading.
    EXPECT_EQ(LoadingIndicator::phase(false, true), Phase::hidden);
    EXPECT_EQ(LoadingIndicator::phase(true, false), Phase::waiting);
    EXPECT_EQ(LoadingIndicator::phase(true, true), Phase::loading);
}

TEST(SlowResponseNotice, ShowsAfterTenSecondsOfOneNavigationsWait) {
    const double t = 1000;
    SlowResponseNotice n;
    n.update(Phase::waiting, 1, t);
    // The limit is inclusive: nothing at 1009.9, the notice at exactly 1010.
    EXPECT_FALSE(n.isShown(t + 9.9));
    EXPECT_TRUE(n.isShown(t + 10));
    EXPECT_EQ(n.showsAt(), t + 10);
    // Reporting the same wait again must not restart it. A restart would move waitingSince to 1005
    // and put the notice off until 1015, and again with each further report.
    n.update(Phase::waiting, 1, t + 5);
    EXPECT_EQ(n.waitingSince(), t);

    // Closed, it stays hidden for this wait, and comes back for a new navigation.
    n.close();
    EXPECT_FALSE(n.isShown(t + 20));
    // A closed notice has no due time either, so there is no moment left to wait for.
    EXPECT_FALSE(n.showsAt());
    n.update(Phase::waiting, 1, t + 21);
    EXPECT_FALSE(n.isShown(t + 40));
    // The phase stays waiting and only the navigation number changes from 1 to 2. That alone
    // starts a new wait at 1025 and forgets the close, so the notice is due again at 1035.
    n.update(Phase::waiting, 2, t + 25);
    EXPECT_EQ(n.waitingSince(), t + 25);
    EXPECT_TRUE(n.isShown(t + 35));

    // Leaving the wait ends it; a closed notice comes back when the same navigation waits again.
    n.close();
    n.update(Phase::loading, 2, t + 36);
    EXPECT_FALSE(n.waitingSince());
    // The new wait counts from 1040, not from this navigation's first wait at 1025, so ten seconds
    // end at 1050.
    n.update(Phase::waiting, 2, t + 40);
    EXPECT_TRUE(n.isShown(t + 50));

    // Closing while nothing waits must not be remembered, or the first real wait afterwards would
    // never show its notice.
    SlowResponseNotice idle;
    idle.close();
    idle.update(Phase::waiting, 3, t);
    EXPECT_TRUE(idle.isShown(t + 10));

    EXPECT_EQ(SlowResponseNotice::message("https://www.EXAMPLE.org/a"), "Still waiting for example.org to respond");
    EXPECT_EQ(SlowResponseNotice::message("no host here"), "Still waiting for the page to respond");
}

TEST(ConnectionSecurity, CertificateAndContentBitsDecide) {
    using S = ConnectionSecurity::Status;
    // An empty status means the engine has reported nothing yet for the page, and the address
    // alone decides.
    struct Case {
        std::string url;
        std::optional<S> status;
        bool secure;
    };
    for (const Case& c : std::vector<Case>{
             {"https://a.test/", std::nullopt, true},
             {"HTTPS://a.test/", std::nullopt, false},
             {"http://a.test/", std::nullopt, false},
             {"chrome://settings", S{false, 1, 3}, true},
             {"chrome-extension://abc/p.html", std::nullopt, true},
             {"https://a.test/", S{true, 0, 0}, true},
             {"https://a.test/", S{true, 1u << 5, 0}, true},
             {"https://a.test/", S{true, 1u << 4, 0}, true},
             {"https://a.test/", S{true, 1u << 16, 0}, true},
             {"https://a.test/", S{true, 1ull << 40, 0}, true},
             {"https://a.test/", S{true, 1u << 0, 0}, false},
             {"https://a.test/", S{true, 1u << 6, 0}, false},
             {"https://a.test/", S{true, 1u << 31, 0}, false},
             {"https://a.test/", S{true, 0, 1}, false},
             {"https://a.test/", S{true, 0, 2}, false},
             {"https://a.test/", S{true, 0, 4}, true},
             {"https://a.test/", S{false, 0, 0}, false},
         })
        EXPECT_EQ(ConnectionSecurity::isSecure(c.url, c.status), c.secure) << c.url << " " << (c.status ? c.status->certStatus : 0);
}

TEST(PageEngineRules, SourceViewsSpellCheckAndTheSparePage) {
    EXPECT_EQ(ViewSource::address("file:///tmp/a.html"), "view-source:file:///tmp/a.html");
    // The prefix goes in front of the address as it stands; case, query and fragment are kept.
    EXPECT_EQ(ViewSource::address("HTTPS://a.test/x?y#z"), "view-source:HTTPS://a.test/x?y#z");
    // An address that already has the prefix is refused, so it cannot be doubled.
    EXPECT_FALSE(ViewSource::address("view-source:https://a.test/"));
    EXPECT_FALSE(ViewSource::address("data:text/html,hi"));
    EXPECT_FALSE(ViewSource::address("no colon"));

    // Only the exact text "false" switches checking off. Other case, a leading space, empty text
    // or no value at all leave it on.
    for (const char* on : {"true", "1", "", "False", " false"}) EXPECT_TRUE(SpellCheck::isOn(std::string(on))) << on;
    EXPECT_TRUE(SpellCheck::isOn(std::nullopt));
    EXPECT_FALSE(SpellCheck::isOn(std::string("false")));
    EXPECT_FALSE(SpellCheck::isOnInPreferencesFile(R"({"browser":{"enable_spellchecking":false},"translate":{}})"));
    // In the file only a JSON boolean false counts. The string "false", a "browser" of the wrong
    // type, a document that is not an object and unreadable text all fall back to on.
    for (const char* on : {R"({"browser":{"enable_spellchecking":true}})", R"({"browser":{"enable_spellchecking":"false"}})",
                           R"({"browser":[]})", "[]", "\xff not json", ""})
        EXPECT_TRUE(SpellCheck::isOnInPreferencesFile(on)) << on;
    EXPECT_EQ(SpellCheck::json(false), "false");

    // A spare page is taken only for Chromium and only with both flags false; each line below
    // changes one of the three conditions.
    EXPECT_TRUE(SparePage::canTake(PageEngine::chromium, false, false));
    EXPECT_FALSE(SparePage::canTake(PageEngine::webKit, false, false));
    EXPECT_FALSE(SparePage::canTake(PageEngine::chromium, true, false));
    EXPECT_FALSE(SparePage::canTake(PageEngine::chromium, false, true));
    EXPECT_EQ(SparePage::key(std::nullopt), "");
    EXPECT_EQ(SparePage::key(std::string("/p/Default")), "/p/Default");
}

TEST(PageExport, DevToolsRequestsAndThePasswordManagerAddress) {
    EXPECT_EQ(request(PageExportFormat::singleFile), (DevToolsRequest{"Page.captureSnapshot", R"({"format":"mhtml"})"}));
    const DevToolsRequest html = request(PageExportFormat::htmlOnly);
    EXPECT_EQ(html.method, "Runtime.evaluate");
    const Json params = Json::parse(html.params);
    // The expression reaching the page holds a backslash and "n", not a line feed.
    EXPECT_EQ(params["expression"], "'<!DOCTYPE html>\\n'+document.documentElement.outerHTML");
    EXPECT_EQ(params["returnByValue"], true);
    // Writing the parsed parameters out again must give the same text, so html.params has to be in
    // the very form that Json::dump produces.
    EXPECT_EQ(params.dump(), html.params);

    const std::string list(PasswordManagerPage::list);
    struct Case {
        std::optional<std::string> page;
        bool incognito;
        std::string address;
    };
    for (const Case& c : std::vector<Case>{
             {std::string("https://WWW.Example.COM/login"), false, list + "?q=example.com"},
             {std::string("http://shop.test:8080/"), false, list + "?q=shop.test"},
             {std::string("https://www.www.test/"), false, list + "?q=www.test"},
             {std::string("https://example.com/"), true, list},
             {std::string("file:///tmp/a.html"), false, list},
             {std::string("mailto:a@b.test"), false, list},
             {std::string("not an address"), false, list},
             {std::nullopt, false, list},
         })
        EXPECT_EQ(PasswordManagerPage::address(c.page, c.incognito), c.address) << c.page.value_or("none");
}

TEST(PageMenus, RowsGroupsAndTheDeveloperRow) {
    using Row = SiteMoreMenu::Row;
    EXPECT_EQ(enumFromRaw<Row>("New Boost\u2026"), Row::newBoost);
    // The raw name ends in the single ellipsis character, so three full stops do not match.
    EXPECT_FALSE(enumFromRaw<Row>("New Boost..."));
    EXPECT_EQ(SiteMoreMenu::title(Row::allSiteSettings), "All Site Settings");
    std::vector<Row> flattened;
    for (const auto& g : SiteMoreMenu::groups()) flattened.insert(flattened.end(), g.begin(), g.end());
    const auto all = allCases<Row>();
    // The groups laid end to end must equal the enum in declaration order. A row that is added to
    // the enum but to no group, listed twice or put out of order fails here.
    EXPECT_EQ(flattened, std::vector<Row>(all.begin(), all.end()));
    EXPECT_EQ(SiteMoreMenu::groups().size(), 4u);

    using Sections = std::vector<std::vector<std::string>>;
    EXPECT_EQ(ReloadMenuRows::shown(false), (Sections{{"reload", "hardReload"}, {"clearCookies", "clearCache"}, {"viewSource", "devTools"}}));
    EXPECT_EQ(ReloadMenuRows::shown(true), ReloadMenuRows::sections());
    // shows is not a lookup in the list above: a name that shown(false) does not contain still
    // counts as shown.
    EXPECT_TRUE(ReloadMenuRows::shows("somethingElse", false));
    EXPECT_TRUE(ReloadMenuRows::shows("somethingElse", true));
}
