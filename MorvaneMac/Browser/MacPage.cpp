#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneCore/Foundation/Json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>

#include <fmt/format.h>
#include <gtkmm.h>

#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Downloads/AutomaticDownloads.h"
#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Links/LinkPreview.h"
#include "MorvaneCore/Page/MobileLoadFailure.h"
#include "MorvaneCore/Page/UntitledPage.h"
#include "MorvaneKit/Browser/LoadErrors.h"
#include "MorvaneKit/Browser/PageCertificate.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Browser/ClosingViews.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneMac/App/MacGraphics.h"
#include "MorvaneMac/App/MacLaunch.h"
#include "MorvaneMac/Browser/MacFavicons.h"
#include "MorvaneMac/Browser/MacPageDialog.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"

namespace morvane {

namespace {

bool isIdentifier(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    });
}

// The engine's argument list takes no Booleans, arrays or nulls, so every argument travels as
// its JSON text and the body reads it back before it runs.
std::optional<std::string> themeColorOf(WebKitWebView* view) {
    GdkRGBA rgba;
    if (!webkit_web_view_get_theme_color(view, &rgba)) return std::nullopt;
    auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    if (rgba.alpha >= 1.0)
        return fmt::format("#{:02x}{:02x}{:02x}", channel(rgba.red), channel(rgba.green), channel(rgba.blue));
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", channel(rgba.red), channel(rgba.green), channel(rgba.blue),
                       channel(rgba.alpha));
}

bool parsesAsAddress(std::string_view address) {
    auto url = URL::parse(address);
    return url && url->scheme();
}

// How an upgraded load failed, as far as falling back to http is concerned, read from the
// same table as the error pages.
MobileHTTPSFirst::Failure upgradeFailure(const GError* error, bool onCertificate) {
    using Failure = MobileHTTPSFirst::Failure;
    if (onCertificate) return Failure::tls;
    const auto read = loadError(error);
    if (read.domain != MobileLoadFailure::urlErrorDomain) return Failure::other;
    if (MobileLoadFailure::isCertificateCode(read.code)) return Failure::tls;
    switch (read.code) {
    case -1001: return Failure::timedOut;
    case -1004: return Failure::cannotConnect;
    case -1005: return Failure::connectionLost;
    case -1011: return Failure::badResponse;
    default: return Failure::other;
    }
}

// One-shot: the first call wins, later calls do nothing.
struct OnceBool {
    std::function<void(bool)> resume;
    void operator()(bool value) {
        if (auto f = std::exchange(resume, nullptr)) f(value);
    }
};

// The engine keeps a hidden text view inside the page's view to read key bindings. Tab at the
// page's end hands the focus on through the window's chain, which would stop in that view (it
// keeps Tab); only the page itself takes the focus.
void keepFocusOnThePage(GtkWidget* view) {
    for (GtkWidget* child = gtk_widget_get_first_child(view); child; child = gtk_widget_get_next_sibling(child))
        if (GTK_IS_TEXT_VIEW(child)) gtk_widget_set_focusable(child, FALSE);
}

}  // namespace

bool MacPage::enableHighlights(WebKitSettings* settings) {
    // Find in page marks matches with the CSS Custom Highlight API. Engines that still list it
    // as a feature get it switched on; later ones ship it always on and list nothing.
    bool listed = false;
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        std::string_view id = webkit_feature_get_identifier(feature);
        if (id == "HighlightAPI" || id == "HighlightAPIEnabled") {
            listed = true;
            if (!webkit_settings_get_feature_enabled(settings, feature))
                webkit_settings_set_feature_enabled(settings, feature, TRUE);
        }
    }
    webkit_feature_list_unref(features);
    return listed;
}

void MacPage::disableWorkersOutsideThePage(WebKitSettings* settings) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        std::string_view id = webkit_feature_get_identifier(feature);
        if (id == "SharedWorker" || id == "ServiceWorkers") webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
    webkit_feature_list_unref(features);
}

const char* MacPage::iconLinksScript() {
    return R"JS((() => {
  const links = Array.from(document.querySelectorAll('link')).filter((link) => {
    const rel = link.getAttribute('rel');
    if (rel === null) return false;
    return rel.split(/\s+/).includes('icon') || rel === 'apple-touch-icon';
  });
  const touch = (link) => link.getAttribute('rel').includes('apple');
  return links.filter((l) => !touch(l)).concat(links.filter(touch)).map((l) => l.href);
})())JS";
}

MacPage::IconSink& MacPage::iconSink() {
    static IconSink sink = [](const std::string& pageURL, const std::vector<std::string>& candidates) {
        MacFavicons::shared().fetch(pageURL, candidates);
    };
    return sink;
}

std::shared_ptr<MacPage> MacPage::create(UUID tabID, std::weak_ptr<MacPageDelegate> browser,
                                         std::optional<MacPageConfiguration> configuration) {
    std::shared_ptr<MacPage> page(new MacPage(std::move(tabID), std::move(browser)));
    page->setUp(std::move(configuration));
    return page;
}

MacPage::MacPage(UUID tabID, std::weak_ptr<MacPageDelegate> browser)
    : tabID_(std::move(tabID)), browser_(std::move(browser)) {}

namespace {
// The engine drops a link to an address it refuses without a word to this side (no navigation
// is asked about, nothing fails). A script of the application's world sees the click once the
// page's own handlers let it through and asks for this address instead, which the navigation
// policy turns into the error page.
constexpr std::string_view refusedLinkMarker = "about:blank#morvane-refused=";

WebKitUserScript* refusedLinksScript() {
    std::string ports;
    for (int port : MobileLoadFailure::restrictedPorts) ports += (ports.empty() ? "" : ",") + std::to_string(port);
    const std::string source =
        "(() => { const ports = new Set([" + ports + "]);"
        "addEventListener('click', (e) => {"
        " if (e.defaultPrevented || e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;"
        " const a = e.target instanceof Element ? e.target.closest('a[href]') : null;"
        " if (!a || (a.target && a.target !== '_self' && a.target !== '_top')) return;"
        " let url; try { url = new URL(a.href); } catch (_) { return; }"
        " if (url.protocol === 'file:' || url.protocol === 'about:' || url.protocol === 'javascript:') return;"
        " const zero = url.hostname === '0.0.0.0' || url.hostname === '[::]';"
        " if (!zero && !(url.port && ports.has(Number(url.port)))) return;"
        " e.preventDefault();"
        " location.href = '" + std::string(refusedLinkMarker) + "' + encodeURIComponent(url.href);"
        "}); })();";
    return webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, MacPageScript::world, nullptr, nullptr);
}

// The refused address a navigation to the marker stands for; none for any other, or for one the
// engine would not refuse.
std::optional<std::string> refusedLinkTarget(const char* uri) {
    if (!uri || !std::string_view(uri).starts_with(refusedLinkMarker)) return std::nullopt;
    char* decoded = g_uri_unescape_string(uri + refusedLinkMarker.size(), nullptr);
    std::optional<std::string> target;
    if (decoded && MobileLoadFailure::webKitRefuses(decoded)) target = std::string(decoded);
    g_free(decoded);
    return target;
}
}  // namespace

