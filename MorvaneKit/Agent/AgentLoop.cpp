/*
 * Holds a conversation with a model: it sends the history, runs the tools the reply asks for, adds
 * their results and repeats until a reply asks for none and no steering waits, or the run is
 * stopped, fails or uses up its steps. run builds the user message and hands over to runTurns,
 * which gets replies through callModel and tool output through runTool. They share messages_,
 * where the calls of an assistant message must be answered by the user message after it. Progress
 * leaves through emit, with finished as the last event.
 */
#include "MorvaneKit/Agent/AgentLoop.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "MorvaneCore/CardNumbers/CardNumbers.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Platform/Deadline.h"

namespace morvane {

namespace {

// Compared with the "name" of the tools in the settings, so it must stay equal to the name used
// there.
constexpr std::string_view screenshotTool = "screenshot";
constexpr std::string_view stoppedCallText = "Stopped by the user.";
constexpr std::string_view notRunText = "Not run: this task reached its step limit. The user can let it continue.";
constexpr std::string_view steerPrefix = "[user] ";
constexpr std::size_t summaryLength = 160;

JSONValue textBlock(std::string text) { return JSONValue::object({{"type", "text"}, {"text", std::move(text)}}); }

JSONValue resultBlock(const std::string& id, const ToolOutput& output) {
    return JSONValue::object({{"type", "tool_result"},
                              {"tool_use_id", id},
                              {"content", JSONValue::Array(output.content)},
                              {"is_error", output.isError}});
}

JSONValue errorResultBlock(const std::string& id, std::string_view text) {
    return resultBlock(id, ToolOutput::text(std::string(text), true));
}

// A missing or non-string member reads as an empty string, so callers can compare directly: a
// block without a "type" is simply not a "tool_use".
std::string stringMember(const JSONValue& value, std::string_view key) {
    auto s = value[key].stringValue();
    return s ? *s : std::string();
}

bool hasRole(const JSONValue& message, std::string_view role) {
    auto r = message["role"].stringValue();
    return r && *r == role;
}

// Waits under whatever cancellable it is given, so a retry wait can be cut short on its own.
Task<std::expected<void, PlatformError>> pause(std::chrono::milliseconds duration) {
    co_return co_await sleepFor(duration);
}

// Rethrowing is how the type behind an exception_ptr is reached. Anything not derived from
// std::exception becomes "unknown error".
std::string exceptionText(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown error";
}

}  // namespace

// The outcome tells which field counts: response when answered, failure when failed, neither when
// stopped. It starts as failed, so the failing paths in callModel set only the text.
struct AgentLoop::Reply {
    enum class Outcome { answered, failed, stopped };
    Outcome outcome = Outcome::failed;
    ModelResponse response;
    std::string failure;
};

// budget_ reads the member settings_, since the parameter has been moved from by then. Members are
// initialised in the order the class declares them, so settings_ must be declared before budget_.
AgentLoop::AgentLoop(std::shared_ptr<ModelBackend> backend, std::shared_ptr<ToolExecutor> executor,
                     AgentLoopSettings settings, std::vector<JSONValue> history)
    : backend_(std::move(backend)),
      executor_(std::move(executor)),
      settings_(std::move(settings)),
      messages_(std::move(history)),
      budget_(settings_.stepLimit) {}

// Takes effect with the next model request, even in the middle of a run, because makeRequest reads
// skills_ each time. The skills passed to run are separate: they go into the user message.
void AgentLoop::update(std::string skills) { skills_ = std::move(skills); }

// Only queues the text. It reaches the model with the next tool results, after an answer without
// tool calls, or at the start of the next run.
void AgentLoop::steer(std::string text) {
    if (!text.empty()) steers_.push_back(std::move(text));
}

// retryWait_ is set only while callModel waits between attempts; at other times this does nothing.
// It cancels the wait and not the run, so the next attempt starts at once.
void AgentLoop::retryNow() {
    if (retryWait_) g_cancellable_cancel(retryWait_);
}

// Built afresh for each attempt, so a retry picks up skills that changed during the wait.
TurnRequest AgentLoop::makeRequest() const {
    TurnRequest request;
    request.model = settings_.model;
    request.effort = settings_.effort;
    request.maxTokens = settings_.maxTokens;
    request.system = settings_.systemPrompt;
    if (!skills_.empty()) request.system += "\n\n" + skills_;

    // A model without vision gets its note whatever the screenshot setting is; the setting matters
    // only for models that can see.
    std::optional<std::string_view> note;
    if (!backend_->supportsVision(settings_.model))
        note = AgentPrompts::noVisionNote;
    else if (!settings_.sendScreenshots)
        note = AgentPrompts::screenshotsOffNote;
    if (note) {
        request.system += "\n\n";
        request.system += *note;
    }

    request.tools.reserve(settings_.tools.size());
    // Either note also withholds the screenshot tool, so the prompt and the tool list agree.
    for (const auto& tool : settings_.tools)
        if (!note || stringMember(tool, "name") != screenshotTool) request.tools.push_back(tool);
    request.messages = messages_;
    return request;
}

// The first block that is an image or has text decides, so text followed by an image gives the
// text. Content with neither gives an empty summary.
std::string AgentLoop::summary(const std::vector<JSONValue>& content) {
    for (const auto& block : content) {
        if (!block.isObject()) continue;
        auto type = block["type"].stringValue();
        if (type && *type == "image") return "[screenshot]";
        if (auto text = block["text"].stringValue()) return Text::graphemePrefix(*text, summaryLength);
    }
    return {};
}

// The tabs' titles are the pages' words: a card number a page puts in its title reads as dots.
std::string AgentLoop::browserState(std::string_view summary) {
    return fmt::format("<browser_state>\n{}\n</browser_state>", CardNumbers::masked(summary));
}

std::optional<std::string> AgentLoop::check(std::string_view name, const JSONValue& input) const {
    // A check from the settings replaces the rules below altogether, the test for unknown tools
    // included. None means the call may run; a text becomes its error result.
    if (settings_.check) return settings_.check(name, input);
    bool offered = std::any_of(settings_.tools.begin(), settings_.tools.end(),
                               [&](const JSONValue& tool) { return stringMember(tool, "name") == name; });
    if (!offered) return fmt::format("Unknown tool {}.", name);
    if (!input.isObject()) return std::string("Tool input must be an object.");
    return std::nullopt;
}

// Empties the queue, so a steer is handed out once. "stop here" goes to the model as "[user] stop
// here".
std::vector<JSONValue> AgentLoop::takeSteers() {
    std::vector<JSONValue> blocks;
    for (auto& text : steers_) blocks.push_back(textBlock(std::string(steerPrefix) + text));
    steers_.clear();
    return blocks;
}

void AgentLoop::appendUserContent(std::vector<JSONValue> content) {
    if (content.empty()) return;
    // A run stopped before the model answered leaves a user message last; the next one joins
    // it, so the roles keep alternating.
    if (!messages_.empty() && hasRole(messages_.back(), "user")) {
        JSONValue& last = messages_.back();
        JSONValue blocks = last["content"].value().value_or(JSONValue::array());
        // Stored content may be a plain string. It is turned into a single text block first, so
        // that "hi" plus a new block becomes an array of two.
        if (auto text = blocks.stringValue()) blocks = JSONValue::array({textBlock(*text)});
        for (auto& block : content) blocks.push(std::move(block));
        last.set("content", std::move(blocks));
        return;
    }
    messages_.push_back(JSONValue::object({{"role", "user"}, {"content", JSONValue::Array(std::move(content))}}));
}

void AgentLoop::publish() {
    // The listener gets the whole history, not just what was added.
    if (onMessages_) onMessages_(messages_);
}

// Answers the calls of a last assistant message that has none yet, so the stored history
// stays valid for the next request however the previous run ended.
static bool closeOpenCalls(std::vector<JSONValue>& messages, std::string_view text) {
    // Only the last message matters: once a user message follows the calls, there is nothing left
    // to close.
    if (messages.empty() || !hasRole(messages.back(), "assistant")) return false;
    std::vector<JSONValue> results;
    if (auto blocks = messages.back()["content"]; blocks && blocks->isArray())
        for (const auto& block : *blocks->arrayValue())
            if (stringMember(block, "type") == "tool_use") results.push_back(errorResultBlock(stringMember(block, "id"), text));
    if (results.empty()) return false;
    // The results form a user message, so the text of a new run joins it through appendUserContent
    // instead of starting a second one.
    messages.push_back(JSONValue::object({{"role", "user"}, {"content", JSONValue::Array(std::move(results))}}));
    return true;
}

// When the executor cannot describe the browser, the request just goes out without the state
// block; the run carries on.
Task<std::optional<std::string>> AgentLoop::browserStateText() {
    try {
        auto asking = executor_->environmentSummary();
        std::string text = co_await std::move(asking);
        co_return browserState(text);
    } catch (...) {
    }
    co_return std::nullopt;
}

// A refused call, a timeout and an exception from the executor all come back as error output, so
// the model reads what went wrong and can try something else.
Task<ToolOutput> AgentLoop::runTool(std::string id, std::string name, JSONValue input) {
    if (auto problem = check(name, input)) co_return ToolOutput::text(std::move(*problem), true);
    std::exception_ptr thrown;
    try {
        // Tools that wait for the user, or keep a limit of their own, run without the deadline.
        if (BrowserTools::waitForTheUser().contains(name) || BrowserTools::ownDeadline().contains(name)) {
            auto call = executor_->execute(id, name, std::move(input));
            co_return co_await std::move(call);
        }
        auto call = executor_->execute(id, name, std::move(input));
        auto bounded = withDeadline(settings_.toolDeadline, name, std::move(call));
        auto result = co_await std::move(bounded);
        if (result) co_return std::move(*result);
        // Rounded down to whole seconds for the message: 1500 ms reads as 1s.
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings_.toolDeadline).count();
        co_return ToolOutput::text(
            fmt::format("{} did not finish within {}s. The page may be stuck; take a snapshot or try another approach.",
                        name, seconds),
            true);
    } catch (...) {
        thrown = std::current_exception();
    }
    co_return ToolOutput::text(fmt::format("{} failed: {}. Take a snapshot to see where things stand, or try another "
                                           "approach.",
                                           name, exceptionText(thrown)),
                               true);
}

