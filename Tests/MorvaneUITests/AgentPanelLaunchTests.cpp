#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacKeychain.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SecretService.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::Json;
using morvane::test::pressUntil;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::streamEvent;
using morvane::test::sendKeys;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/agent-panel/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The running program's layout report, read again on every call.
// The report, with the transcript's texts in order: messages, steers and the answers' paragraphs.
struct Layout : morvane::test::LayoutReport {
    std::string transcript() {
        std::string out;
        read();
        for (const auto& entry : last)
            if (entry.contains("text") && (entry["name"] == "morvane-user-message" || entry["name"] == "morvane-steer" ||
                                           entry["name"] == "morvane-md-paragraph"))
                out += entry["text"].get<std::string>() + "\n";
        return out;
    }
};

std::optional<Json> endedChat(const fs::path& chats) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(chats, error)) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "tabs.json") continue;
        auto chat = readJson(entry.path());
        if (chat && chat->contains("turns") && !(*chat)["turns"].empty() && (*chat)["turns"][0].contains("endedAt")) return chat;
    }
    return std::nullopt;
}

}  // namespace

// In the panel's composer: Return sends, Ctrl+Return steers the running chat, Return with text
// while it runs queues the message, Shift+Return breaks the line, and the send button, turned
// into a stop button, stops the run; on a model that holds its reply open until stopped.
TEST(AgentPanelLaunch, TheComposerSendsSteersQueuesAndStops) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-panel", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();

    std::vector<std::string> requests;
    std::vector<morvane::LoopbackResponder> held;
    auto server = std::move(*morvane::LoopbackServer::start());
    server->handle("/v1/messages", [&](const morvane::LoopbackRequest& request, morvane::LoopbackResponder out) {
        requests.push_back(request.body);
        out.beginStream(200);
        out.write(fixture("reply-start.sse"));
        held.push_back(out);
    });
    server->handle("/", [](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.send(200, "<!doctype html><title>Trains</title><h1>Timetable</h1>", "text/html");
    });
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-panel", "anthropic-api-key").has_value());

    const fs::path data = scratch / "data";
    Layout layout{scratch / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneOpenURL", server->url("/trains.html"),
                     "-MorvaneProviderBaseURL", server->baseURL(), "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil(
        [&] {
            auto* field = layout.find("morvane-composer");
            return (field && field->contains("focused")) || !morvane.alive();
        },
        60s))
        << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    EXPECT_EQ(layout.text("morvane-composer-placeholder"), "Give Morvane a task or ask anything");
    EXPECT_NE(layout.find("morvane-tab-chip"), nullptr);

    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "morvane-composer", "Plan my trip to Lyon")) << layout.last.dump();
    EXPECT_EQ(layout.tooltip("morvane-send"), "Send");
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));
    ASSERT_TRUE(runUntil([&] { return requests.size() == 1 && layout.tooltip("morvane-send") == "Stop"; }, 30s)) << layout.last.dump();
    EXPECT_NE(requests[0].find("Plan my trip to Lyon"), std::string::npos);
    EXPECT_EQ(layout.text("morvane-composer"), "");
    ASSERT_TRUE(runUntil([&] { return layout.transcript().find("Looking at trains and flights.") != std::string::npos; }, 30s))
        << layout.last.dump();

    // Ctrl+Return steers the run that is going.
    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "15", "Only direct trains"}));
    ASSERT_TRUE(runUntil([&] { return layout.tooltip("morvane-send") == "Queue message (Ctrl+Return steers now)"; }, 20s));
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+Return"}));
    ASSERT_TRUE(runUntil([&] { return layout.text("morvane-composer") == ""; }, 20s)) << layout.last.dump();

    // Return with text while it runs queues the message behind it.
    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "morvane-composer", "Then find a hotel"));
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));
    ASSERT_TRUE(runUntil([&] { return layout.find("morvane-queue-place") && layout.text("morvane-composer") == ""; }, 20s))
        << layout.last.dump();
    EXPECT_EQ(requests.size(), 1u);
    keepPicture(layout, scratch, "agent-panel-running.png");

    // The empty draft's button is the stop button.
    ASSERT_EQ(layout.tooltip("morvane-send"), "Stop");
    // Clicked once it has settled: the queued message just came above it.
    ASSERT_TRUE(morvane::test::clickOn(morvane, layout, "morvane-send")) << layout.last.dump();
    std::optional<Json> chat;
    ASSERT_TRUE(runUntil([&] { return (chat = endedChat(data / "morvane-chats")).has_value() || !morvane.alive(); }, 30s));
    ASSERT_TRUE(chat);
    const auto& turn = (*chat)["turns"][0];
    EXPECT_EQ(turn["userText"], "Plan my trip to Lyon");
    EXPECT_TRUE(turn["outcome"].contains("stopped")) << turn["outcome"].dump();
    EXPECT_EQ(turn["steers"], Json::array({"Only direct trains"}));
    ASSERT_TRUE(runUntil([&] { return layout.tooltip("morvane-send") == "Send"; }, 20s)) << layout.last.dump();
    // The stopped chat's queue waits for the user.
    EXPECT_NE(layout.find("morvane-queue-place"), nullptr);
    EXPECT_EQ(requests.size(), 1u);

    // Shift+Return breaks the line and sends nothing.
    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "15", "one"}));
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "shift+Return"}));
    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "15", "two"}));
    ASSERT_TRUE(runUntil([&] { return layout.text("morvane-composer") == "one\ntwo"; }, 20s)) << layout.last.dump();
    EXPECT_EQ(requests.size(), 1u);
    keepPicture(layout, scratch, "agent-panel-stopped.png");

    for (auto& out : held) out.finish();
    morvane.quit();
}

