#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Chats/MacChatTurn.h"
#include "MorvaneCore/Chats/MobileAgentChats.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// One chat with the agent: its title and dates, the turns the user sees, the model's own
// message history, and what ties it to a profile, a tab, a local agent and the task list.
template <class Message>
struct MacChatSession {
    using Turn = MacChatTurn<Message>;

    UUID id;
    std::string title = std::string(MacChatTitle::empty);
    Date createdAt{};
    Date updatedAt{};
    std::string provider;
    std::vector<Turn> turns;
    std::vector<Message> messages;
    std::optional<UUID> profileID;
    std::optional<UUID> tab;               // the tab the chat last worked in
    std::optional<std::string> cli;        // "claudeCode" or "codex" for a chat a local agent runs
    std::optional<std::string> cliSession;  // that agent's own session, continued by the next run
    std::optional<bool> isTask;

    // Without an update time the chat takes its creation time.
    static MacChatSession created(UUID id, std::string title, Date createdAt, std::optional<Date> updatedAt = std::nullopt,
                                  std::string provider = {}, std::vector<Turn> turns = {}, std::vector<Message> messages = {}) {
        MacChatSession s;
        s.id = id;
        s.title = std::move(title);
        s.createdAt = createdAt;
        s.updatedAt = updatedAt.value_or(createdAt);
        s.provider = std::move(provider);
        s.turns = std::move(turns);
        s.messages = std::move(messages);
        return s;
    }

    // A copy in which the turns an earlier process left running are closed: stopped, ended
    // at the last save, their running steps failed.
    MacChatSession loaded() const& { return MacChatSession(*this).loaded(); }
    MacChatSession loaded() && {
        MacChatSession copy = std::move(*this);
        for (auto& turn : copy.turns) {
            if (!turn.isRunning()) continue;
            turn.outcome = MacChatOutcome::stopped();
            if (!turn.endedAt) turn.endedAt = copy.updatedAt;
            for (auto& step : turn.timeline)
                if (step.phase == MacChatStepPhase::running) step.phase = MacChatStepPhase::failed;
        }
        return copy;
    }

    MobileAgentChats::Summary summary() const {
        return {id, title, updatedAt, profileID, isTask.value_or(false) ? std::optional<bool>(true) : std::nullopt};
    }

    bool operator==(const MacChatSession&) const = default;
};

// The chat file's form: optional keys left out, `isTask` written only when true. Reading:
// only a missing or bad "id" or any other bad key fails the file, except "messages", which
// reads as an empty list when it does not read.
template <class Message>
void to_json(Json& j, const MacChatSession<Message>& session) {
    j = Json::object();
    jsonSetIfPresent(j, "cli", session.cli);
    jsonSetIfPresent(j, "cliSession", session.cliSession);
    j["createdAt"] = MacChatCoding::date(session.createdAt);
    j["id"] = session.id;
    if (session.isTask.value_or(false)) j["isTask"] = true;
    Json& messages = j["messages"] = Json::array();
    for (const auto& m : session.messages) messages.push_back(Json(m));
    jsonSetIfPresent(j, "profileID", session.profileID);
    j["provider"] = session.provider;
    jsonSetIfPresent(j, "tab", session.tab);
    j["title"] = session.title;
    Json& turns = j["turns"] = Json::array();
    for (const auto& t : session.turns) turns.push_back(Json(t));
    j["updatedAt"] = MacChatCoding::date(session.updatedAt);
}

template <class Message>
void from_json(const Json& j, MacChatSession<Message>& session) {
    if (!j.is_object()) throw JsonDecodingError("a chat must be an object");
    session.id = jsonRequire<UUID>(j, "id");
    session.title = jsonRequireOr<std::string>(j, "title", std::string(MacChatTitle::empty));
    session.createdAt = MacChatCoding::optionalDate(j, "createdAt").value_or(distantPast());
    session.updatedAt = MacChatCoding::optionalDate(j, "updatedAt").value_or(session.createdAt);
    session.provider = jsonRequireOr<std::string>(j, "provider", "");
    session.turns = jsonRequireOr<std::vector<MacChatTurn<Message>>>(j, "turns", {});
    session.messages = jsonValue(j, "messages", std::vector<Message>{});
    session.profileID = jsonRequireIfPresent<UUID>(j, "profileID");
    session.tab = jsonRequireIfPresent<UUID>(j, "tab");
    session.cli = jsonRequireIfPresent<std::string>(j, "cli");
    session.cliSession = jsonRequireIfPresent<std::string>(j, "cliSession");
    session.isTask = jsonRequireIfPresent<bool>(j, "isTask");
}

}  // namespace morvane
