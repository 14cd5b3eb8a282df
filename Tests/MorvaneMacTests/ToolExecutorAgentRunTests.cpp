#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Agent/AgentLoop.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacMessages/MacLocalSkills.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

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
    int pages = 0;  // requests for the site's form page
    // A turn the test answers itself, once it has made the page ready for it.
    std::size_t holdTurn = SIZE_MAX;
    std::optional<LoopbackResponder> held;

    void play(std::size_t turn, LoopbackResponder out) {
        out.beginStream(200);
        const std::string& text = turns[turn];
        for (std::size_t at = 0; at < text.size(); at += 61) out.write(std::string_view(text).substr(at, 61));
        out.finish();
    }

    RecordedRun() {
        server->handle("/v1/messages", [this](const LoopbackRequest& request, LoopbackResponder out) {
            requests.push_back(JSONValue::parse(request.body).value_or(JSONValue()));
            const std::size_t turn = requests.size() - 1;
            if (turn >= turns.size()) {
                out.send(500, "no more turns");
                return;
            }
            if (turn == holdTurn) {
                held = out;
                return;
            }
            play(turn, out);
        });
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder out) {
            if (request.path == "/echo") {
                if (request.method == "POST") posts.push_back(request.body);
                out.send(200, "<!doctype html><title>Received</title><h1>Welcome, Ada</h1>", "text/html");
                return;
            }
            ++pages;
            out.send(200, fixture("form.html"), "text/html");
        });
    }
};

TEST(ToolExecutorAgentRun, ARecordedConversationFillsAndSubmitsAForm) {
    gtk_init();
    MacToolExecutor::installPageAgent();
    RecordedRun site;
    const test::ScratchFolder folderScratch("tools-run");
    const std::filesystem::path& folder = folderScratch.folder;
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
        EXPECT_EQ(site.requests[0]["tools"]->arrayValue()->size(), BrowserTools::macDefinitions(BrowserTools::macNames()).size() - 1);
    }
}


// The provider's real back end, for a model that sees pictures.
struct Seeing : ModelBackend {
    std::shared_ptr<ModelBackend> inner;
    explicit Seeing(std::shared_ptr<ModelBackend> backend) : inner(std::move(backend)) {}
    bool supportsVision(std::string_view) const override { return true; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) override {
        co_return co_await inner->complete(std::move(request), std::move(onDelta));
    }
};

