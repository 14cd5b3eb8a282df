/*
 * Derives the look of the agent's cursor from plain inputs and keeps no state. Page messages, tool
 * names and run flags are turned into a Phase, and tag, tint, mark and tagStyle then turn that
 * phase into what is drawn. Where it is drawn is decided separately, from the tab in question, the
 * selected tab and the agent's tab. A nullopt phase means the input calls for no particular phase.
 */
#include "MorvaneCore/Agent/MobileAgentCursor.h"

namespace morvane::MobileAgentCursor {

using K = Phase::Kind;

bool Setting::read(const std::optional<Json>& stored) {
    if (stored && stored->is_boolean()) return stored->get<bool>();
    return defaultValue;
}

std::string tag(const Phase& phase) {
    switch (phase.kind) {
    case K::idle:
    case K::move:
    case K::point: return std::string(name);
    case K::click: return "Clicking";
    case K::type: return "Typing";
    case K::drag: return "Dragging";
    case K::scroll: return "Scrolling";
    case K::read: return "Reading";
    case K::think: return "Thinking";
    case K::ask: return "Waiting for your OK";
    case K::blocked: return "Needs you";
    case K::done: return "Done";
    case K::paused: return "You have control";
    // The action has to read as a verb after "Could not", as the words from failedAction do:
    // "click" gives "Could not click".
    case K::failed: return phase.action ? "Could not " + *phase.action : "Something went wrong";
    }
    return std::string(name);
}

Tint tint(const Phase& phase) {
    switch (phase.kind) {
    case K::blocked: return Tint::blocked;
    case K::done: return Tint::done;
    case K::paused: return Tint::paused;
    case K::failed: return Tint::failed;
    default: return Tint::agent;
    }
}

Mark mark(const Phase& phase) {
    switch (phase.kind) {
    case K::think: return Mark::dots;
    case K::ask: return Mark::rainbowDot;
    case K::blocked: return Mark::hand;
    case K::done: return Mark::check;
    case K::paused: return Mark::pause;
    case K::failed: return Mark::warning;
    default: return Mark::none;
    }
}

TagStyle tagStyle(const Phase& phase) {
    if (phase.kind == K::ask) return TagStyle::rainbowOutline;
    if (phase.kind == K::paused) return TagStyle::quiet;
    return TagStyle::filled;
}

bool glows(const Phase& phase) { return phase.kind != K::paused; }

// The cursor name is tested first, so a "scroll-" cursor gives scroll whatever the message is. The
// drag flag matters only for "move"; "down" starts a drag by itself and "up" returns to pointing.
std::optional<Phase> phase(std::string_view message, const std::optional<std::string>& cursor, bool drag) {
    if (cursor && cursor->starts_with("scroll-")) return Phase(K::scroll);
    if (message == "move") return Phase(drag ? K::drag : K::move);
    if (message == "down") return Phase(K::drag);
    if (message == "up") return Phase(K::point);
    if (message == "press") return Phase(K::click);
    if (message == "type") return Phase(K::type);
    return std::nullopt;
}

// A finished move becomes point, while other phases, such as click or type, are kept.
Phase arrived(const Phase& after) { return after.kind == K::move ? Phase(K::point) : after; }

std::optional<Phase> phase(std::string_view tool) {
    if (tool == "read_text" || tool == "find" || tool == "snapshot") return Phase(K::read);
    return std::nullopt;
}

// Groups related action kinds under one word: "double_click" and "select" both give "click". An
// unlisted kind gives nullopt, for which tag has a general sentence.
std::optional<std::string> failedAction(const std::optional<std::string>& kind) {
    if (!kind) return std::nullopt;
    const std::string& k = *kind;
    if (k == "click" || k == "double_click" || k == "select") return "click";
    if (k == "type" || k == "fill" || k == "key") return "type";
    if (k == "scroll") return "scroll";
    if (k == "drag") return "drag";
    return std::nullopt;
}

std::optional<Phase> runPhase(bool running, bool takenOver, bool confirming, bool asking, bool failed) {
    // Failure is tested before running, so it still shows once the run has stopped. After that the
    // order sets priority: a user in control hides a pending confirmation, which in turn hides a
    // question.
    if (failed) return Phase::failed();
    if (!running) return std::nullopt;
    if (takenOver) return Phase(K::paused);
    if (confirming) return Phase(K::ask);
    if (asking) return Phase(K::blocked);
    return std::nullopt;
}

bool hides(Part part, bool showCursor) {
    if (showCursor) return false;
    // The page glow and the chat steps are not listed, so they stay when the cursor is turned off.
    return part == Part::arrow || part == Part::tag || part == Part::ripple || part == Part::targetOutline;
}

bool drawn(std::optional<UUID> over, std::optional<UUID> selected, std::optional<UUID> agentTab, bool running) {
    // A known agent tab decides alone, and running is ignored. Without one, the cursor follows the
    // selected tab, but only during a run.
    if (agentTab) return over == agentTab;
    return running && over == selected;
}

bool drawn(std::optional<UUID> over, std::optional<UUID> selected, std::optional<UUID> agentTab, bool running, bool showCursor) {
    return showCursor && drawn(over, selected, agentTab, running);
}

// Uses the overload without showCursor, so the setting that hides the cursor has no effect on this
// answer.
bool shown(const std::vector<std::optional<UUID>>& onScreen, std::optional<UUID> selected, std::optional<UUID> agentTab,
           bool running) {
    for (const auto& tab : onScreen)
        if (drawn(tab, selected, agentTab, running)) return true;
    return false;
}

std::optional<UUID> endedOn(std::optional<UUID> agentTab, std::optional<UUID> selected) { return agentTab ? agentTab : selected; }

bool plays(bool showCursor, bool tabOnScreen) { return showCursor && tabOnScreen; }

}  // namespace morvane::MobileAgentCursor
