// The engine values the Chromium glue reads and writes, checked against Debian's Chromium: its
// secure-DNS prefs in Local State, its accepted languages, its locale packs and its own pages; and
// the page rules that read what it reports: a leave question's dialog events, the two export
// commands, and the profile's spell-check and translation preferences.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MorvaneCore/Chromium/ChromiumStartFeatures.h"
#include "MorvaneCore/Chromium/EnginePages.h"
#include "MorvaneCore/Chromium/SecureDNS.h"
#include "MorvaneCore/Chromium/SiteDataClearing.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Page/PageCloseQuestion.h"
#include "MorvaneCore/Page/PageExport.h"
#include "MorvaneCore/Page/PageStatus.h"
#include "MorvaneCore/Page/PageTranslation.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;

namespace {

// A scratch folder named for these tests.
struct Scratch : test::ScratchFolder {
    Scratch() : test::ScratchFolder("chromium") {}
};

// A page that asks before it is left, once the user has touched it.
constexpr const char* askingPage =
    "data:text/html,<!doctype html><title>Draft</title><p>Unsaved</p>"
    "<script>addEventListener('beforeunload', (e) => { e.preventDefault(); e.returnValue = ''; });</script>";

}  // namespace

TEST(ChromiumEnginePrefs, ChromiumKeepsTheSecureDNSPrefsAndLanguagesItWasGiven) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    Scratch scratch;
    const auto profile = scratch.folder / "chromium";
    const auto& quad9 = SecureDNSProvider::all()[3];
    auto prefs = SecureDNSPrefs::of(SecureDNSChoice::of(quad9), "");
    ASSERT_TRUE(prefs);
    Json localState{{"dns_over_https", {{"mode", prefs->mode}, {"templates", prefs->templates}}}};
    ASSERT_TRUE(writeFileAtomically(profile / "Local State", localState.dump()));
    Json preferences{{"intl", {{"accept_languages", "fr-CA,fr,en-US"}}}};
    ASSERT_TRUE(writeFileAtomically(profile / "Default" / "Preferences", preferences.dump()));

    auto browser = HeadlessChromium::start({profile, {}, "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();
    // Its own pages load under its scheme and show under ours.
    auto created = (*browser)->call("Target.createTarget", {{"url", ChromePageAddress::typed("morvane://version")}});
    ASSERT_TRUE(created) << created.error();
    ASSERT_TRUE(created->contains("result")) << created->dump();
    std::vector<std::string> shown;
    ASSERT_TRUE(test::runUntil([&] {
        auto targets = (*browser)->call("Target.getTargets");
        if (!targets) return false;
        shown.clear();
        for (const auto& target : (*targets)["result"]["targetInfos"])
            shown.push_back(ChromePageAddress::display(target.value("url", "")));
        return std::find(shown.begin(), shown.end(), "morvane://version/") != shown.end();
    }, 30s)) << ::testing::PrintToString(shown);
    // The page accepts the site-data clearing commands as planned.
    auto attached = (*browser)->call("Target.attachToTarget",
                                     {{"targetId", (*created)["result"]["targetId"]}, {"flatten", true}});
    ASSERT_TRUE(attached && (*attached)["result"].contains("sessionId")) << (attached ? attached->dump() : attached.error());
    const std::string session = (*attached)["result"]["sessionId"];
    for (auto kind : {SiteDataClearing::Kind::cookies, SiteDataClearing::Kind::cache, SiteDataClearing::Kind::siteData}) {
        auto plan = SiteDataClearing::plan(kind, "https://Example.com:8443/a?b");
        ASSERT_TRUE(plan);
        Json params = Json::object();
        for (const auto& [name, value] : plan->call.params) params[name] = value;
        auto answer = (*browser)->call(plan->call.method, params, 30s, session);
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_TRUE(answer->contains("result") && !answer->contains("error")) << plan->call.method << " " << answer->dump();
    }
    EXPECT_TRUE(IncognitoPages::allows("morvane://version/") && IncognitoPages::allows(ChromePageAddress::typed("morvane://version/")));
    EXPECT_FALSE(IncognitoPages::allows(ChromePageAddress::typed("morvane://settings/")));

    ASSERT_TRUE((*browser)->call("Browser.close")) << (*browser)->errors();
    auto status = (*browser)->waitForExit(60s);
    ASSERT_TRUE(status) << (*browser)->errors();

    Json state = Json::parse(test::fileText(profile / "Local State"), nullptr, false);
    ASSERT_TRUE(state.is_object());
    const SecureDNSPrefs kept{state["dns_over_https"].value("mode", ""), state["dns_over_https"].value("templates", "")};
    EXPECT_EQ(kept.choice(), SecureDNSChoice::of(quad9)) << state["dns_over_https"].dump();
    EXPECT_EQ(SecureDNS(kept.mode, kept.templates).line(), "secure via dns.quad9.net");
    EXPECT_EQ(BrowserLanguages::codesOfPreferencesFile(test::fileText(profile / "Default" / "Preferences")),
              (std::vector<std::string>{"fr-CA", "fr", "en-US"}));
}

TEST(ChromiumEnginePrefs, TheLocaleIsPickedFromTheShippedPacks) {
    const std::filesystem::path locales = "/usr/lib/chromium/locales";
    if (!std::filesystem::is_directory(locales)) MORVANE_PEER_MISSING("Chromium's locale packs are not installed here.");
    std::vector<std::string> packs;
    for (const auto& entry : std::filesystem::directory_iterator(locales))
        if (entry.path().extension() == ".pak") packs.push_back(entry.path().stem().string());
    ASSERT_NE(std::find(packs.begin(), packs.end(), "en-US"), packs.end()) << "packs are named in the hyphen form";
    EXPECT_EQ(ChromiumLocale::pick(packs, {"ja", "en-GB"}), std::find(packs.begin(), packs.end(), "en-GB") != packs.end()
                                                               ? "en-GB" : "en-US");
}

TEST(PageChromiumPeer, TheLeaveQuestionExportsAndProfilePreferences) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    Scratch scratch;
    const auto profile = scratch.folder / "chromium";
    const auto preferencesFile = profile / "Default" / "Preferences";
    Json preferences{{"browser", {{"enable_spellchecking", false}}},
                     {"translate_blocked_languages", Json::array({"fr", "de"})},
                     {"translate_site_blocklist_with_time", {{"example.org", "13300000000000000"}}}};
    ASSERT_TRUE(writeFileAtomically(preferencesFile, preferences.dump()));

    auto browser = HeadlessChromium::start({profile, {}, "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();
    auto& chromium = **browser;
    auto created = chromium.call("Target.createTarget", {{"url", "about:blank"}});
    ASSERT_TRUE(created && created->contains("result")) << (created ? created->dump() : created.error());
    const std::string target = (*created)["result"]["targetId"];
    auto attached = chromium.call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}});
    ASSERT_TRUE(attached && (*attached)["result"].contains("sessionId")) << (attached ? attached->dump() : attached.error());
    const std::string session = (*attached)["result"]["sessionId"];
    ASSERT_TRUE(chromium.call("Page.enable", Json::object(), 30s, session));
    ASSERT_TRUE(chromium.call("Page.navigate", {{"url", askingPage}}, 30s, session));
    ASSERT_TRUE(chromium.event("Page.loadEventFired", 30s)) << chromium.errors();

    // Both exports, with the commands exactly as the rules give them.
    for (auto format : {PageExportFormat::singleFile, PageExportFormat::htmlOnly}) {
        const auto request = morvane::request(format);
        auto answer = chromium.call(request.method, Json::parse(request.params), 30s, session);
        ASSERT_TRUE(answer && answer->contains("result")) << (answer ? answer->dump() : answer.error());
        if (format == PageExportFormat::singleFile) {
            const std::string mhtml = (*answer)["result"].value("data", "");
            EXPECT_NE(mhtml.find("MIME-Version: 1.0"), std::string::npos) << mhtml.substr(0, 300);
            EXPECT_NE(mhtml.find("Unsaved"), std::string::npos);
        } else {
            const std::string html = (*answer)["result"]["result"].value("value", "");
            EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html>")) << html.substr(0, 80);
            EXPECT_NE(html.find("<p>Unsaved</p>"), std::string::npos);
        }
    }

    // The page may ask only once the user has touched it.
    ASSERT_TRUE(chromium.call("Runtime.evaluate", {{"expression", "document.body.click()"}, {"userGesture", true}}, 30s, session));
    PageCloseQuestion question;
    const auto feed = [&](const Json& event) {
        auto parsed = PageCloseQuestion::event(event.value("method", ""), event["params"].dump());
        ASSERT_TRUE(parsed) << event.dump();
        question.handle(*parsed);
    };
    // Asked, and answered "stay".
    ASSERT_TRUE(chromium.call("Page.close", Json::object(), 30s, session));
    auto opening = chromium.event("Page.javascriptDialogOpening", 30s);
    ASSERT_TRUE(opening) << opening.error() << chromium.errors();
    EXPECT_EQ((*opening)["params"].value("type", ""), "beforeunload");
    feed(*opening);
    EXPECT_EQ(question.state, PageCloseQuestion::State::asking);
    ASSERT_TRUE(chromium.call("Page.handleJavaScriptDialog", {{"accept", false}}, 30s, session));
    auto closed = chromium.event("Page.javascriptDialogClosed", 30s);
    ASSERT_TRUE(closed) << closed.error();
    EXPECT_FALSE((*closed)["params"].value("result", true));
    feed(*closed);
    EXPECT_EQ(question.state, PageCloseQuestion::State::stayed);

    // Asked again, and answered "leave": the page goes. It is touched again first: a page that
    // has asked once may not ask again without a new touch.
    question = PageCloseQuestion{};
    ASSERT_TRUE(chromium.call("Runtime.evaluate", {{"expression", "document.body.click()"}, {"userGesture", true}}, 30s, session));
    ASSERT_TRUE(chromium.call("Page.close", Json::object(), 30s, session));
    opening = chromium.event("Page.javascriptDialogOpening", 30s);
    ASSERT_TRUE(opening) << opening.error();
    feed(*opening);
    ASSERT_TRUE(chromium.call("Page.handleJavaScriptDialog", {{"accept", true}}, 30s, session));
    closed = chromium.event("Page.javascriptDialogClosed", 30s);
    ASSERT_TRUE(closed) << closed.error();
    feed(*closed);
    EXPECT_EQ(question.state, PageCloseQuestion::State::leaving);
    EXPECT_TRUE(test::runUntil([&] {
        auto targets = chromium.call("Target.getTargets");
        if (!targets) return false;
        for (const auto& t : (*targets)["result"]["targetInfos"])
            if (t.value("targetId", "") == target) return false;
        return true;
    }, 30s));
    question.handle(PageCloseQuestion::PageClosed{});
    EXPECT_EQ(question.state, PageCloseQuestion::State::closed);

    // While the engine runs its preferences are not touched.
    EXPECT_FALSE(TranslateReset::resetPreferences(preferencesFile, true));
    ASSERT_TRUE(chromium.call("Browser.close")) << chromium.errors();
    ASSERT_TRUE(chromium.waitForExit(60s)) << chromium.errors();

    // The file as Chromium wrote it back keeps spell checking off and the translation choices,
    // which a reset then takes out and nothing else.
    const std::string written = test::fileText(preferencesFile);
    EXPECT_FALSE(SpellCheck::isOnInPreferencesFile(written)) << written.substr(0, 400);
    ASSERT_NE(written.find("translate_blocked_languages"), std::string::npos);
    auto reset = TranslateReset::resetPreferences(preferencesFile, false);
    ASSERT_TRUE(reset) << reset.error();
    EXPECT_TRUE(*reset);
    const std::string after = test::fileText(preferencesFile);
    for (auto key : TranslateReset::preferences) EXPECT_EQ(after.find(key), std::string::npos) << key;
    EXPECT_FALSE(SpellCheck::isOnInPreferencesFile(after));
}
