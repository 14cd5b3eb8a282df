#include "MorvaneMac/UI/Library/RunningCardRules.h"

#include "MorvaneMac/Agent/MacChatRun.h"

namespace morvane::RunningCardRules {

std::string_view title(Button button) {
    switch (button) {
    case Button::allow: return "Allow";
    case Button::review: return "Review";
    case Button::openTab: return "Open tab";
    case Button::takeOver: return "Take over";
    }
    return "Review";
}

std::string identifier(Button button) {
    std::string id = "morvane-library-card-";
    for (char c : title(button)) id += c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

bool allowsFromSummary(const ConfirmationRequest& request) { return request.card == AgentAsks::Card::allowDenyOrSkip; }

std::vector<Offer> offers(const MacChatRun& run) {
    if (const auto& request = run.confirmation()) {
        if (allowsFromSummary(*request)) return {{Button::allow, true}, {Button::review, false}};
        return {{Button::review, true}};
    }
    if (run.needs()) return {{Button::review, true}};
    return {{Button::openTab, false}, {Button::takeOver, false}};
}

std::string_view chip(const MacChatRun& run) {
    auto need = run.needs();
    if (!need) return "Running";
    return need->kind == MobileAgentRuns::NeedsYou::Kind::answer ? "Waiting for your answer" : "Waiting for your OK";
}

std::string statusLine(const MacChatRun& run) {
    if (const auto& request = run.confirmation()) return request->summary;
    if (run.questions()) return "Has a question for you";
    return run.sidebarStatus();
}

}  // namespace morvane::RunningCardRules
