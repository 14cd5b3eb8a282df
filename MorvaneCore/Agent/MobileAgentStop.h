#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

// Why a run ended without an answer, read from the text of the error that ended it, and
// everything the stop card shows for it: texts, the choices offered, their labels, the
// composer's hint, and the prompt that tells the model where to pick up. Pure rules.
struct MobileAgentStop {
    struct Kind {
        enum class Case { unreachable, stepLimit, keyRejected, outOfCredit, rateLimited, overloaded, chatFull, other };
        Case is = Case::other;
        bool offline = false;    // unreachable: this machine itself has no network
        std::int64_t steps = 0;  // stepLimit: the spent budget

        static Kind unreachable(bool offline) { return {Case::unreachable, offline, 0}; }
        static Kind stepLimit(std::int64_t steps) { return {Case::stepLimit, false, steps}; }
        static Kind of(Case c) { return {c, false, 0}; }
        bool operator==(const Kind&) const = default;
    };

    // The facts the texts name; the controller fills them for the chat's turn.
    struct Context {
        std::string provider;  // display name of the provider or local agent
        std::string host;      // host the request went to
        std::int64_t stepsDone = 0;
        std::optional<std::string> alternative;  // label of another model that could go on
        std::int64_t usedTokens = 0;
        std::int64_t contextTokens = 0;
        bool operator==(const Context&) const = default;
    };

    struct Action {
        enum class Case { useModel, continueMore, openSettings, tryAgain, summarise, newChat, stop };
        Case is = Case::stop;
        std::string model;       // useModel
        std::int64_t steps = 0;  // continueMore

        static Action useModel(std::string model) { return {Case::useModel, std::move(model), 0}; }
        static Action continueMore(std::int64_t steps) { return {Case::continueMore, {}, steps}; }
        static Action of(Case c) { return {c, {}, 0}; }
        bool operator==(const Action&) const = default;
    };

    Kind kind;
    std::optional<std::int64_t> status;
    std::string reason;   // the provider's own words from an "API error" body
    std::string message;  // the classified text, unchanged

    bool operator==(const MobileAgentStop&) const = default;

    // `offline`: the caller knows the machine has no network; the desktop always passes false.
    static MobileAgentStop classify(std::string_view text, bool offline);

    std::string title(const Context& context) const;
    std::string subtitle(const Context& context) const;
    std::string body(const Context& context) const;
    std::vector<Action> actions(const Context& context) const;
    std::string label(const Action& action) const;
    std::optional<std::string> composerHint() const;
    bool resumesWhenOnline() const { return kind == Kind::unreachable(true); }

    // The prompt of a task that goes on after a stop; `sameTranscript`: the model still has the
    // whole conversation.
    static std::string continuation(std::string_view task, const std::vector<std::string>& stepsDone,
                                    const std::optional<std::string>& answer, bool sameTranscript);

    static std::string tokens(std::int64_t n);                            // 1999 -> "1k"
    static std::optional<std::int64_t> stepLimit(std::string_view text);  // "Stopped after N steps."
    static std::optional<std::pair<std::int64_t, std::string>> apiError(std::string_view text);  // "API error S: body"
    static std::string providerReason(std::string_view body);
};

}  // namespace morvane
