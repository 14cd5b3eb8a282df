/*
 * Counts or removes one site's cookies and stored data through WebKit's asynchronous calls. Both
 * public functions fetch all cookies of the view's session and keep those whose domain belongs to
 * the host. Clearing then deletes these cookies one after another, fetches the website-data
 * records and removes the matching ones. A shared Clearing object is handed from callback to
 * callback and keeps the session, the cookies and the final callback alive until the chain ends.
 * Errors are not reported: a failed step counts as finished and the chain goes on.
 */
#include "MorvaneMac/UI/SiteInfo/PadSiteData.h"

#include <memory>
#include <vector>

#include "MorvaneCore/Page/MacSiteInfo.h"

namespace morvane::PadSiteData {

namespace {

WebKitNetworkSession* sessionOf(WebKitWebView* view) {
    return view ? webkit_web_view_get_network_session(view) : nullptr;
}

// All cookies of the session, handed over as a list the callback owns.
void allCookies(WebKitNetworkSession* session, std::function<void(GList*)> done) {
    auto* manager = webkit_network_session_get_cookie_manager(session);
    // The C interface passes on a single plain pointer, so the callback moves to the heap; the
    // unique_ptr in the handler frees it after the call.
    auto* call = new std::function<void(GList*)>(std::move(done));
    webkit_cookie_manager_get_all_cookies(
        manager, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(GList*)>> call(static_cast<std::function<void(GList*)>*>(data));
            // A failed fetch gives a null list, which callers treat as no cookies. Whoever
            // receives the list must release it with freeCookies().
            GList* cookies = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            (*call)(cookies);
        },
        call);
}

void freeCookies(GList* cookies) {
    g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
}

// State of one clearing run. The last callback to let go of it frees the cookies and the session
// reference, so session must be set before the object is destroyed.
struct Clearing {
    WebKitNetworkSession* session = nullptr;  // held by a reference of its own
    std::string host;
    std::vector<SoupCookie*> cookies;  // the host's, owned
    size_t next = 0;
    std::function<void()> done;
    ~Clearing() {
        for (auto* cookie : cookies) soup_cookie_free(cookie);
        g_object_unref(session);
    }
};

void removeRecords(std::shared_ptr<Clearing> clearing);

// Starts one deletion and comes back from its callback for the next. With two cookies, next goes
// from 0 to 1 to 2, which equals the size, and the records follow. An empty list goes to the
// records at once.
void deleteNext(std::shared_ptr<Clearing> clearing) {
    if (clearing->next == clearing->cookies.size()) {
        removeRecords(clearing);
        return;
    }
    auto* manager = webkit_network_session_get_cookie_manager(clearing->session);
    // A heap copy of the shared pointer carries the ownership through the C callback, which
    // deletes it again.
    auto* hold = new std::shared_ptr<Clearing>(clearing);
    webkit_cookie_manager_delete_cookie(
        manager, clearing->cookies[clearing->next++], nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Clearing>> hold(static_cast<std::shared_ptr<Clearing>*>(data));
            webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            deleteNext(*hold);
        },
        hold);
}

void removeRecords(std::shared_ptr<Clearing> clearing) {
    auto* manager = webkit_network_session_get_website_data_manager(clearing->session);
    auto* hold = new std::shared_ptr<Clearing>(clearing);
    webkit_website_data_manager_fetch(
        manager, WEBKIT_WEBSITE_DATA_ALL, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Clearing>> hold(static_cast<std::shared_ptr<Clearing>*>(data));
            auto clearing = *hold;
            auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(source);
            GList* records = webkit_website_data_manager_fetch_finish(manager, result, nullptr);
            // Holds the same record pointers as records without references of its own. That is why
            // it is later freed as a bare list, while records also releases the elements.
            GList* matching = nullptr;
            for (GList* item = records; item; item = item->next) {
                auto* record = static_cast<WebKitWebsiteData*>(item->data);
                const char* name = webkit_website_data_get_name(record);
                if (name && MacSiteInfo::belongs(name, clearing->host)) matching = g_list_prepend(matching, record);
            }
            // Nothing to remove, or the fetch failed: the records are released and done is still
            // called, so the caller hears of the end on this path too.
            if (!matching) {
                g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
                if (clearing->done) clearing->done();
                return;
            }
            matching = g_list_reverse(matching);
            struct Removal {
                std::shared_ptr<Clearing> clearing;
                GList* records;
                GList* matching;
            };
            // Both lists have to last until the removal has finished, so they travel with it.
            auto* removal = new Removal{clearing, records, matching};
            webkit_website_data_manager_remove(
                manager, WEBKIT_WEBSITE_DATA_ALL, matching, nullptr,
                +[](GObject* source, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<Removal> removal(static_cast<Removal*>(data));
                    webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
                    g_list_free(removal->matching);
                    g_list_free_full(removal->records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
                    if (removal->clearing->done) removal->clearing->done();
                },
                removal);
        },
        hold);
}

}  // namespace

void cookieCount(WebKitWebView* view, const std::string& host, std::function<void(int)> done) {
    auto* session = sessionOf(view);
    // Answers 0 before returning, so the caller's callback must be ready to run inside this call.
    if (!session || host.empty()) {
        if (done) done(0);
        return;
    }
    allCookies(session, [host, done = std::move(done)](GList* cookies) {
        int count = 0;
        for (GList* item = cookies; item; item = item->next)
            if (const char* domain = soup_cookie_get_domain(static_cast<SoupCookie*>(item->data)); domain && MacSiteInfo::belongs(domain, host))
                ++count;
        freeCookies(cookies);
        if (done) done(count);
    });
}

void clearSiteData(WebKitWebView* view, const std::string& host, std::function<void()> done) {
    auto* session = sessionOf(view);
    if (!session || host.empty()) {
        if (done) done();
        return;
    }
    auto clearing = std::make_shared<Clearing>();
    // The run's own reference keeps the session usable after the view is gone.
    clearing->session = WEBKIT_NETWORK_SESSION(g_object_ref(session));
    clearing->host = host;
    clearing->done = std::move(done);
    allCookies(session, [clearing](GList* cookies) {
        for (GList* item = cookies; item; item = item->next) {
            auto* cookie = static_cast<SoupCookie*>(item->data);
            const char* domain = soup_cookie_get_domain(cookie);
            // Copied because the fetched list is freed at the end of this callback, while the
            // deletions run later.
            if (domain && MacSiteInfo::belongs(domain, clearing->host)) clearing->cookies.push_back(soup_cookie_copy(cookie));
        }
        freeCookies(cookies);
        deleteNext(clearing);
    });
}

}  // namespace morvane::PadSiteData
