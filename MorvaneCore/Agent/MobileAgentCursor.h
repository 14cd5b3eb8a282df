#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// How the agent's synthetic cursor presents itself over a page: its phase, the tag beside the
// arrow, its tint and mark, where it is drawn, and the setting that hides it. Pure rules.
namespace MobileAgentCursor {

struct Phase {
    enum class Kind { idle, move, point, click, type, drag, scroll, read, think, ask, blocked, done, paused, failed };
    Kind kind = Kind::idle;
    std::optional<std::string> action;  // failed only: the action word that failed

    Phase() = default;
    Phase(Kind kind) : kind(kind) {}  // NOLINT: a case reads as a phase
    static Phase failed(std::optional<std::string> action = std::nullopt) {
        Phase phase(Kind::failed);
        phase.action = std::move(action);
        return phase;
    }
    friend bool operator==(const Phase& a, const Phase& b) {
        return a.kind == b.kind && (a.kind != Kind::failed || a.action == b.action);
    }
};

enum class Tint { agent, blocked, done, failed, paused };
enum class Mark { none, dots, rainbowDot, hand, check, warning, pause };
enum class TagStyle { filled, rainbowOutline, quiet };
enum class Part { arrow, tag, ripple, targetOutline, pageGlow, chatSteps };
inline constexpr Part allParts[] = {Part::arrow, Part::tag, Part::ripple, Part::targetOutline, Part::pageGlow, Part::chatSteps};

inline constexpr std::string_view name = "Morvane";
inline constexpr double doneFadesAfter = 2;

namespace Setting {
inline constexpr std::string_view padKey = "showAgentCursor";
inline constexpr std::string_view macDefaultsKey = "morvane.showAgentCursor";
inline constexpr bool defaultValue = true;
inline constexpr std::string_view title = "Show the agent\u2019s cursor";
inline constexpr std::string_view detail = "Its arrow and what it\u2019s doing, over the page it works in";
// Only a stored Boolean counts; anything else, or nothing, gives the default.
bool read(const std::optional<Json>& stored);
}  // namespace Setting

std::string tag(const Phase& phase);
Tint tint(const Phase& phase);
Mark mark(const Phase& phase);
TagStyle tagStyle(const Phase& phase);
bool glows(const Phase& phase);

std::optional<Phase> phase(std::string_view message, const std::optional<std::string>& cursor, bool drag);
Phase arrived(const Phase& after);
std::optional<Phase> phase(std::string_view tool);
std::optional<std::string> failedAction(const std::optional<std::string>& kind);
std::optional<Phase> runPhase(bool running, bool takenOver, bool confirming, bool asking, bool failed);

bool hides(Part part, bool showCursor);
bool drawn(std::optional<UUID> over, std::optional<UUID> selected, std::optional<UUID> agentTab, bool running);
bool drawn(std::optional<UUID> over, std::optional<UUID> selected, std::optional<UUID> agentTab, bool running, bool showCursor);
bool shown(const std::vector<std::optional<UUID>>& onScreen, std::optional<UUID> selected, std::optional<UUID> agentTab,
           bool running);
std::optional<UUID> endedOn(std::optional<UUID> agentTab, std::optional<UUID> selected);
bool plays(bool showCursor, bool tabOnScreen);

}  // namespace MobileAgentCursor

}  // namespace morvane
