#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/ProcessGone.h"
#include "Tests/Support/FixtureFile.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::processGone;
using test::waitUntilGone;
using test::runUntil;

const std::string fixtures = std::string(MORVANE_FIXTURES_DIR) + "/local-agents/";

// A controller whose chats run on the stand-in program, told what to do through the
// environment it passes on.
struct LocalHost {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacAgent> agent;

    LocalHost(LocalAgentCLI cli, MacAgentSettings::Installed installed) {
        gtk_init();
        char pattern[] = "/tmp/morvane-localrun-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, std::move(installed));
        settings->setLocal(cli);
        browser = MacBrowser::create(folder / "data");
        agent = MacAgent::create(browser, *settings);
        g_setenv("FAKE_RECORD", folder.c_str(), TRUE);
    }
    ~LocalHost() {
        for (const char* name :
             {"FAKE_RECORD", "FAKE_OUTPUT", "FAKE_INPUT", "FAKE_CALL", "FAKE_HANG", "FAKE_IGNORE_INT", "FAKE_HELPER"})
            g_unsetenv(name);
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    MacAgent::Turn send(const std::string& text) {
        agent->send(text, std::nullopt);
        EXPECT_TRUE(runUntil([&] { return !agent->isRunning(agent->displayedID()); }, 30s));
        return agent->session().turns.back();
    }
};

// Whether anything accepts a connection at the address's port.
bool listening(const std::string& url) {
    const auto port = std::stoi(url.substr(std::string("http://127.0.0.1:").size()));
    GSocketClient* client = g_socket_client_new();
    GSocketConnection* connection = g_socket_client_connect_to_host(client, "127.0.0.1", guint16(port), nullptr, nullptr);
    g_object_unref(client);
    if (!connection) return false;
    g_object_unref(connection);
    return true;
}

const char* tabsCall = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"tabs","arguments":{"action":"list"}}})";

}  // namespace

TEST(AgentLocalRun, AProgramThatIsNotInstalledIsNamed) {
    LocalHost host(LocalAgentCLI::codex, {{LocalAgentCLI::claudeCode, fixtures + "fake-agent"}});
    const auto turn = host.send("Hello");
    EXPECT_EQ(turn.outcome, MacChatOutcome::failed("Codex isn't installed on this computer. Install it, or choose your key in "
                                                   "Settings (Ctrl+,)."));
}

// A chat the local program ran stays on it: at a later start without the program, where the
// launch alone chose a key, a message there goes nowhere and the chat says why; once the user
// picks what runs the agent, it goes where they picked.
TEST(AgentLocalRun, AChatWhoseProgramIsGoneSendsNothingElsewhereUntilTheUserPicks) {
    auto server = std::move(*LoopbackServer::start());
    int asked = 0;
    server->handle("/v1/messages", [&](const LoopbackRequest&, LoopbackResponder out) {
        ++asked;
        out.send(400, R"({"type":"error","error":{"type":"invalid_request_error","message":"Stand-in."}})", "application/json");
    });
    UUID chat;
    std::filesystem::path data;
    {
        LocalHost first(LocalAgentCLI::claudeCode, {{LocalAgentCLI::claudeCode, fixtures + "fake-agent"}});
        g_setenv("FAKE_OUTPUT", (fixtures + "claude-turn.jsonl").c_str(), TRUE);
        ASSERT_EQ(first.send("Read this page").outcome, MacChatOutcome::done());
        chat = first.agent->displayedID();
        first.agent.reset();
        first.browser.reset();
        // The next start has the chats but not the choice.
        data = std::filesystem::path("/tmp") / ("morvane-localrun-next-" + UUID::random().string());
        std::filesystem::rename(first.folder / "data", data);
    }
    gtk_init();
    UserDefaults defaults(data.parent_path() / (data.filename().string() + "-defaults"),
                          {"-MorvaneProviderBaseURL", server->url("")});
    MacAgentSettings settings(defaults, true, {});
    ASSERT_TRUE(settings.setAPIKey("sk-test", ProviderID::anthropic));
    ASSERT_FALSE(settings.local());
    ASSERT_FALSE(settings.localPicked());
    auto browser = MacBrowser::create(data);
    auto agent = MacAgent::create(browser, settings);
    agent->open(chat);
    ASSERT_EQ(agent->displayedID(), chat);
    auto send = [&](const std::string& text) {
        agent->send(text, std::nullopt);
        EXPECT_TRUE(runUntil([&] { return !agent->isRunning(chat); }, 30s));
        return agent->session().turns.back();
    };
    const std::string gone = "This chat runs on Claude Code, which isn't on this computer now, so nothing was sent. Install it, "
                             "or pick what runs the agent in the model menu.";
    EXPECT_EQ(send("And now?").outcome, MacChatOutcome::failed(gone));
    agent->retryLast();
    EXPECT_TRUE(runUntil([&] { return !agent->isRunning(chat); }, 30s));
    EXPECT_EQ(agent->session().turns.back().outcome, MacChatOutcome::failed(gone));
    EXPECT_EQ(asked, 0);
    // The user picks the key: the chat goes on there.
    settings.setLocal(std::nullopt);
    EXPECT_TRUE(settings.localPicked());
    EXPECT_EQ(defaults.string(MacAgentSettings::agentKey), "key");
    agent->send("Go on with the key", std::nullopt);
    EXPECT_TRUE(runUntil([&] { return asked > 0; }, 30s));
    agent->stop(chat);
    EXPECT_TRUE(runUntil([&] { return !agent->isRunning(chat); }, 30s));
    agent.reset();
    browser.reset();
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(data.parent_path() / (data.filename().string() + "-defaults"));
}

