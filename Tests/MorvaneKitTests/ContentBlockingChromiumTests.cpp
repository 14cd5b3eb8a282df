// The network rules compiled for the Chromium engine, installed as dynamic rules by a small MV3
// extension in Debian's Chromium, block and allow a loopback page's requests by priority; the
// engine takes exactly as many rules as the compiler lets through and refuses one more.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <map>
#include <set>

#include "MorvaneCore/ContentBlocking/DesktopNetworkRules.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;

TEST(ContentBlockingChromium, CompiledRulesInstalledAsDynamicRulesBlockAndAllowByPriority) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    const test::ScratchFolder folder("chromium-rules");
    const std::filesystem::path& scratch = folder.folder;
    const std::filesystem::path extension = scratch / "extension";
    std::filesystem::copy(std::filesystem::path(MORVANE_FIXTURES_DIR) / "content-blocking" / "network-rules-extension", extension);

    const std::vector<std::string> lines{"/pagead/*", "/ads/banners/*", "@@/ads/banners/b.png", "/kept.png$important", "@@/kept.png",
                                         "/blocked.js$script", "/kept.js$image"};
    const auto plain = DesktopNetworkRules::rulesForEngine({}, lines, {});
    const auto site = DesktopNetworkRules::rulesForEngine({}, lines, {"127.0.0.1"});
    ASSERT_TRUE(plain && site);
    std::vector<std::string> many;
    for (std::size_t i = 0; i < DesktopNetworkRules::dynamicRuleLimit; ++i) many.push_back("/many-" + std::to_string(i) + ".png");
    const auto full = DesktopNetworkRules::rulesForEngine({}, many, {});
    ASSERT_TRUE(full) << full.error();
    ASSERT_EQ(full->size(), DesktopNetworkRules::dynamicRuleLimit);
    many.push_back("/one-more.png");
    EXPECT_FALSE(DesktopNetworkRules::rulesForEngine({}, many, {}));  // never cut to fit
    const std::map<std::string, std::string> rules{{"plain", Json(*plain).dump()}, {"site", Json(*site).dump()}, {"full", Json(*full).dump()}};

    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    std::map<std::string, std::set<std::string>> asked;  // by round
    std::optional<Json> report;
    // Each round's page is sent in two parts: the body that names its resources only once the
    // extension says the browser saw the page commit (the extension's background script says why).
    std::map<std::string, LoopbackResponder> pages;
    (*server)->handle("/", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        const std::string round = request.query.starts_with("round=") ? request.query.substr(6) : "";
        asked[round].insert(request.path);
        if (request.path == "/rules.json" && rules.contains(round)) {
            responder.send(200, rules.at(round), "application/json");
        } else if (request.path == "/page.html") {
            responder.beginStream(200, "text/html");
            responder.write("<!doctype html><meta charset=utf-8><title>Page</title>\n");
            pages.insert_or_assign(round, std::move(responder));
        } else if (request.path == "/committed" && pages.contains(round)) {
            const std::string q = "?round=" + round;
            LoopbackResponder& page = pages.at(round);
            page.write("<script src='/pagead/conversion.js" + q + "'></script><script src='/kept.js" + q + "'></script><script src='/blocked.js" +
                       q + "'></script><img src='/ads/banners/b.png" + q + "'><img src='/kept.png" + q + "'>");
            page.finish();
            responder.send(200, "");
        } else if (request.path == "/report") {
            report = Json::parse(request.body, nullptr, false);
            responder.send(200, "");
        } else if (request.path.ends_with(".js")) {
            responder.send(200, "window.loaded = (window.loaded || 0) + 1;", "text/javascript");
        } else {
            responder.send(404, "none");
        }
    });
    ASSERT_TRUE(writeFileAtomically(extension / "server.json", Json{{"base", (*server)->baseURL()}}.dump()));

    auto browser = HeadlessChromium::start({scratch / "profile",
                                            {"--load-extension=" + extension.string(), "--disable-extensions-except=" + extension.string()}});
    ASSERT_TRUE(browser) << browser.error();
    ASSERT_TRUE(test::runUntil([&] { return report.has_value(); }, 3min)) << (*browser)->errors();
    (*browser)->stop();

    ASSERT_TRUE(report->is_object()) << "the extension's report is no JSON object";
    ASSERT_FALSE(report->contains("error")) << report->dump();
    EXPECT_EQ((*report)["limit"], DesktopNetworkRules::dynamicRuleLimit);
    EXPECT_EQ((*report)["installed"]["plain"], plain->size());
    EXPECT_EQ((*report)["installed"]["site"], site->size());
    EXPECT_EQ((*report)["installed"]["full"], full->size());
    EXPECT_NE((*report)["pastLimit"], "taken");
    if ((*report)["pastLimit"].is_string()) RecordProperty("pastLimit", (*report)["pastLimit"].get<std::string>());
    EXPECT_EQ((*report)["afterPastLimit"], full->size());

    const auto& first = asked["plain"];
    EXPECT_TRUE(first.contains("/page.html"));  // the page load itself is never blocked
    EXPECT_FALSE(first.contains("/pagead/conversion.js"));
    EXPECT_TRUE(first.contains("/ads/banners/b.png"));  // the exception at priority 2
    EXPECT_FALSE(first.contains("/kept.png"));          // important at 3 beats the exception
    EXPECT_FALSE(first.contains("/blocked.js"));
    EXPECT_TRUE(first.contains("/kept.js"));  // an image rule leaves scripts alone
    // The site exception at priority 5 turns every block off on the site.
    for (std::string path : {"/page.html", "/pagead/conversion.js", "/kept.png", "/blocked.js", "/ads/banners/b.png"})
        EXPECT_TRUE(asked["site"].contains(path)) << path;

}
