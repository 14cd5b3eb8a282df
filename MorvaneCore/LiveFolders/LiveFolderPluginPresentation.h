/*
 * Declares the description of a plug-in's folders together with its JSON converters. The outer
 * struct owns its filters, option groups and prompt by value, so copying and comparing it covers
 * everything inside. A value read through from_json has the right shape but has not been judged;
 * validate() does that and changes nothing.
 */
#pragma once
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginError.h"

namespace morvane {

// How a plug-in's folders are titled and set up: switches, pick-one options, refresh intervals
// and a set-up prompt. Decoding is strict throughout.
struct LiveFolderPluginPresentation {
    // `id` and `title` must be non-empty, and no two filters may share an ID.
    struct Filter {
        std::string id;
        std::string title;
        bool enabledByDefault = false;
        bool operator==(const Filter&) const = default;
    };
    // Needs at least one choice, and group IDs must differ from one another.
    struct OptionGroup {
        struct Choice {
            std::string id;
            std::string title;
            // Empty means the plug-in did not say, which is kept apart from false.
            std::optional<bool> enabledByDefault;
            bool operator==(const Choice&) const = default;
        };
        std::string id;
        std::string title;
        std::vector<Choice> choices;
        bool operator==(const OptionGroup&) const = default;
    };
    struct Groups {
        std::string title;
        std::string description;
        bool operator==(const Groups&) const = default;
    };
    struct Setup {
        std::string key;
        std::string title;
        std::string message;
        std::string placeholder;
        std::string defaultValue;
        std::string invalidTitle;
        std::string invalidMessage;
        std::optional<bool> allowQuery;
        bool operator==(const Setup&) const = default;
    };

    std::string folderTitle;
    std::string menuTitle;
    std::string icon;
    std::vector<Filter> filters;
    std::optional<std::vector<OptionGroup>> optionGroups;
    std::optional<double> defaultRefreshInterval;  // seconds
    // In seconds like the default; each must be finite and above zero.
    std::optional<std::vector<double>> refreshIntervals;
    std::optional<Groups> groups;
    std::optional<Setup> setup;
    // Required in the JSON, though it may be empty.
    std::map<std::string, std::string> statusMessages;

    // Stops at the first broken rule and returns its message as an invalidManifest error.
    std::expected<void, LiveFolderPluginError> validate() const;
    bool operator==(const LiveFolderPluginPresentation&) const = default;
};

// These overloads have to stay in this namespace, where the JSON library finds them through the
// argument's type.
void to_json(Json& j, const LiveFolderPluginPresentation::Filter& v);
void from_json(const Json& j, LiveFolderPluginPresentation::Filter& v);
void to_json(Json& j, const LiveFolderPluginPresentation::OptionGroup::Choice& v);
void from_json(const Json& j, LiveFolderPluginPresentation::OptionGroup::Choice& v);
void to_json(Json& j, const LiveFolderPluginPresentation::OptionGroup& v);
void from_json(const Json& j, LiveFolderPluginPresentation::OptionGroup& v);
void to_json(Json& j, const LiveFolderPluginPresentation::Groups& v);
void from_json(const Json& j, LiveFolderPluginPresentation::Groups& v);
void to_json(Json& j, const LiveFolderPluginPresentation::Setup& v);
void from_json(const Json& j, LiveFolderPluginPresentation::Setup& v);
void to_json(Json& j, const LiveFolderPluginPresentation& v);
void from_json(const Json& j, LiveFolderPluginPresentation& v);  // throws JsonDecodingError

}  // namespace morvane
