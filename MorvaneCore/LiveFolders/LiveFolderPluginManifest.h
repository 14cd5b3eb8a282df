#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginError.h"

namespace morvane {

// "manifest.json" at a plug-in package's root.
struct LiveFolderPluginManifest {
    struct Command {
        std::string title;
        std::string description;
        std::vector<std::string> triggers;
        bool operator==(const Command&) const = default;
    };

    std::string id;
    std::string name;
    std::string version;
    std::int64_t apiVersion = 0;
    std::string entry;
    std::vector<std::string> sessionOrigins;
    // Carried through unchanged for the front end that lists plug-ins.
    std::optional<std::string> legacySource;
    std::optional<std::string> sessionSetting;
    std::optional<std::string> legacyCommand;
    std::optional<Command> command;

    // The checks in order; the first that fails is the error.
    std::expected<void, LiveFolderPluginError> validate() const;
    bool operator==(const LiveFolderPluginManifest&) const = default;
};

void to_json(Json& j, const LiveFolderPluginManifest::Command& command);
void from_json(const Json& j, LiveFolderPluginManifest::Command& command);  // throws JsonDecodingError
void to_json(Json& j, const LiveFolderPluginManifest& manifest);
void from_json(const Json& j, LiveFolderPluginManifest& manifest);  // throws JsonDecodingError

}  // namespace morvane