// Quitting while the answer streams keeps what the panel showed: the chat is written with the
// streamed words, ended as stopped, and the next launch shows them.
TEST(AgentPanelLaunch, QuittingWhileTheAnswerStreamsKeepsItForTheNextLaunch) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-quit", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();
    std::vector<morvane::LoopbackResponder> held;
    auto server = std::move(*morvane::LoopbackServer::start());
    server->handle("/v1/messages", [&](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.beginStream(200);
        out.write(fixture("reply-start.sse"));
        held.push_back(out);
    });
    server->handle("/", [](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.send(200, "<!doctype html><title>Trains</title><h1>Timetable</h1>", "text/html");
    });
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-quit", "anthropic-api-key").has_value());

    const fs::path data = scratch / "data";
    Layout layout{scratch / "layout.json"};
    const std::vector<std::string> arguments{"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneProviderBaseURL",
                                             server->baseURL(), "-MorvaneLayoutReport", layout.file.string()};
    auto composerReady = [&](const Program& program) {
        return runUntil(
            [&] {
                auto* field = layout.find("morvane-composer");
                return (field && field->contains("focused")) || !program.alive();
            },
            60s);
    };
    {
        // The chat belongs to the page's tab, which the next launch restores and shows.
        std::vector<std::string> first = arguments;
        first.insert(first.end(), {"-MorvaneOpenURL", server->url("/trains.html")});
        Program morvane(first);
        ASSERT_TRUE(composerReady(morvane)) << layout.last.dump();
        ASSERT_TRUE(morvane.alive());
        ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "morvane-composer", "Plan my trip to Lyon")) << layout.last.dump();
        ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));
        ASSERT_TRUE(runUntil([&] { return layout.transcript().find("Looking at trains and flights.") != std::string::npos; }, 30s))
            << layout.last.dump();
        EXPECT_EQ(layout.tooltip("morvane-send"), "Stop");
        morvane.quit();
        EXPECT_TRUE(morvane.endedCleanly());
    }
    std::optional<Json> chat = endedChat(data / "morvane-chats");
    ASSERT_TRUE(chat);
    const auto& turn = (*chat)["turns"][0];
    EXPECT_EQ(turn["answer"], "Looking at trains and flights.");
    EXPECT_TRUE(turn["outcome"].contains("stopped")) << turn["outcome"].dump();

    std::error_code gone;
    fs::remove(layout.file, gone);
    layout.last = Json::array();  // the report of the launch that ended says nothing of this one
    Program again(arguments);
    ASSERT_TRUE(composerReady(again)) << layout.last.dump();
    ASSERT_TRUE(runUntil([&] { return layout.transcript().find("Looking at trains and flights.") != std::string::npos; }, 30s))
        << layout.last.dump();
    EXPECT_NE(layout.transcript().find("Plan my trip to Lyon"), std::string::npos);
    EXPECT_EQ(layout.tooltip("morvane-send"), "Send");
    for (auto& out : held) out.finish();
    again.quit();
}

