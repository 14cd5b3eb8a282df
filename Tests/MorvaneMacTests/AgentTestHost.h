#pragma once
#include <deque>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane::test {

using namespace std::chrono_literals;

// A model that answers each request from a script: a reply, a failure, or a wait until stopped.
struct Script : ModelBackend {
    struct Reply {
        std::optional<std::expected<ModelResponse, ClaudeError>> result;  // none: hang
    };
    std::deque<Reply> replies;
    std::vector<TurnRequest> requests;

    bool supportsVision(std::string_view) const override { return true; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler) override {
        requests.push_back(std::move(request));
        if (replies.empty()) co_return std::unexpected(ClaudeError::unsupported("The script ran out."));
        Reply next = std::move(replies.front());
        replies.pop_front();
        if (!next.result) {
            auto slept = co_await sleepFor(1h);
            co_return std::unexpected(ClaudeError::cancelled());
        }
        co_return *next.result;
    }
    void answer(std::string words) {
        ModelResponse r;
        r.content = {JSONValue::object({{"type", "text"}, {"text", std::move(words)}})};
        r.stopReason = "end_turn";
        r.usage = TokenUsage{10, 2, 0, 5};
        replies.push_back({r});
    }
    void fail(int status, std::string body) { replies.push_back({std::unexpected(ClaudeError::http(status, body))}); }
    void hang() { replies.push_back({std::nullopt}); }
    // The last text the user's side sent, the browser state the loop adds left out.
    std::string lastPrompt() const {
        std::string last;
        auto content = requests.back().messages.back()["content"];
        if (auto* blocks = content ? content->arrayValue() : nullptr)
            for (const auto& block : *blocks)
                if (auto* text = block["text"].stringValue(); text && !text->starts_with("<browser_state>")) last = *text;
        return last;
    }
};

// A controller on a fresh data folder whose runs go to the script.
struct AgentHost {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<MacAgent> agent;

    explicit AgentHost(std::vector<std::string> arguments = {}, bool scripted = true) {
        gtk_init();
        char pattern[] = "/tmp/morvane-stops-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", arguments);
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        MacAgent::Options options;
        auto model = script;
        if (scripted) options.backendOverride = [model] { return model; };
        options.retryUnit = scripted ? 1ms : 1s;
        agent = MacAgent::create(browser, *settings, options);
    }
    ~AgentHost() {
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    bool idle(UUID chat) { return runUntil([&] { return !agent->isRunning(chat); }, 30s); }
    MacAgent::Turn last() const { return agent->session().turns.back(); }
    // Sends a message whose run fails with that answer of the provider.
    MacAgent::Turn failed(int status, std::string body, std::string text = "Book a table") {
        // A failure worth retrying comes back on every one of the loop's three retries.
        for (int i = ClaudeError::http(status, body).isTransient() ? 4 : 1; i > 0; --i) script->fail(status, body);
        agent->send(text, std::nullopt);
        EXPECT_TRUE(idle(agent->displayedID()));
        return last();
    }
};

}  // namespace morvane::test
