/*
 * Validates the result of one plug-in run and converts it to and from JSON. Decoding builds the
 * items and actions element by element and lets the first exception end the whole read. It applies
 * neither the size limits nor the uniqueness rules, so validate() has to follow before the result
 * is relied on.
 */
#include "MorvaneCore/LiveFolders/LiveFolderPluginSnapshot.h"

#include <string_view>
#include <unordered_set>

namespace morvane {

std::expected<void, LiveFolderPluginError> LiveFolderPluginSnapshot::validate() const {
    auto refused = [](const char* message) { return std::unexpected(LiveFolderPluginError::invalidManifest(message)); };
    const char* duplicates = "Invalid or duplicate folder items";
    // The limits come first, so the sets below are not built for an oversized list.
    if (items.size() > maximumItems || actions.size() > maximumActions) return refused(duplicates);
    // The views point into the strings of `items`, which must not change while the sets are in
    // use.
    std::unordered_set<std::string_view> ids, urls;
    ids.reserve(items.size());
    urls.reserve(items.size());
    for (const auto& item : items) {
        ids.insert(item.id);
        urls.insert(item.url);
    }
    // A repeat makes a set smaller than the list: IDs a, b, a give 2 against 3. Since this runs
    // before the items are checked singly, two items with empty IDs are reported as duplicates.
    if (ids.size() != items.size() || urls.size() != items.size()) return refused(duplicates);
    for (const auto& item : items)
        if (auto checked = item.validate(); !checked) return std::unexpected(checked.error());
    for (const auto& action : actions)
        if (!LiveFolderPluginItem::isSoundEntry(action.title, action.title, action.url)) return refused("Invalid folder item");
    return {};
}

void to_json(Json& j, const LiveFolderPluginSnapshot::Action& action) { j = Json{{"title", action.title}, {"url", action.url}}; }

void from_json(const Json& j, LiveFolderPluginSnapshot::Action& action) {
    action.title = jsonRequire<std::string>(j, "title");
    action.url = jsonRequire<std::string>(j, "url");
}

void to_json(Json& j, const LiveFolderPluginSnapshot& s) {
    j = Json{{"items", s.items}, {"actions", s.actions}, {"preservedGroups", s.preservedGroups}};
    jsonSetIfPresent(j, "actionMessage", s.actionMessage);
    jsonSetIfPresent(j, "warning", s.warning);
    jsonSetIfPresent(j, "state", s.state);
    jsonSetIfPresent(j, "folderTitle", s.folderTitle);
}

namespace {

// An array whose every element decodes, or a decoding error.
template <class T>
std::vector<T> requireList(const Json& j, std::string_view key) {
    // A missing key and a member that is not an array end in the same error.
    const Json* member = jsonMember(j, key);
    if (!member || !member->is_array()) throw JsonDecodingError(std::string("Missing or unreadable \"") + std::string(key) + "\"");
    std::vector<T> out;
    out.reserve(member->size());
    // An element that does not decode throws from get(), and the partly filled list is lost with
    // it.
    for (const auto& element : *member) out.push_back(element.get<T>());
    return out;
}

}  // namespace

void from_json(const Json& j, LiveFolderPluginSnapshot& s) {
    s.items = requireList<LiveFolderPluginItem>(j, "items");
    s.actions = requireList<LiveFolderPluginSnapshot::Action>(j, "actions");
    s.actionMessage = jsonRequireIfPresent<std::string>(j, "actionMessage");
    s.warning = jsonRequireIfPresent<std::string>(j, "warning");
    s.preservedGroups = jsonRequire<std::vector<std::string>>(j, "preservedGroups");
    s.state = jsonRequireIfPresent<std::map<std::string, std::string>>(j, "state");
    s.folderTitle = jsonRequireIfPresent<std::string>(j, "folderTitle");
}

}  // namespace morvane
