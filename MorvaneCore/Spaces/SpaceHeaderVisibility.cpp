/*
 * Decides which header parts are hidden, where a stray page opens and what a rename accepts.
 */
#include "MorvaneCore/Spaces/SpaceHeaderVisibility.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

bool SpaceHeaderVisibility::hidesHeader(bool standalone) const {
    // A standalone header stays visible whatever the settings say.
    if (standalone) return false;
    return !showSpaceHeader || singleSpaceMode();
}

bool SpaceHeaderVisibility::hidesSpaceIcons(bool standalone) const { return !standalone && singleSpaceMode(); }

SpaceHeaderVisibility::ShowAction SpaceHeaderVisibility::showAction() const {
    return showSpaceHeader ? ShowAction::showOnSingleSpace : ShowAction::showSpaceHeader;
}

StrayPagePlacement StrayPagePlacement::of(const std::optional<std::string>& profile) {
    // Without a profile the page goes to an incognito window instead of a tab.
    if (profile) return {Tab{*profile}};
    return {IncognitoWindow{}};
}

const std::vector<SpaceRenameDialog::Action>& SpaceRenameDialog::actions() {
    static const std::vector<Action> list{{"Rename", Action::Role::primary}, {"Cancel", Action::Role::cancel}};
    return list;
}

std::string SpaceRenameDialog::title(const std::string& current) { return "Rename \u201C" + current + "\u201D"; }

std::optional<std::string> SpaceRenameDialog::newName(const std::string& typed, const std::string& current) {
    auto name = Text::trimmingWhitespaceAndNewlines(typed);
    if (Text::graphemeCount(name) > 60) name = Text::graphemePrefix(name, 60);
    // Compared after trimming and cutting, so adding spaces around the current name counts as no
    // change. Callers get no value for that or for a blank entry and can leave the name alone.
    if (name.empty() || name == current) return std::nullopt;
    return name;
}

}  // namespace morvane
