// Keep-active sites against the discard exceptions of a profile Debian's Chromium reads and
// writes: its preference "performance_tuning.tab_discarding.exceptions_with_time" (a dictionary
// from site pattern to a time stamp in microseconds since 1601, as decimal text).
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/TabLife/KeepActiveSites.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

Json exceptionsIn(const std::filesystem::path& preferences) {
    Json all = Json::parse(readFile(preferences).value_or("{}"), nullptr, false);
    if (!all.is_object()) return Json::object();
    return all.value("performance_tuning", Json::object()).value("tab_discarding", Json::object()).value("exceptions_with_time", Json::object());
}

}  // namespace

TEST(KeepActiveChromium, TheEnginesDiscardExceptionsRoundTrip) {
    if (auto program = test::HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    test::ScratchFolder scratch("keepactive");
    const auto profile = scratch.folder / "chromium";
    const auto preferences = profile / "Default" / "Preferences";

    std::vector<KeepActiveSite> sites;
    ASSERT_TRUE(KeepActiveSites::add(sites, "*.shop.test", false));
    ASSERT_TRUE(KeepActiveSites::add(sites, ".mail.test", true));
    const auto now = std::chrono::system_clock::time_point(std::chrono::microseconds(1766910000123457));
    auto written = KeepActiveSites::chromeDiscardExceptions(sites, Json::object(), now);
    ASSERT_TRUE(written);
    Json exceptions(*written);
    ASSERT_TRUE(writeFileAtomically(preferences, Json{{"performance_tuning", {{"tab_discarding", {{"exceptions_with_time", exceptions}}}}}}.dump()));

    auto browser = test::HeadlessChromium::start({profile, {}, "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();
    auto attached = (*browser)->attachedPage("chrome://settings/performance");
    ASSERT_TRUE(attached) << attached.error();
    const std::string session = *attached;
    auto inSettings = [&](const std::string& body) -> Json {
        const std::string expression =
            "new Promise(r => { const go = () => { " + body + " }; if (document.readyState === 'complete') go(); else addEventListener('load', go); })";
        auto answer = (*browser)->call("Runtime.evaluate", {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}}, 30s, session);
        return answer ? (*answer)["result"]["result"].value("value", Json()) : Json();
    };

    // The engine reads the list as its own preference, with our time stamps.
    Json read = inSettings("chrome.settingsPrivate.getPref('performance_tuning.tab_discarding.exceptions_with_time', p => r(p ? p.value : null));");
    EXPECT_EQ(read, exceptions);
    EXPECT_EQ(read.value("shop.test", ""), "13411383600123457");
    // The user edits the list in the engine: removes the mail site and adds another.
    Json edited = exceptions;
    edited.erase(".mail.test");
    edited["news.test"] = KeepActiveSites::chromeTimeStamp(now);
    Json set = inSettings("chrome.settingsPrivate.setPref('performance_tuning.tab_discarding.exceptions_with_time', " + edited.dump() +
                          ", '', ok => r(ok));");
    EXPECT_EQ(set, true);
    ASSERT_TRUE((*browser)->call("Browser.close")) << (*browser)->errors();
    ASSERT_TRUE((*browser)->waitForExit(60s)) << (*browser)->errors();

    // What the engine wrote back is taken over.
    Json stored = exceptionsIn(preferences);
    EXPECT_EQ(stored, edited);
    std::set<std::string> current;
    for (const auto& [pattern, value] : stored.items()) current.insert(pattern);
    std::set<std::string> lastWritten;
    for (const auto& [pattern, value] : *written) lastWritten.insert(pattern);
    EXPECT_TRUE(KeepActiveSites::adoptChromeEdits(sites, current, lastWritten));
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(KeepActiveSites::chromePattern(sites[0]), "shop.test");
    EXPECT_EQ(KeepActiveSites::chromePattern(sites[1]), "news.test");
    EXPECT_EQ(KeepActiveSites::chromeDiscardExceptions(sites, stored, now), std::nullopt);
}