// A refused connection shows the retry card counting down to the next try; when the provider
// then refuses the key, the chat stops with a stop card whose one choice opens the settings.
TEST(AgentPanelLaunch, TheRetryCardCountsDownAfterARefusedConnectionAndAKeyRefusedGetsAStopCard) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-cards", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-cards", "anthropic-api-key").has_value());

    // A port nobody listens on, until the provider comes up there later.
    std::uint16_t port = 0;
    std::string base;
    {
        auto gone = morvane::LoopbackServer::start();
        ASSERT_TRUE(gone.has_value());
        port = (*gone)->port();
        base = (*gone)->baseURL();
    }
    const fs::path data = scratch / "data";
    Layout layout{scratch / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneProviderBaseURL", base,
                     "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil(
        [&] {
            auto* field = layout.find("morvane-composer");
            return (field && field->contains("focused")) || !morvane.alive();
        },
        60s))
        << layout.last.dump();
    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "morvane-composer", "Find a flight to Oslo"));
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));

    ASSERT_TRUE(runUntil([&] { return layout.text("morvane-retry-title") == "Waiting for Anthropic"; }, 30s)) << layout.last.dump();
    EXPECT_EQ(layout.text("morvane-retry-detail"), "The connection dropped. Try 2 of 4.");
    ASSERT_TRUE(runUntil([&] { return layout.text("morvane-retry-subtitle") == "Connection problem \u00B7 retrying in 1s"; }, 20s))
        << layout.last.dump();
    keepPicture(layout, scratch, "agent-panel-retry.png");

    // The provider answers now, and refuses the key.
    auto server = morvane::LoopbackServer::start(port);
    ASSERT_TRUE(server.has_value());
    (*server)->handle("/v1/messages", [](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.send(401, R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})", "application/json");
    });
    ASSERT_TRUE(runUntil([&] { return layout.text("morvane-stop-title") == "Anthropic rejected the key"; }, 30s)) << layout.last.dump();
    EXPECT_EQ(layout.text("morvane-stop-subtitle"), "401 \u00B7 invalid x-api-key");
    EXPECT_EQ(layout.find("morvane-retry-title"), nullptr);
    ASSERT_NE(layout.find("morvane-stop-action-0"), nullptr);
    EXPECT_EQ(layout.find("morvane-stop-action-1"), nullptr);
    EXPECT_EQ(layout.text("morvane-composer-placeholder"), "Fix the key to continue");
    keepPicture(layout, scratch, "agent-panel-stop-card.png");
    morvane.quit();
}

namespace {

// One streamed model reply, written as the provider streams it.
std::string reply(const std::string& id, const std::vector<Json>& blocks, const std::string& stopReason) {
    std::string out = streamEvent("message_start", {{"type", "message_start"},
                                              {"message",
                                               {{"id", id}, {"type", "message"}, {"role", "assistant"}, {"content", Json::array()},
                                                {"model", "claude-sonnet-5-5"}, {"stop_reason", nullptr}, {"stop_sequence", nullptr},
                                                {"usage", {{"input_tokens", 900}, {"output_tokens", 1}}}}}});
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& block = blocks[i];
        if (block.contains("text")) {
            out += streamEvent("content_block_start", {{"type", "content_block_start"}, {"index", i}, {"content_block", {{"type", "text"}, {"text", ""}}}});
            out += streamEvent("content_block_delta",
                         {{"type", "content_block_delta"}, {"index", i}, {"delta", {{"type", "text_delta"}, {"text", block["text"]}}}});
        } else {
            out += streamEvent("content_block_start", {{"type", "content_block_start"},
                                                 {"index", i},
                                                 {"content_block", {{"type", "tool_use"}, {"id", block["id"]}, {"name", block["name"]}, {"input", Json::object()}}}});
            out += streamEvent("content_block_delta", {{"type", "content_block_delta"},
                                                 {"index", i},
                                                 {"delta", {{"type", "input_json_delta"}, {"partial_json", block["input"].dump()}}}});
        }
        out += streamEvent("content_block_stop", {{"type", "content_block_stop"}, {"index", i}});
    }
    out += streamEvent("message_delta", {{"type", "message_delta"}, {"delta", {{"stop_reason", stopReason}, {"stop_sequence", nullptr}}},
                                   {"usage", {{"output_tokens", 30}}}});
    out += streamEvent("message_stop", {{"type", "message_stop"}});
    return out;
}
std::string said(const std::string& id, const std::string& text) { return reply(id, {Json{{"text", text}}}, "end_turn"); }
std::string calls(const std::string& id, const std::string& tool, const Json& input) {
    return reply(id, {Json{{"id", "toolu_" + id}, {"name", tool}, {"input", input}}}, "tool_use");
}

