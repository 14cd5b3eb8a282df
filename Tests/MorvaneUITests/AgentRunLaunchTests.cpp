#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacKeychain.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SecretService.h"

namespace fs = std::filesystem;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::sendKeys;
using namespace std::chrono_literals;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/tools/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The one chat file in the chats folder, once its turn has ended.
std::optional<morvane::Json> finishedChat(const fs::path& chats) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(chats, error)) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "tabs.json") continue;
        auto chat = readJson(entry.path());
        if (chat && chat->contains("turns") && !(*chat)["turns"].empty() && (*chat)["turns"].back().contains("endedAt")) return chat;
    }
    return std::nullopt;
}

}  // namespace

// The user asks in the command bar for this tab (Ctrl+L, the text, Ctrl+Return); the agent
// reads the form, fills it, submits it and answers, on a recorded model conversation with the
// key from the Secret Service; the chat is written and the next launch shows it again.
TEST(AgentRunLaunch, ACommandBarRequestFillsTheFormAndTheChatComesBack) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    // The scratch folder and the stored key go however the test ends.
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-agent", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();
    const fs::path data = scratch / "data";

    std::vector<std::string> turns{fixture("form-turn-1.sse"), fixture("form-turn-2.sse"), fixture("form-turn-3.sse")};
    std::vector<std::string> posts;
    std::vector<std::string> keysSeen;
    std::size_t modelCalls = 0;
    auto server = std::move(*morvane::LoopbackServer::start());
    server->handle("/v1/messages", [&](const morvane::LoopbackRequest& request, morvane::LoopbackResponder out) {
        if (auto sent = request.headers.get("x-api-key")) keysSeen.push_back(*sent);
        const std::size_t turn = modelCalls++;
        if (turn >= turns.size()) {
            out.send(500, "no more turns");
            return;
        }
        out.beginStream(200);
        for (std::size_t at = 0; at < turns[turn].size(); at += 61) out.write(std::string_view(turns[turn]).substr(at, 61));
        out.finish();
    });
    server->handle("/", [&](const morvane::LoopbackRequest& request, morvane::LoopbackResponder out) {
        if (request.path == "/echo") {
            if (request.method == "POST") posts.push_back(request.body);
            out.send(200, "<!doctype html><title>Received</title><h1>Welcome, Ada</h1>", "text/html");
            return;
        }
        out.send(200, fixture("form.html"), "text/html");
    });

    const std::string key = "sk-ant-test-4417";
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    auto stored = keychain.set(key, "anthropic-api-key");
    ASSERT_TRUE(stored.has_value()) << stored.error().message;

    {
        const fs::path shot = scratch / "first.png";
        // The recording submits without asking, which only Auto mode lets through.
        Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneOpenURL", server->url("/form.html"), "-MorvaneProviderBaseURL",
                         server->baseURL(), "-MorvaneScreenshot", shot.string(), "-MorvaneLayoutReport", (scratch / "layout.json").string(),
                         "-morvane.confirmMode", "skip"});
        ASSERT_TRUE(morvane::test::runUntil([&] { return fs::exists(shot) || !morvane.alive(); }, 60s));
        ASSERT_TRUE(morvane.alive());
        ASSERT_TRUE(morvane::test::askInCommandBar(morvane, scratch / "layout.json", "Sign me up as Ada Lovelace, ada@example.com"));

        std::optional<morvane::Json> chat;
        ASSERT_TRUE(morvane::test::runUntil([&] { return (chat = finishedChat(data / "morvane-chats")).has_value() || !morvane.alive(); },
                                            90s));
        ASSERT_TRUE(chat);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts.front(), "name=Ada+Lovelace&email=ada%40example.com");
        EXPECT_EQ(keysSeen, std::vector<std::string>(3, key));

        const auto& turn = (*chat)["turns"][0];
        EXPECT_EQ(turn["userText"], "Sign me up as Ada Lovelace, ada@example.com");
        EXPECT_TRUE(turn["outcome"].contains("done")) << turn["outcome"].dump();
        EXPECT_EQ(turn["answer"], "The account form was sent.");
        std::vector<std::string> tools;
        for (const auto& step : turn["timeline"])
            if (step["kind"] == "tool") {
                tools.push_back(step["name"]);
                EXPECT_EQ(step["phase"], "done") << step.dump();
            }
        EXPECT_EQ(tools, (std::vector<std::string>{"snapshot", "act"}));
        ASSERT_TRUE(turn["chips"].is_array());
        EXPECT_FALSE(turn["chips"].empty());
        // The key is in no file of the data folder.
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            EXPECT_EQ(s.str().find(key), std::string::npos) << entry.path();
        }
        morvane.quit();
    }

    // The second launch shows the chat in the panel for its tab: the message, the folded steps
    // of the finished run with their header, and the answer with its copy button.
    const fs::path shot = scratch / "second.png";
    Program again({"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneProviderBaseURL", server->baseURL(),
                   "-MorvaneScreenshot", shot.string()});
    std::string shown;
    std::set<std::string> named;
    morvane::test::runUntil(
        [&] {
            shown.clear();
            named.clear();
            if (auto report = readJson(fs::path(shot.string() + ".layout.json")))
                for (const auto& entry : *report) {
                    named.insert(entry["name"].get<std::string>());
                    if (entry.contains("text") && (entry["name"] == "morvane-user-message" || entry["name"] == "morvane-md-paragraph"))
                        shown += entry["text"].get<std::string>() + "\n";
                }
            return shown.find("The account form was sent.") != std::string::npos || !again.alive();
        },
        60s);
    EXPECT_NE(shown.find("Sign me up as Ada Lovelace, ada@example.com"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The account form was sent."), std::string::npos) << shown;
    for (const char* control : {"morvane-transcript", "morvane-fold", "morvane-answer", "morvane-answer-copy", "morvane-user-copy"})
        EXPECT_TRUE(named.contains(control)) << control;
    if (fs::exists(shot)) {
        fs::create_directories(MORVANE_ARTIFACTS_DIR);
        fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / "agent-run-second-launch.png", fs::copy_options::overwrite_existing);
    }
    again.quit();
}