WebKitSettings* MacPage::newSettings() {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_fullscreen(settings, TRUE);
    // On a software rasteriser, compositing the page in GL costs typing latency and a steady
    // share of a core for a blinking caret; painting it directly does not.
    if (MacGraphics::softwareGL())
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    enableHighlights(settings);
    disableWorkersOutsideThePage(settings);
    // Nor peer connections (the engine's default, made sure of): their channels carry what a
    // page writes past the request gate, where Ask first could not hold it.
    webkit_settings_set_enable_webrtc(settings, FALSE);
    webkit_settings_set_user_agent(settings, userAgent);
    return settings;
}

void MacPage::setUp(std::optional<MacPageConfiguration> configuration) {
    // The engine reads the extension's folder only for the web processes it starts after it is
    // set (and keeps some ready): set before the first page, so every page's process has it, the
    // ones made before the agent first acts included.
    PageScriptCall::prepareContext(webkit_web_context_get_default());
    GObject* object = nullptr;
    if (configuration && configuration->relatedView) {
        WebKitWebView* opener = configuration->relatedView;
        // Settings of its own, made as every page's are: a switch that follows whether a view is
        // on screen (swipe navigation) must not follow the other view's.
        WebKitSettings* settings = newSettings();
        object = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings", settings,
                                       "user-content-manager", webkit_web_view_get_user_content_manager(opener), nullptr));
        g_object_unref(settings);
    } else {
        WebKitSettings* settings = newSettings();
        WebKitUserContentManager* manager = webkit_user_content_manager_new();
        WebKitUserScript* refused = refusedLinksScript();
        webkit_user_content_manager_add_script(manager, refused);
        webkit_user_script_unref(refused);
        object = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, "user-content-manager", manager,
                                       "network-session", webkit_network_session_get_default(), nullptr));
        g_object_unref(settings);
        g_object_unref(manager);
    }
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(object));
    keepFocusOnThePage(GTK_WIDGET(view_));
    MacUserDownloads::watch(webkit_web_view_get_network_session(view_));
    MacUserDownloads::guard(view_);
    MacPageScript::install(userContentManager());

    connectSignals();
    refreshState(false);
}

MacPage::~MacPage() {
    cancelUpgradeTimeout();
    cancelCloseWait();
    disconnectSignals();
    // Waits still pending end now; their lingering sees the page gone and answers at once.
    finish(false);
    // A document still stopped in a dialog runs on once its answer arrives or nothing is left to
    // answer it, and one that asks again and again then spins its web process for seconds after
    // the window is gone: that process ends with the page.
    bool waitingOnADialog = dialogsAwaitingTheEngine_ > 0 || !heldDialogs_.empty();
    dismissDialogs();
    if (view_) {
        g_signal_handlers_disconnect_by_data(view_, this);
        if (waitingOnADialog) webkit_web_view_terminate_web_process(view_);
        for (auto* dialog : heldDialogs_) {
            webkit_script_dialog_close(dialog);
            webkit_script_dialog_unref(dialog);
        }
        if (GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view_))) {
            (void)parent;
            gtk_widget_unparent(GTK_WIDGET(view_));
        }
        g_object_unref(view_);
    }
}

Gtk::Widget* MacPage::widget() const { return Glib::wrap(GTK_WIDGET(view_), false); }

WebKitUserContentManager* MacPage::userContentManager() const {
    return webkit_web_view_get_user_content_manager(view_);
}

void MacPage::connectSignals() {
    for (const char* property : {"notify::title", "notify::uri", "notify::is-loading",
                                 "notify::estimated-load-progress", "notify::theme-color"})
        g_signal_connect(view_, property, G_CALLBACK(onNotify), this);
    g_signal_connect(webkit_web_view_get_back_forward_list(view_), "changed", G_CALLBACK(onBackForwardChanged), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(onLoadFailedWithTLSErrors), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(onContextMenu), this);
    g_signal_connect(view_, "context-menu-dismissed", G_CALLBACK(onContextMenuDismissed), this);
    g_signal_connect(view_, "close", G_CALLBACK(onClose), this);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(onScriptDialog), this);
    // A close waiting on a document whose process stopped answering goes on without it.
    g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer data) {
                         auto* page = static_cast<MacPage*>(data);
                         if (!webkit_web_view_get_is_web_process_responsive(view) && page->closeAnswer_ && !page->leaveAsked_)
                             page->answerClose(true);
                     }),
                     this);
    // Swipe navigation snapshots the page, which the engine cannot do for a view that is not
    // on screen (it crashes): it is on only while the view is realized.
    g_signal_connect(view_, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                         keepFocusOnThePage(widget);
                         webkit_settings_set_enable_back_forward_navigation_gestures(
                             webkit_web_view_get_settings(WEBKIT_WEB_VIEW(widget)), TRUE);
                     }),
                     this);
    g_signal_connect(view_, "unrealize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                         webkit_settings_set_enable_back_forward_navigation_gestures(
                             webkit_web_view_get_settings(WEBKIT_WEB_VIEW(widget)), FALSE);
                     }),
                     this);
    reloadWatcher_ = ClosingViews::watchReloads([this](WebKitWebView* reloaded) {
        if (reloaded == view_) reloadedAfterAHang_ = true;
    });
    signalsConnected_ = true;
}

void MacPage::disconnectSignals() {
    if (!signalsConnected_ || !view_) return;
    signalsConnected_ = false;
    ClosingViews::unwatch(std::exchange(reloadWatcher_, 0));
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view_), this);
}

void MacPage::refreshState(bool report) {
    bool changedAny = false;
    bool revision = false;
    auto set = [&](auto& field, auto value, bool bumps) {
        if (field.peek() == value) return;
        field = std::move(value);
        changedAny = true;
        revision = revision || bumps;
    };
    const char* uri = shownAddress();
    const char* title = webkit_web_view_get_title(view_);
    set(url_, std::string(uri ? uri : ""), false);
    set(title_, std::string(title ? title : ""), false);
    set(isLoading_, engineLoading(), true);
    set(canGoBack_, static_cast<bool>(webkit_web_view_can_go_back(view_)), true);
    set(canGoForward_, static_cast<bool>(webkit_web_view_can_go_forward(view_)), true);
    set(progress_, webkit_web_view_get_estimated_load_progress(view_), true);
    set(themeColor_, themeColorOf(view_), true);
    if (report && revision) bump();
    if (changedAny) stateChanged_.emit();
}

void MacPage::bump() {
    if (auto browser = delegate()) browser->bumpPageRevision();
}

void MacPage::onNotify(WebKitWebView* view, GParamSpec* spec, gpointer data) {
    auto* page = static_cast<MacPage*>(data);
    std::string_view name = g_param_spec_get_name(spec);
    if (name == "title") {
        // The error document's title (its host) is the tab's too: the page it replaced is gone. A
        // tab taken back with its title keeps it until a page of its own shows (offline, it is
        // still the page it was).
        if (!page->documentAddress_.peek() || page->shownOwnPage_ || !page->keepsTitle_) page->changed(webkit_web_view_get_title(view));
        page->refreshState(false);
    } else if (name == "uri") {
        const char* uri = page->shownAddress();
        // An address that becomes absent is not reported.
        if (uri && *uri) {
            if (auto browser = page->delegate()) browser->pageChanged(page->tabID_, std::string(uri), std::nullopt);
        }
        page->refreshState(false);
    } else {
        // A same-document navigation (a new fragment) stops loading at the asked address without
        // a finish or a failure report: nothing is under way any more.
        if (name == "is-loading" && page->navigationUnderWay_ && !webkit_web_view_is_loading(view)) {
            const char* uri = webkit_web_view_get_uri(view);
            if (uri && page->requestedAddress_ == uri) page->navigationUnderWay_ = false;
        }
        page->refreshState(true);
    }
}

