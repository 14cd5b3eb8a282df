#include <filesystem>
#include <fstream>
#include <sstream>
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
using namespace std::chrono_literals;
using morvane::Json;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::sendKeys;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/agent-panel/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The running program's layout report, read again on every call.
struct Layout {
    fs::path file;
    Json last = Json::array();
    const Json* find(const std::string& name) {
        if (auto report = readJson(file)) last = *report;
        for (const auto& entry : last)
            if (entry["name"] == name) return &entry;
        return nullptr;
    }
    std::string text(const std::string& name) {
        auto* entry = find(name);
        return entry && entry->contains("text") ? (*entry)["text"].get<std::string>() : std::string("<none>");
    }
    // The transcript's texts in order: messages, steers and the answers' paragraphs.
    std::string transcript() {
        if (auto report = readJson(file)) last = *report;
        std::string out;
        for (const auto& entry : last)
            if (entry.contains("text") && (entry["name"] == "morvane-user-message" || entry["name"] == "morvane-steer" ||
                                           entry["name"] == "morvane-md-paragraph"))
                out += entry["text"].get<std::string>() + "\n";
        return out;
    }
    std::string tooltip(const std::string& name) {
        auto* entry = find(name);
        return entry && entry->contains("tooltip") ? (*entry)["tooltip"].get<std::string>() : std::string("<none>");
    }
};

// Asks the program for a picture of its window and keeps it with the test's artefacts.
void keepPicture(const Layout& layout, const fs::path& scratch, const std::string& name) {
    const fs::path shot = scratch / name;
    std::ofstream(layout.file.string() + ".shot") << shot.string() << "\n";
    if (!runUntil([&] { return fs::exists(shot); }, 20s)) {
        ADD_FAILURE() << "no picture " << name;
        return;
    }
    fs::create_directories(MORVANE_ARTIFACTS_DIR);
    fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / name, fs::copy_options::overwrite_existing);
}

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
    const auto scratch = fs::temp_directory_path() / ("morvane-ui-panel-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
            std::error_code error;
            fs::remove_all(folder, error);
        }
    } cleanup{scratch};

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

    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "15", "Plan my trip to Lyon"}));
    ASSERT_TRUE(runUntil([&] { return layout.text("morvane-composer") == "Plan my trip to Lyon"; }, 20s)) << layout.last.dump();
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
    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "15", "Then find a hotel"}));
    ASSERT_TRUE(runUntil([&] { return layout.text("morvane-composer") == "Then find a hotel"; }, 20s));
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));
    ASSERT_TRUE(runUntil([&] { return layout.find("morvane-queue-place") && layout.text("morvane-composer") == ""; }, 20s))
        << layout.last.dump();
    EXPECT_EQ(requests.size(), 1u);
    keepPicture(layout, scratch, "agent-panel-running.png");

    // The empty draft's button is the stop button.
    ASSERT_EQ(layout.tooltip("morvane-send"), "Stop");
    ASSERT_NE(layout.find("morvane-send"), nullptr);
    const Json send = *layout.find("morvane-send");
    ASSERT_TRUE(morvane::test::click(morvane, send["x"].get<double>() + send["width"].get<double>() / 2,
                                     send["y"].get<double>() + send["height"].get<double>() / 2));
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

// A refused connection shows the retry card counting down to the next try; when the provider
// then refuses the key, the chat stops with a stop card whose one choice opens the settings.
TEST(AgentPanelLaunch, TheRetryCardCountsDownAfterARefusedConnectionAndAKeyRefusedGetsAStopCard) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const auto scratch = fs::temp_directory_path() / ("morvane-ui-cards-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
            std::error_code error;
            fs::remove_all(folder, error);
        }
    } cleanup{scratch};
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
    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "15", "Find a flight to Oslo"}));
    ASSERT_TRUE(runUntil([&] { return layout.text("morvane-composer") == "Find a flight to Oslo"; }, 20s));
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
