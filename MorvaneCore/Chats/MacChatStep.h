#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Chats/MacChatShot.h"
#include "MorvaneCore/Chats/MobileAgentShots.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

enum class MacChatStepKind { tool, note, thought };
enum class MacChatStepPhase { running, done, failed };

std::string_view rawValue(MacChatStepKind kind);  // "tool", "note", "thought"
std::optional<MacChatStepKind> macChatStepKindFromRaw(std::string_view raw);
std::string_view rawValue(MacChatStepPhase phase);  // "running", "done", "failed"
std::optional<MacChatStepPhase> macChatStepPhaseFromRaw(std::string_view raw);

// The date form of chat files, for the chat records' coding.
namespace MacChatCoding {
Json date(Date date);
// The date at `key`: none when missing or null; throws when it is not a date text.
std::optional<Date> optionalDate(const Json& j, std::string_view key);
}  // namespace MacChatCoding

// One entry of a turn's timeline: a tool call, a note, or a block of the model's thinking.
// `Message` is the model layer's value type (tool inputs are held as it).
template <class Message>
struct MacChatStep {
    using Kind = MacChatStepKind;
    using Phase = MacChatStepPhase;

    UUID id = UUID::random();
    Kind kind = Kind::note;
    std::optional<std::string> toolID{};  // the model's id of the tool call; how results and screenshots find the step
    std::string name{};                 // the tool's name
    std::optional<Message> input{};
    Phase phase = Phase::running;
    std::string title{};
    std::string icon = "circle";
    std::string detail{};  // a tool step's result summary
    std::string text{};    // a note's text, a thought's thinking
    Date startedAt{};
    std::optional<MacChatShot> shot{};

    bool isShot() const { return kind == Kind::tool && name == MobileAgentShots::toolName; }
    MobileAgentShots::Case shotCase(bool fileExists) const {
        auto phase_ = phase == Phase::running ? MobileAgentShots::Phase::running
                      : phase == Phase::done  ? MobileAgentShots::Phase::done
                                              : MobileAgentShots::Phase::failed;
        return MobileAgentShots::stepCase(phase_, shot ? shot->file : std::nullopt, fileExists);
    }
    bool operator==(const MacChatStep&) const = default;
};

// Optional keys are left out when absent. Reading fails without a string "kind" or on a
// present key of the wrong type; an unknown kind reads as a note, an unknown phase as done,
// and an `input` or `shot` that does not read is simply absent.
template <class Message>
void to_json(Json& j, const MacChatStep<Message>& step) {
    j = Json::object();
    j["id"] = step.id;
    j["kind"] = rawValue(step.kind);
    jsonSetIfPresent(j, "toolID", step.toolID);
    j["name"] = step.name;
    if (step.input) j["input"] = Json(*step.input);
    j["phase"] = rawValue(step.phase);
    j["title"] = step.title;
    j["icon"] = step.icon;
    j["detail"] = step.detail;
    j["text"] = step.text;
    j["startedAt"] = MacChatCoding::date(step.startedAt);
    if (step.shot) j["shot"] = Json(*step.shot);
}

template <class Message>
void from_json(const Json& j, MacChatStep<Message>& step) {
    if (!j.is_object()) throw JsonDecodingError("a step must be an object");
    if (auto id = jsonRequireIfPresent<UUID>(j, "id")) step.id = *id;
    step.kind = macChatStepKindFromRaw(jsonRequire<std::string>(j, "kind")).value_or(MacChatStepKind::note);
    step.toolID = jsonRequireIfPresent<std::string>(j, "toolID");
    step.name = jsonRequireOr<std::string>(j, "name", "");
    step.input = std::nullopt;
    if (const Json* input = jsonMember(j, "input"); input && !input->is_null()) step.input = jsonDecode<Message>(*input);
    auto phase = jsonRequireIfPresent<std::string>(j, "phase");
    step.phase = phase ? macChatStepPhaseFromRaw(*phase).value_or(MacChatStepPhase::done) : MacChatStepPhase::done;
    step.title = jsonRequireOr<std::string>(j, "title", "");
    step.icon = jsonRequireOr<std::string>(j, "icon", "circle");
    step.detail = jsonRequireOr<std::string>(j, "detail", "");
    step.text = jsonRequireOr<std::string>(j, "text", "");
    step.startedAt = MacChatCoding::optionalDate(j, "startedAt").value_or(distantPast());
    step.shot = std::nullopt;
    if (const Json* shot = jsonMember(j, "shot"); shot && !shot->is_null()) step.shot = jsonDecode<MacChatShot>(*shot);
}

}  // namespace morvane