TEST(AgentLocalRun, ClaudeCodeReachesTheChatsToolsAndItsSessionContinues) {
    LocalHost host(LocalAgentCLI::claudeCode, {{LocalAgentCLI::claudeCode, fixtures + "fake-agent"}});
    g_setenv("FAKE_OUTPUT", (fixtures + "claude-tabs.jsonl").c_str(), TRUE);
    g_setenv("FAKE_INPUT", "1", TRUE);
    g_setenv("FAKE_CALL", tabsCall, TRUE);
    auto turn = host.send("Which tabs are open?");
    EXPECT_EQ(turn.outcome, MacChatOutcome::done());
    EXPECT_EQ(turn.answer, "You have one tab.");
    ASSERT_EQ(turn.toolSteps().size(), 1u);
    EXPECT_EQ(turn.toolSteps().front().name, "tabs");
    EXPECT_EQ(host.agent->session().cliSession, "s-tabs");
    EXPECT_EQ(host.agent->session().cli, "claudeCode");

    // The program's own call went through the chat's endpoint with the token from a private file,
    // which is gone once the run is over; the token was never among its arguments.
    const std::string reply = test::fileText(host.folder / "tool-reply");
    EXPECT_NE(reply.find(R"("isError":false)"), std::string::npos) << reply;
    EXPECT_NE(reply.find("<browser_state>"), std::string::npos) << reply;
    EXPECT_EQ(test::fileText(host.folder / "config-mode"), "600\n");
    EXPECT_FALSE(std::filesystem::exists(test::fileText(host.folder / "config-path")));
    const std::string argv = test::fileText(host.folder / "argv");
    EXPECT_EQ(argv.find("Bearer"), std::string::npos) << argv;
    EXPECT_EQ(test::fileText(host.folder / "folder"), (host.folder / "data" / "Agent").string() + "\n");
    EXPECT_NE(test::fileText(host.folder / "env").find("MCP_TOOL_TIMEOUT=600000"), std::string::npos);
    EXPECT_NE(test::fileText(host.folder / "stdin").find("Which tabs are open?"), std::string::npos);

    // The endpoint stopped listening with the run.
    const std::string firstURL = test::fileText(host.folder / "url");
    ASSERT_TRUE(firstURL.starts_with("http://127.0.0.1:")) << firstURL;
    EXPECT_FALSE(listening(firstURL));

    // The next message resumes the program's session on an endpoint of its own.
    turn = host.send("And now?");
    EXPECT_EQ(turn.outcome, MacChatOutcome::done());
    EXPECT_NE(test::fileText(host.folder / "argv").find("--resume\ns-tabs\n"), std::string::npos);
    EXPECT_NE(test::fileText(host.folder / "tool-reply").find(R"("isError":false)"), std::string::npos);
}

