#include "MorvaneKit/Skills/SkillIconSite.h"

#include <array>
#include <cstring>
#include <memory>

namespace morvane::SkillIconSite {

namespace {

bool endsWithLabel(std::string_view host, std::string_view suffix) {
    return host == suffix || (host.size() > suffix.size() && host.ends_with(suffix) && host[host.size() - suffix.size() - 1] == '.');
}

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

bool isPublicName(std::string_view host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.') return false;
    bool allDigitsAndDots = true;
    std::size_t labels = 1, labelLength = 0;
    for (char c : host) {
        if (c == '.') {
            if (labelLength == 0) return false;
            ++labels;
            labelLength = 0;
            continue;
        }
        const bool letter = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-') return false;  // ports, users, brackets, capitals, "%"
        if (!digit) allDigitsAndDots = false;
        if (++labelLength > 63) return false;
    }
    if (labels < 2 || allDigitsAndDots) return false;
    for (std::string_view local : {"localhost", "local", "internal", "intranet", "lan", "home", "corp", "home.arpa", "localdomain", "arpa",
                                   "test", "invalid", "example"})
        if (endsWithLabel(host, local)) return false;
    return true;
}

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
    return (bytes[0] & 0xE0) == 0x20;  // only global unicast 2000::/3
}

void checkResolved(const std::string& host, std::function<void(bool)> done) {
    if (!isPublicName(host)) {
        done(false);
        return;
    }
    auto* held = new std::function<void(bool)>(std::move(done));
    GResolver* resolver = g_resolver_get_default();
    g_resolver_lookup_by_name_async(
        resolver, host.c_str(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(bool)>> callback(static_cast<std::function<void(bool)>*>(data));
            GList* addresses = g_resolver_lookup_by_name_finish(G_RESOLVER(source), result, nullptr);
            bool ok = addresses != nullptr;
            for (GList* a = addresses; a; a = a->next) ok = ok && isPublicAddress(G_INET_ADDRESS(a->data));
            g_resolver_free_addresses(addresses);
            (*callback)(ok);
        },
        held);
    g_object_unref(resolver);
}

}  // namespace morvane::SkillIconSite
