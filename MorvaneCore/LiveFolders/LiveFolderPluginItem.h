#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginError.h"

namespace morvane {

// One entry a plug-in puts in its live folder. What makes the entry is read strictly; its
// decorations (`updatedAt`, `revision`, `details`) are dropped when unreadable.
struct LiveFolderPluginItem {
    struct Details {
        struct Label {
            std::string name;  // as read, not trimmed
            std::optional<std::string> color;
            bool operator==(const Label&) const = default;
        };
        struct Tasks {
            std::int64_t done = 0;
            std::int64_t total = 0;
            bool operator==(const Tasks&) const = default;
        };
        std::optional<bool> draft;
        std::optional<std::int64_t> commentCount;
        std::optional<std::vector<Label>> labels;
        std::optional<Tasks> tasks;
        bool operator==(const Details&) const = default;
    };

    std::string id;
    std::string url;
    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> group;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;
    std::optional<std::string> revision;
    std::optional<Details> details;

    // "Invalid folder item" unless id and title are non-empty and the address is an http or
    // https address with a host and no user or password.
    std::expected<void, LiveFolderPluginError> validate() const;
    // The same rule over the parts an entry or a link needs.
    static bool isSoundEntry(std::string_view id, std::string_view title, std::string_view url);
    bool operator==(const LiveFolderPluginItem&) const = default;
};

void to_json(Json& j, const LiveFolderPluginItem::Details::Label& label);
void from_json(const Json& j, LiveFolderPluginItem::Details::Label& label);  // throws "Empty label"
void to_json(Json& j, const LiveFolderPluginItem::Details::Tasks& tasks);
void from_json(const Json& j, LiveFolderPluginItem::Details::Tasks& tasks);  // throws "Invalid task counts"
void to_json(Json& j, const LiveFolderPluginItem::Details& details);
void from_json(const Json& j, LiveFolderPluginItem::Details& details);  // never throws on an object
void to_json(Json& j, const LiveFolderPluginItem& item);
void from_json(const Json& j, LiveFolderPluginItem& item);  // throws JsonDecodingError

}  // namespace morvane