TEST(AgentLocalRun, QuittingEndsTheProgramAndWhatItStartedAndRemovesItsTokenFile) {
    LocalHost host(LocalAgentCLI::claudeCode, {{LocalAgentCLI::claudeCode, fixtures + "fake-agent"}});
    g_setenv("FAKE_CALL", tabsCall, TRUE);
    g_setenv("FAKE_HELPER", "quiet", TRUE);
    g_setenv("FAKE_HANG", "1", TRUE);
    host.agent->send("Work until I quit", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(host.folder / "tool-reply") &&
                                      !test::fileText(host.folder / "tool-reply").empty(); }));
    const int program = std::stoi(test::fileText(host.folder / "pid"));
    const int helper = std::stoi(test::fileText(host.folder / "helper"));
    const std::string config = test::fileText(host.folder / "config-path");
    const std::string url = test::fileText(host.folder / "url");
    ASSERT_TRUE(std::filesystem::exists(config));
    // The application quits: the controller goes with no main loop left to turn.
    host.agent.reset();
    waitUntilGone(program);
    waitUntilGone(helper);
    EXPECT_TRUE(processGone(program));
    EXPECT_TRUE(processGone(helper));
    EXPECT_FALSE(std::filesystem::exists(config));
    EXPECT_FALSE(listening(url));
}

// The chat's attached files go to the program as they go to a model: the attachments block
// after the message, before the browser state, and the turn lists them.
TEST(AgentLocalRun, TheMessageCarriesTheChatsAttachedFiles) {
    LocalHost host(LocalAgentCLI::claudeCode, {{LocalAgentCLI::claudeCode, fixtures + "fake-agent"}});
    g_setenv("FAKE_OUTPUT", (fixtures + "claude-tabs.jsonl").c_str(), TRUE);
    g_setenv("FAKE_INPUT", "1", TRUE);
    {
        std::ofstream(host.folder / "plan.txt") << "Water the beans on Tuesday.\n";
    }
    host.agent->attach({host.folder / "plan.txt"});
    ASSERT_EQ(host.agent->pendingFiles().at(host.agent->displayedID()).size(), 1u);
    const auto turn = host.send("What does my plan say?");
    ASSERT_TRUE(turn.files);
    ASSERT_EQ(turn.files->size(), 1u);
    EXPECT_EQ(turn.files->front().name, "plan.txt");
    const std::string stdin = test::fileText(host.folder / "stdin");
    const auto message = stdin.find("What does my plan say?"), files = stdin.find("<attachments>"),
               named = stdin.find("plan.txt"), state = stdin.find("<browser_state>");
    ASSERT_NE(files, std::string::npos) << stdin;
    EXPECT_LT(message, files);
    EXPECT_LT(files, named);
    EXPECT_LT(named, state);
}

TEST(AgentLocalRun, CodexGetsTheTokenInItsEnvironmentAndStoppingEndsTheRun) {
    LocalHost host(LocalAgentCLI::codex, {{LocalAgentCLI::codex, fixtures + "fake-agent"}});
    g_setenv("FAKE_CALL", tabsCall, TRUE);
    g_setenv("FAKE_HANG", "1", TRUE);
    host.agent->send("Wait for me", std::nullopt);
    const UUID chat = host.agent->displayedID();
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(host.folder / "tool-reply") &&
                                      !test::fileText(host.folder / "tool-reply").empty(); }));
    EXPECT_NE(test::fileText(host.folder / "tool-reply").find(R"("isError":false)"), std::string::npos);
    EXPECT_NE(test::fileText(host.folder / "env").find("MORVANE_MCP_TOKEN="), std::string::npos);
    host.agent->stop(chat);
    ASSERT_TRUE(runUntil([&] { return !host.agent->isRunning(chat); }, 30s));
    EXPECT_EQ(host.agent->session().turns.back().outcome.kind, MacChatOutcome::Kind::stopped);
}

}  // namespace morvane
