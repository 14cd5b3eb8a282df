#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneKit/Agent/ConfirmationRequest.h"
#include "MorvaneKit/Agent/MacConfirmAnswer.h"

namespace morvane {

// What the confirmation card shows for a request and the composer's draft, and what its main
// button answers: the draft as instructions when there is one, else a plain approval.
struct ConfirmationCardLook {
    std::string symbol;
    std::string subtitle;
    std::string allowLabel;
    std::string denyLabel;
    bool alwaysButton = false;  // "Always on this site"
    bool dontAskButton = false;
    bool showsShortcut = false;  // Ctrl+Return and the "return" symbol on the allow button
    std::string instructions;    // the trimmed draft

    static ConfirmationCardLook of(const ConfirmationRequest& request, std::string_view draft, const std::optional<std::string>& site);
    bool hasInstructions() const { return !instructions.empty(); }
    MacConfirmAnswer allowAnswer() const;
    // "Confirmation required: " and the title.
    static std::string headerLabel(const ConfirmationRequest& request) { return "Confirmation required: " + request.toolName; }
    bool operator==(const ConfirmationCardLook&) const = default;
};

}  // namespace morvane
