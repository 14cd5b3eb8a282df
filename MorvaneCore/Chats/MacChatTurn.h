#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Agent/MobileAgentFailure.h"
#include "MorvaneCore/Chats/MacChatFile.h"
#include "MorvaneCore/Chats/MacChatShot.h"
#include "MorvaneCore/Chats/MacChatStep.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// How a turn stands or ended; only `failed` carries a message.
struct MacChatOutcome {
    enum class Kind { running, done, stopped, failed };
    Kind kind = Kind::running;
    std::string message;

    static MacChatOutcome running() { return {}; }
    static MacChatOutcome done() { return {Kind::done, {}}; }
    static MacChatOutcome stopped() { return {Kind::stopped, {}}; }
    static MacChatOutcome failed(std::string message) { return {Kind::failed, std::move(message)}; }
    bool operator==(const MacChatOutcome&) const = default;
};

namespace MacChatCoding {
// {"running":{}}, {"done":{}}, {"stopped":{}} or {"failed":{"_0":message}}.
Json outcome(const MacChatOutcome& outcome);
// Missing or null is done; `failed` wins over `done` over `stopped`, anything else is running.
MacChatOutcome outcome(const Json* member);
// The turn's tab chip as one saved "tab" chip, or an empty list.
Json chips(UUID turn, const std::optional<std::string>& tabChip, const std::optional<std::string>& tabContext);
// Label and context from the first "tab" chip; a list that does not read gives none.
void readChips(const Json* member, std::optional<std::string>& tabChip, std::optional<std::string>& tabContext);
}  // namespace MacChatCoding

// The texts a turn's run shows: the live answer, how long the agent worked, step durations.
namespace MacChatTurnTexts {
std::string live(std::string_view liveText, std::string_view whole);
std::string workedFor(double seconds, bool running);
std::string duration(double seconds);
std::string stepSeconds(double seconds);
}  // namespace MacChatTurnTexts

// One exchange of a chat: the user's message with what came with it, the steps the agent
// took, the answer, and how it ended. Changed only through the operations below, which
// never read the clock.
template <class Message>
struct MacChatTurn {
    using Step = MacChatStep<Message>;
    using Outcome = MacChatOutcome;
    // The thought's heading: the text of its last bold span, or nothing.
    using Heading = std::function<std::optional<std::string>(const std::string& thought)>;
    static constexpr std::string_view stoppedMessage = "Stopped.";

    UUID id = UUID::random();
    std::string userText;
    std::optional<std::string> tabChip;     // the label of the tab the message was about
    std::optional<std::string> tabContext;  // what the model was told about that tab
    std::optional<std::vector<MacChatFile>> files;
    std::optional<std::int64_t> loopMark;  // model messages the chat held when this turn's loop began
    std::vector<std::string> steers;
    std::vector<Step> timeline;
    std::string answer;
    Date startedAt{};
    std::optional<Date> endedAt;
    Outcome outcome;

    // A running turn.
    static MacChatTurn started(std::string userText, std::optional<std::string> tabChip, std::optional<std::string> tabContext,
                               Date startedAt) {
        MacChatTurn turn;
        turn.userText = std::move(userText);
        turn.tabChip = std::move(tabChip);
        turn.tabContext = std::move(tabContext);
        turn.startedAt = startedAt;
        return turn;
    }
    // A turn that never ran.
    static MacChatTurn refused(std::string userText, std::string reason, Date at) {
        MacChatTurn turn = started(std::move(userText), std::nullopt, std::nullopt, at);
        turn.outcome = Outcome::failed(std::move(reason));
        turn.endedAt = at;
        return turn;
    }

    bool isRunning() const { return outcome.kind == Outcome::Kind::running; }
    std::vector<Step> toolSteps() const {
        std::vector<Step> out;
        for (const auto& s : timeline)
            if (s.kind == Step::Kind::tool) out.push_back(s);
        return out;
    }
    // The last step of that tool call.
    const Step* step(std::string_view toolID) const {
        for (auto it = timeline.rbegin(); it != timeline.rend(); ++it)
            if (it->toolID && *it->toolID == toolID) return &*it;
        return nullptr;
    }

    void think(std::string_view piece, Date at) {
        if (Step* open = openThought()) {
            open->text += piece;
            return;
        }
        timeline.push_back(Step{.kind = Step::Kind::thought, .title = "Thinking", .icon = "brain", .text = std::string(piece), .startedAt = at});
    }

    void closeThought(const Heading& heading) {
        Step* open = openThought();
        if (!open) return;
        open->phase = Step::Phase::done;
        auto title = heading ? heading(open->text) : std::nullopt;
        open->title = title ? std::move(*title) : "Thought";
    }

    // The words the model wrote before calling the tool stay in the timeline, as a note.
    void toolStarted(std::string id, std::string name, Message input, std::string title, std::string icon, std::string_view liveText,
                     Date at, const Heading& heading) {
        closeThought(heading);
        std::string words = Text::trimmingWhitespaceAndNewlines(liveText);
        if (!words.empty())
            timeline.push_back(Step{.kind = Step::Kind::note, .phase = Step::Phase::done, .icon = "text.bubble", .text = std::move(words), .startedAt = at});
        timeline.push_back(Step{.kind = Step::Kind::tool,
                                .toolID = std::move(id),
                                .name = std::move(name),
                                .input = std::move(input),
                                .title = std::move(title),
                                .icon = std::move(icon),
                                .startedAt = at});
    }