Task<AgentLoop::Reply> AgentLoop::callModel(const Emit& emit) {
    // attempt counts the retries already made, so the model is called at most maxRetries + 1
    // times.
    for (std::int64_t attempt = 0;; ++attempt) {
        std::optional<std::expected<ModelResponse, ClaudeError>> result;
        std::exception_ptr thrown;
        try {
            // The callback refers to emit, which must stay alive until the call has finished.
            auto onDelta = [&emit](const StreamDelta& delta) {
                emit(delta.kind == StreamDelta::Kind::thinking ? AgentEvent::thinkingDelta(delta.text)
                                                                : AgentEvent::textDelta(delta.text));
            };
            auto call = backend_->complete(makeRequest(), onDelta);
            result.emplace(co_await std::move(call));
        } catch (...) {
            // Only stored here: C++ allows no co_await inside a catch block, and the cancellation
            // test below needs one.
            thrown = std::current_exception();
        }
        Reply reply;
        // Tested before the result is looked at, so a stop wins over an exception, an error or
        // even a complete reply that arrived meanwhile.
        if (co_await isCancelled()) {
            reply.outcome = Reply::Outcome::stopped;
            co_return reply;
        }
        if (thrown) {
            reply.failure = fmt::format("The model call failed: {}", exceptionText(thrown));
            co_return reply;
        }
        if (*result) {
            reply.outcome = Reply::Outcome::answered;
            reply.response = std::move(**result);
            co_return reply;
        }
        const ClaudeError& error = result->error();
        if (error.isCancelled()) {
            reply.outcome = Reply::Outcome::stopped;
            co_return reply;
        }
        // Errors that are not transient fail at once; transient ones fail when the retries are
        // used up.
        if (!error.isTransient() || attempt >= maxRetries) {
            reply.failure = error.message();
            co_return reply;
        }

        const std::int64_t next = attempt + 1;
        emit(AgentEvent::retrying(next, maxRetries, error.message()));
        // The wait doubles each time: 2 units before the first retry, then 4, then 8.
        auto wait = settings_.retryUnit * (std::int64_t(1) << next);
        if (error.kind == ClaudeError::Kind::transport && error.transport == ClaudeError::Transport::offline)
            wait = wait * 5 / 2;
        LinkedCancellable waiting(co_await currentCancellable());
        retryWait_ = waiting.get();
        auto paused = pause(wait);
        // The outcome of the pause is ignored, because a full wait and one cut short by retryNow
        // both lead to the next attempt. The test below finds out whether the run itself was
        // stopped.
        co_await std::move(paused).cancelledBy(waiting.get());
        // Cleared before `waiting` is destroyed, so retryNow cannot reach a cancellable that is
        // gone.
        retryWait_ = nullptr;
        if (co_await isCancelled()) {
            Reply stopped;
            stopped.outcome = Reply::Outcome::stopped;
            co_return stopped;
        }
    }
}