void MacPage::onBackForwardChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data) {
    static_cast<MacPage*>(data)->refreshState(true);
}

void MacPage::nameUntitled() {
    const char* title = webkit_web_view_get_title(view_);
    if (title && *title) return;
    const char* uri = webkit_web_view_get_uri(view_);
    if (!uri || !*uri) return;
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view_);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    const char* type = response ? webkit_uri_response_get_mime_type(response) : nullptr;
    // A file shown as it is (a PDF, a picture) has no title: without its name the tab would keep
    // the previous page's. A page of markup without one keeps it, as any empty title does.
    const std::string name = UntitledPage::title(uri, type ? type : "");
    if (name.empty()) return;
    if (auto browser = delegate()) browser->pageChanged(tabID_, std::nullopt, name);
}

void MacPage::changed(const char* title) {
    // An empty title is not reported: the tab keeps its previous one.
    if (!title || !*title) return;
    if (auto browser = delegate()) browser->pageChanged(tabID_, std::nullopt, std::string(title));
}

void MacPage::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* page = static_cast<MacPage*>(data);
    switch (event) {
    case WEBKIT_LOAD_STARTED: {
        page->stayedFrom_.reset();
        // A load's own start shows its address; the engine tells that of any other (a link, a
        // script's) only once it commits: it is the navigation decided last.
        const char* uri = webkit_web_view_get_uri(page->view_);
        MacUserDownloads::mainFrameStarted(page->view_, std::exchange(page->loadStarting_, false) && uri ? std::string(uri)
                                                                                                       : page->lastDecided_);
        // The error document stands for the failed load: it stays failed, and shows no icon.
        if (page->showingFailure_) break;
        page->documentAddress_ = std::nullopt;
        page->pendingFailure_.reset();
        page->navigationFailed_ = false;
        page->failedOnCertificate_ = false;
        page->upgradeClickedLink();
        break;
    }
    case WEBKIT_LOAD_REDIRECTED: break;
    case WEBKIT_LOAD_COMMITTED:
        page->hasDrawn_ = true;
        if (!page->showingFailure_) page->shownOwnPage_ = true;
        // The load is under way, or gave way to one the page began: its ask is spent either way.
        page->loadAsked_ = false;
        MacUserDownloads::mainFrameCommitted(page->view_);
        if (std::exchange(page->reloadedAfterAHang_, false)) MacUserDownloads::tellOf(page->view_, lostToAHangingWindow);
        // An own document keeps what the tab and the engine said of the page it stands for.
        if (!page->showingFailure_)
            if (auto browser = page->delegate()) browser->pagePosted(page->tabID_, page->decidedPost_);
        page->cancelUpgradeTimeout();
        page->httpsFirst_.committed();
        if (!page->showingFailure_) page->readTLS();
        page->bump();
        break;
    case WEBKIT_LOAD_FINISHED:
        page->navigationUnderWay_ = false;
        if (auto failure = std::exchange(page->pendingFailure_, std::nullopt)) {
            page->showDocument(failure->first, failure->second);
            break;
        }
        page->showingFailure_ = false;
        if (page->navigationFailed_) break;
        page->nameUntitled();
        page->finish(true);
        page->hasDrawn_ = true;
        page->bump();
        page->fetchIcon();
        break;
    }
    page->refreshState(false);
}

gboolean MacPage::onLoadFailed(WebKitWebView*, WebKitLoadEvent, char* failingURI, GError* error, gpointer data) {
    auto* page = static_cast<MacPage*>(data);
    // The error document itself gave way, to a navigation that reports for itself. The load it
    // replaced may report its end later, which is that load's.
    if (page->showingFailure_ && (!failingURI || page->documentAddress_.peek() == std::string_view(failingURI))) {
        page->showingFailure_ = false;
        return TRUE;
    }
    // The http address that was being tried over https: a failure that does not fall back to it
    // still stands for it, as typed.
    const auto typed = page->httpsFirst_.pending;
    auto failure = upgradeFailure(error, std::exchange(page->failedOnCertificate_, false));
    std::optional<std::string_view> failing;
    if (failingURI) failing = failingURI;
    if (auto fallback = page->httpsFirst_.failed(failing, failure)) {
        // The same navigation goes on over plain http; its waits stay with it.
        page->cancelUpgradeTimeout();
        page->startLoad(*fallback);
        return TRUE;
    }
    page->navigationFailed_ = true;
    page->navigationUnderWay_ = false;
    page->finish(false);
    if (failingURI && *failingURI) {
        const bool upgraded = typed && MobileHTTPSFirst::site(failingURI) == MobileHTTPSFirst::site(*typed);
        page->showFailure(upgraded ? *typed : std::string(failingURI), error);
    }
    // Handled: the engine shows no error page of its own; ours, when the rules ask for one.
    return TRUE;
}

void MacPage::showFailure(const std::string& address, const GError* error) {
    const LoadError read = loadError(error);
    if (MobileLoadFailure::answer(read.domain, read.code, address) != MobileLoadFailure::Answer::errorPage) return;
    const auto url = URL::parse(address);
    const std::string host = url ? url->host().value_or(address) : address;
    const std::string message = error && error->message && *error->message ? error->message : "The page could not be loaded.";
    // Shown once the engine has finished with the failed load, which it reports after the failure.
    pendingFailure_ = std::pair{address, MobileLoadFailure::page(host, message)};
}

void MacPage::showDocument(const std::string& address, const std::string& html) {
    if (!view_) return;
    // It stands for a load that did not happen: no wait gets true for it, nor an icon.
    navigationFailed_ = true;
    navigationUnderWay_ = false;
    showingFailure_ = true;
    documentAddress_ = address;
    webkit_web_view_load_alternate_html(view_, html.c_str(), address.c_str(), nullptr);
}

MobilePageSecurity MacPage::security(std::string_view address) const {
    const auto security = pageSecurity(address, tls_.get());
    const auto& document = documentAddress_.get();
    if (security == MobilePageSecurity::secure && document && *document == address) return MobilePageSecurity::none;
    return security;
}

gboolean MacPage::onLoadFailedWithTLSErrors(WebKitWebView*, char* failingURI, GTlsCertificate* certificate,
                                            GTlsCertificateFlags, gpointer data) {
    auto* page = static_cast<MacPage*>(data);
    page->failedOnCertificate_ = true;
    page->tls_ = MacPageTLS{failingURI ? failingURI : "", true, true, certificate ? certificateFingerprint(certificate) : ""};
    page->bump();
    // Not handled: the engine goes on to report the failure.
    return FALSE;
}

