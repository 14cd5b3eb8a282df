#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::MessagesTypedStream {

// The styled text of a message is an archive in the old typed-stream format; its plain string
// is found by a short byte search rather than by reading the archive.
inline constexpr std::string_view header = "streamtyped";
inline constexpr std::string_view stringClass = "NSString";
inline constexpr std::string_view stringMarker = "\x84\x01+";

// The archived plain string, or nothing for anything malformed.
std::optional<std::string> text(std::string_view archive);
// The first position at or after `from` where `needle` occurs whole.
std::optional<std::size_t> find(std::string_view needle, std::string_view haystack, std::size_t from);
// One archived integer at `position`, which moves past it; nothing when cut short or when a tag
// byte stands there (the position then stays past the first byte, or unchanged at the end).
std::optional<std::int64_t> readInteger(std::string_view bytes, std::size_t& position);

}  // namespace morvane::MessagesTypedStream
