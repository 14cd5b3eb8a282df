#include "MorvaneCore/Foundation/UUID.h"

#include <random>

namespace morvane {

UUID UUID::random() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    UUID id;
    for (int i = 0; i < 16; i += 8) {
        std::uint64_t word = engine();
        for (int j = 0; j < 8; ++j) id.bytes_[i + j] = std::uint8_t(word >> (8 * j));
    }
    id.bytes_[6] = std::uint8_t((id.bytes_[6] & 0x0F) | 0x40);  // version 4
    id.bytes_[8] = std::uint8_t((id.bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return id;
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    UUID id;
    int byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        id.bytes_[byte++] = std::uint8_t(hi * 16 + lo);
        i += 2;
    }
    return id;
}

std::string UUID::string() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes_[i] >> 4];
        out += digits[bytes_[i] & 0xF];
    }
    return out;
}

}  // namespace morvane
