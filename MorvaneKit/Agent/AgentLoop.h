#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Agent/AgentEvent.h"
#include "MorvaneKit/Agent/AgentPrompts.h"
#include "MorvaneKit/Agent/ToolExecutor.h"
#include "MorvaneKit/Agent/ToolOutput.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/ClaudeError.h"
#include "MorvaneKit/Providers/JSONValue.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneKit/Providers/TurnRequest.h"

namespace morvane {

// Checks a tool call's input before it runs: nothing when it may run, else the sentence the
// model gets back as the call's error result.
using ToolInputCheck = std::function<std::optional<std::string>(std::string_view name, const JSONValue& input)>;

struct AgentLoopSettings {
    std::string model;
    std::optional<std::string> effort;  // "low", "medium" or "high"
    std::string systemPrompt = std::string(AgentPrompts::browsing);
    std::vector<JSONValue> tools;  // definitions in the agent's shape
    std::chrono::milliseconds toolDeadline = std::chrono::seconds(90);
    // Tool calls one run may make before it pauses; approvals can grant more.
    std::int64_t stepLimit = 60;
    bool sendScreenshots = true;
    int maxTokens = 8192;
    // The retry waits are 2, 4 and 8 of these (times 2.5 when offline).
    std::chrono::milliseconds retryUnit = std::chrono::seconds(1);
    // Empty: a name outside `tools` and an input that is no object are refused.
    ToolInputCheck check;
};

// Runs one chat's turns on a model back end: sends the history, streams the reply, runs the
// tools the model asks for and sends their results back, until the model answers without
// tools, the step budget is spent, the model call fails for good or the run is cancelled.
//
// It lives on the main context and must outlive every run it starts (the controller holds it
// in a shared_ptr; a run keeps a shared owner alive when there is one). No exception leaves a
// run: failing tools become error results, a failing provider the retry or failure path.
// callback-safe: a run holds its loop (weak_from_this), and its other coroutines run only inside a run
class AgentLoop : public std::enable_shared_from_this<AgentLoop> {
public:
    using Emit = std::function<void(const AgentEvent&)>;
    using MessagesHandler = std::function<void(const std::vector<JSONValue>&)>;

    static constexpr std::int64_t maxRetries = 3;
    static constexpr std::string_view busyText =
        "The agent is still working on this chat. Wait for it to finish, or stop it first.";

    AgentLoop(std::shared_ptr<ModelBackend> backend, std::shared_ptr<ToolExecutor> executor, AgentLoopSettings settings,
              std::vector<JSONValue> history = {});

    // The skills' lines for the system text; empty for none.
    void update(std::string skills);
    // One turn from the user's message. `context` describes the attached tab, `attachments`
    // and `skills` are the blocks that go with the message (empty for none). Cancel the task
    // that awaits it to stop the run: it then fails with "Stopped.". One run at a time: a run
    // started while another is going emits only `failed` (`busyText`) and `finished`, and
    // changes nothing.
    Task<void> run(std::string message, std::optional<std::string> context, std::string attachments, std::string skills,
                   Emit emit);
    // Text from the user for the running turn; it goes with the next message to the model.
    void steer(std::string text);
    // Gives up the current wait before a retry, so the model is called again at once.
    void retryNow();

    bool isRunning() const { return running_; }

    // The model messages so far, in the agent's shape; every tool call in them has its result.
    const std::vector<JSONValue>& messages() const { return messages_; }
    // Called with the messages after every model reply and every tool round.
    void onMessages(MessagesHandler handler) { onMessages_ = std::move(handler); }

    // The request for the current messages: the system text with the skill lines and the
    // screenshot note, and the tools (without the screenshot tool when the note applies).
    TurnRequest makeRequest() const;

    std::int64_t stepsDone() const { return steps_; }
    std::int64_t stepBudget() const { return budget_; }
    const AgentLoopSettings& settings() const { return settings_; }

    // The line a tool result is shown with: "[screenshot]" for an image, else the first 160
    // characters of the first text.
    static std::string summary(const std::vector<JSONValue>& content);
    // "<browser_state>\n<summary>\n</browser_state>"
    static std::string browserState(std::string_view summary);

private:
    struct Reply;
    Task<Reply> callModel(const Emit& emit);
    Task<ToolOutput> runTool(std::string id, std::string name, JSONValue input);
    Task<std::optional<std::string>> browserStateText();
    std::optional<std::string> check(std::string_view name, const JSONValue& input) const;
    std::vector<JSONValue> takeSteers();
    void appendUserContent(std::vector<JSONValue> content);
    void publish();
    Task<void> runTurns(const Emit& emit);

    std::shared_ptr<ModelBackend> backend_;
    std::shared_ptr<ToolExecutor> executor_;
    AgentLoopSettings settings_;
    std::vector<JSONValue> messages_;
    std::string skills_;
    std::vector<std::string> steers_;
    MessagesHandler onMessages_;
    std::int64_t steps_ = 0;
    std::int64_t budget_ = 0;
    // The cancellable of the wait before a retry, while there is one.
    GCancellable* retryWait_ = nullptr;
    bool running_ = false;
};

}  // namespace morvane