void MacPage::readTLS() {
    GTlsCertificate* certificate = nullptr;
    GTlsCertificateFlags errors{};
    const char* uri = webkit_web_view_get_uri(view_);
    if (!uri || !webkit_web_view_get_tls_info(view_, &certificate, &errors)) {
        tls_ = std::nullopt;
        return;
    }
    tls_ = MacPageTLS{uri, false, errors != 0, certificate ? certificateFingerprint(certificate) : ""};
}

void MacPage::upgradeClickedLink() {
    // Only the main frame's loads start here, but the engine tells the address of one that a
    // link began only once it commits: it is the link decided last, when nothing (a frame's
    // load) was decided after it. A frame keeps its own address.
    auto clicked = std::exchange(clickedLink_, std::nullopt);
    if (!clicked || clicked->second != decisions_) return;
    auto upgraded = httpsFirst_.navigate(clicked->first);
    if (!upgraded) return;
    // The link goes on over https, as a typed address does, asked for by whoever clicked it.
    cancelUpgradeTimeout();
    loadIsUsers_ = clickedLinkAsked_;
    startLoad(*upgraded);
    armUpgradeTimeout();
}

void MacPage::startLoad(const std::string& address) {
    stayedFrom_.reset();
    navigationUnderWay_ = true;
    requestedAddress_ = address;
    loadAsked_ = loadIsUsers_;
    loadStarting_ = true;
    webkit_web_view_load_uri(view_, requestedAddress_.c_str());
}

void MacPage::armUpgradeTimeout() {
    cancelUpgradeTimeout();
    upgradeTimeout_ = g_timeout_add(guint(MobileHTTPSFirst::upgradeTimeout * 1000), +[](gpointer data) -> gboolean {
        auto* page = static_cast<MacPage*>(data);
        page->upgradeTimeout_ = 0;
        // A new load replaces the one that takes too long, without a failure report.
        if (auto fallback = page->httpsFirst_.failed(page->requestedAddress_, MobileHTTPSFirst::Failure::timedOut))
            page->startLoad(*fallback);
        return G_SOURCE_REMOVE;
    }, this);
}

void MacPage::cancelUpgradeTimeout() {
    if (upgradeTimeout_) g_source_remove(std::exchange(upgradeTimeout_, 0));
}

gboolean MacPage::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
    auto* page = static_cast<MacPage*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // A file the engine cannot show is downloaded, as one sent as an attachment is; left to
        // the engine, the page's own load would drop it without a word.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        const bool mainFrame = webkit_response_policy_decision_is_main_frame_main_resource(response);
        WebKitURIResponse* answer = webkit_response_policy_decision_get_response(response);
        SoupMessageHeaders* headers = answer ? webkit_uri_response_get_http_headers(answer) : nullptr;
        const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
        const bool downloads = (mainFrame && !webkit_response_policy_decision_is_mime_type_supported(response)) ||
                               (disposition && AutomaticDownloads::isAttachment(disposition));
        // Whether it was the user's is told by the navigation it answers, and only by that.
        WebKitURIRequest* request = webkit_response_policy_decision_get_request(response);
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        // A file already on this computer is never copied into Downloads.
        const bool local = downloads && mainFrame && uri && g_str_has_prefix(uri, "file:");
        if (uri) MacUserDownloads::responded(page->view_, mainFrame, uri, downloads && !local);
        if (local) {
            webkit_policy_decision_ignore(decision);
            // Not inside the engine's signal: what it starts may take a while.
            Glib::signal_idle().connect_once([weak = page->weak_from_this(), address = std::string(uri), users = page->usersAddress_ == uri] {
                if (auto self = weak.lock(); self && !self->closed_) self->showLocalFileElsewhere(address, users);
            });
            return TRUE;
        }
        if (!downloads) return FALSE;
        MacUserDownloads::downloading(page->view_);
        webkit_policy_decision_download(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const bool link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    // A middle click is a Ctrl-click here, as in the desktop's other browsers.
    bool controlClick = link && ((webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK) ||
                                 webkit_navigation_action_get_mouse_button(action) == 2);
    const bool asked = page->noteAsk(action, !controlClick);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!controlClick && uri && !webkit_navigation_action_is_redirect(action)) page->usersAddress_ = asked ? uri : "";
    ++page->decisions_;
    if (auto refused = refusedLinkTarget(uri)) {
        webkit_policy_decision_ignore(decision);
        // Not inside the engine's signal; loading it shows the error page, as for a typed one.
        Glib::signal_idle().connect_once([weak = page->weak_from_this(), address = *refused] {
            if (auto self = weak.lock(); self && !self->closed_) self->load(address);
        });
        return TRUE;
    }
    const char* method = request ? webkit_uri_request_get_http_method(request) : nullptr;
    page->decidedPost_ = method && std::string_view(method) == "POST";
    // Taking a tab back never sends a form again, whatever the entry kept: its address is
    // loaded afresh instead.
    auto instead = std::exchange(page->loadAfterRestoring_, std::nullopt);
    if (std::exchange(page->restoring_, false) && (page->decidedPost_ || instead) && uri) {
        webkit_policy_decision_ignore(decision);
        // Not inside the engine's signal: the next load would be taken for this one.
        Glib::signal_idle().connect_once([weak = page->weak_from_this(), address = instead.value_or(uri)] {
            if (auto self = weak.lock(); self && !self->closed_) self->load(address);
        });
        return TRUE;
    }
    if (link && !controlClick && uri) {
        page->clickedLink_ = std::pair(std::string(uri), page->decisions_);
        page->clickedLinkAsked_ = asked;
    }
    if (!controlClick) return FALSE;
    if (!uri || !*uri) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // Ctrl-click and middle click open a background tab after this one; this page stays where it is.
    std::string address = uri;
    webkit_policy_decision_ignore(decision);
    if (auto browser = page->delegate())
        browser->openFromPage(address, page->tabID_, false, asked ? MacPageLoadBy::user : MacPageLoadBy::page);
    return TRUE;
}

bool MacPage::noteAsk(WebKitNavigationAction* action, bool here) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    // A redirect asks for nothing new: it goes on with the navigation it belongs to.
    if (!uri || webkit_navigation_action_is_redirect(action)) return false;
    if (here) lastDecided_ = uri;
    // The user's own load counts for its own decision only; the page asking for the same
    // address later is the page's.
    const bool load = loadAsked_ && requestedAddress_ == uri;
    if (load) loadAsked_ = false;
    // The engine can take what the agent's scripts do for the user's gestures: while the agent
    // acts, a click is its own.
    const bool clicked = webkit_navigation_action_is_user_gesture(action) && !MacUserDownloads::agentActing(view_);
    if (!load && !clicked) return false;
    if (here) MacUserDownloads::navigationDecided(view_, uri);
    return true;
}

namespace {
constexpr const char* stepWindowsKey = "morvane-step-windows";  // 1 while one may open, 2 once it has
}  // namespace

void MacPage::stepOpensOneWindow(WebKitWebView* view) {
    if (view) g_object_set_data(G_OBJECT(view), stepWindowsKey, GINT_TO_POINTER(1));
}

