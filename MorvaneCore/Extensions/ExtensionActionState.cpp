/*
 * Turns an engine event's JSON into an update and keeps the latest look of extension buttons.
 * fromParams builds the update, the caller resolves its target to a tab, and apply files the state
 * under profile and extension, or under that tab. Layering happens on reading: state lays the
 * tab's entry over the shared one, so a later change of the shared entry still shows through the
 * fields the tab leaves unset.
 */
#include "MorvaneCore/Extensions/ExtensionActionState.h"

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

ExtensionActionState ExtensionActionState::over(const ExtensionActionState& base) const {
    auto pick = [](const std::string& mine, const std::string& theirs) { return mine.empty() ? theirs : mine; };
    return {icon ? icon : base.icon, pick(title, base.title), pick(badgeText, base.badgeText),
            pick(badgeColor, base.badgeColor), pick(badgeTextColor, base.badgeTextColor)};
}

std::optional<ExtensionActionUpdate> ExtensionActionUpdate::fromParams(std::string_view params) {
    const Json json = parseJson(params).value_or(Json(Json::value_t::discarded));
    if (!json.is_object()) return std::nullopt;
    auto id = jsonOptional<std::string>(json, "id");
    auto profile = jsonOptional<std::string>(json, "profile");
    // An empty profile passes, an empty id does not.
    if (!id || id->empty() || !profile) return std::nullopt;
    ExtensionActionUpdate update{*id, *profile, std::nullopt, {}};
    if (auto target = jsonOptional<std::string>(json, "targetId"); target && !target->empty()) update.targetID = *target;
    // The length is checked before decoding: 0x55555 is 349525 characters, which at 6 bits each
    // hold about 262143 bytes.
    if (auto icon = jsonOptional<std::string>(json, "icon");
        icon && icon->size() <= maxIconBytes && icon->starts_with(iconPrefix))
        update.state.icon = Base64::decoded(std::string_view(*icon).substr(iconPrefix.size()));
    update.state.title = jsonValue(json, "title", std::string());
    update.state.badgeText = jsonValue(json, "badgeText", std::string());
    update.state.badgeColor = jsonValue(json, "badgeColor", std::string());
    update.state.badgeTextColor = jsonValue(json, "badgeTextColor", std::string());
    return update;
}

// The new state replaces the stored one whole, without merging fields, and a state with nothing
// set removes the entry.
void ExtensionActionStates::apply(const ExtensionActionUpdate& update, const std::optional<UUID>& tab) {
    const bool clear = update.state.isEmpty();
    if (!tab) {
        Key key{update.profile, update.extensionID};
        if (clear) everyTab_.erase(key);
        else everyTab_[key] = update.state;
        return;
    }
    auto& inner = tabs_[*tab];
    if (clear) inner.erase(update.extensionID);
    else inner[update.extensionID] = update.state;
    // The lookup above creates the tab's map even for a clear, so an empty one is dropped here;
    // otherwise collections with the same content could compare unequal.
    if (inner.empty()) tabs_.erase(*tab);
}

void ExtensionActionStates::removeTab(const UUID& tab) { tabs_.erase(tab); }

ExtensionActionState ExtensionActionStates::state(std::string_view extensionID, std::string_view profile,
                                                  const std::optional<UUID>& tab) const {
    ExtensionActionState base;
    if (auto it = everyTab_.find(Key{std::string(profile), std::string(extensionID)}); it != everyTab_.end()) base = it->second;
    if (!tab) return base;
    auto inner = tabs_.find(*tab);
    if (inner == tabs_.end()) return base;
    auto entry = inner->second.find(extensionID);
    return entry == inner->second.end() ? base : entry->second.over(base);
}

}  // namespace morvane
