#include "MorvaneMac/Browser/MacUserDownloads.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <system_error>

#include <glib.h>

#include "MorvaneCore/Downloads/AutomaticDownloads.h"
#include "MorvaneCore/Downloads/DownloadArrival.h"
#include "MorvaneCore/Downloads/DownloadFileName.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane::MacUserDownloads {

namespace fs = std::filesystem;

namespace {

constexpr const char* watchedKey = "morvane-user-downloads";
constexpr const char* agentsKey = "morvane-agent-download";
constexpr const char* byAddressKey = "morvane-download-by-address";
constexpr const char* madeKey = "morvane-user-download-file";
constexpr const char* nameKey = "morvane-user-download-name";
constexpr const char* guardKey = "morvane-user-download-guard";
constexpr const char* allowedKey = "morvane-user-download-allowed";
constexpr const char* settledKey = "morvane-user-download-settled";
constexpr std::size_t noticeLimit = 5;  // older ones give way: a failing page cannot pile them up

struct Session {
    fs::path folder;
    AutomaticDownloads::AllowedSites allowed;
};

struct Made {
    DownloadFileName::Partial partial;
    std::string suggested;
    std::string folder;
    bool ended = false;
};

// A download that waits: as its address, or, when only its open answer can give it, as that.
struct Waiting {
    GObjectRef<WebKitDownload> download;  // only when kept open
    std::string address;
    std::string host;  // the page's site it is judged by
    std::string from;  // the host it comes from
    std::string name;
};

// What a guarded view keeps: the user's asks, its downloads that wait, and the agent's acts on
// it. The downloads end with it.
struct Guard {
    AutomaticDownloads::Asks asks;
    std::vector<Waiting> waiting;
    std::size_t agentActs = 0;
    std::optional<std::chrono::steady_clock::time_point> agentActEnded;
    // Responses the view turned into downloads whose fate (start, wait, stop) is not known yet.
    std::size_t deciding = 0;
    ~Guard() {
        auto left = std::move(waiting);
        for (auto& w : left)
            if (w.download) webkit_download_cancel(w.download.get());
        if (!left.empty()) changed().emit();
    }
};

// A notice with the page it belongs to: the view whose page started the download, none when
// no page did. The view is only compared, never used: its notices go when it does.
struct Kept {
    Notice notice;
    const void* view = nullptr;
};

// Kept to the end of the process: a page torn down late may still report to them.
std::vector<Kept>& noticeList() {
    static auto* list = new std::vector<Kept>;
    return *list;
}

// The page that opened a window, for the notices of a window that closes before they are read.
std::map<const void*, GWeakRef*>& openers() {
    static auto* map = new std::map<const void*, GWeakRef*>;
    return *map;
}

void watchView(WebKitWebView* view);

void viewGone(gpointer, GObject* gone) {
    GObject* opener = nullptr;
    if (auto found = openers().find(gone); found != openers().end()) {
        opener = static_cast<GObject*>(g_weak_ref_get(found->second));
        g_weak_ref_clear(found->second);
        delete found->second;
        openers().erase(found);
    }
    auto& list = noticeList();
    const auto before = list.size();
    bool moved = false;
    if (opener) {
        watchView(WEBKIT_WEB_VIEW(opener));
        for (auto& kept : list)
            if (kept.view == gone) {
                kept.view = opener;
                moved = true;
            }
        g_object_unref(opener);
    } else {
        std::erase_if(list, [&](const Kept& kept) { return kept.view == gone; });
    }
    if (moved || list.size() != before) changed().emit();
}

// The view's notices and opener go when the view does, so a later view at its address inherits neither.
void watchView(WebKitWebView* view) {
    static constexpr const char* watchedViewKey = "morvane-download-notices-view";
    if (!view || g_object_get_data(G_OBJECT(view), watchedViewKey)) return;
    g_object_set_data(G_OBJECT(view), watchedViewKey, GINT_TO_POINTER(1));
    g_object_weak_ref(G_OBJECT(view), viewGone, nullptr);
}

void tell(WebKitWebView* view, std::string text) {
    static std::uint64_t serial = 0;
    auto& list = noticeList();
    watchView(view);
    list.push_back({{++serial, std::move(text)}, view});
    if (list.size() > noticeLimit) list.erase(list.begin(), list.end() - noticeLimit);
    changed().emit();
}

Guard* guardOf(WebKitWebView* view) {
    return view ? static_cast<Guard*>(g_object_get_data(G_OBJECT(view), guardKey)) : nullptr;
}

Session* sessionOf(WebKitWebView* view) {
    WebKitNetworkSession* session = view ? webkit_web_view_get_network_session(view) : nullptr;
    return session ? static_cast<Session*>(g_object_get_data(G_OBJECT(session), watchedKey)) : nullptr;
}

std::string hostOf(const char* address) {
    auto url = address ? URL::parse(address) : std::nullopt;
    auto host = url ? url->host() : std::nullopt;
    return host.value_or("");
}

// The name the user knows the download by: the one it was to have, else its address's last part.
std::string nameOf(WebKitDownload* download) {
    if (const char* name = static_cast<const char*>(g_object_get_data(G_OBJECT(download), nameKey))) return name;
    WebKitURIRequest* request = webkit_download_get_request(download);
    auto url = request ? URL::parse(webkit_uri_request_get_uri(request)) : std::nullopt;
    return url ? url->lastPathComponent() : std::string();
}

// The page's site the download is judged by: the page shown, else where the file comes from.
std::string siteOf(WebKitDownload* download, WebKitWebView* view) {
    std::string host = hostOf(webkit_web_view_get_uri(view));
    if (host.empty())
        if (WebKitURIRequest* request = webkit_download_get_request(download)) host = hostOf(webkit_uri_request_get_uri(request));
    return host;
}

// A download that came of the view's own response, the agent's too, has its fate now: one fewer
// to wait for. One asked for by its address came of no response.
void decided(WebKitDownload* download) {
    if (g_object_get_data(G_OBJECT(download), byAddressKey) || g_object_get_data(G_OBJECT(download), allowedKey) ||
        g_object_get_data(G_OBJECT(download), settledKey))
        return;
    g_object_set_data(G_OBJECT(download), settledKey, GINT_TO_POINTER(1));
    Guard* guard = guardOf(webkit_download_get_web_view(download));
    if (!guard || guard->deciding == 0) return;
    if (--guard->deciding == 0) changed().emit();
}

void begin(WebKitDownload* download, const fs::path& folder, const std::string& suggested) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    auto created = DownloadFileName::createPartial(suggested, folder.string());
    if (!created) {
        tell(webkit_download_get_web_view(download), DownloadArrival::failedMessage(suggested, created.error()));
        webkit_download_cancel(download);
        return;
    }
    ::close(created->descriptor);
    const std::string partial = created->partialPath;
    g_object_set_data_full(G_OBJECT(download), madeKey, new Made{std::move(*created), suggested, folder.string()},
                           +[](gpointer made) { delete static_cast<Made*>(made); });
    // The file is the one just made for this download, so writing over it loses nothing.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, partial.c_str());
}