// Emits a failed event on each early ending and nothing extra on a normal answer. The finished
// event is left to run.
Task<void> AgentLoop::runTurns(const Emit& emit) {
    enum class Ending { answered, stopped, stepLimit };
    for (;;) {
        if (co_await isCancelled()) {
            emit(AgentEvent::failed(std::string(agentStoppedText)));
            co_return;
        }
        Reply reply = co_await callModel(emit);
        if (reply.outcome == Reply::Outcome::stopped) {
            emit(AgentEvent::failed(std::string(agentStoppedText)));
            co_return;
        }
        if (reply.outcome == Reply::Outcome::failed) {
            emit(AgentEvent::failed(reply.failure));
            co_return;
        }

        ModelResponse& response = reply.response;
        if (!response.content.empty()) {
            // Stored before the tools run, so for a while the history ends in unanswered calls. If
            // the run breaks off here, closeOpenCalls answers them later.
            messages_.push_back(response.message());
            publish();
        }
        if (auto text = response.text(); !text.empty()) emit(AgentEvent::assistantText(std::move(text)));
        std::optional<std::string> stopReason;
        if (!response.stopReason.empty()) stopReason = response.stopReason;
        emit(AgentEvent::turnFinished(std::move(stopReason), response.usage.json()));

        std::vector<JSONValue> uses = response.toolUses();
        if (uses.empty()) {
            // Steering that came in while the model wrote its answer still reaches it.
            auto steered = takeSteers();
            // No tool calls and no steering is the normal end of a run.
            if (steered.empty()) co_return;
            appendUserContent(std::move(steered));
            publish();
            continue;
        }

        Ending ending = Ending::answered;
        std::vector<JSONValue> results;
        // Every call gets a result, run or not, so the next request is valid. With calls A, B and
        // C and one step left, A runs, B finds the budget used up, and C gets the same text
        // through `ending`.
        for (const auto& use : uses) {
            std::string id = stringMember(use, "id");
            if (ending == Ending::stopped) {
                results.push_back(errorResultBlock(id, stoppedCallText));
                continue;
            }
            if (ending == Ending::stepLimit) {
                results.push_back(errorResultBlock(id, notRunText));
                continue;
            }
            if (co_await isCancelled()) {
                ending = Ending::stopped;
                results.push_back(errorResultBlock(id, stoppedCallText));
                continue;
            }
            // Tested before each call rather than once a turn, so steps granted by an earlier call
            // in the same reply already count.
            if (steps_ >= budget_) {
                ending = Ending::stepLimit;
                results.push_back(errorResultBlock(id, notRunText));
                continue;
            }
            std::string name = stringMember(use, "name");
            JSONValue input = use["input"].value().value_or(JSONValue::Object{});
            // A missing input and an explicit null both become an empty object, which passes the
            // object test in check.
            if (input.isNull()) input = JSONValue::Object{};
            emit(AgentEvent::toolCall(id, name, input));
            // Counted before the call is checked, so a refused or failed call uses up a step too.
            ++steps_;
            auto running = runTool(id, name, std::move(input));
            ToolOutput output = co_await std::move(running);
            // A stop during the tool replaces its output, so the event and the history both say
            // the call was stopped. The calls after it are not started.
            if (co_await isCancelled()) {
                ending = Ending::stopped;
                output = ToolOutput::text(std::string(stoppedCallText), true);
            }
            if (output.grantsSteps > 0) budget_ += output.grantsSteps;
            emit(AgentEvent::toolResult(id, summary(output.content), output.isError));
            results.push_back(resultBlock(id, output));
        }

        // Added only when another request follows. After a stop or at the step limit the steers
        // stay queued, and the next run takes them.
        if (ending == Ending::answered) {
            if (auto state = co_await browserStateText()) results.push_back(textBlock(std::move(*state)));
            for (auto& steered : takeSteers()) results.push_back(std::move(steered));
        }
        appendUserContent(std::move(results));
        // Published before the failed events below, so the stored history is complete when the
        // ending is reported.
        publish();

        if (ending == Ending::stopped) {
            emit(AgentEvent::failed(std::string(agentStoppedText)));
            co_return;
        }
        if (ending == Ending::stepLimit) {
            // Gives the steps used, grants included: a limit of 5 with 6 granted reads "Stopped
            // after 11 steps."
            emit(AgentEvent::failed(fmt::format("Stopped after {} steps.", steps_)));
            co_return;
        }
    }
}