// The same recorded way through the agent controller: the model opens a tab of its own, looks at
// it and asks the user before it would send anything.
TEST(ToolExecutorAgentRun, ARecordedConversationOpensATabLooksAtItAndAsksFirst) {
    gtk_init();
    MacToolExecutor::installPageAgent();
    RecordedRun site;
    site.turns.clear();
    for (int i = 1; i <= 4; ++i) {
        std::string turn = fixture("tour-turn-" + std::to_string(i) + ".sse");
        for (std::size_t at; (at = turn.find("{{BASE}}")) != std::string::npos;) turn.replace(at, 8, site.server->baseURL());
        site.turns.push_back(std::move(turn));
    }
    const test::ScratchFolder folderScratch("tools-tour");
    const std::filesystem::path& folder = folderScratch.folder;
    {
        UserDefaults defaults(folder / "defaults", {});
        MacAgentSettings settings(defaults, true, MacAgentSettings::Installed{});
        auto browser = MacBrowser::create(folder / "data");
        auto preset = ProviderCatalog::preset(ProviderID::anthropic);
        preset.baseURL = site.server->baseURL();
        auto backend = std::make_shared<Seeing>(ProviderCatalog::backend(preset, "sk-test-key", std::make_shared<HTTPClient>(), {}));
        MacAgent::Options options;
        options.backendOverride = [backend] { return backend; };
        auto agent = MacAgent::create(browser, settings, options);
        const UUID chat = agent->displayedID();
        // The window shows a tab of the user's; the agent's own opens behind it.
        const MacTab users = browser->open("", std::nullopt, true);

        // The picture needs the agent's page on screen: it goes into a window before the model asks.
        site.holdTurn = 1;
        agent->send("Get me to the sign-up form and check with me before sending", std::nullopt);
        ASSERT_TRUE(test::runUntil([&] { return site.held.has_value(); }, 60s));
        ASSERT_EQ(browser->tabs().tabs().size(), 2u);
        const UUID agentTab = browser->tabs().tabs()[0].id == users.id ? browser->tabs().tabs()[1].id : browser->tabs().tabs()[0].id;
        // The run works in the tab it opened from then on, before any page tool names it.
        ASSERT_TRUE(browser->agentRuns().record(chat));
        EXPECT_EQ(browser->agentRuns().record(chat)->working, agentTab);
        GtkWidget* window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(browser->page(agentTab)->webView()));
        gtk_window_present(GTK_WINDOW(window));
        ASSERT_TRUE(test::runUntil([&] { return gtk_widget_get_width(GTK_WIDGET(browser->page(agentTab)->webView())) == 800; }, 20s));
        site.play(1, *site.held);
        std::shared_ptr<MacChatRun> run;
        ASSERT_TRUE(test::runUntil([&] { return (run = agent->run()) && run->confirmation(); }, 60s));
        EXPECT_EQ(run->confirmation()->toolName, "Create account");
        EXPECT_EQ(run->confirmation()->summary, "Sign up as Ada Lovelace, ada@example.com");
        // While the user is asked, the agent's tab holds the form behind the user's, and nothing was sent.
        ASSERT_EQ(browser->tabs().tabs().size(), 2u);
        const MacTab own = browser->tabs().tabs()[0].id == users.id ? browser->tabs().tabs()[1] : browser->tabs().tabs()[0];
        EXPECT_EQ(own.url, site.server->url("/form.html"));
        EXPECT_EQ(browser->tabs().selected(), users.id);
        EXPECT_TRUE(site.posts.empty());
        agent->answerConfirmation(MacConfirmAnswer::confirm(), chat);
        ASSERT_TRUE(test::runUntil([&] { return !agent->isRunning(chat) && site.requests.size() == 4; }, 60s));

        // The model got each result: the tab, a JPEG of it, and the user's approval.
        const std::string second = site.requests[1].compactText(), third = site.requests[2].compactText(),
                          fourth = site.requests[3].compactText();
        EXPECT_NE(second.find("Opened " + own.handle() + "."), std::string::npos) << second;
        EXPECT_NE(third.find(R"("media_type":"image/jpeg")"), std::string::npos) << third.substr(third.find("toolu_12Screenshot"), 1500);
        EXPECT_NE(fourth.find("User APPROVED. Proceed exactly as described."), std::string::npos) << fourth.substr(0, 2000);
        // The Mac's tools, then those of its local skills that are on.
        EXPECT_EQ(site.requests[0]["tools"]->arrayValue()->size(),
                  BrowserTools::macDefinitions(BrowserTools::macNames()).size() + agent->localSkills().definitions().size());

        // The run closed its tab at its end; Reopen on the home row brings it back, loading its page.
        EXPECT_FALSE(browser->tabs().tab(agentTab));
        ASSERT_TRUE(browser->agentRuns().finished.contains(users.id));
        ASSERT_EQ(browser->agentRuns().finished.at(users.id).closed.size(), 1u);
        const int asked = site.pages;
        browser->reopenFinished(users.id);
        ASSERT_EQ(browser->tabs().tabs().size(), 2u);
        const MacTab back = browser->tabs().tabs()[0].id == users.id ? browser->tabs().tabs()[1] : browser->tabs().tabs()[0];
        EXPECT_TRUE(test::runUntil([&] { return site.pages > asked && browser->page(back.id)->title() == "Sign up"; }, 30s));
        EXPECT_EQ(back.url, site.server->url("/form.html"));
        gtk_window_destroy(GTK_WINDOW(window));
    }
}

}  // namespace
}  // namespace morvane