// Keeps a download no one asked for waiting, or stops it when no more may wait.
void hold(Guard& guard, WebKitDownload* download, const std::string& site, const std::string& name) {
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    const char* method = request ? webkit_uri_request_get_http_method(request) : nullptr;
    const std::string address = uri ? uri : "", from = hostOf(uri);
    const auto open = std::count_if(guard.waiting.begin(), guard.waiting.end(),
                                    [&](const Waiting& w) { return w.download && w.from == from; });
    switch (AutomaticDownloads::keeping(method ? method : "", address, std::size_t(open))) {
    case AutomaticDownloads::Keeping::address:
        guard.waiting.push_back({{}, address, site, from, name});
        // Its connection goes now; Allow asks for the address again.
        webkit_download_cancel(download);
        break;
    case AutomaticDownloads::Keeping::open:
        // Handled without a destination: the engine reads nothing more of it until one is set.
        guard.waiting.push_back({GObjectRef<WebKitDownload>::retain(download), address, site, from, name});
        break;
    case AutomaticDownloads::Keeping::stop: webkit_download_cancel(download); return;
    }
    changed().emit();
}

gboolean onDecideDestination(WebKitDownload* download, const gchar* suggested, gpointer data) {
    // The agent's own is placed by the agent: its fate is set once it is claimed.
    if (g_object_get_data(G_OBJECT(download), agentsKey)) {
        decided(download);
        return FALSE;
    }
    // Told once its fate is set below, so a reader woken by the change sees it.
    struct Decided {
        WebKitDownload* download;
        ~Decided() { decided(download); }
    } told{download};
    auto* session = static_cast<Session*>(data);
    const std::string name = DownloadFileName::sanitized(suggested ? suggested : "");
    g_object_set_data_full(G_OBJECT(download), nameKey, g_strdup(name.c_str()), g_free);
    WebKitWebView* view = webkit_download_get_web_view(download);
    Guard* guard = guardOf(view);
    // One the user allowed while it waited is asked for again and starts, wherever the page went since.
    if (!guard || g_object_get_data(G_OBJECT(download), allowedKey)) {
        begin(download, session->folder, name);
        return TRUE;
    }
    WebKitURIRequest* request = webkit_download_get_request(download);
    const bool asked = request && guard->asks.claim(webkit_uri_request_get_uri(request));
    const std::string site = siteOf(download, view);
    switch (AutomaticDownloads::decide(asked, session->allowed.allows(site), guard->waiting.size())) {
    case AutomaticDownloads::Decision::start: begin(download, session->folder, name); break;
    case AutomaticDownloads::Decision::hold: hold(*guard, download, site, name); break;
    case AutomaticDownloads::Decision::stop: webkit_download_cancel(download); break;
    }
    return TRUE;
}