Task<void> AgentLoop::run(std::string message, std::optional<std::string> context, std::string attachments,
                          std::string skills, Emit emit) {
    // A second run is turned away through its own emit and leaves the state of the running one
    // untouched.
    if (running_) {
        try {
            emit(AgentEvent::failed(std::string(busyText)));
            emit(AgentEvent::finished());
        } catch (...) {
        }
        co_return;
    }
    // Keeps the loop alive while this coroutine is suspended, if a shared_ptr owns it. Declared
    // before `running`, so it is released after the flag inside the loop has been cleared.
    auto owner = weak_from_this().lock();
    // Cleared however the run ends, a destroyed task included, and only once.
    struct Running {
        bool* flag;
        explicit Running(bool& f) : flag(&f) { f = true; }
        Running(const Running&) = delete;
        ~Running() { end(); }
        // Forgets the flag after clearing it. Otherwise the destructor could clear it again after
        // a new run, started from the finished event, had set it.
        void end() {
            if (flag) *flag = false;
            flag = nullptr;
        }
    } running(running_);
    // Steps and grants do not carry over: a run that continues after the limit starts with the
    // full step limit again.
    steps_ = 0;
    budget_ = settings_.stepLimit;
    std::exception_ptr thrown;
    try {
        emit(AgentEvent::userMessage(message));
        try {
            // A failure here is ignored and the run goes on.
            auto starting = executor_->runStarted();
            co_await std::move(starting);
        } catch (...) {
        }
        // Must come before the new message is added, which would otherwise follow calls without
        // results. The return value is not needed, as the history is published below anyway.
        closeOpenCalls(messages_, stoppedCallText);

        // The message comes first and waiting steers last; empty parts are left out.
        std::vector<JSONValue> parts;
        if (!message.empty()) parts.push_back(textBlock(std::move(message)));
        if (context && !context->empty()) parts.push_back(textBlock(fmt::format("<context>\n{}\n</context>", *context)));
        if (!attachments.empty()) parts.push_back(textBlock(std::move(attachments)));
        if (!skills.empty()) parts.push_back(textBlock(std::move(skills)));
        if (auto state = co_await browserStateText()) parts.push_back(textBlock(std::move(*state)));
        for (auto& steered : takeSteers()) parts.push_back(std::move(steered));
        appendUserContent(std::move(parts));
        publish();

        co_await runTurns(emit);
    } catch (...) {
        thrown = std::current_exception();
    }
    if (thrown) {
        try {
            // Calls are open when the exception struck between storing a reply and storing its
            // results. With nothing to close, the history is unchanged and not published again.
            if (closeOpenCalls(messages_, "This call was interrupted by an error in Morvane.")) publish();
            emit(AgentEvent::failed(fmt::format("Morvane's agent stopped on an error: {}", exceptionText(thrown))));
        } catch (...) {
        }
    }
    // A new run may start from the handler of this last event.
    running.end();
    // An exception from the handler is swallowed, as there is no later event to report it with.
    try {
        emit(AgentEvent::finished());
    } catch (...) {
    }
}

}  // namespace morvane
