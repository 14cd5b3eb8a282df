/*
 * Builds raw byte strings and small zip archives for the tests; the wider integer writers go
 * through le16, which alone decides the byte order.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Office/ZipWriter.h"

namespace morvane::test {

// Low byte first, whatever the host's order: 0x0102 adds 02, then 01.
inline void le16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
inline void le32(std::string& out, std::uint32_t v) {
    le16(out, static_cast<std::uint16_t>(v));
    le16(out, static_cast<std::uint16_t>(v >> 16));
}
inline void le64(std::string& out, std::uint64_t v) {
    le32(out, static_cast<std::uint32_t>(v));
    le32(out, static_cast<std::uint32_t>(v >> 32));
}

// An archive of the given parts, each deflated when that helps.
inline std::string zipOf(const std::vector<std::pair<std::string, std::string>>& parts) {
    ZipWriter writer;
    for (const auto& [name, bytes] : parts) (void)writer.add(name, bytes, ZipWriter::Method::deflated);
    return writer.finish();
}

// Each value ends up as one byte, so 0xD0 works even where char is signed.
inline std::string bytesOf(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

}  // namespace morvane::test
