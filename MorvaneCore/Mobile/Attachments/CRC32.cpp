/*
 * Computes a CRC-32 with the slicing-by-eight method: lookup tables built on first use, eight
 * bytes per step, then the remaining bytes one at a time. Both loops carry the same running value,
 * so the result does not depend on where the split falls.
 */
#include "MorvaneCore/Mobile/Attachments/CRC32.h"

#include <array>

namespace morvane::CRC32 {

namespace {

// Eight tables let the loop take eight bytes a step; table 0 is the classic byte table.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

const Tables& tables() {
    static const Tables built = [] {
        Tables t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[0][i] = c;
        }
        // Table k holds the effect of a byte followed by k zero bytes, so each table is derived
        // from the one before it.
        for (std::uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        return t;
    }();
    return built;
}

}  // namespace

std::uint32_t checksum(std::string_view bytes) {
    const Tables& t = tables();
    std::uint32_t crc = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    while (n >= 8) {
        std::uint32_t low = crc ^ (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        // The first byte has seven more after it and so uses table 7; the last uses table 0.
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n--) crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace morvane::CRC32
