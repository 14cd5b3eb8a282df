#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginPresentation.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginSnapshot.h"

namespace morvane {

// The stored set-up of one plug-in folder, with the last output it accepted.
struct LiveFolderPluginConfiguration {
    std::string id;  // the plug-in's manifest id
    std::map<std::string, std::string> settings;
    std::vector<std::string> filters;
    std::map<std::string, std::string> state;
    std::vector<std::string> sessionOrigins;
    // One accepted run, with the filters and settings it was made under.
    std::optional<LiveFolderPluginSnapshot> snapshot;
    std::optional<std::vector<std::string>> snapshotFilters;
    std::optional<std::map<std::string, std::string>> snapshotSettings;
    std::optional<LiveFolderPluginSnapshot::Action> signIn;
    std::optional<std::string> signInWarning;
    std::optional<std::string> emptyText;
    std::optional<std::string> failureText;
    std::optional<std::string> failureURL;
    std::optional<std::string> instanceLabel;
    std::optional<std::string> detailLabel;

    // The id of the choice in force for the group: the stored one when it names a choice, else
    // the first default, else the first choice.
    std::optional<std::string> selectedOption(const LiveFolderPluginPresentation::OptionGroup& group) const;
    // An address the user typed, checked and normalised ("Example.com/" -> "https://example.com").
    static std::optional<std::string> normalizedAddress(std::string_view text, bool allowQuery);

    bool operator==(const LiveFolderPluginConfiguration&) const = default;
};

void to_json(Json& j, const LiveFolderPluginConfiguration& c);
void from_json(const Json& j, LiveFolderPluginConfiguration& c);  // throws JsonDecodingError

}  // namespace morvane