void MacPage::endStepWindows(WebKitWebView* view) {
    if (view) g_object_set_data(G_OBJECT(view), stepWindowsKey, nullptr);
}

GtkWidget* MacPage::onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
    auto* page = static_cast<MacPage*>(data);
    auto browser = page->delegate();
    if (!browser) return nullptr;
    // A page that opens more than the one window during the agent's step (a burst, a timer)
    // meets the popup blocker as after the user's press.
    if (const int step = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), stepWindowsKey)); step) {
        if (step > 1) return nullptr;
        g_object_set_data(G_OBJECT(view), stepWindowsKey, GINT_TO_POINTER(2));
    }
    // A plainly clicked link comes to the front, and so does a window the page opens from the
    // user's own press; one the agent's step opens and a Ctrl or middle click stay behind.
    const bool link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    const bool usersPress = webkit_navigation_action_is_user_gesture(action) && !MacUserDownloads::agentActing(view);
    bool select = (link || usersPress) && !(webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK) &&
                  webkit_navigation_action_get_mouse_button(action) != 2;
    auto popup = browser->openPopup(MacPageConfiguration{view}, page->tabID_, select);
    if (!popup || !popup->webView()) return nullptr;
    MacUserDownloads::openedFrom(view, popup->webView());
    PageSendHold::opened(view, popup->webView());
    // The engine takes a reference of its own; the new page keeps its own.
    return GTK_WIDGET(g_object_ref(popup->webView()));
}

// The engine's menu opens "new windows", which here are background tabs of this window: its
// link, image and media items that would are replaced by ones that say so and open the tab the
// way a Ctrl-click does.
gboolean MacPage::onContextMenu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer data) {
    auto* page = static_cast<MacPage*>(data);
    struct Replacement {
        WebKitContextMenuAction engine;
        const char* title;
        const char* (*address)(WebKitHitTestResult*);
    };
    static const Replacement replacements[] = {
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, LinkMenu::newTabTitle.data(), webkit_hit_test_result_get_link_uri},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, "Open Image in New Tab", webkit_hit_test_result_get_image_uri},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, "Open Frame in New Tab", nullptr},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, "Open Video in New Tab", webkit_hit_test_result_get_media_uri},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, "Open Audio in New Tab", webkit_hit_test_result_get_media_uri},
    };
    GList* items = webkit_context_menu_get_items(menu);
    std::vector<std::pair<WebKitContextMenuItem*, WebKitContextMenuItem*>> swaps;
    for (GList* at = items; at; at = at->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(at->data);
        const auto engine = webkit_context_menu_item_get_stock_action(item);
        // The menu's download items download what the user pointed at: those are theirs.
        const char* download = nullptr;
        if (engine == WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK) download = webkit_hit_test_result_get_link_uri(hit);
        else if (engine == WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK) download = webkit_hit_test_result_get_image_uri(hit);
        else if (engine == WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK || engine == WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK)
            download = webkit_hit_test_result_get_media_uri(hit);
        if (download && *download) MacUserDownloads::userAsked(page->view_, download);
        for (const auto& r : replacements) {
            if (r.engine != engine) continue;
            const char* uri = r.address ? r.address(hit) : nullptr;
            WebKitContextMenuItem* replacement = nullptr;
            // A frame's address is not in the hit test: the engine's item, named for what it does.
            if (!r.address) replacement = webkit_context_menu_item_new_from_stock_action_with_label(engine, r.title);
            else if (uri && *uri) {
                const auto opens = LinkMenu::item(false, r.title);
                auto action = Gio::SimpleAction::create("open-in-new-tab");
                action->signal_activate().connect([weak = page->weak_from_this(), address = std::string(uri),
                                                   select = !opens.opensInBackground](const Glib::VariantBase&) {
                    auto self = weak.lock();
                    if (!self || self->closed_) return;
                    if (auto browser = self->delegate()) browser->openFromPage(address, self->tabID_, select, MacPageLoadBy::user);
                });
                replacement = webkit_context_menu_item_new_from_gaction(G_ACTION(action->gobj()), opens.title.c_str(), nullptr);
            }
            swaps.emplace_back(item, replacement);
        }
    }
    for (auto [item, replacement] : swaps) {
        if (replacement) webkit_context_menu_insert(menu, replacement, g_list_index(webkit_context_menu_get_items(menu), item));
        webkit_context_menu_remove(menu, item);
    }
    // The engine shows the menu as a popover of the view once this returns: it and its items get
    // names, so tests and assistive tools can find them.
    Glib::signal_idle().connect_once([weak = page->weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->view_) return;
        for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(self->view_)); child; child = gtk_widget_get_next_sibling(child)) {
            if (!GTK_IS_POPOVER_MENU(child)) continue;
            gtk_widget_set_name(child, "pad-page-menu");
            std::vector<GtkWidget*> pending{child};
            while (!pending.empty()) {
                GtkWidget* at = pending.back();
                pending.pop_back();
                if (GTK_IS_LABEL(at)) gtk_widget_set_name(at, "pad-page-menu-item");
                for (GtkWidget* c = gtk_widget_get_first_child(at); c; c = gtk_widget_get_next_sibling(c)) pending.push_back(c);
            }
        }
    });
    return FALSE;
}

// The engine's menu is a popover of the view, and the keys it held go to the window's first
// control (its menu bar) when it closes: they come back to the page, unless a control the user
// chose took them meanwhile.
void MacPage::onContextMenuDismissed(WebKitWebView*, gpointer data) {
    Glib::signal_idle().connect_once([weak = static_cast<MacPage*>(data)->weak_from_this()] {
        auto self = weak.lock();
        if (!self || self->closed_ || !self->view_) return;
        GtkWidget* view = GTK_WIDGET(self->view_);
        GtkRoot* root = gtk_widget_get_root(view);
        if (!root || !gtk_widget_get_mapped(view)) return;
        GtkWidget* focus = gtk_root_get_focus(root);
        const bool handedOn = !focus || (focus != view && gtk_widget_is_ancestor(focus, view)) ||
                              gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER_MENU_BAR);
        if (handedOn) gtk_widget_grab_focus(view);
    });
}

void MacPage::onClose(WebKitWebView*, gpointer data) {
    auto* page = static_cast<MacPage*>(data);
    // Closing the tab drops this page, so it happens after the engine's signal has returned.
    Glib::signal_idle().connect_once([weak = page->weak_from_this()] {
        auto self = weak.lock();
        if (!self || self->closed_) return;
        // The answer to an ask to close, or the page closing its own window.
        if (self->closeAnswer_) self->answerClose(true);
        else if (auto browser = self->delegate()) browser->closeFromPage(self->tabID_);
    });
}