void forget(WebKitDownload* download) {
    Guard* guard = guardOf(webkit_download_get_web_view(download));
    if (!guard) return;
    if (std::erase_if(guard->waiting, [&](const Waiting& w) { return w.download.get() == download; }) > 0) changed().emit();
}

void onFinished(WebKitDownload* download, gpointer) {
    auto* made = static_cast<Made*>(g_object_get_data(G_OBJECT(download), madeKey));
    if (!made || made->ended) return;
    made->ended = true;
    const guint64 received = webkit_download_get_received_data_length(download);
    std::optional<std::uint64_t> declared;
    std::string encoding;
    if (WebKitURIResponse* response = webkit_download_get_response(download)) {
        if (const guint64 length = webkit_uri_response_get_content_length(response); length > 0) declared = length;
        if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response))
            if (const char* coding = soup_message_headers_get_one(headers, "Content-Encoding")) encoding = coding;
    }
    if (!DownloadArrival::isWhole(received, declared, encoding)) {
        ::unlink(made->partial.partialPath.c_str());
        tell(webkit_download_get_web_view(download),
             DownloadArrival::failedMessage(nameOf(download), DownloadArrival::shortReason(received, *declared)));
        return;
    }
    if (auto moved = DownloadFileName::moveIntoPlace(made->partial, made->suggested, made->folder); !moved) {
        ::unlink(made->partial.partialPath.c_str());
        tell(webkit_download_get_web_view(download), DownloadArrival::failedMessage(nameOf(download), moved.error()));
    }
}

void onFailed(WebKitDownload* download, GError* error, gpointer) {
    forget(download);
    decided(download);
    auto* made = static_cast<Made*>(g_object_get_data(G_OBJECT(download), madeKey));
    if (made && made->ended) return;
    // "finished" follows "failed": what is left of this download's own file goes first.
    if (made) {
        made->ended = true;
        ::unlink(made->partial.partialPath.c_str());
    }
    // Stopped by the user, or by the waiting rules: nothing to tell.
    if (error && error->domain == WEBKIT_DOWNLOAD_ERROR && error->code == WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER) return;
    tell(webkit_download_get_web_view(download),
         DownloadArrival::failedMessage(nameOf(download), error && error->message ? error->message : ""));
}

void onStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), data);
    g_signal_connect(download, "failed", G_CALLBACK(onFailed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(onFinished), nullptr);
}

// Asks again for a download that waited as its address, as one the user allowed.
void askAgain(WebKitWebView* view, const std::string& address) {
    WebKitDownload* download = webkit_web_view_download_uri(view, address.c_str());
    if (!download) return;
    g_object_set_data(G_OBJECT(download), allowedKey, GINT_TO_POINTER(1));
    // Kept until it ends; "finished" comes last, after a failure too.
    g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer) { g_object_unref(d); }), nullptr);
}

// Acts on the waiting downloads of the view's first waiting site.
void settle(WebKitWebView* view, bool allowed) {
    Guard* guard = guardOf(view);
    Session* session = sessionOf(view);
    if (!guard || !session || guard->waiting.empty()) return;
    const std::string host = guard->waiting.front().host;
    if (allowed) session->allowed.allow(host);
    std::vector<Waiting> settled;
    std::erase_if(guard->waiting, [&](Waiting& w) {
        if (w.host != host) return false;
        settled.push_back(std::move(w));
        return true;
    });
    for (auto& w : settled) {
        if (!w.download) {
            if (allowed) askAgain(view, w.address);
        } else if (allowed) begin(w.download.get(), session->folder, w.name);
        else webkit_download_cancel(w.download.get());
    }
    changed().emit();
}

}  // namespace

fs::path defaultFolder() {
    if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); folder && *folder) return folder;
    return fs::path(g_get_home_dir()) / "Downloads";
}

void watch(WebKitNetworkSession* session, const fs::path& folder) {
    if (!session || g_object_get_data(G_OBJECT(session), watchedKey)) return;
    auto* kept = new Session{folder, {}};
    g_object_set_data_full(G_OBJECT(session), watchedKey, kept, +[](gpointer p) { delete static_cast<Session*>(p); });
    g_signal_connect(session, "download-started", G_CALLBACK(onStarted), kept);
}

void forgetAllowedSites(WebKitNetworkSession* session) {
    if (auto* kept = session ? static_cast<Session*>(g_object_get_data(G_OBJECT(session), watchedKey)) : nullptr)
        kept->allowed = AutomaticDownloads::AllowedSites();
}

