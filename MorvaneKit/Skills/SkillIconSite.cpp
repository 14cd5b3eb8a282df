/*
 * Decides whether a host may be contacted, first by its spelling and then by the addresses it
 * resolves to. checkResolved runs isPublicName before any lookup, so a refused name causes no DNS
 * query.
 */
#include "MorvaneKit/Skills/SkillIconSite.h"

#include "MorvaneKit/Platform/PublicAddress.h"

#include <array>
#include <cstring>
#include <memory>

namespace morvane::SkillIconSite {

namespace {

// Matches whole labels only: for "lan", "nas.lan" has a dot just before the suffix and matches,
// while "x.wlan" has a "w" there and does not.
bool endsWithLabel(std::string_view host, std::string_view suffix) {
    return host == suffix || (host.size() > suffix.size() && host.ends_with(suffix) && host[host.size() - suffix.size() - 1] == '.');
}

}  // namespace

bool isPublicName(std::string_view host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.') return false;
    bool allDigitsAndDots = true;
    std::size_t labels = 1, labelLength = 0;
    for (char c : host) {
        if (c == '.') {
            // An empty label, as in "a..b", is refused here; leading and trailing dots were
            // refused above.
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

// `done` runs exactly once, but not always later: a refused name calls it before this function
// returns.
void checkResolved(const std::string& host, std::function<void(bool)> done) {
    if (!isPublicName(host)) {
        done(false);
        return;
    }
    // The callback must outlive this call and travel through a plain pointer, so it is moved to
    // the heap; the unique_ptr in the lambda takes it back and frees it.
    auto* held = new std::function<void(bool)>(std::move(done));
    GResolver* resolver = g_resolver_get_default();
    g_resolver_lookup_by_name_async(
        resolver, host.c_str(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(bool)>> callback(static_cast<std::function<void(bool)>*>(data));
            GList* addresses = g_resolver_lookup_by_name_finish(G_RESOLVER(source), result, nullptr);
            // A failed lookup gives a null list and answers false. One address that is not public
            // is enough to refuse the host, even when the others are.
            bool ok = addresses != nullptr;
            for (GList* a = addresses; a; a = a->next) ok = ok && isPublicAddress(G_INET_ADDRESS(a->data));
            g_resolver_free_addresses(addresses);
            (*callback)(ok);
        },
        held);
    g_object_unref(resolver);
}

}  // namespace morvane::SkillIconSite
