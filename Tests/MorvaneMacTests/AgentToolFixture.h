#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneKit/Agent/ToolOutput.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane::test {

// The text of one content block of a tool's output; empty when there is none.
inline std::string textOf(const ToolOutput& output, std::size_t block = 0) {
    auto text = output.content.size() > block ? output.content[block]["text"].stringValue() : nullptr;
    return text ? *text : std::string();
}

// A model whose only reply never ends, so the chat's run stays live while a tool waits on its card.
struct WaitingModel : ModelBackend {
    bool streaming = false;
    bool supportsVision(std::string_view) const override { return true; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest, StreamDeltaHandler) override {
        streaming = true;
        auto slept = co_await sleepFor(std::chrono::hours(1));
        (void)slept;
        co_return std::unexpected(ClaudeError::cancelled());
    }
};

// A browser and an agent on a fresh folder whose model waits forever; the displayed chat is the
// one tools run for. With `pageAgent`, the pages made get the agent's page scripts.
struct WaitingAgent {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<WaitingModel> model = std::make_shared<WaitingModel>();
    std::shared_ptr<MacAgent> agent;
    UUID chat;

    explicit WaitingAgent(const std::string& name, bool pageAgent = false) {
        gtk_init();
        if (pageAgent) MacToolExecutor::installPageAgent();
        std::string pattern = "/tmp/morvane-" + name + "-XXXXXX";
        folder = g_mkdtemp(pattern.data());
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        MacAgent::Options options;
        auto backend = model;
        options.backendOverride = [backend] { return backend; };
        agent = MacAgent::create(browser, *settings, options);
        chat = agent->displayedID();
    }
    ~WaitingAgent() {
        stopRun();
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    WaitingAgent(const WaitingAgent&) = delete;
    WaitingAgent& operator=(const WaitingAgent&) = delete;

    // What a script of the page itself says in the tab, as JSON.
    std::string pageSays(const std::optional<UUID>& tab, const std::string& script) {
        auto page = tab ? browser->page(*tab) : nullptr;
        if (!page) return "(no page)";
        std::optional<MacPage::ScriptResult> result;
        page->evaluateJavaScript(script, "", [&](MacPage::ScriptResult r) { result = std::move(r); });
        runUntil([&] { return result.has_value(); });
        return result && *result ? (*result)->dump() : "(no answer)";
    }

    // The user answers the card that `executor`'s request_action_confirmation shows; what the card
    // read of the page, or "(no card)" when none came.
    std::string answerCard(MacToolExecutor& executor, const std::string& action, const std::string& details,
                           MacConfirmAnswer answer, const std::string& more = "") {
        std::optional<ToolOutput> output;
        const JSONValue input = *JSONValue::parse("{\"action\":" + JSONValue(action).compactText() + ",\"details\":" +
                                                  JSONValue(details).compactText() + more + "}");
        auto handle = spawn(executor.execute("request_action_confirmation", input), [&](ToolOutput o) { output = std::move(o); });
        auto live = agent->run();
        EXPECT_TRUE(runUntil([&] { return live && live->confirmation(); }, std::chrono::seconds(30)));
        if (!live || !live->confirmation()) return "(no card)";
        const std::string reading = live->confirmation()->reading.value_or("(nothing read)");
        lastCardNote = live->confirmation()->note.value_or("");
        const bool allows = answer.kind == MacConfirmAnswer::Kind::confirm || answer.kind == MacConfirmAnswer::Kind::always;
        agent->answerConfirmation(std::move(answer), chat);
        EXPECT_TRUE(runUntil([&] { return output.has_value(); }, std::chrono::seconds(30)));
        EXPECT_EQ(output && output->isError, !allows) << (output ? textOf(*output) : std::string());
        return reading;
    }
    std::string lastCardNote;  // the note of the last card answered
    std::string allowCard(MacToolExecutor& executor, const std::string& action, const std::string& details,
                          const std::string& more = "") {
        return answerCard(executor, action, details, MacConfirmAnswer::confirm(), more);
    }

    // A script run with the user's gesture, as the engine's own evaluation runs one: what the page
    // does then is done as on the user's own press (a window it opens is one they asked for). No
    // call of the program lends one; only a test stands in for the user so.
    bool asTheUsersGesture(const std::optional<UUID>& tab, const std::string& script) {
        auto page = tab ? browser->page(*tab) : nullptr;
        if (!page || !page->webView()) return false;
        bool done = false;
        webkit_web_view_evaluate_javascript(
            page->webView(), script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr))
                    g_object_unref(value);
                *static_cast<bool*>(data) = true;
            },
            &done);
        return runUntil([&] { return done; });
    }

    void startRun() {
        agent->send("Wait for me", std::nullopt);
        ASSERT_TRUE(runUntil([&] { return model->streaming; }, std::chrono::seconds(20)));
    }
    void stopRun() {
        if (agent && agent->isRunning(chat)) {
            agent->stop(chat);
            runUntil([&] { return !agent->isRunning(chat); }, std::chrono::seconds(20));
        }
    }
};

}  // namespace morvane::test
