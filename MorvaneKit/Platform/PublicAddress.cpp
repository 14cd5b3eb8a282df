#include "MorvaneKit/Platform/PublicAddress.h"

#include <array>
#include <cstring>
#include <utility>

namespace morvane {

namespace {

bool inRange(const guint8* bytes, std::array<guint8, 4> base, int bits) {
    for (int i = 0; i < 4 && bits > 0; ++i, bits -= 8) {
        const guint8 mask = bits >= 8 ? 0xFF : static_cast<guint8>(0xFF << (8 - bits));
        if ((bytes[i] & mask) != (base[std::size_t(i)] & mask)) return false;
    }
    return true;
}

bool publicV4(const guint8* b) {
    static const std::array<std::pair<std::array<guint8, 4>, int>, 15> blocked{{
        {{0, 0, 0, 0}, 8},       {{10, 0, 0, 0}, 8},     {{100, 64, 0, 0}, 10}, {{127, 0, 0, 0}, 8},
        {{169, 254, 0, 0}, 16},  {{172, 16, 0, 0}, 12},  {{192, 0, 0, 0}, 24},  {{192, 0, 2, 0}, 24},
        {{192, 168, 0, 0}, 16},  {{198, 18, 0, 0}, 15},  {{198, 51, 100, 0}, 24}, {{203, 0, 113, 0}, 24},
        {{224, 0, 0, 0}, 4},     {{240, 0, 0, 0}, 4},    {{255, 255, 255, 255}, 32},
    }};
    for (const auto& [base, bits] : blocked)
        if (inRange(b, base, bits)) return false;
    return true;
}

}  // namespace

bool isPublicAddress(GInetAddress* address) {
    if (!address) return false;
    if (g_inet_address_get_is_any(address) || g_inet_address_get_is_loopback(address) || g_inet_address_get_is_link_local(address) ||
        g_inet_address_get_is_site_local(address) || g_inet_address_get_is_multicast(address))
        return false;
    const guint8* bytes = g_inet_address_to_bytes(address);
    if (g_inet_address_get_family(address) == G_SOCKET_FAMILY_IPV4) return publicV4(bytes);
    // IPv6: unique-local fc00::/7, documentation 2001:db8::/32, and v4-mapped addresses by their v4 part.
    if ((bytes[0] & 0xFE) == 0xFC) return false;
    if (bytes[0] == 0x20 && bytes[1] == 0x01 && bytes[2] == 0x0D && bytes[3] == 0xB8) return false;
    static const guint8 mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(bytes, mapped, 12) == 0) return publicV4(bytes + 12);
    // 6to4 (2002::/16) is relayed to the IPv4 address it carries; Teredo (2001::/32) to its
    // server's and, inverted, its client's.
    if (bytes[0] == 0x20 && bytes[1] == 0x02) return publicV4(bytes + 2);
    if (bytes[0] == 0x20 && bytes[1] == 0x01 && bytes[2] == 0 && bytes[3] == 0) {
        guint8 client[4];
        for (int i = 0; i < 4; ++i) client[i] = static_cast<guint8>(~bytes[12 + i]);
        return publicV4(bytes + 4) && publicV4(client);
    }
    return (bytes[0] & 0xE0) == 0x20;  // only global unicast 2000::/3
}

}  // namespace morvane