// What xdotool prints, one window id a line.
std::string xdotoolOutput(std::vector<std::string> args) {
    std::string text = morvane::test::xdotoolText(args).value_or("");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The real program with a stored key, talking to a loopback provider that answers each model
// call with the next scripted reply; the page it opens is a plain one.
struct PanelProgram {
    fs::path scratch;
    std::vector<std::string> replies;
    std::vector<std::string> requests;
    std::string page = "<!doctype html><title>Bistro</title><h1>Chez Ada</h1>";
    std::unique_ptr<morvane::LoopbackServer> server;
    Layout layout;
    std::unique_ptr<Program> program;

    explicit PanelProgram(const std::string& name, std::vector<std::string> scripted)
        : scratch(fs::temp_directory_path() / ("morvane-ui-" + name + "-" + std::to_string(getpid()))), replies(std::move(scripted)) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        layout.file = scratch / "layout.json";
    }
    ~PanelProgram() {
        program.reset();
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
        std::error_code error;
        fs::remove_all(scratch, error);
    }
    // Starts it and waits for the composer to hold the focus; an empty text when it did.
    std::string start() {
        if (auto error = morvane::test::ensureSecretService(); !error.empty()) return error;
        server = std::move(*morvane::LoopbackServer::start());
        server->handle("/v1/messages", [this](const morvane::LoopbackRequest& request, morvane::LoopbackResponder out) {
            const std::size_t call = requests.size();
            requests.push_back(request.body);
            if (call >= replies.size()) {
                out.send(500, "no more replies");
                return;
            }
            out.beginStream(200);
            out.write(replies[call]);
            out.finish();
        });
        server->handle("/", [this](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) { out.send(200, page, "text/html"); });
        morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
        if (!keychain.set("sk-ant-test-panel-cards", "anthropic-api-key")) return "no key stored";
        program = std::make_unique<Program>(std::vector<std::string>{
            "-MorvaneDataDir", (scratch / "data").string(), "-MorvaneShowAgent", "YES", "-MorvaneOpenURL", server->url("/bistro.html"),
            "-MorvaneProviderBaseURL", server->baseURL(), "-MorvaneLayoutReport", layout.file.string(), "-MorvaneScreenshot",
            (scratch / "loaded.png").string()});
        // Typing waits for the page to have loaded, so nothing that comes with it takes keys midway.
        const bool ready = runUntil(
            [&] {
                auto* field = layout.find("morvane-composer");
                return (fs::exists(scratch / "loaded.png") && field && field->contains("focused")) || !program->alive();
            },
            60s);
        if (!ready || !program->alive()) return "the composer never took the focus: " + layout.last.dump();
        return "";
    }
    // Types a message into the composer and sends it with Return.
    bool ask(const std::string& text) {
        return morvane::test::typeInto(*program, layout, "morvane-composer", text) && sendKeys(*program, {"key", "--clearmodifiers", "Return"});
    }
    // Clicks the middle of the nth control of that name, with that mouse button, once it has
    // settled (a card that just came may still move).
    bool click(const std::string& name, std::size_t nth = 0, int button = 1) {
        const auto settled = layout.settled(name, nth);
        if (!settled) return false;
        const Json& at = *settled;
        const int x = int(at["x"].get<double>() + at["width"].get<double>() / 2), y = int(at["y"].get<double>() + at["height"].get<double>() / 2);
        return morvane::test::xdotool({"search", "--all", "--sync", "--onlyvisible", "--pid", program->pid(), "--name", "Morvane$", "mousemove", "--window",
                                       "%1", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
    }
    bool idle() { return runUntil([&] { return layout.tooltip("morvane-send") == "Send" && layout.find("morvane-composer"); }, 30s); }
};

}  // namespace

// The find bar stands 50 points below the card's top and 12 from its trailing edge, clear of the
// toolbar; asking Morvane to find by meaning closes it and sends the question without the tab
// attached, the question being about the page already.
TEST(AgentPanelLaunch, TheFindBarSitsBelowTheToolbarAndAsksByMeaningWithoutTheTab) {
    PanelProgram p("panel-find", {said("found", "It is the third dish on the menu.")});
    ASSERT_EQ(p.start(), "");
    // Ctrl+F again only once frames drawn after it show the field without the keys.
    ASSERT_TRUE(pressUntil(
        p.layout, [&] { return morvane::test::pressKeys(*p.program, {"key", "--clearmodifiers", "ctrl+f"}); },
        [&] { return p.layout.focused("pad-find-field"); }, 40s))
        << p.layout.last.dump();
    const auto bar = p.layout.settled("pad-find-bar");
    ASSERT_TRUE(bar) << p.layout.last.dump();
    const Json* card = p.layout.find("pad-page-card");
    ASSERT_TRUE(card) << p.layout.last.dump();
    EXPECT_NEAR((*bar)["y"].get<double>() - (*card)["y"].get<double>(), 50, 1) << bar->dump() << card->dump();
    EXPECT_NEAR((*card)["x"].get<double>() + (*card)["width"].get<double>() - (*bar)["x"].get<double>() - (*bar)["width"].get<double>(), 12,
                1)
        << bar->dump() << card->dump();

    ASSERT_TRUE(morvane::test::typeInto(*p.program, p.layout, "pad-find-field", "cheap dishes")) << p.layout.last.dump();
    ASSERT_TRUE(sendKeys(*p.program, {"key", "--clearmodifiers", "ctrl+Return"}));
    ASSERT_TRUE(runUntil([&] { return p.layout.transcript().find("It is the third dish on the menu.") != std::string::npos; }, 30s))
        << p.layout.last.dump();
    EXPECT_NE(p.layout.transcript().find("find what matches \"cheap dishes\" by meaning"), std::string::npos) << p.layout.transcript();
    // The bar slides away over a few frames.
    EXPECT_TRUE(runUntil([&] { return !p.layout.find("pad-find-bar"); }, 20s)) << p.layout.last.dump();
    EXPECT_FALSE(p.layout.find("morvane-turn-chip")) << p.layout.last.dump();
    std::optional<Json> chat;
    ASSERT_TRUE(runUntil([&] { return (chat = endedChat(p.scratch / "data" / "morvane-chats")).has_value(); }, 20s));
    EXPECT_EQ(chat->dump().find("\"kind\":\"tab\""), std::string::npos) << chat->dump();
}

// A model that asks before booking: the first card is approved with its button, the second is
// denied, then its question is answered by picking an option; each answer reaches the model.
TEST(AgentPanelLaunch, ConfirmationsApprovedAndDeniedAndAQuestionAnswered) {
    PanelProgram p("panel-asks",
                   {calls("ask1", "request_action_confirmation", {{"action", "Book a table"}, {"details", "Chez Ada, Friday at 8 pm, two people"}}),
                    calls("ask2", "request_action_confirmation", {{"action", "Pay the deposit"}, {"details", "20 euros to Chez Ada"}}),
                    calls("ask3", "ask_user",
                          {{"questions", Json::array({{{"question", "Which table would you like?"}, {"options", Json::array({"Window", "Terrace"})}}})}}),
                    said("done", "Booked a terrace table; no deposit paid.")});
    ASSERT_EQ(p.start(), "");
    ASSERT_TRUE(p.ask("Book me a table at Chez Ada"));

    ASSERT_TRUE(runUntil([&] { return p.layout.find("morvane-confirm") != nullptr; }, 30s)) << p.layout.last.dump();
    EXPECT_EQ(p.layout.text("morvane-confirm-details"), "Chez Ada, Friday at 8 pm, two people");
    keepPicture(p.layout, p.scratch, "agent-panel-confirmation.png");
    ASSERT_TRUE(p.click("morvane-confirm"));
    ASSERT_TRUE(runUntil([&] { return p.requests.size() >= 2 && p.layout.text("morvane-confirm-details") == "20 euros to Chez Ada"; }, 30s))
        << p.layout.last.dump();
    EXPECT_NE(p.requests[1].find("User APPROVED"), std::string::npos);

    ASSERT_TRUE(p.click("morvane-deny"));
    ASSERT_TRUE(runUntil([&] { return p.requests.size() >= 3 && p.layout.find("morvane-question-option"); }, 30s)) << p.layout.last.dump();
    EXPECT_NE(p.requests[2].find("User DECLINED"), std::string::npos);
    EXPECT_EQ(p.layout.find("morvane-confirm"), nullptr);
    EXPECT_EQ(p.layout.all("morvane-question-option").size(), 2u);
    EXPECT_EQ(p.layout.text("morvane-composer-placeholder"), "Or write your answer to this question");

    ASSERT_TRUE(p.click("morvane-question-option", 1));
    ASSERT_TRUE(runUntil([&] {
        auto* submit = p.layout.find("morvane-question-submit");
        return submit && !submit->contains("disabled");
    }, 20s));
    keepPicture(p.layout, p.scratch, "agent-panel-question.png");
    ASSERT_TRUE(p.click("morvane-question-submit"));
    ASSERT_TRUE(runUntil([&] { return p.requests.size() >= 4 && p.idle(); }, 30s)) << p.layout.last.dump();
    EXPECT_NE(p.requests[3].find("Terrace"), std::string::npos) << p.requests[3];
    EXPECT_EQ(p.layout.find("morvane-question-option"), nullptr);
    ASSERT_TRUE(runUntil([&] { return p.layout.transcript().find("Booked a terrace table; no deposit paid.") != std::string::npos; }, 20s));
    EXPECT_EQ(p.requests.size(), 4u);
    keepPicture(p.layout, p.scratch, "agent-panel-asks-ended.png");
    p.program->quit();
}

// The second card's Allow, drawn where the first card's was, takes a click there at once without
// the pointer moving, as a user approving two steps in a row clicks twice on the same spot.
TEST(AgentPanelLaunch, ASecondCardsAllowTakesAClickOnTheSameSpotWithoutAMove) {
    PanelProgram p("panel-same-spot",
                   {calls("ask1", "request_action_confirmation", {{"action", "Book a table"}, {"details", "Chez Ada, Friday at 8 pm"}}),
                    calls("ask2", "request_action_confirmation", {{"action", "Pay the deposit"}, {"details", "20 euros to Chez Ada"}}),
                    said("done", "Booked, and the deposit paid.")});
    ASSERT_EQ(p.start(), "");
    ASSERT_TRUE(p.ask("Book me a table at Chez Ada"));
    ASSERT_TRUE(runUntil([&] { return p.layout.text("morvane-confirm-details") == "Chez Ada, Friday at 8 pm"; }, 30s)) << p.layout.last.dump();
    const auto first = p.layout.settled("morvane-confirm");
    ASSERT_TRUE(first);
    ASSERT_TRUE(p.click("morvane-confirm"));
    ASSERT_TRUE(runUntil([&] { return p.requests.size() >= 2 && p.layout.text("morvane-confirm-details") == "20 euros to Chez Ada"; }, 30s))
        << p.layout.last.dump();
    const auto second = p.layout.settled("morvane-confirm");
    ASSERT_TRUE(second);
    ASSERT_EQ((*first)["y"], (*second)["y"]) << "the second card's Allow is not where the first one's was";
    // The click, where the pointer is; it acts in a fraction of a second, well within this bound.
    ASSERT_TRUE(morvane::test::xdotool({"click", "1"}));
    ASSERT_TRUE(runUntil([&] { return p.requests.size() >= 3; }, 10s)) << "the click on the second Allow did not act";
    EXPECT_NE(p.requests[2].find("User APPROVED"), std::string::npos);
    ASSERT_TRUE(runUntil([&] { return p.layout.transcript().find("Booked, and the deposit paid.") != std::string::npos; }, 20s));
    p.program->quit();
}

// In an 800 × 600 window with an approval card up, the composer's bottom row (the options button,
// the confirmation pill, the model pill, the stop button) and the card's own buttons are all in
// the window.
TEST(AgentPanelLaunch, AtEightHundredTheCardLeavesTheComposersRowInTheWindow) {
    std::string details = "The order for Ada:\n\n";
    while (details.size() < 1529) details += "The lamp arrives on Friday between 9 and 12; the courier rings twice. ";
    PanelProgram p("panel-small-card", {calls("look", "snapshot", Json::object()), calls("ask1", "request_action_confirmation", {{"action", "Order the lamp for Ada"}, {"details", details}}),
                                        said("done", "Sent.")});
    // The page's order form, which the card reads out beside the details.
    p.page = "<!doctype html><title>Bistro</title><h1>Chez Ada</h1><form method=post action=/order>";
    for (int i = 0; i < 16; ++i)
        p.page += "<label>Field " + std::to_string(i) + " <input name=field" + std::to_string(i) + " value='Ada Lovelace, 12 St James Square'></label>";
    p.page += "<button>Order</button></form>";
    ASSERT_EQ(p.start(), "");
    ASSERT_TRUE(morvane::test::xdotool({"search", "--all", "--sync", "--onlyvisible", "--pid", p.program->pid(), "--name", "Morvane$",
                                        "windowsize", "800", "600"}));
    ASSERT_TRUE(p.ask("Tell Ada when the lamp comes"));
    ASSERT_TRUE(runUntil([&] {
        auto* root = p.layout.find("pad-root");
        return root && (*root)["width"] == 800 && p.layout.find("morvane-confirm") && p.layout.find("morvane-confirm-reading");
    }, 30s)) << p.layout.last.dump();
    const auto window = p.layout.settled("pad-root");
    ASSERT_TRUE(window);
    keepPicture(p.layout, p.scratch, "agent-panel-card-800x600.png");
    const double bottom = (*window)["y"].get<double>() + (*window)["height"].get<double>();
    for (const char* name : {"morvane-composer-options", "morvane-confirm-mode", "morvane-model", "morvane-send", "morvane-confirm",
                             "morvane-deny"}) {
        const auto at = p.layout.settled(name);
        ASSERT_TRUE(at) << name << ": " << p.layout.last.dump();
        EXPECT_LE((*at)["y"].get<double>() + (*at)["height"].get<double>(), bottom + 0.5) << name << " is below the window's edge";
    }
    ASSERT_TRUE(p.click("morvane-confirm"));
    ASSERT_TRUE(runUntil([&] { return p.requests.size() >= 3; }, 30s));
    EXPECT_NE(p.requests[2].find("User APPROVED"), std::string::npos);
    p.program->quit();
}

// Two chats, the second begun with Shift+Ctrl+N; the history lists both, its search narrows the
// list, and the row menu renames a chat through the dialog; Ctrl+I shows the shown chat's
// session information.
TEST(AgentPanelLaunch, TheHistorySearchesAndRenamesAndThePanelKeysWork) {
    PanelProgram p("panel-history", {said("lyon", "Lyon is two hours away by train."), said("paris", "Three hotels near the Louvre.")});
    ASSERT_EQ(p.start(), "");
    ASSERT_TRUE(p.ask("Plan my trip to Lyon"));
    ASSERT_TRUE(runUntil([&] { return p.requests.size() == 1 && p.layout.transcript().find("two hours away") != std::string::npos && p.idle(); }, 30s))
        << p.layout.last.dump();
    const std::string lyon = p.layout.text("morvane-chat-title-text");
    EXPECT_NE(lyon, "New chat");

    ASSERT_TRUE(sendKeys(*p.program, {"key", "--clearmodifiers", "shift+ctrl+n"}));
    ASSERT_TRUE(runUntil([&] { return p.layout.text("morvane-chat-title-text") == "New chat"; }, 20s)) << p.layout.last.dump();
    EXPECT_EQ(p.layout.transcript(), "");
    ASSERT_TRUE(runUntil([&] { auto* field = p.layout.find("morvane-composer");
        return field && field->contains("focused"); }, 20s));
    ASSERT_TRUE(p.ask("Find a hotel in Paris"));
    ASSERT_TRUE(runUntil([&] { return p.requests.size() == 2 && p.layout.transcript().find("Louvre") != std::string::npos && p.idle(); }, 30s));
    const std::string paris = p.layout.text("morvane-chat-title-text");

    ASSERT_TRUE(p.click("morvane-chat-title"));
    ASSERT_TRUE(runUntil([&] { return p.layout.all("morvane-history-row").size() == 2; }, 20s)) << p.layout.last.dump();
    EXPECT_EQ(p.layout.texts("morvane-history-group"), std::vector<std::string>{"TODAY"});
    EXPECT_EQ(p.layout.texts("morvane-history-row-title"), (std::vector<std::string>{paris, lyon}));
    EXPECT_EQ(p.layout.all("morvane-history-row-check").size(), 1u);
    keepPicture(p.layout, p.scratch, "agent-panel-history.png");

    ASSERT_TRUE(p.click("morvane-history-search"));
    ASSERT_TRUE(runUntil([&] { auto* field = p.layout.find("morvane-history-search");
        return field && field->contains("focused"); }, 20s)) << p.layout.last.dump();
    ASSERT_TRUE(sendKeys(*p.program, {"type", "--delay", "15", "LYON zz"}));
    ASSERT_TRUE(runUntil([&] { return p.layout.texts("morvane-history-empty") == std::vector<std::string>{"No chats match"}; }, 20s))
        << p.layout.last.dump();
    ASSERT_TRUE(sendKeys(*p.program, {"key", "--clearmodifiers", "BackSpace", "BackSpace"}));
    ASSERT_TRUE(runUntil([&] { return p.layout.texts("morvane-history-row-title") == std::vector<std::string>{lyon}; }, 20s))
        << p.layout.last.dump();
    keepPicture(p.layout, p.scratch, "agent-panel-history-search.png");

    // The row's menu: Rename closes the history, then the dialog asks for the name.
    ASSERT_TRUE(p.click("morvane-history-row", 0, 3));
    ASSERT_TRUE(runUntil([&] { return p.layout.find("morvane-history-rename") != nullptr; }, 20s)) << p.layout.last.dump();
    keepPicture(p.layout, p.scratch, "agent-panel-history-row-menu.png");
    ASSERT_TRUE(p.click("morvane-history-rename"));
    ASSERT_TRUE(runUntil([&] { return p.layout.find("morvane-history") == nullptr; }, 20s));
    ASSERT_TRUE(morvane::test::xdotool({"search", "--all", "--sync", "--onlyvisible", "--pid", p.program->pid(), "--name", "^Rename chat$"}));
    // With no window manager nobody hands a new window the focus: the keys go once the dialog holds it.
    std::string dialog = xdotoolOutput({"search", "--all", "--onlyvisible", "--pid", p.program->pid(), "--name", "^Rename chat$"});
    dialog = dialog.substr(0, dialog.find('\n'));
    ASSERT_FALSE(dialog.empty());
    using morvane::test::KeysSent;
    ASSERT_EQ(morvane::test::sendKeysTo(*p.program, std::stoul(dialog), {"type", "--delay", "15", "Lyon weekend"}), KeysSent::whole);
    ASSERT_EQ(morvane::test::sendKeysTo(*p.program, std::stoul(dialog), {"key", "--clearmodifiers", "Return"}), KeysSent::whole);
    // The chat file holds the new title.
    ASSERT_TRUE(runUntil(
        [&] {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(p.scratch / "data" / "morvane-chats", error))
                if (auto chat = readJson(entry.path()); chat && chat->is_object() && chat->value("title", "") == "Lyon weekend") return true;
            return false;
        },
        20s)) << [&] {
            std::string titles;
            for (const auto& entry : fs::directory_iterator(p.scratch / "data" / "morvane-chats"))
                if (auto chat = readJson(entry.path()); chat && chat->is_object()) titles += chat->value("title", "?") + "\n";
            return titles;
        }();

    // Opened again, the history starts with an empty search; the renamed chat, changed last, comes
    // first and opens from its row.
    ASSERT_TRUE(p.click("morvane-chat-title"));
    ASSERT_TRUE(runUntil([&] { return p.layout.texts("morvane-history-row-title") == std::vector<std::string>{"Lyon weekend", paris}; }, 20s))
        << p.layout.last.dump();
    ASSERT_TRUE(p.click("morvane-history-row", 0));
    ASSERT_TRUE(runUntil([&] { return p.layout.text("morvane-chat-title-text") == "Lyon weekend" && !p.layout.find("morvane-history"); }, 20s))
        << p.layout.last.dump();
    ASSERT_TRUE(runUntil([&] { return p.layout.transcript().find("two hours away") != std::string::npos; }, 20s));

    ASSERT_TRUE(sendKeys(*p.program, {"key", "--clearmodifiers", "ctrl+i"}));
    ASSERT_TRUE(runUntil([&] { return p.layout.find("morvane-session-info") != nullptr; }, 20s)) << p.layout.last.dump();
    // Under the ellipsis, its trailing edge on the button's, inside the window, once placed for its laid-out text.
    const auto placed = p.layout.settled("morvane-session-info");
    ASSERT_TRUE(placed) << p.layout.last.dump();
    // Its first line says when the chat started in the desktop's words for the day.
    EXPECT_TRUE(p.layout.text("morvane-session-started").starts_with("Started today at ")) << p.layout.text("morvane-session-started");
    const Json info = *placed, more = *p.layout.find("morvane-more");
    EXPECT_NEAR(info["x"].get<double>() + info["width"].get<double>(), more["x"].get<double>() + more["width"].get<double>(), 16) << info.dump();
    EXPECT_GT(info["y"].get<double>(), more["y"].get<double>() + more["height"].get<double>() - 1) << info.dump();
    keepPicture(p.layout, p.scratch, "agent-panel-session-info.png");
    p.program->quit();
}