    void toolEnded(std::string_view id, bool failed, std::optional<std::string> title, std::string detail) {
        Step* target = lastStep(id);
        if (!target) return;
        target->phase = failed ? Step::Phase::failed : Step::Phase::done;
        if (title) target->title = std::move(*title);
        target->detail = std::move(detail);
    }

    // Places a screenshot on the screenshot step of that call; failing that, when no step
    // has the id, on the first running screenshot step still without a file.
    bool attachShot(const MacChatShot& shot, std::string_view toolID) {
        Step* target = nullptr;
        for (auto it = timeline.rbegin(); it != timeline.rend() && !target; ++it)
            if (it->toolID && *it->toolID == toolID && it->isShot()) target = &*it;
        if (!target) {
            if (lastStep(toolID)) return false;
            for (auto& s : timeline)
                if (s.isShot() && s.phase == Step::Phase::running && !(s.shot && s.shot->file)) {
                    target = &s;
                    break;
                }
        }
        if (!target) return false;
        target->shot = shot;
        return true;
    }

    void note(std::string text, std::string icon, Date at) {
        timeline.push_back(Step{.kind = Step::Kind::note, .phase = Step::Phase::done, .icon = std::move(icon), .text = std::move(text), .startedAt = at});
    }

    // The failed attempt's thinking is dropped.
    void retrying(std::int64_t attempt, std::int64_t of, std::string_view reason, Date at) {
        if (openThought()) timeline.pop_back();
        note(MobileAgentFailure::retryNote(reason, attempt, of), "arrow.clockwise", at);
    }

    void failed(std::string_view message) {
        outcome = message == stoppedMessage ? Outcome::stopped() : Outcome::failed(std::string(message));
    }

    void finish(std::string_view answer_, Date at, const Heading& heading) {
        closeThought(heading);
        answer = Text::trimmingWhitespaceAndNewlines(answer_);
        endedAt = at;
        if (isRunning()) outcome = Outcome::done();
        for (auto& s : timeline)
            if (s.phase == Step::Phase::running) s.phase = Step::Phase::failed;
    }

    static std::string live(std::string_view liveText, std::string_view whole) { return MacChatTurnTexts::live(liveText, whole); }
    static std::string workedFor(double seconds, bool running) { return MacChatTurnTexts::workedFor(seconds, running); }
    static std::string duration(double seconds) { return MacChatTurnTexts::duration(seconds); }
    static std::string stepSeconds(double seconds) { return MacChatTurnTexts::stepSeconds(seconds); }

    bool operator==(const MacChatTurn&) const = default;

private:
    Step* openThought() {
        if (timeline.empty()) return nullptr;
        Step& last = timeline.back();
        return last.kind == Step::Kind::thought && last.phase == Step::Phase::running ? &last : nullptr;
    }
    Step* lastStep(std::string_view toolID) {
        for (auto it = timeline.rbegin(); it != timeline.rend(); ++it)
            if (it->toolID && *it->toolID == toolID) return &*it;
        return nullptr;
    }
};

// A turn keeps its tab chip under "chips"; optional keys are left out when absent. Reading
// fails without a string "userText", on a present key of the wrong type, on a step that
// does not read, or on a `failed` outcome that is no object or whose "_0" is no string;
// "chips" never fails a turn.
template <class Message>
void to_json(Json& j, const MacChatTurn<Message>& turn) {
    j = Json::object();
    j["id"] = turn.id;
    j["userText"] = turn.userText;
    j["chips"] = MacChatCoding::chips(turn.id, turn.tabChip, turn.tabContext);
    if (turn.files) j["files"] = Json(*turn.files);
    j["steers"] = turn.steers;
    Json& timeline = j["timeline"] = Json::array();
    for (const auto& step : turn.timeline) timeline.push_back(Json(step));
    j["answer"] = turn.answer;
    j["startedAt"] = MacChatCoding::date(turn.startedAt);
    if (turn.endedAt) j["endedAt"] = MacChatCoding::date(*turn.endedAt);
    j["outcome"] = MacChatCoding::outcome(turn.outcome);
    jsonSetIfPresent(j, "loopMark", turn.loopMark);
}

template <class Message>
void from_json(const Json& j, MacChatTurn<Message>& turn) {
    if (!j.is_object()) throw JsonDecodingError("a turn must be an object");
    if (auto id = jsonRequireIfPresent<UUID>(j, "id")) turn.id = *id;
    turn.userText = jsonRequire<std::string>(j, "userText");
    MacChatCoding::readChips(jsonMember(j, "chips"), turn.tabChip, turn.tabContext);
    turn.files = jsonRequireIfPresent<std::vector<MacChatFile>>(j, "files");
    turn.steers = jsonRequireOr<std::vector<std::string>>(j, "steers", {});
    turn.timeline = jsonRequireOr<std::vector<MacChatStep<Message>>>(j, "timeline", {});
    turn.answer = jsonRequireOr<std::string>(j, "answer", "");
    turn.startedAt = MacChatCoding::optionalDate(j, "startedAt").value_or(distantPast());
    turn.endedAt = MacChatCoding::optionalDate(j, "endedAt");
    turn.outcome = MacChatCoding::outcome(jsonMember(j, "outcome"));
    turn.loopMark = jsonRequireIfPresent<std::int64_t>(j, "loopMark");
}

}  // namespace morvane
