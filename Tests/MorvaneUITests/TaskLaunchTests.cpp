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
using morvane::test::pressUntil;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::streamEvent;
using morvane::test::sendKeys;
using namespace std::chrono_literals;

namespace {

using Layout = morvane::test::LayoutReport;

// A model turn that opens one page in a new tab.
std::string opensPage(const std::string& url) {
    std::string s;
    s += streamEvent("message_start", {{"type", "message_start"},
                                 {"message", {{"id", "msg_task_1"}, {"type", "message"}, {"role", "assistant"}, {"content", Json::array()},
                                              {"model", "claude-sonnet-5-5"}, {"usage", {{"input_tokens", 900}, {"output_tokens", 2}}}}}});
    s += streamEvent("content_block_start", {{"type", "content_block_start"}, {"index", 0},
                                       {"content_block", {{"type", "tool_use"}, {"id", "toolu_task_open"}, {"name", "tabs"},
                                                          {"input", Json::object()}}}});
    s += streamEvent("content_block_delta", {{"type", "content_block_delta"}, {"index", 0},
                                       {"delta", {{"type", "input_json_delta"},
                                                  {"partial_json", Json{{"action", "open"}, {"url", url}}.dump()}}}});
    s += streamEvent("content_block_stop", {{"type", "content_block_stop"}, {"index", 0}});
    s += streamEvent("message_delta", {{"type", "message_delta"}, {"delta", {{"stop_reason", "tool_use"}}}, {"usage", {{"output_tokens", 30}}}});
    s += streamEvent("message_stop", {{"type", "message_stop"}});
    return s;
}

std::string heldStart() {
    std::string s;
    s += streamEvent("message_start", {{"type", "message_start"},
                                 {"message", {{"id", "msg_task_2"}, {"type", "message"}, {"role", "assistant"}, {"content", Json::array()},
                                              {"model", "claude-sonnet-5-5"}, {"usage", {{"input_tokens", 950}, {"output_tokens", 1}}}}}});
    s += streamEvent("content_block_start", {{"type", "content_block_start"}, {"index", 0}, {"content_block", {{"type", "text"}, {"text", ""}}}});
    s += streamEvent("content_block_delta", {{"type", "content_block_delta"}, {"index", 0},
                                       {"delta", {{"type", "text_delta"}, {"text", "Comparing the fares. "}}}});
    return s;
}

}  // namespace

// New Task opens a task page; the request typed there runs on the loopback model, opens a page
// that shows in the task's rail, and the sidebar's tasks section follows it. Closing the task
// while it works asks first, and "Stop and Close" closes it without asking again.
TEST(TaskLaunch, ANewTaskRunsInItsPageAndAsksBeforeItClosesWhileWorking) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-task", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();

    std::vector<std::string> requests;
    std::vector<morvane::LoopbackResponder> held;
    auto server = std::move(*morvane::LoopbackServer::start());
    const std::string flights = server->url("/flights.html");
    server->handle("/v1/messages", [&](const morvane::LoopbackRequest& request, morvane::LoopbackResponder out) {
        requests.push_back(request.body);
        out.beginStream(200);
        if (requests.size() == 1) {
            out.write(opensPage(flights));
            out.finish();
            return;
        }
        out.write(heldStart());
        held.push_back(out);
    });
    server->handle("/", [](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.send(200, "<!doctype html><title>Lisbon flights</title><body style='background:#cfe8ff'><h1>Flights to Lisbon</h1>",
                 "text/html");
    });
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-task", "anthropic-api-key").has_value());

    const fs::path data = scratch / "data";
    Layout layout{scratch / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneNewTask", "YES", "-MorvaneProviderBaseURL", server->baseURL(),
                     "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return (layout.find("morvane-composer") && layout.find("pad-task-row")) || !morvane.alive(); }, 60s))
        << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    // A click puts the keyboard in the composer; again while the window is not yet taking input.
    ASSERT_TRUE(morvane::test::focusComposer(morvane, layout)) << layout.last.dump();
    EXPECT_NE(layout.find("pad-task-page"), nullptr);
    EXPECT_EQ(layout.text("pad-task-heading"), "What should Morvane do?");
    EXPECT_NE(layout.find("pad-task-starter"), nullptr);
    EXPECT_EQ(layout.text("pad-task-row-status"), "Nothing asked yet");
    EXPECT_EQ(layout.find("pad-task-status"), nullptr);
    EXPECT_EQ(layout.find("pad-task-rail"), nullptr);
    keepPicture(layout, scratch, "task-empty.png");

    // Typed over whatever the composer holds; what the display's focus leaving midway kept
    // from the window is typed again.
    const std::string request = "Find flights to Lisbon";
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+a"}));
    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "morvane-composer", request)) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));

    // The run opens its page: a preview in the rail, a working pill, a working line in the sidebar.
    ASSERT_TRUE(runUntil(
        [&] {
            return (held.size() == 1 && layout.find("pad-task-preview-title", "Lisbon flights") && layout.find("pad-task-row-status", "Task")) ||
                   !morvane.alive();
        },
        60s))
        << layout.last.dump();
    EXPECT_NE(requests[0].find("Find flights to Lisbon"), std::string::npos);
    EXPECT_EQ(layout.find("pad-task-heading"), nullptr);
    EXPECT_NE(layout.find("pad-task-rail-button"), nullptr);
    ASSERT_NE(layout.find("pad-task-title"), nullptr);
    // The pill's time worked runs on while the task works.
    ASSERT_TRUE(runUntil(
        [&] {
            const std::string pill = layout.text("pad-task-status-text");
            return (pill.starts_with("Working · ") && pill != "Working · 0s") || !morvane.alive();
        },
        20s))
        << layout.last.dump();
    keepPicture(layout, scratch, "task-working.png");

    // Ctrl+W on the working task asks; "Stop and Close" closes it at once.
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+w"}));
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-task-stop-and-close") != nullptr || !morvane.alive(); }, 20s)) << layout.last.dump();
    EXPECT_NE(layout.find("pad-task-page"), nullptr);
    EXPECT_NE(layout.find("pad-task-close-cancel"), nullptr);
    keepPicture(layout, scratch, "task-close-question.png");
    // The question's first button holds the keyboard: Return stops and closes.
    ASSERT_TRUE(runUntil(
        [&] {
            auto* stop = layout.find("pad-task-stop-and-close");
            return (stop && stop->contains("focused")) || !morvane.alive();
        },
        20s))
        << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));
    ASSERT_TRUE(runUntil([&] { return (!layout.find("pad-task-page") && !layout.find("pad-task-row")) || !morvane.alive(); }, 20s))
        << layout.last.dump();
    EXPECT_EQ(layout.find("pad-task-stop-and-close"), nullptr);
    EXPECT_EQ(layout.find("pad-tasks"), nullptr);
    // The run stopped with its page.
    ASSERT_TRUE(runUntil([&] { return held.empty() || held.front().isClosed(); }, 20s));
    morvane.quit();
}
