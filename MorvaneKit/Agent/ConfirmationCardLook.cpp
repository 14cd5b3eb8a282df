#include "MorvaneKit/Agent/ConfirmationCardLook.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane {

ConfirmationCardLook ConfirmationCardLook::of(const ConfirmationRequest& request, std::string_view draft,
                                              const std::optional<std::string>& site) {
    using Card = AgentAsks::Card;
    ConfirmationCardLook look;
    look.instructions = Text::trimmingWhitespaceAndNewlines(draft);
    std::string allow = "Allow";
    switch (request.card) {
    case Card::allowOnce:
        look.symbol = "checkmark.shield.fill";
        look.subtitle = "Asked every time \u00B7 nothing leaves " + std::string(PlatformWords::theComputer) + " until you allow";
        look.denyLabel = "Deny";
        break;
    case Card::allowDenyOrSkip:
        look.symbol = "checkmark.shield.fill";
        look.subtitle = site ? *site + " \u00B7 needs your OK" : "Morvane needs your OK";
        look.denyLabel = "Deny";
        look.dontAskButton = true;
        break;
    case Card::siteScript:
        look.symbol = "curlybraces";
        look.subtitle = "Asked once per site \u00B7 with your sign-in there";
        allow = "Allow once";
        look.denyLabel = "Don't allow";
        look.alwaysButton = true;
        break;
    }
    look.allowLabel = look.hasInstructions() ? "Send instructions" : request.allowLabel.value_or(allow);
    look.showsShortcut = look.hasInstructions() || request.card != Card::allowOnce;
    return look;
}

MacConfirmAnswer ConfirmationCardLook::allowAnswer() const {
    return hasInstructions() ? MacConfirmAnswer::instruct(instructions) : MacConfirmAnswer::confirm();
}

}  // namespace morvane
