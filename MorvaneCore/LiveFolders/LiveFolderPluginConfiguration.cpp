/*
 * Resolves which choice of an option group applies, normalises addresses for plug-in folders, and
 * converts the plug-in set-up to and from JSON. LiveFolderData stores the result under its
 * "plugin" member. The id, settings, filters, state and session origins are required when reading
 * and therefore written even when empty; the other members are left out when unset.
 */
#include "MorvaneCore/LiveFolders/LiveFolderPluginConfiguration.h"

#include "MorvaneCore/LiveFolders/LiveFolderAddress.h"

namespace morvane {

std::optional<std::string> LiveFolderPluginConfiguration::selectedOption(const LiveFolderPluginPresentation::OptionGroup& group) const {
    // A stored id that matches none of the group's choices is passed over and the defaults below
    // decide. With choices "a" and "b" and a stored "c", the answer is the first default, or "a"
    // if neither is one.
    if (auto stored = settings.find(group.id); stored != settings.end())
        for (const auto& choice : group.choices)
            if (choice.id == stored->second) return choice.id;
    // An unset flag counts as false, and the first of several defaults wins.
    for (const auto& choice : group.choices)
        if (choice.enabledByDefault.value_or(false)) return choice.id;
    if (!group.choices.empty()) return group.choices.front().id;
    // Reached when the group has no choices.
    return std::nullopt;
}

std::optional<std::string> LiveFolderPluginConfiguration::normalizedAddress(std::string_view text, bool allowQuery) {
    // The range check is switched on here, so port 0 or 70000 refuses the address.
    return LiveFolderAddress::normalized(text, allowQuery, true);
}

void to_json(Json& j, const LiveFolderPluginConfiguration& c) {
    j = Json{{"id", c.id}, {"settings", c.settings}, {"filters", c.filters}, {"state", c.state}, {"sessionOrigins", c.sessionOrigins}};
    jsonSetIfPresent(j, "snapshot", c.snapshot);
    jsonSetIfPresent(j, "snapshotFilters", c.snapshotFilters);
    jsonSetIfPresent(j, "snapshotSettings", c.snapshotSettings);
    jsonSetIfPresent(j, "signIn", c.signIn);
    jsonSetIfPresent(j, "signInWarning", c.signInWarning);
    jsonSetIfPresent(j, "emptyText", c.emptyText);
    jsonSetIfPresent(j, "failureText", c.failureText);
    jsonSetIfPresent(j, "failureURL", c.failureURL);
    jsonSetIfPresent(j, "instanceLabel", c.instanceLabel);
    jsonSetIfPresent(j, "detailLabel", c.detailLabel);
}

void from_json(const Json& j, LiveFolderPluginConfiguration& c) {
    using Strings = std::vector<std::string>;
    using Map = std::map<std::string, std::string>;
    // Members are read straight into the target, so a throw further down leaves the earlier ones
    // already replaced.
    c.id = jsonRequire<std::string>(j, "id");
    c.settings = jsonRequire<Map>(j, "settings");
    c.filters = jsonRequire<Strings>(j, "filters");
    c.state = jsonRequire<Map>(j, "state");
    c.sessionOrigins = jsonRequire<Strings>(j, "sessionOrigins");
    c.snapshot = jsonRequireIfPresent<LiveFolderPluginSnapshot>(j, "snapshot");
    // These two record what the snapshot was made under and need to travel with it, apart from the
    // current filters and settings above.
    c.snapshotFilters = jsonRequireIfPresent<Strings>(j, "snapshotFilters");
    c.snapshotSettings = jsonRequireIfPresent<Map>(j, "snapshotSettings");
    c.signIn = jsonRequireIfPresent<LiveFolderPluginSnapshot::Action>(j, "signIn");
    c.signInWarning = jsonRequireIfPresent<std::string>(j, "signInWarning");
    c.emptyText = jsonRequireIfPresent<std::string>(j, "emptyText");
    c.failureText = jsonRequireIfPresent<std::string>(j, "failureText");
    c.failureURL = jsonRequireIfPresent<std::string>(j, "failureURL");
    c.instanceLabel = jsonRequireIfPresent<std::string>(j, "instanceLabel");
    c.detailLabel = jsonRequireIfPresent<std::string>(j, "detailLabel");
}

}  // namespace morvane
