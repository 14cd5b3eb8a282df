#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace morvane {

// Where a profile's downloads go.
struct DownloadLocation {
    std::optional<std::string> folder;
    bool askWhereToSave = false;
    std::optional<std::string> lastSaveFolder;

    bool isEmpty() const { return !folder && !askWhereToSave && !lastSaveFolder; }
    bool operator==(const DownloadLocation&) const = default;
};

// A missing "askWhereToSave" reads false; a folder that is not an absolute path is dropped.
void to_json(nlohmann::json& j, const DownloadLocation& location);
// Keys in the order "folder", "askWhereToSave", "lastSaveFolder", for files that keep key order.
void to_json(nlohmann::ordered_json& j, const DownloadLocation& location);
void from_json(const nlohmann::json& j, DownloadLocation& location);

}  // namespace morvane