gboolean MacPage::onScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data) {
    auto* page = static_cast<MacPage*>(data);
    MacPageDialogRequest request;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: request.kind = MacPageDialogRequest::Kind::alert; break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: request.kind = MacPageDialogRequest::Kind::confirm; break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        request.kind = MacPageDialogRequest::Kind::prompt;
        if (const char* text = webkit_script_dialog_prompt_get_default_text(dialog)) request.defaultText = text;
        break;
    default:
        // Leaving the page, for a close or for another address: the program's one question.
        request.kind = MacPageDialogRequest::Kind::leave;
        if (page->closeAnswer_) {
            page->leaveAsked_ = true;
            page->cancelCloseWait();
        }
        break;
    }
    request.header = MacPageDialog::header(webkit_web_view_get_uri(view));
    if (const char* message = webkit_script_dialog_get_message(dialog)) request.body = message;
    if (request.kind == MacPageDialogRequest::Kind::leave) {
        // The tab that asks may not be the one shown: the question names its page.
        request.header = MacPageDialog::leaveHeader(page->title(), webkit_web_view_get_uri(view));
        request.body = MacPageDialog::leaveMessage(request.header);
        // Asked on the way out (a close, a quit), the tab comes to the front, so the user sees
        // what they would leave.
        if (page->closeAnswer_)
            if (auto browser = page->delegate()) browser->showAsking(page->tabID_);
    }

    webkit_script_dialog_ref(dialog);
    auto& present = MacPageDialog::presenter();
    if (!present) {
        webkit_script_dialog_unref(dialog);
        return FALSE;
    }
    int serial = ++page->dialogSerial_;
    ++page->dialogsAwaitingTheEngine_;
    const bool closing = request.kind == MacPageDialogRequest::Kind::leave && page->closeAnswer_;
    auto answered = [weak = page->weak_from_this(), serial, dialog, kind = request.kind, closing, ask = page->closeAsk_](MacPageDialogAnswer answer) {
        if (auto self = weak.lock()) {
            self->openDialogs_.erase(serial);
            self->askedDialogs_.erase(serial);
        }
        // Answered on a later turn: the engine cannot take the answer inside its own signal.
        Glib::signal_idle().connect_once([weak, dialog, kind, closing, answer, ask] {
            if (auto self = weak.lock()) --self->dialogsAwaitingTheEngine_;
            std::shared_ptr<MacPage> askAgain, stayed;
            // Staying from a navigation (not a close) drops it.
            if (kind == MacPageDialogRequest::Kind::leave && !closing && !answer.confirmed) stayed = weak.lock();
            if (kind == MacPageDialogRequest::Kind::leave) {
                // Leaving, the engine emits "close"; staying, nothing comes, so the ask ends here.
                webkit_script_dialog_confirm_set_confirmed(dialog, answer.confirmed);
                // Staying answers the ask the question was put for; a newer one (quitting while it
                // was up) waits for the document's answer to it.
                if (auto self = weak.lock(); self && closing && !answer.confirmed) {
                    if (self->closeAsk_ == ask) self->answerClose(false);
                    else if (self->closeAnswer_ && !self->closed_) askAgain = self;
                }
            } else if (kind == MacPageDialogRequest::Kind::confirm) {
                webkit_script_dialog_confirm_set_confirmed(dialog, answer.confirmed);
            } else if (kind == MacPageDialogRequest::Kind::prompt) {
                // Without a text the page's prompt() gets null, not an empty string.
                if (answer.confirmed && answer.text) webkit_script_dialog_prompt_set_text(dialog, answer.text->c_str());
            }
            webkit_script_dialog_close(dialog);
            webkit_script_dialog_unref(dialog);
            if (askAgain) askAgain->askAgainAfterStaying();
            if (stayed && !stayed->closed_) stayed->stayedOnThePage();
        });
    };
    auto closeAsker = [weak = page->weak_from_this()] {
        auto self = weak.lock();
        if (!self || self->closed_) return;
        if (auto browser = self->delegate()) browser->closeFromPage(self->tabID_);
    };
    page->openDialogs_[serial] = nullptr;
    page->askedDialogs_[serial] = request;
    auto dismiss = present(page->widget(), request, std::move(answered), std::move(closeAsker));
    // Still open (the presenter may have answered at once): kept, so closing the page ends it.
    if (page->openDialogs_.contains(serial)) {
        if (dismiss) page->openDialogs_[serial] = std::move(dismiss);
        else page->openDialogs_.erase(serial);
    }
    return TRUE;
}

void MacPage::showLocalFileElsewhere(const std::string& address, bool users) {
    GFile* file = g_file_new_for_uri(address.c_str());
    char* local = g_file_get_path(file);
    g_object_unref(file);
    if (!local) return;
    const std::filesystem::path path = local;
    g_free(local);
    const std::string name = "\u201C" + path.filename().string() + "\u201D";
    const std::string kind = FileTabs::kindName(classifyAttachment(path.filename().string()), path.filename().string());
    const std::string cannot = "Morvane can\u2019t show " + std::string(FileTabs::article(kind)) + " " + kind + " in a tab";
    if (!users) {
        MacUserDownloads::tellOf(view_, cannot + ": open " + name + " from your file manager.");
        return;
    }
    if (!MacLaunch::startsNothing(path)) {
        std::error_code error;
        MacUserDownloads::tellOf(view_, std::filesystem::is_regular_file(path, error)
                                            ? name + " is a program or a launcher: Morvane doesn\u2019t start programs."
                                            : cannot + ", and " + name + " is not a file it can hand on.");
        return;
    }
    MacLaunch::openFile(path, [weak = weak_from_this(), cannot, name](bool opened) {
        auto self = weak.lock();
        if (!self || self->closed_) return;
        MacUserDownloads::tellOf(self->view_, opened ? cannot + ", so " + name + " opened in the application your desktop uses for it."
                                                     : cannot + ", and your desktop has no application that opens " + name + ".");
    });
}

std::optional<MacPageDialogRequest> MacPage::dialogWaiting() const {
    if (askedDialogs_.empty()) return std::nullopt;
    return askedDialogs_.rbegin()->second;
}

void MacPage::dismissDialogs() {
    askedDialogs_.clear();
    auto dialogs = std::exchange(openDialogs_, {});
    for (auto& [serial, dismiss] : dialogs)
        if (dismiss) dismiss();
}

void MacPage::load(std::string_view address, MacPageLoadBy by) {
    if (!view_ || !parsesAsAddress(address)) return;
    loadIsUsers_ = by == MacPageLoadBy::user;
    // The engine drops a navigation that a new load replaces without reporting it as failed;
    // it counts as a failure here, so the waits on it end with false.
    if ((navigationUnderWay_ || webkit_web_view_is_loading(view_)) && signalsConnected_) finish(false);
    restoring_ = false;
    loadAfterRestoring_.reset();
    cancelUpgradeTimeout();
    // The engine would show an empty page in place of an address it refuses: the error page
    // says why, at the address.
    if (MobileLoadFailure::answersBeforeLoading(address, true, false)) {
        const std::string refused(address);
        const auto url = URL::parse(refused);
        requestedAddress_ = refused;
        showDocument(refused, MobileLoadFailure::page(url ? url->host().value_or(refused) : refused,
                                                      MobileLoadFailure::restrictedPortMessage));
        finish(false);
        return;
    }
    auto upgraded = httpsFirst_.navigate(address);
    startLoad(upgraded ? *upgraded : std::string(address));
    if (upgraded) armUpgradeTimeout();
}

