/*
 * Checks how a plug-in's folders are presented and converts that description to and from JSON. The
 * nested types each have their own pair of converters, which the JSON library finds by argument
 * type when it reaches them inside a vector or through the outer struct, so both halves of a pair
 * must use the same key names. Decoding looks at presence and type; validate() is a separate step
 * for empty texts, repeated IDs and unusable intervals, and has to be called by whoever decoded
 * the value.
 */
#include "MorvaneCore/LiveFolders/LiveFolderPluginPresentation.h"

#include <cmath>
#include <set>

namespace morvane {

namespace {

// Works for any element type with a string `id`. insert() reports false in its second member when
// the ID is already there, so the search stops at the first repeat; an empty list passes.
template <class T>
bool idsDiffer(const std::vector<T>& list) {
    std::set<std::string> seen;
    for (const auto& element : list)
        if (!seen.insert(element.id).second) return false;
    return true;
}

// isfinite() is needed for infinity, which would pass the comparison with zero; NaN, zero and
// negative values are refused as well.
bool soundInterval(double seconds) { return std::isfinite(seconds) && seconds > 0; }

}  // namespace

// Checks run from the folder texts to the options to the intervals, and the first failure decides
// the message. Each refusal is an invalidManifest error.
std::expected<void, LiveFolderPluginError> LiveFolderPluginPresentation::validate() const {
    auto refused = [](const char* message) { return std::unexpected(LiveFolderPluginError::invalidManifest(message)); };
    // A repeated filter ID shares the general message here, unlike a repeated option group ID,
    // which has its own. An empty filter list is accepted.
    if (folderTitle.empty() || menuTitle.empty() || icon.empty() || !idsDiffer(filters)) return refused("Invalid folder presentation");
    for (const auto& filter : filters)
        if (filter.id.empty() || filter.title.empty()) return refused("Invalid folder presentation");
    // An absent list and an empty one both pass.
    if (optionGroups) {
        if (!idsDiffer(*optionGroups)) return refused("Duplicate option group ID");
        for (const auto& group : *optionGroups) {
            // Choice IDs have to differ within their own group; two groups may use the same choice
            // ID. A group without choices is refused, as there would be nothing to pick.
            bool sound = !group.id.empty() && !group.title.empty() && !group.choices.empty() && idsDiffer(group.choices);
            // Once `sound` is false it stays false, so one bad choice condemns the group.
            for (const auto& choice : group.choices) sound = sound && !choice.id.empty() && !choice.title.empty();
            if (!sound) return refused("Invalid option group");
        }
    }
    // The default is judged on its own and need not appear among refreshIntervals.
    if (defaultRefreshInterval && !soundInterval(*defaultRefreshInterval)) return refused("Invalid default refresh interval");
    if (refreshIntervals)
        for (double seconds : *refreshIntervals)
            if (!soundInterval(seconds)) return refused("Invalid refresh interval");
    return {};
}

// Every inner pair begins with a string, which is what makes nlohmann::json build an object from
// the braces and not an array.
void to_json(Json& j, const LiveFolderPluginPresentation::Filter& v) {
    j = Json{{"id", v.id}, {"title", v.title}, {"enabledByDefault", v.enabledByDefault}};
}
void from_json(const Json& j, LiveFolderPluginPresentation::Filter& v) {
    v.id = jsonRequire<std::string>(j, "id");
    v.title = jsonRequire<std::string>(j, "title");
    v.enabledByDefault = jsonRequire<bool>(j, "enabledByDefault");
}

void to_json(Json& j, const LiveFolderPluginPresentation::OptionGroup::Choice& v) {
    j = Json{{"id", v.id}, {"title", v.title}};
    // Kept apart from the required members because a choice may leave its default unstated, which
    // differs from an explicit false.
    jsonSetIfPresent(j, "enabledByDefault", v.enabledByDefault);
}
void from_json(const Json& j, LiveFolderPluginPresentation::OptionGroup::Choice& v) {
    v.id = jsonRequire<std::string>(j, "id");
    v.title = jsonRequire<std::string>(j, "title");
    v.enabledByDefault = jsonRequireIfPresent<bool>(j, "enabledByDefault");
}

void to_json(Json& j, const LiveFolderPluginPresentation::OptionGroup& v) {
    j = Json{{"id", v.id}, {"title", v.title}, {"choices", v.choices}};
}
void from_json(const Json& j, LiveFolderPluginPresentation::OptionGroup& v) {
    v.id = jsonRequire<std::string>(j, "id");
    v.title = jsonRequire<std::string>(j, "title");
    // Decodes each element through the Choice overload above, so one unreadable choice fails the
    // group and with it the whole presentation.
    v.choices = jsonRequire<std::vector<LiveFolderPluginPresentation::OptionGroup::Choice>>(j, "choices");
}

void to_json(Json& j, const LiveFolderPluginPresentation::Groups& v) { j = Json{{"title", v.title}, {"description", v.description}}; }
void from_json(const Json& j, LiveFolderPluginPresentation::Groups& v) {
    v.title = jsonRequire<std::string>(j, "title");
    v.description = jsonRequire<std::string>(j, "description");
}

void to_json(Json& j, const LiveFolderPluginPresentation::Setup& v) {
    j = Json{{"key", v.key},
             {"title", v.title},
             {"message", v.message},
             {"placeholder", v.placeholder},
             {"defaultValue", v.defaultValue},
             {"invalidTitle", v.invalidTitle},
             {"invalidMessage", v.invalidMessage}};
    jsonSetIfPresent(j, "allowQuery", v.allowQuery);
}
void from_json(const Json& j, LiveFolderPluginPresentation::Setup& v) {
    v.key = jsonRequire<std::string>(j, "key");
    v.title = jsonRequire<std::string>(j, "title");
    v.message = jsonRequire<std::string>(j, "message");
    v.placeholder = jsonRequire<std::string>(j, "placeholder");
    v.defaultValue = jsonRequire<std::string>(j, "defaultValue");
    v.invalidTitle = jsonRequire<std::string>(j, "invalidTitle");
    v.invalidMessage = jsonRequire<std::string>(j, "invalidMessage");
    v.allowQuery = jsonRequireIfPresent<bool>(j, "allowQuery");
}

void to_json(Json& j, const LiveFolderPluginPresentation& v) {
    j = Json{{"folderTitle", v.folderTitle}, {"menuTitle", v.menuTitle}, {"icon", v.icon}, {"filters", v.filters}};
    jsonSetIfPresent(j, "optionGroups", v.optionGroups);
    jsonSetIfPresent(j, "defaultRefreshInterval", v.defaultRefreshInterval);
    jsonSetIfPresent(j, "refreshIntervals", v.refreshIntervals);
    jsonSetIfPresent(j, "groups", v.groups);
    jsonSetIfPresent(j, "setup", v.setup);
    // Written even when the map is empty, because decoding requires the member.
    j["statusMessages"] = v.statusMessages;
}

// Assigns straight into `v`: if a later member throws, the earlier ones have already been
// overwritten, so the value should be discarded.
void from_json(const Json& j, LiveFolderPluginPresentation& v) {
    using P = LiveFolderPluginPresentation;
    v.folderTitle = jsonRequire<std::string>(j, "folderTitle");
    v.menuTitle = jsonRequire<std::string>(j, "menuTitle");
    v.icon = jsonRequire<std::string>(j, "icon");
    v.filters = jsonRequire<std::vector<P::Filter>>(j, "filters");
    v.optionGroups = jsonRequireIfPresent<std::vector<P::OptionGroup>>(j, "optionGroups");
    v.defaultRefreshInterval = jsonRequireIfPresent<double>(j, "defaultRefreshInterval");
    v.refreshIntervals = jsonRequireIfPresent<std::vector<double>>(j, "refreshIntervals");
    v.groups = jsonRequireIfPresent<P::Groups>(j, "groups");
    v.setup = jsonRequireIfPresent<P::Setup>(j, "setup");
    v.statusMessages = jsonRequire<std::map<std::string, std::string>>(j, "statusMessages");
}

}  // namespace morvane
