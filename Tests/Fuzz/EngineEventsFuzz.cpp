// What the engine and an extension's pages send about a page: action and side-panel events, a
// page's close question and translation state, and the shortcut and preference texts read beside
// them. Each reads to something within its bounds or to nothing, and never throws.
#include <string>

#include "MorvaneCore/Extensions/ExtensionActionState.h"
#include "MorvaneCore/Extensions/ExtensionCommands.h"
#include "MorvaneCore/Extensions/ExtensionSidePanel.h"
#include "MorvaneCore/Page/PageCloseQuestion.h"
#include "MorvaneCore/Page/PageStatus.h"
#include "MorvaneCore/Page/PageTranslation.h"
#include "MorvaneCore/Search/SiteSearch.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(fuzz::text(data, size));

    if (const auto update = ExtensionActionUpdate::fromParams(input)) {
        FUZZ_CHECK(!update->extensionID.empty());
        if (update->state.icon) FUZZ_CHECK(update->state.icon->size() <= ExtensionActionUpdate::maxIconBytes);
        ExtensionActionStates states;
        states.apply(*update, std::nullopt);
        FUZZ_CHECK(states.state(update->extensionID, update->profile, std::nullopt) == (update->state.isEmpty() ? ExtensionActionState{} : update->state));
    }
    ExtensionSidePanelOptions::fromAnswer(input);
    ExtensionSidePanelRequest::fromParams(input);

    for (const char* method : {"Page.javascriptDialogOpening", "Page.javascriptDialogClosed", "Page.frameNavigated"}) {
        PageCloseQuestion question;
        if (const auto event = PageCloseQuestion::event(method, input)) question.handle(*event);
    }

    if (const auto translation = PageTranslation::fromJson(input)) {
        translation->offersTranslation();
        translation->urlLine(true);
        translation->urlLine(false);
        translation->prompt();
        translation->toast();
    }

    const auto bindings = ExtensionCommands::bindings(input);
    ExtensionCommands::binding(bindings, "y", 16, ~0u);
    SpellCheck::isOnInPreferencesFile(input);
    SiteSearch::spaceTriggersUnset(input, input);
    SiteSearch::spaceTriggersUnset(std::nullopt, input);
    return 0;
}
