#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Raw DEFLATE streams (no zlib header, no checksum), always inflated against a bound.
namespace morvane::RawDeflate {

enum class InflateFailure {
    damaged,   // not a whole, valid stream
    tooLarge,  // would unpack past the limit
    stopped,   // the receiver asked to stop
};

// Hands each inflated piece to `receive` (with whether it is the last); `receive` returns false
// to stop early. More than `limit` bytes in all is tooLarge, and nothing past it is handed on.
std::optional<InflateFailure> inflatePieces(std::string_view compressed, std::uint64_t limit,
                                            const std::function<bool(std::string_view piece, bool last)>& receive);
std::expected<std::string, InflateFailure> inflate(std::string_view compressed, std::uint64_t limit);

// None only when the compressor fails.
std::optional<std::string> deflate(std::string_view bytes, int level = 6);

}  // namespace morvane::RawDeflate
