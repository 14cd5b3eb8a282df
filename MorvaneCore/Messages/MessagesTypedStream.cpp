/*
 * Pulls the plain string out of a typed-stream archive by searching for landmarks in order: the
 * header, the class name, then the marker that stands before the length and the bytes. Each search
 * starts from the previous hit, so a landmark that lies earlier in the archive is not taken. The
 * length is checked against the bytes left, and the result must be valid UTF-8.
 */
#include "MorvaneCore/Messages/MessagesTypedStream.h"

#include <cstring>

#include <unicode/utf8.h>

namespace morvane::MessagesTypedStream {

namespace {

bool isValidUTF8(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// The cast to unsigned matters: a plain char may be signed, and 0x84 would then widen to a
// negative number.
std::uint8_t at(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

}  // namespace

std::optional<std::size_t> find(std::string_view needle, std::string_view haystack, std::size_t from) {
    // The size test comes before the subtraction, which would otherwise wrap around for a needle
    // longer than the haystack.
    if (needle.empty() || needle.size() > haystack.size() || from > haystack.size() - needle.size()) return std::nullopt;
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i)
        if (std::memcmp(haystack.data() + i, needle.data(), needle.size()) == 0) return i;
    return std::nullopt;
}

std::optional<std::int64_t> readInteger(std::string_view bytes, std::size_t& position) {
    if (position >= bytes.size()) return std::nullopt;
    const std::size_t start = position;
    const std::uint8_t tag = at(bytes, start);
    position = start + 1;
    if (tag == 0x81) {
        if (bytes.size() - start - 1 < 2) return std::nullopt;
        // Little-endian: the bytes 81 2C 01 give 0x2C + 0x01 * 256 = 300, and position moves on by
        // three.
        const auto value = static_cast<std::int16_t>(at(bytes, start + 1) | (at(bytes, start + 2) << 8));
        position = start + 3;
        return value;
    }
    if (tag == 0x82) {
        if (bytes.size() - start - 1 < 4) return std::nullopt;
        const std::uint32_t word = std::uint32_t(at(bytes, start + 1)) | (std::uint32_t(at(bytes, start + 2)) << 8) |
                                   (std::uint32_t(at(bytes, start + 3)) << 16) | (std::uint32_t(at(bytes, start + 4)) << 24);
        position = start + 5;
        return static_cast<std::int32_t>(word);
    }
    const auto value = static_cast<std::int8_t>(tag);
    // A single byte holds -109 to 127; 0x80 and 0x83 to 0x92 read as -128 and -125 to -110, and
    // are refused as tags.
    if (value < -109) return std::nullopt;
    return value;
}

std::optional<std::string> text(std::string_view archive) {
    if (archive.size() <= 16) return std::nullopt;
    const auto signature = MessagesTypedStream::find(header, archive, 0);
    // The header may have up to four bytes in front of it; a later hit is not taken as the start
    // of an archive.
    if (!signature || *signature > 4) return std::nullopt;
    const auto className = MessagesTypedStream::find(stringClass, archive, *signature);
    if (!className) return std::nullopt;
    const auto marker = MessagesTypedStream::find(stringMarker, archive, *className + stringClass.size());
    if (!marker) return std::nullopt;
    std::size_t position = *marker + stringMarker.size();
    const auto length = readInteger(archive, position);
    // A negative length must stop here, since the cast to size_t would make it huge. Zero passes
    // and gives an empty string, not nullopt.
    if (!length || *length < 0) return std::nullopt;
    const auto size = static_cast<std::size_t>(*length);
    if (position > archive.size() || size > archive.size() - position) return std::nullopt;
    std::string_view bytes = archive.substr(position, size);
    if (!isValidUTF8(bytes)) return std::nullopt;
    return std::string(bytes);
}

}  // namespace morvane::MessagesTypedStream