void MacPage::loadAndWait(std::string address, std::chrono::milliseconds timeout, std::function<void(bool)> done,
                          MacPageLoadBy by) {
    // Answers once, after lingering while the view still loads (at most `lingerLimit`).
    auto linger = [weak = weak_from_this(), done = std::move(done)](bool result) mutable {
        auto deadline = std::chrono::steady_clock::now() + lingerLimit;
        auto stillLoading = [weak, deadline] {
            auto page = weak.lock();
            return page && !page->closed_ && page->view_ && page->engineLoading() &&
                   std::chrono::steady_clock::now() < deadline;
        };
        if (!stillLoading()) {
            done(result);
            return;
        }
        Glib::signal_timeout().connect(
            [stillLoading, done = std::move(done), result]() {
                if (stillLoading()) return true;
                done(result);
                return false;
            },
            100);
    };
    auto resume = std::make_shared<OnceBool>(OnceBool{std::move(linger)});
    finishWaiters_.push_back([resume](bool value) { (*resume)(value); });
    load(address, by);
    Glib::signal_timeout().connect_once([resume] { (*resume)(false); }, static_cast<unsigned>(timeout.count()));
}

Task<bool> MacPage::loadAndWait(std::string address, std::chrono::milliseconds timeout, MacPageLoadBy by) {
    auto finished = co_await withResumeOnce<bool>([&](ResumeOnce<bool> once) {
        loadAndWait(std::move(address), timeout, [once](bool value) { once.resume(value); }, by);
    });
    co_return finished.value_or(false);
}

void MacPage::finish(bool value) {
    auto waiters = std::exchange(finishWaiters_, {});
    for (auto& waiter : waiters) waiter(value);
}

// The toolbar's and the menu's: the user's own navigation, which takes the page back from a
// send hold the agent's steps left on it.
void MacPage::goBack() {
    if (!view_) return;
    PageSendHold::letGo(view_);
    webkit_web_view_go_back(view_);
}
void MacPage::goForward() {
    if (!view_) return;
    PageSendHold::letGo(view_);
    webkit_web_view_go_forward(view_);
}
void MacPage::reload() {
    if (!view_) return;
    PageSendHold::letGo(view_);
    webkit_web_view_reload(view_);
}

std::optional<PageHistory> MacPage::history(Date now) const {
    if (!view_ || closed_) return std::nullopt;
    const char* uri = shownAddress();
    if (!uri || !*uri || std::string_view(uri) == "about:blank") return std::nullopt;
    WebKitWebViewSessionState* session = webkit_web_view_get_session_state(view_);
    if (!session) return std::nullopt;
    GBytes* bytes = webkit_web_view_session_state_serialize(session);
    webkit_web_view_session_state_unref(session);
    if (!bytes) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::optional<PageHistory> out;
    if (data && size > 0 && size <= PageHistory::maxStateBytes) {
        GList* back = webkit_back_forward_list_get_back_list(webkit_web_view_get_back_forward_list(view_));
        out = PageHistory{PageEngine::webKit, uri, std::string(data, size), std::int64_t(g_list_length(back)), std::nullopt, now};
        g_list_free(back);
    }
    g_bytes_unref(bytes);
    return out;
}

bool MacPage::restore(const PageHistory& history, const std::string& address, bool posted) {
    // An address the engine refuses gets the error page from `load`, not a blank entry.
    if (!view_ || closed_ || !history.restores(PageEngine::webKit, address) || MobileLoadFailure::webKitRefuses(address)) return false;
    // A form's answer with nothing before it (a form sent while its page loaded takes that page's
    // entry) is not taken back: its entry would stay behind the plain load, and Back would send
    // the form again.
    if (posted && history.index < 1) return false;
    GBytes* bytes = g_bytes_new(history.state.data(), history.state.size());
    WebKitWebViewSessionState* session = webkit_web_view_session_state_new(bytes);
    g_bytes_unref(bytes);
    if (!session) return false;
    webkit_web_view_restore_session_state(view_, session);
    webkit_web_view_session_state_unref(session);
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(view_);
    WebKitBackForwardListItem* item = webkit_back_forward_list_get_current_item(list);
    if (!item) return false;
    loadAfterRestoring_.reset();
    // The answer to a form is not taken back (the engine would send the form again): the list
    // goes back to the entry before it, and the answer's address is loaded afresh from there.
    if (WebKitBackForwardListItem* before = posted ? webkit_back_forward_list_get_back_item(list) : nullptr) {
        item = before;
        loadAfterRestoring_ = address;
    }
    refreshState(true);
    restoring_ = true;
    navigationUnderWay_ = true;
    requestedAddress_ = address;
    loadIsUsers_ = loadAsked_ = loadStarting_ = true;
    webkit_web_view_go_to_back_forward_list_item(view_, item);
    return true;
}
void MacPage::stopLoading() {
    if (view_) webkit_web_view_stop_loading(view_);
}

void MacPage::askToClose(std::function<void(bool)> answered) {
    if (closed_ || !view_) {
        if (answered) answered(true);
        return;
    }
    cancelCloseWait();
    // The ask it replaces learns that its page stays, so whoever waits on it is not left waiting.
    auto replaced = std::exchange(closeAnswer_, std::move(answered));
    ++closeAsk_;
    // The engine takes no second close while its leave question is up: this ask is put to the
    // document once that question has been answered (quitting answers it first, as dismissed).
    if (leaveAsked_) {
        if (replaced) replaced(false);
        return;
    }
    askedTheUser_ = false;
    tryClose();
    if (replaced) replaced(false);
}

void MacPage::stayedOnThePage() {
    ++staysOnThePage_;
    if (!view_) return;
    // The engine drops the navigation the user stayed from without a word: the load is over, and
    // whoever waits on it learns so now.
    if (navigationUnderWay_) {
        navigationUnderWay_ = false;
        loadAsked_ = loadStarting_ = false;
        cancelUpgradeTimeout();
        httpsFirst_.pending.reset();
        finish(false);
    }
    // The engine goes on showing the given-up address (a load's, Back's) as loading, even when
    // told to stop, until the next navigation: the page shows its own instead.
    if (const char* uri = webkit_web_view_get_uri(view_); uri && webkit_web_view_is_loading(view_)) stayedFrom_ = uri;
    if (const char* own = shownAddress(); own && *own)
        if (auto browser = delegate()) browser->pageChanged(tabID_, std::string(own), std::nullopt);
    refreshState(true);
}

bool MacPage::showsStayedAddress() const {
    if (!stayedFrom_ || !view_) return false;
    const char* uri = webkit_web_view_get_uri(view_);
    return uri && *stayedFrom_ == uri && webkit_web_view_is_loading(view_);
}

const char* MacPage::shownAddress() const {
    if (!view_) return nullptr;
    if (showsStayedAddress())
        if (WebKitWebResource* own = webkit_web_view_get_main_resource(view_)) return webkit_web_resource_get_uri(own);
    return webkit_web_view_get_uri(view_);
}

bool MacPage::engineLoading() const { return view_ && webkit_web_view_is_loading(view_) && !showsStayedAddress(); }

void MacPage::askAgainAfterStaying() {
    // The engine drops a close whose answer comes while its last one's is still on the way back
    // from the document, so this one is sent only once a script has answered after that.
    const int ask = closeAsk_;
    evaluateJavaScript("0", MacPageScript::world, [weak = weak_from_this(), ask](const ScriptResult&) {
        auto self = weak.lock();
        if (self && !self->closed_ && self->view_ && self->closeAnswer_ && self->closeAsk_ == ask) self->tryClose();
    });
}

