#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneKit/Agent/AgentLoop.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/tools/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One loopback server plays both sides: the site with its form, and the model replaying a
// recorded conversation one turn per request.
struct RecordedRun {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::vector<std::string> turns{fixture("form-turn-1.sse"), fixture("form-turn-2.sse"), fixture("form-turn-3.sse")};
    std::vector<JSONValue> requests;
    std::vector<std::string> posts;

    RecordedRun() {
        server->handle("/v1/messages", [this](const LoopbackRequest& request, LoopbackResponder out) {
            requests.push_back(JSONValue::parse(request.body).value_or(JSONValue()));
            const std::size_t turn = requests.size() - 1;
            if (turn >= turns.size()) {
                out.send(500, "no more turns");
                return;
            }
            out.beginStream(200);
            const std::string& text = turns[turn];
            for (std::size_t at = 0; at < text.size(); at += 61) out.write(std::string_view(text).substr(at, 61));
            out.finish();
        });
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder out) {
            if (request.path == "/echo") {
                if (request.method == "POST") posts.push_back(request.body);
                out.send(200, "<!doctype html><title>Received</title><h1>Welcome, Ada</h1>", "text/html");
                return;
            }
            out.send(200, fixture("form.html"), "text/html");
        });
    }
};

TEST(ToolExecutorAgentRun, ARecordedConversationFillsAndSubmitsAForm) {
    gtk_init();
    MacToolExecutor::installPageAgent();
    RecordedRun site;
    char pattern[] = "/tmp/morvane-tools-run-XXXXXX";
    const std::filesystem::path folder = g_mkdtemp(pattern);
    {
        auto browser = MacBrowser::create(folder);
        const MacTab tab = browser->open(site.server->url("/form.html"), std::nullopt, true);
        ASSERT_TRUE(test::runUntil([&] { return browser->page(tab.id)->title() == "Sign up"; }, 20s));

        const UUID chat = UUID::random();
        auto executor = std::make_shared<MacToolExecutor>(browser, chat);
        executor->runBegan(tab.id);

        auto preset = ProviderCatalog::preset(ProviderID::anthropic);
        preset.baseURL = site.server->baseURL();
        auto backend = ProviderCatalog::backend(preset, "sk-test-key", std::make_shared<HTTPClient>(), {});
        AgentLoopSettings settings;
        settings.model = "claude-sonnet-5-5";
        settings.tools = BrowserTools::macDefinitions(BrowserTools::macNames());
        settings.check = [](std::string_view name, const JSONValue& input) { return BrowserTools::validate(name, input); };
        auto loop = std::make_shared<AgentLoop>(backend, executor, settings);

        std::vector<AgentEvent> events;
        const bool finished = test::runTask(
            loop->run("Sign me up as Ada Lovelace, ada@example.com", std::nullopt, "", "",
                      [&](const AgentEvent& event) { events.push_back(event); }),
            60s);
        ASSERT_TRUE(finished);
        executor->runEnded();

        // What the page's form sent.
        ASSERT_EQ(site.posts.size(), 1u);
        EXPECT_EQ(site.posts.front(), "name=Ada+Lovelace&email=ada%40example.com");

        // What the loop told: two tool calls with their results, then the closing text.
        std::vector<AgentEvent::ToolCall> calls;
        std::vector<AgentEvent::ToolResult> results;
        std::vector<std::string> texts;
        bool done = false;
        for (const auto& event : events) {
            if (auto* call = std::get_if<AgentEvent::ToolCall>(&event.value)) calls.push_back(*call);
            if (auto* result = std::get_if<AgentEvent::ToolResult>(&event.value)) results.push_back(*result);
            if (auto* text = std::get_if<AgentEvent::AssistantText>(&event.value)) texts.push_back(text->text);
            if (std::holds_alternative<AgentEvent::Finished>(event.value)) done = true;
            EXPECT_FALSE(std::holds_alternative<AgentEvent::Failed>(event.value));
        }
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].name, "snapshot");
        EXPECT_EQ(calls[1].name, "act");
        EXPECT_EQ(calls[1].input["actions"][0]["text"].stringValue() ? *calls[1].input["actions"][0]["text"].stringValue()
                                                                     : std::string(),
                  "Ada Lovelace");
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].id, "toolu_01FormSnapshot");
        EXPECT_FALSE(results[0].isError) << results[0].summary;
        EXPECT_TRUE(results[0].summary.starts_with("- tab: ")) << results[0].summary;
        EXPECT_EQ(results[1].id, "toolu_02FormFill");
        EXPECT_FALSE(results[1].isError) << results[1].summary;
        EXPECT_TRUE(results[1].summary.starts_with("[0] ok: ")) << results[1].summary;
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "The account form was sent.");
        EXPECT_TRUE(done);

        // The model saw the form's refs, and after acting the page it arrived at.
        ASSERT_EQ(site.requests.size(), 3u);
        const std::string second = site.requests[1].compactText();
        EXPECT_NE(second.find("textbox \\\"Full name\\\" [ref=e3]"), std::string::npos) << second;
        const std::string third = site.requests[2].compactText();
        EXPECT_NE(third.find("- title: \\\"Received\\\""), std::string::npos) << third;
        // The Mac list, less the screenshot tool for a model that cannot see images.
        EXPECT_EQ(site.requests[0]["tools"]->arrayValue()->size(), 13u);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace morvane
