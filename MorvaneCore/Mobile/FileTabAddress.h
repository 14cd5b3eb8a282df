#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The address of a tab that shows a file instead of a web page:
// morvane://made-file/<chat>/<file>[?v=<n>] or morvane://attached-file/<chat>/<file>[?v=<n>].
struct FileTabAddress {
    enum class Source { made, attached };
    Source source = Source::made;
    UUID chat;
    UUID file;
    std::optional<int> version;  // none follows the file's latest version

    static std::optional<FileTabAddress> fromURL(std::string_view text);
    static bool isFileTab(std::string_view text) { return fromURL(text).has_value(); }
    std::string url() const;
    // Same source, chat and file; the version is not compared.
    bool showsSameFile(const FileTabAddress& other) const {
        return source == other.source && chat == other.chat && file == other.file;
    }
    bool operator==(const FileTabAddress&) const = default;
};

// One version of a file a tab can show.
struct FileTabVersion {
    int number = 0;
    std::chrono::system_clock::time_point createdAt;
    bool isLatest = false;
    bool operator==(const FileTabVersion&) const = default;
};

// What a file tab shows; the tab list reads only the versions.
struct FileTabContent {
    std::vector<FileTabVersion> versions;
};

}  // namespace morvane
