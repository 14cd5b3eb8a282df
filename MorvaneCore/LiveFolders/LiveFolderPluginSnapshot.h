#pragma once
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginError.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginItem.h"

namespace morvane {

// One run's result for a live folder, in the plug-in's own order. Decoding is strict: any
// unreadable part fails the whole snapshot.
struct LiveFolderPluginSnapshot {
    struct Action {
        std::string title;
        std::string url;
        bool operator==(const Action&) const = default;
    };

    static constexpr std::size_t maximumItems = 10'000;
    static constexpr std::size_t maximumActions = 100;

    std::vector<LiveFolderPluginItem> items;
    std::vector<Action> actions;
    std::optional<std::string> actionMessage;
    std::optional<std::string> warning;
    std::vector<std::string> preservedGroups;
    std::optional<std::map<std::string, std::string>> state;
    std::optional<std::string> folderTitle;

    std::expected<void, LiveFolderPluginError> validate() const;
    bool operator==(const LiveFolderPluginSnapshot&) const = default;
};

void to_json(Json& j, const LiveFolderPluginSnapshot::Action& action);
void from_json(const Json& j, LiveFolderPluginSnapshot::Action& action);  // throws JsonDecodingError
void to_json(Json& j, const LiveFolderPluginSnapshot& snapshot);
void from_json(const Json& j, LiveFolderPluginSnapshot& snapshot);  // throws JsonDecodingError

}  // namespace morvane
