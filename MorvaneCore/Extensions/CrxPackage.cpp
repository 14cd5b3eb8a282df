/*
 * Judges a file by its first eight bytes, the letters "Cr24" and a version number, and turns the
 * verdict into a message for the user, or none for CRX3.
 */
#include "MorvaneCore/Extensions/CrxPackage.h"

namespace morvane {

namespace CrxPackage {

Check check(std::span<const std::uint8_t> header) {
    if (header.size() < 8 || header[0] != 'C' || header[1] != 'r' || header[2] != '2' || header[3] != '4') return {};
    // The version is little-endian: bytes 3, 0, 0, 0 give 3. Widening each byte before the shift
    // keeps a high last byte from overflowing a signed int.
    const std::uint32_t version = std::uint32_t(header[4]) | std::uint32_t(header[5]) << 8 | std::uint32_t(header[6]) << 16 |
                                  std::uint32_t(header[7]) << 24;
    if (version == 3) return {Check::Kind::crx3};
    return {Check::Kind::olderFormat, version};
}

Check check(std::string_view header) {
    return check(std::span(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()));
}

std::optional<std::string> message(const Check& check) {
    switch (check.kind) {
    case Check::Kind::crx3: return std::nullopt;
    case Check::Kind::notAPackage: return "That file isn't a Chrome extension package (.crx).";
    case Check::Kind::olderFormat:
        return "This .crx is in an older format (version " + std::to_string(check.version) +
               ") that Chrome no longer installs. Get a current build of the extension.";
    }
    return std::nullopt;
}

}  // namespace CrxPackage

}  // namespace morvane
