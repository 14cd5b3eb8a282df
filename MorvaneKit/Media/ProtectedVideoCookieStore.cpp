#include "MorvaneKit/Media/ProtectedVideoCookieStore.h"

#include <memory>

#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane::ProtectedVideoCookieStore {

SoupCookie* soupCookie(const ProtectedVideoHandoff::CarriedCookie& c) {
    if (c.name.empty() || c.domain.empty()) return nullptr;
    SoupCookie* cookie = soup_cookie_new(c.name.c_str(), c.value.c_str(), c.domain.c_str(), c.path.empty() ? "/" : c.path.c_str(), -1);
    if (!cookie) return nullptr;
    if (c.expires) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(c.expires->time_since_epoch()).count();
        GDateTime* at = g_date_time_new_from_unix_utc(seconds);
        if (!at) {
            soup_cookie_free(cookie);
            return nullptr;
        }
        soup_cookie_set_expires(cookie, at);
        g_date_time_unref(at);
    }
    soup_cookie_set_secure(cookie, c.secure);
    soup_cookie_set_http_only(cookie, c.httpOnly);
    using SameSite = ProtectedVideoHandoff::CarriedCookie::SameSite;
    soup_cookie_set_same_site_policy(cookie, !c.sameSite                   ? SOUP_SAME_SITE_POLICY_NONE
                                             : *c.sameSite == SameSite::strict ? SOUP_SAME_SITE_POLICY_STRICT
                                                                             : SOUP_SAME_SITE_POLICY_LAX);
    return cookie;
}

namespace {

struct Storing {
    GObjectRef<WebKitCookieManager> manager;
    std::vector<ProtectedVideoHandoff::CarriedCookie> cookies;
    std::size_t next = 0;
    std::size_t stored = 0;
    std::function<void(std::size_t)> done;
};

void storeNext(std::unique_ptr<Storing> storing) {
    while (storing->next < storing->cookies.size()) {
        SoupCookie* cookie = soupCookie(storing->cookies[storing->next++]);
        if (!cookie) continue;
        WebKitCookieManager* manager = storing->manager.get();
        webkit_cookie_manager_add_cookie(
            manager, cookie, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Storing> s(static_cast<Storing*>(data));
                if (webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr)) ++s->stored;
                storeNext(std::move(s));
            },
            storing.release());
        soup_cookie_free(cookie);
        return;
    }
    auto done = std::move(storing->done);
    if (done) done(storing->stored);
}

}  // namespace

void store(WebKitNetworkSession* session, std::vector<ProtectedVideoHandoff::CarriedCookie> cookies, std::function<void(std::size_t)> done) {
    auto storing = std::make_unique<Storing>();
    storing->manager = GObjectRef<WebKitCookieManager>::retain(webkit_network_session_get_cookie_manager(session));
    storing->cookies = std::move(cookies);
    storing->done = std::move(done);
    storeNext(std::move(storing));
}

}  // namespace morvane::ProtectedVideoCookieStore
