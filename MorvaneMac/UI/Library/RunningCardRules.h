#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Agent/ConfirmationRequest.h"

namespace morvane {

class MacChatRun;

// What a running agent card in the library shows and offers, from its run alone.
namespace RunningCardRules {

enum class Button { allow, review, openTab, takeOver };
struct Offer {
    Button button;
    bool filled;
    bool operator==(const Offer&) const = default;
};

std::string_view title(Button);       // "Allow", "Review", "Open tab", "Take over"
std::string identifier(Button);       // "morvane-library-card-open-tab"

// A card shows only the request's one-line summary: only a request that may be approved
// from that line is let through from it. One that must be allowed once with its details in
// view (a message to send, a script) is reviewed in the chat's own confirmation.
bool allowsFromSummary(const ConfirmationRequest& request);

// The text buttons, in order; the stop button always follows them.
std::vector<Offer> offers(const MacChatRun& run);
// "Running", "Waiting for your OK" or "Waiting for your answer".
std::string_view chip(const MacChatRun& run);
std::string statusLine(const MacChatRun& run);

}  // namespace RunningCardRules
}  // namespace morvane