// With no key, a task asked from the command bar with Ctrl+Return shows at once in the panel,
// with the turn that says why it did not run, above the prompt that leads to a key.
TEST(AgentPanelLaunch, AnAskWithNoKeyShowsItsMessageAboveTheConnectPrompt) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-no-key");
    const fs::path& scratch = scratchFolder.path();
    (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    auto server = std::move(*morvane::LoopbackServer::start());
    server->handle("/", [](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.send(200, "<!doctype html><title>Bistro</title><h1>Chez Ada</h1>", "text/html");
    });
    const fs::path shot = scratch / "loaded.png";
    Layout layout{shot.string() + ".layout.json"};
    Program morvane({"-MorvaneDataDir", (scratch / "data").string(), "-MorvaneOpenURL", server->url("/bistro.html"),
                     "-MorvaneLayoutReport", layout.file.string(), "-MorvaneScreenshot", shot.string()});
    ASSERT_TRUE(runUntil([&] { return fs::exists(shot) || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());
    // Ctrl+L again until the bar's field holds the focus: a key sent while the page is still
    // settling in may go nowhere.
    auto barFocused = [&] {
        auto* field = layout.find("mac-command-field");
        return field && field->contains("focused");
    };
    ASSERT_TRUE(pressUntil(layout, [&] { return morvane::test::pressKeys(morvane, {"key", "--clearmodifiers", "ctrl+l"}); }, barFocused, 40s))
        << layout.last.dump();
    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "mac-command-field", "Plan a picnic")) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+Return"}));

    ASSERT_TRUE(runUntil([&] { return layout.transcript().find("Plan a picnic") != std::string::npos; }, 30s)) << layout.last.dump();
    EXPECT_NE(layout.find("morvane-add-key"), nullptr);
    EXPECT_NE(layout.last.dump().find(std::string(morvane::MacAgent::noKeyReason)), std::string::npos) << layout.last.dump();
    keepPicture(layout, scratch, "agent-panel-no-key-ask.png");
}
