#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Sidebar/SidebarItem.h"

// A sidebar folder, or picked tabs, carried whole inside one web address: the tree as compact
// JSON, raw DEFLATE, base64url in the fragment. Nothing is stored on a server.
namespace morvane::FolderShareLink {

struct Node {
    enum class Kind { link, folder };
    Kind kind = Kind::link;
    std::string title;
    std::string url;          // a link's
    std::vector<Node> items;  // a folder's

    static Node link(std::string title, std::string url) { return {Kind::link, std::move(title), std::move(url), {}}; }
    static Node folder(std::string title, std::vector<Node> items) { return {Kind::folder, std::move(title), {}, std::move(items)}; }
    bool operator==(const Node&) const = default;
};

struct Folder {
    std::string title;
    std::vector<Node> items;
    std::int64_t linkCount() const;
    bool operator==(const Folder&) const = default;
};

inline constexpr std::string_view webHost = "morvane.app";  // where the links are opened
inline constexpr std::string_view prefix = "https://morvane.app/folder#";
inline constexpr std::int64_t version = 1;
inline constexpr std::size_t titleLimit = 120;  // characters
// What a received link may unpack to, and how deeply its folders may nest.
inline constexpr std::uint64_t maxInflatedBytes = 4 << 20;
inline constexpr std::size_t maxNesting = 64;

using Children = std::function<std::vector<SidebarItem>(const UUID& parent)>;

Folder folder(const SidebarItem& item, const Children& children);
Folder picked(const std::vector<SidebarItem>& tabs);  // titled "N Items"
// None when the folder holds no link.
std::optional<std::string> url(const Folder& folder);
// None unless the text is a link made by `url`, within the bounds above, with a usable link.
std::optional<Folder> folder(std::string_view link);

// The text unchanged when it is an http or https address with a host.
std::optional<std::string> webURL(std::string_view text);
// The trimmed text when it is one http(s) address with a host.
std::optional<std::string> webAddress(std::string_view text);
// Trimmed and at most 120 characters ("…" last when cut); none when blank.
std::optional<std::string> clip(std::string_view text);

}  // namespace morvane::FolderShareLink
