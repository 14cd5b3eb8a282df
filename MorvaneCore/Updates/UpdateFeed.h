#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

enum class UpdateChannel { new_, stable };
template <> struct RawNames<UpdateChannel> { static constexpr std::array<std::string_view, 2> names{"new", "stable"}; };

namespace UpdateChannels {
// Exactly "stable" is stable; anything else, absent included, is new.
UpdateChannel fromStored(const std::optional<std::string>& stored);
std::string_view title(UpdateChannel channel);
// Stable reads ".../appcast-stable…" beside ".../appcast…"; other names are left alone.
std::string feedURL(UpdateChannel channel, std::string_view base);
// Feeds come over https only: a feed over plain http could name any download.
std::expected<std::string, std::string> checkedFeedURL(UpdateChannel channel, std::string_view base);
}  // namespace UpdateChannels

struct AppcastRelease {
    static constexpr std::string_view firstEngineBuild = "202611161309";

    std::string version;  // sparkle:shortVersionString
    std::string build;  // sparkle:version
    std::string archiveURL;  // the enclosure's url
    std::optional<std::string> signature;  // the enclosure's sparkle:edSignature, base64 Ed25519
    std::optional<std::int64_t> length;  // the enclosure's length in bytes

    // Builds compared as natural numbers: "9" is older than "10".
    bool isOlder(std::string_view than) const;
    // The same address ending ".dmg" in place of ".zip"; none for other archives.
    std::optional<std::string> diskImageURL() const;
    bool operator==(const AppcastRelease&) const = default;
};

struct AppcastParse {
    std::vector<AppcastRelease> releases;  // those read before any error, in document order
    std::optional<std::string> error;
};
AppcastParse parseAppcast(std::string_view bytes);

// Whole-number runs compare by value, everything else byte by byte, without locale.
int compareNumerically(std::string_view a, std::string_view b);

}  // namespace morvane
