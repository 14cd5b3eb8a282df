// The engine values the Chromium glue reads and writes, checked against Debian's Chromium: its
// secure-DNS prefs in Local State, its accepted languages, its locale packs and its own pages.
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
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        char pattern[] = "/tmp/morvane-chromium-XXXXXX";
        folder = g_mkdtemp(pattern);
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
};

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

    Json state = Json::parse(slurp(profile / "Local State"), nullptr, false);
    ASSERT_TRUE(state.is_object());
    const SecureDNSPrefs kept{state["dns_over_https"].value("mode", ""), state["dns_over_https"].value("templates", "")};
    EXPECT_EQ(kept.choice(), SecureDNSChoice::of(quad9)) << state["dns_over_https"].dump();
    EXPECT_EQ(SecureDNS(kept.mode, kept.templates).line(), "secure via dns.quad9.net");
    EXPECT_EQ(BrowserLanguages::codesOfPreferencesFile(slurp(profile / "Default" / "Preferences")),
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