void markAsAgents(WebKitDownload* download, AgentsDownload from) {
    if (!download) return;
    g_object_set_data(G_OBJECT(download), agentsKey, GINT_TO_POINTER(1));
    if (from == AgentsDownload::byAddress) g_object_set_data(G_OBJECT(download), byAddressKey, GINT_TO_POINTER(1));
}

void guard(WebKitWebView* view) {
    if (!view || guardOf(view)) return;
    g_object_set_data_full(G_OBJECT(view), guardKey, new Guard, +[](gpointer p) { delete static_cast<Guard*>(p); });
}

void userAsked(WebKitWebView* view, std::string address) {
    if (Guard* guard = guardOf(view)) guard->asks.record(std::move(address));
}

void navigationDecided(WebKitWebView* view, std::string address) {
    if (Guard* guard = guardOf(view)) guard->asks.decided(std::move(address));
}

void mainFrameStarted(WebKitWebView* view, std::string_view address) {
    if (Guard* guard = guardOf(view)) guard->asks.mainFrameStarted(address);
}

void responded(WebKitWebView* view, bool mainFrame, std::string_view address, bool downloads) {
    if (Guard* guard = guardOf(view)) guard->asks.responded(mainFrame, address, downloads);
}

void downloading(WebKitWebView* view) {
    if (Guard* guard = guardOf(view)) ++guard->deciding;
}

bool deciding(WebKitWebView* view) {
    Guard* guard = guardOf(view);
    return guard && guard->deciding > 0;
}

void mainFrameCommitted(WebKitWebView* view) {
    if (Guard* guard = guardOf(view)) guard->asks.mainFrameCommitted();
    // What was told over the page it left does not stand over the next one.
    if (std::erase_if(noticeList(), [&](const Kept& kept) { return kept.view && kept.view == view; }) > 0) changed().emit();
}

AgentActs::AgentActs(WebKitWebView* view) {
    g_weak_ref_init(&view_, view);
    if (Guard* guard = guardOf(view)) ++guard->agentActs;
}

AgentActs::~AgentActs() {
    auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&view_));
    if (Guard* guard = guardOf(view); guard && guard->agentActs > 0) {
        --guard->agentActs;
        guard->agentActEnded = std::chrono::steady_clock::now();
    }
    if (view) g_object_unref(view);
    g_weak_ref_clear(&view_);
}

bool agentActing(WebKitWebView* view) {
    Guard* guard = guardOf(view);
    return guard && AutomaticDownloads::agentMayBeActing(guard->agentActs, guard->agentActEnded, std::chrono::steady_clock::now());
}

void openedFrom(WebKitWebView* opener, WebKitWebView* view) {
    if (opener && view && !openers().contains(view)) {
        auto* weak = new GWeakRef;
        g_weak_ref_init(weak, opener);
        openers()[view] = weak;
        watchView(view);
    }
    if (Guard* guard = guardOf(view); guard && agentActing(opener)) guard->agentActEnded = std::chrono::steady_clock::now();
}

bool isOpenedBy(WebKitWebView* view, WebKitWebView* opener) {
    auto found = view ? openers().find(view) : openers().end();
    if (found == openers().end() || !opener) return false;
    auto* recorded = static_cast<WebKitWebView*>(g_weak_ref_get(found->second));
    if (recorded) g_object_unref(recorded);
    return recorded == opener;
}

std::optional<Held> held(WebKitWebView* view) {
    Guard* guard = guardOf(view);
    if (!guard || guard->waiting.empty()) return std::nullopt;
    Held held{guard->waiting.front().host, {}};
    for (const auto& w : guard->waiting)
        if (w.host == held.host) held.names.push_back(w.name);
    return held;
}

void allow(WebKitWebView* view) { settle(view, true); }
void refuse(WebKitWebView* view) { settle(view, false); }

void tellOf(WebKitWebView* view, std::string text) { tell(view, std::move(text)); }

std::vector<Notice> notices() {
    std::vector<Notice> all;
    for (const auto& kept : noticeList()) all.push_back(kept.notice);
    return all;
}

std::vector<Notice> notices(WebKitWebView* view) {
    std::vector<Notice> shown;
    for (const auto& kept : noticeList())
        if (!kept.view || kept.view == view) shown.push_back(kept.notice);
    return shown;
}

void dismiss(std::uint64_t id) {
    if (std::erase_if(noticeList(), [&](const Kept& kept) { return kept.notice.id == id; }) > 0) changed().emit();
}

sigc::signal<void()>& changed() {
    static auto* signal = new sigc::signal<void()>;
    return *signal;
}

}  // namespace morvane::MacUserDownloads
