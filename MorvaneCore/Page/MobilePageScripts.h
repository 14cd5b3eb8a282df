#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace morvane {
struct AgentSiteLimits;
}

namespace morvane::MobilePageScripts {

// Where the agent's page scripts may run, how the user's answers are kept, and how a run's
// outcome is worded for the model.

inline constexpr std::string_view toolName = "run_script";
inline constexpr std::chrono::seconds timeout{30};
inline constexpr std::size_t resultCap = 32768;

// What the user granted during one agent run.
struct RunState {
    std::set<std::string> allowedSites;
    std::int64_t approvals = 0;
    void reset() { *this = RunState(); }
    void approved() { approvals += 1; }
    void sent() { approvals = approvals > 0 ? approvals - 1 : 0; }
    bool operator==(const RunState&) const = default;
};

struct Gate {
    enum class Kind { ask, refuse, run };
    Kind kind = Kind::run;
    std::string text;  // the site key to ask about, or the refusal
    bool operator==(const Gate&) const = default;
};

enum class Answer { allowOnce, always, dontAllow };
enum class Choice { ask, always, never };
enum class World { isolated, page };
std::string_view rawValue(Answer);
std::string_view rawValue(Choice);
std::string_view rawValue(World);
std::optional<Answer> answerFromRaw(std::string_view);
std::optional<Choice> choiceFromRaw(std::string_view);
std::optional<World> worldFromRaw(std::string_view);
std::string label(Answer);
std::string label(Choice);

struct Outcome {
    enum class Kind { value, thrown, timedOut };
    Kind kind = Kind::value;
    std::string text;  // the JSON, or the error message
    static Outcome value(std::string json) { return {Kind::value, std::move(json)}; }
    static Outcome thrown(std::string message) { return {Kind::thrown, std::move(message)}; }
    static Outcome timedOut() { return {Kind::timedOut, {}}; }
    bool operator==(const Outcome&) const = default;
};

struct Refusal {
    std::string message;
    bool operator==(const Refusal&) const = default;
};

extern const std::string blockedNote;
extern const std::string crossSiteNote;

Gate gate(const std::optional<std::string>& host, const AgentSiteLimits& settings, const RunState& run);
std::string refusal(std::string_view site);
void record(Answer answer, std::string_view site, AgentSiteLimits& settings, RunState& run);
Choice choice(std::string_view site, const AgentSiteLimits& settings);
void setChoice(Choice choice, std::string_view site, AgentSiteLimits& settings);
std::optional<std::string> summary(std::string_view site, const AgentSiteLimits& settings);
std::variant<World, Refusal> world(const std::optional<std::string>& asked, bool pageWorldAllowed);

std::string askTitle(std::string_view site);
std::string askDetails(const std::optional<std::string>& title, std::string_view code, std::size_t lines);

bool maySend(bool asksFirst, const RunState& run);
bool spendsApproval(bool asksFirst, std::int64_t sent);
// What a script in Ask first mode sent on the user's approvals and what was held, as a sentence;
// empty when it made no changing request.
std::string sendsLine(std::int64_t sent, std::int64_t held);
bool reads(std::string_view method);
bool sameSite(std::string_view pageHost, std::string_view url);

// The text for the model and whether it is an error.
std::pair<std::string, bool> result(const Outcome& outcome, std::string_view site, std::int64_t blocked,
                                    std::int64_t refused);
std::string cap(std::string_view text, std::size_t limit);
// Page output framed as data; the output cannot close or open the frame itself.
std::string wrap(std::string_view text, std::string_view site);

// The content-rule list that keeps a running script's tab on the site, as JSON text.
std::string whileRunningRules(std::string_view site);
std::string whileRunningRulesID(std::string_view site);

}  // namespace morvane::MobilePageScripts
