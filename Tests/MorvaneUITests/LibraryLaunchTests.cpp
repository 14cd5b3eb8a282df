#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacKeychain.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SecretService.h"

namespace fs = std::filesystem;
using morvane::Json;
using morvane::test::clickUntil;
using morvane::test::pressUntil;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::streamEvent;
using morvane::test::sendKeys;
using namespace std::chrono_literals;

namespace {

using Layout = morvane::test::LayoutReport;

// A model answer that starts and then waits, so the run stays live.
std::string heldStart() {
    std::string s;
    s += streamEvent("message_start", {{"type", "message_start"},
                                 {"message", {{"id", "msg_library_1"}, {"type", "message"}, {"role", "assistant"}, {"content", Json::array()},
                                              {"model", "claude-sonnet-5-5"}, {"usage", {{"input_tokens", 900}, {"output_tokens", 1}}}}}});
    s += streamEvent("content_block_start", {{"type", "content_block_start"}, {"index", 0}, {"content_block", {{"type", "text"}, {"text", ""}}}});
    s += streamEvent("content_block_delta", {{"type", "content_block_delta"}, {"index", 0},
                                       {"delta", {{"type", "text_delta"}, {"text", "Reading the notes. "}}}});
    return s;
}

}  // namespace

// A closed tab goes to the archive; the library's Archive page lists it beside an older one,
// its search narrows the list, and a click reopens the tab and closes the library. A run in
// progress shows on the Agents page as a running card whose Open tab shows its chat.
TEST(LibraryLaunch, ArchivedTabsReopenAndARunningAgentShowsAsACard) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-library", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();

    std::vector<morvane::LoopbackResponder> held;
    auto server = std::move(*morvane::LoopbackServer::start());
    server->handle("/v1/messages", [&](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.beginStream(200);
        out.write(heldStart());
        held.push_back(out);
    });
    server->handle("/", [](const morvane::LoopbackRequest& request, morvane::LoopbackResponder out) {
        const bool alpha = request.path == "/alpha.html";
        out.send(200, alpha ? "<!doctype html><title>Alpha notes</title><body style='background:#ffe9c7'><h1>Alpha notes</h1>"
                            : "<!doctype html><title>Beta recipes</title><body style='background:#d7f5dc'><h1>Beta recipes</h1>",
                 "text/html");
    });
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-library", "anthropic-api-key").has_value());

    // An older closed tab is already in the archive.
    const fs::path data = scratch / "data";
    fs::create_directories(data);
    const std::string beta = server->url("/beta.html");
    std::ofstream(data / "archive.json")
        << Json{{"tabs", Json::array({{{"archivedAt", "2026-03-05T09:41:07Z"}, {"id", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                                       {"title", "Beta recipes"}, {"url", beta}}})}}
               .dump();

    const std::string alpha = server->url("/alpha.html");
    Layout layout{scratch / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneOpenURL", alpha, "-MorvaneProviderBaseURL", server->baseURL(),
                     "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-library") || !morvane.alive(); }, 60s)) << layout.last.dump();
    ASSERT_TRUE(morvane.alive());

    // Once the page has its title, closing its tab archives it.
    ASSERT_TRUE(runUntil(
        [&] {
            auto tabs = readJson(data / "tabs.json");
            return tabs && tabs->dump().find("Alpha notes") != std::string::npos;
        },
        60s));
    // Closing the page's tab archives it.
    // Pressed once: a second Ctrl+W would close the tab left too.
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+w"}));
    ASSERT_TRUE(runUntil(
        [&] {
            auto archive = readJson(data / "archive.json");
            return archive && (*archive)["tabs"].size() == 2;
        },
        40s));
    EXPECT_EQ((*readJson(data / "archive.json"))["tabs"][0]["url"], alpha);

    // The library opens on the Agents page; the switcher shows the archive with both tabs.
    // The key toggles the library, which shows in the frame that takes it: pressed again only
    // once frames drawn after it show none.
    ASSERT_TRUE(pressUntil(
        layout, [&] { return morvane::test::pressKeys(morvane, {"key", "--clearmodifiers", "ctrl+shift+l"}); },
        [&] { return layout.find("morvane-library") != nullptr; }, 30s))
        << layout.last.dump();
    ASSERT_TRUE(clickUntil(morvane, layout, "morvane-library-tab-archive", [&] { return layout.count("morvane-library-archived") == 2; }, 0, 30s))
        << layout.last.dump();
    EXPECT_NE(layout.find("morvane-library-archived-title", "Alpha notes"), nullptr);
    EXPECT_NE(layout.find("morvane-library-archived-title", "Beta recipes"), nullptr);
    keepPicture(layout, scratch, "library-archive.png");

    // The search narrows the list to the matching tab.
    ASSERT_TRUE(clickUntil(morvane, layout, "morvane-library-search", [&] { return layout.focused("morvane-library-search"); }, 0, 30s))
        << layout.last.dump();
    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "morvane-library-search", "BETA")) << layout.last.dump();
    ASSERT_TRUE(runUntil(
        [&] { return layout.count("morvane-library-archived") == 1 && layout.find("morvane-library-archived-title", "Beta recipes"); },
        20s))
        << layout.last.dump();
    keepPicture(layout, scratch, "library-search.png");
    // A search that matches nothing says so.
    sendKeys(morvane, {"type", "--delay", "20", "zzz"});
    ASSERT_TRUE(runUntil([&] { return layout.find("morvane-library-empty-title", "No matches") != nullptr; }, 20s)) << layout.last.dump();
    sendKeys(morvane, {"key", "--clearmodifiers", "BackSpace", "BackSpace", "BackSpace"});
    ASSERT_TRUE(runUntil([&] { return layout.count("morvane-library-archived") == 1; }, 20s)) << layout.last.dump();

    // A click reopens it in a new tab and closes the library; the entry stays in the archive.
    ASSERT_TRUE(clickUntil(morvane, layout, "morvane-library-archived", [&] { return layout.find("morvane-library") == nullptr; }, 0, 30s))
        << layout.last.dump();
    ASSERT_TRUE(runUntil(
        [&] {
            auto tabs = readJson(data / "tabs.json");
            return tabs && tabs->dump().find(beta) != std::string::npos;
        },
        30s));
    EXPECT_EQ((*readJson(data / "archive.json"))["tabs"].size(), 2u);

    // A request from the command bar starts a run that the model holds open.
    // Asked once: asking again while the first request is on its way would start a second run.
    ASSERT_TRUE(morvane::test::focusCommandBar(morvane, layout.file)) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+a"}));
    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "mac-command-field", "Summarise these recipes")) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+Return"}));
    ASSERT_TRUE(runUntil([&] { return held.size() == 1; }, 60s)) << layout.last.dump();

    // The library's Agents page shows it as a running card.
    ASSERT_TRUE(pressUntil(
        layout, [&] { return morvane::test::pressKeys(morvane, {"key", "--clearmodifiers", "ctrl+shift+l"}); },
        [&] { return layout.find("morvane-library") != nullptr; }, 30s))
        << layout.last.dump();
    ASSERT_TRUE(runUntil([&] { return layout.find("morvane-library-running") != nullptr; }, 30s)) << layout.last.dump();
    EXPECT_NE(layout.find("morvane-library-card-chip"), nullptr);
    EXPECT_NE(layout.find("morvane-library-card-open-tab"), nullptr);
    EXPECT_NE(layout.find("morvane-library-card-take-over"), nullptr);
    EXPECT_EQ(layout.find("morvane-library-card-allow"), nullptr);
    keepPicture(layout, scratch, "library-running.png");

    // Open tab shows the run's chat in the panel and closes the library; the run goes on.
    ASSERT_TRUE(clickUntil(morvane, layout, "morvane-library-card-open-tab", [&] { return layout.find("morvane-library") == nullptr; }, 0, 30s))
        << layout.last.dump();
    ASSERT_TRUE(runUntil([&] { return layout.find("morvane-composer") != nullptr; }, 20s)) << layout.last.dump();
    EXPECT_FALSE(held.front().isClosed());
    keepPicture(layout, scratch, "library-opened-run.png");
    morvane.quit();
}
