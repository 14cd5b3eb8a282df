#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The address of a tab that shows a file instead of a web page:
// morvane://made-file/<chat>/<file>[?v=<n>] or morvane://attached-file/<chat>/<file>.
struct FileTabAddress {
    enum class Source { made, attached };
    static constexpr std::string_view scheme = "morvane";

    Source source = Source::made;
    UUID chat;
    UUID file;
    std::optional<std::int64_t> version;  // none follows the file's latest version

    static FileTabAddress made(UUID file, UUID chat, std::optional<std::int64_t> version = std::nullopt) {
        return {Source::made, chat, file, version};
    }
    static FileTabAddress attached(UUID file, UUID chat) { return {Source::attached, chat, file, std::nullopt}; }

    // Scheme and host compared as written; a bad version only leaves the address unpinned.
    static std::optional<FileTabAddress> fromURL(std::string_view text);
    static bool isFileTab(std::string_view text) { return fromURL(text).has_value(); }
    std::string url() const;
    // Same source, chat and file; the version is not compared.
    bool isSameFile(const FileTabAddress& other) const {
        return source == other.source && chat == other.chat && file == other.file;
    }
    bool operator==(const FileTabAddress&) const = default;
};

std::string_view rawValue(FileTabAddress::Source source);
std::optional<FileTabAddress::Source> fileTabSourceFromRaw(std::string_view raw);

}  // namespace morvane

template <>
struct std::hash<morvane::FileTabAddress> {
    std::size_t operator()(const morvane::FileTabAddress& a) const noexcept {
        std::size_t h = std::hash<morvane::UUID>{}(a.chat) ^ (std::hash<morvane::UUID>{}(a.file) << 1) ^ std::size_t(a.source);
        return a.version ? h ^ std::hash<std::int64_t>{}(*a.version) * 31 : h;
    }
};