unsigned& MacPage::closeAnswerMilliseconds() {
    static unsigned wait = 4000;
    return wait;
}

void MacPage::tryClose() {
    leaveAsked_ = false;
    closeWait_ = g_timeout_add(closeAnswerMilliseconds(), +[](gpointer data) -> gboolean {
        auto* page = static_cast<MacPage*>(data);
        page->closeWait_ = 0;
        page->closeWaitPassed();
        return G_SOURCE_REMOVE;
    }, this);
    // Emits "close" when the document may go (at once when it has no leave question).
    webkit_web_view_try_close(view_);
}

void MacPage::closeWaitPassed() {
    if (leaveAsked_ || !closeAnswer_ || !view_) return;
    // A document that hangs cannot keep its tab. One on a busy machine is only slow: its process
    // answers a script only after the close it was sent first, so an answer with no question
    // before it means the document let the close by.
    if (!webkit_web_view_get_is_web_process_responsive(view_)) {
        answerClose(true);
        return;
    }
    const int ask = closeAsk_;
    evaluateJavaScript("0", MacPageScript::world, [weak = weak_from_this(), ask](const ScriptResult&) {
        auto self = weak.lock();
        if (self && !self->closed_ && self->closeAnswer_ && self->closeAsk_ == ask && !self->leaveAsked_) self->answerClose(true);
    });
    closeWait_ = g_timeout_add(closeHangMilliseconds, +[](gpointer data) -> gboolean {
        auto* page = static_cast<MacPage*>(data);
        page->closeWait_ = 0;
        if (!page->leaveAsked_) page->answerClose(true);
        return G_SOURCE_REMOVE;
    }, this);
}

void MacPage::answerClose(bool mayClose) {
    cancelCloseWait();
    askedTheUser_ = std::exchange(leaveAsked_, false);
    // Last: the answer may drop this page.
    if (auto answer = std::exchange(closeAnswer_, {})) answer(mayClose);
}

void MacPage::cancelCloseWait() {
    if (closeWait_) g_source_remove(std::exchange(closeWait_, 0));
}

void MacPage::close() {
    if (closed_) return;
    closed_ = true;
    cancelUpgradeTimeout();
    cancelCloseWait();
    closeAnswer_ = nullptr;
    disconnectSignals();
    finish(false);
    dismissDialogs();
    if (!view_) return;
    // The document may ask again before it is replaced (a page raising alerts in a loop): such a
    // request is held unanswered, so the script stays stopped, and ends with the view.
    g_signal_connect(view_, "script-dialog", G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
                         static_cast<MacPage*>(data)->heldDialogs_.push_back(webkit_script_dialog_ref(dialog));
                         return gboolean(TRUE);
                     }),
                     this);
    // Media stops at once: paused before the document goes, fullscreen and picture in picture left
    // (out of the page's reach, and lending it no gesture, like every call from here).
    evaluateJavaScript(
        "for (const m of document.querySelectorAll('audio, video')) { try { m.pause(); } catch (e) {} }"
        "if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});"
        "if (document.pictureInPictureElement) document.exitPictureInPicture().catch(() => {});",
        MacPageScript::world, nullptr);
    webkit_web_view_set_is_muted(view_, TRUE);
    webkit_web_view_stop_loading(view_);
    // The view outlives the page: a document that hangs as it goes is ended, and does not freeze
    // the pages that share its web process (its opener) for the hang's length.
    ClosingViews::keep(view_);
    webkit_web_view_load_html(view_, "", nullptr);
    if (gtk_widget_get_parent(GTK_WIDGET(view_))) gtk_widget_unparent(GTK_WIDGET(view_));
}

void MacPage::fetchIcon() {
    const char* uri = webkit_web_view_get_uri(view_);
    if (!uri || !*uri) return;
    std::string address = uri;
    auto deliver = [address](const ScriptResult& result) {
        std::vector<std::string> candidates;
        if (result && result->is_array()) {
            bool strings = true;
            for (const auto& element : *result) strings = strings && element.is_string();
            if (strings)
                for (const auto& element : *result) candidates.push_back(element.get<std::string>());
        }
        if (auto& sink = iconSink()) sink(address, candidates);
    };
    // The list comes back as text: the engine's own call hands back a script value, which starts a
    // whole script engine in this process for one list (a few MiB). It runs out of the page's own
    // world, where a page could hook what the script calls.
    spawn(PageScriptCall::evaluate(view_, PageScriptCall::mainFrame(view_), MacPageScript::world,
                                   std::string("return JSON.stringify(") + iconLinksScript() + ");", {}),
          [deliver](std::expected<std::optional<std::string>, ScriptCallError> text) {
              auto parsed = text ? parseJson(text->value_or("")) : std::nullopt;
              deliver(parsed ? ScriptResult(std::move(*parsed)) : ScriptResult(nlohmann::json()));
          });
}

namespace {
// What the extension handed back as JSON text, as a script result.
MacPage::ScriptResult resultOf(const std::expected<std::optional<std::string>, ScriptCallError>& answer) {
    if (!answer) return std::unexpected(answer.error().message);
    if (!*answer) return nlohmann::json();
    return parseJson(**answer).value_or(nlohmann::json());
}
}  // namespace

// Both go through the web-process extension: the engine's own calls run their script as the
// user's gesture, which would hand the page the user's activation.
void MacPage::callAsyncJavaScript(const std::string& body, const nlohmann::json& arguments, const std::string& world,
                                  std::function<void(ScriptResult)> done) {
    if (!view_) {
        if (done) done(std::unexpected(std::string("The page is closed.")));
        return;
    }
    PageScriptCall::Arguments args;
    std::string prologue;
    if (arguments.is_object())
        for (auto it = arguments.begin(); it != arguments.end(); ++it) {
            if (!isIdentifier(it.key())) {
                if (done) done(std::unexpected("The script argument name \"" + it.key() + "\" is not a name a script can use."));
                return;
            }
            args.emplace_back(it.key(), it.value().dump());
            prologue += it.key() + " = JSON.parse(" + it.key() + ");\n";
        }
    std::string wrapped = prologue + "const result = await (async () => {\n" + body +
                          "\n})();\nreturn result === undefined ? undefined : JSON.stringify(result);";
    spawn(PageScriptCall::evaluate(view_, PageScriptCall::mainFrame(view_), world, std::move(wrapped), std::move(args)),
          [done = std::move(done)](std::expected<std::optional<std::string>, ScriptCallError> answer) {
              if (done) done(resultOf(answer));
          });
}

void MacPage::evaluateJavaScript(const std::string& script, const std::string& world,
                                 std::function<void(ScriptResult)> done) {
    if (!view_) {
        if (done) done(std::unexpected(std::string("The page is closed.")));
        return;
    }
    spawn(PageScriptCall::evaluateProgram(view_, world, script),
          [done = std::move(done)](std::expected<std::optional<std::string>, ScriptCallError> answer) {
              if (done) done(resultOf(answer));
          });
}

}  // namespace morvane
