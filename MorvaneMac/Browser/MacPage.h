#pragma once
#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <sigc++/sigc++.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Page/MacPageTLS.h"
#include "MorvaneCore/Page/MobileHTTPSFirst.h"
#include "MorvaneCore/Page/PageHistory.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneMac/Browser/MacPageDelegate.h"
#include "MorvaneMac/Browser/MacPageDialog.h"
#include "MorvaneMac/Browser/MacPageScript.h"

namespace Gtk {
class Widget;
}

namespace morvane {

// What the engine hands over when a page asks for a new window: the view that asked. A page
// made from it is a related view: it shares the opener's settings, website data and user
// content manager, and keeps `window.opener`.
struct MacPageConfiguration {
    WebKitWebView* relatedView = nullptr;
};

// The page of one tab: exactly one web view, configured once, with the application's page
// machinery installed into its user content manager. It reports title, address and load state
// to the browser model, loads addresses, waits for navigations and is torn down by `close()`.
// Main thread only. Held by the browser model in a shared_ptr; everyone else holds it weakly.
// callback-safe: loadAndWait touches nothing of the page after its await, and its callers hold the page
class MacPage : public Observable, public std::enable_shared_from_this<MacPage> {
public:
    // While the agent's step runs, the page's windows open as for the user's press, which the
    // popup blocker lets open one window: the first window the view's page opens from now on
    // opens, any after it do not, until `endStepWindows`.
    static void stepOpensOneWindow(WebKitWebView* view);
    static void endStepWindows(WebKitWebView* view);
    // Every page sends this user agent, whatever the engine's version.
    static constexpr const char* userAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
        "Version/26.0 Safari/605.1.15";
    // How long `loadAndWait` lingers after its answer while the view still loads.
    static constexpr std::chrono::milliseconds lingerLimit{8000};

    // Without a configuration: a new user content manager, the default persistent network
    // session and fullscreen allowed. With one (a pop-up): the engine's choice, unchanged.
    static std::shared_ptr<MacPage> create(UUID tabID, std::weak_ptr<MacPageDelegate> browser,
                                           std::optional<MacPageConfiguration> configuration = std::nullopt);
    ~MacPage();
    MacPage(const MacPage&) = delete;
    MacPage& operator=(const MacPage&) = delete;

    const UUID& tabID() const { return tabID_; }
    WebKitWebView* webView() const { return view_; }
    // The web view as a gtkmm widget, for embedding (the page keeps owning it).
    Gtk::Widget* widget() const;
    WebKitUserContentManager* userContentManager() const;

    // Observed state, as the web view last reported it: reads are tracked (`observeChanges`,
    // `withObservationTracking`), and equal values notify nobody. `stateChanged` also fires
    // after any of them changed.
    const std::string& url() const { return url_.get(); }
    const std::string& title() const { return title_.get(); }
    bool isLoading() const { return isLoading_.get(); }
    bool canGoBack() const { return canGoBack_.get(); }
    bool canGoForward() const { return canGoForward_.get(); }
    double progress() const { return progress_.get(); }
    // "#rrggbb" or "#rrggbbaa" of the page's theme-color, absent when it declares none.
    const std::optional<std::string>& themeColor() const { return themeColor_.get(); }
    // True once a navigation of this page has committed or finished; never false again.
    bool hasDrawn() const { return hasDrawn_; }
    bool isClosed() const { return closed_; }
    // The engine's word on the TLS of the last main-frame load that committed or failed on its
    // certificate; absent for a page that did not come over TLS.
    const std::optional<MacPageTLS>& tls() const { return tls_.get(); }
    // The security class of `address` shown in this page, with the engine's TLS facts. A
    // document of the browser's own in the page's place (an error page) came over no
    // connection, so it is never secure.
    MobilePageSecurity security(std::string_view address) const;
    // Plain-http addresses loaded here are tried over https first.
    const MobileHTTPSFirst& httpsFirst() const { return httpsFirst_; }
    sigc::signal<void()>& stateChanged() { return stateChanged_; }

    // Starts a navigation to the address as written (no scheme added, no search); an address
    // that does not parse starts nothing. `by` says who asked for it.
    void load(std::string_view address, MacPageLoadBy by = MacPageLoadBy::user);
    // Loads and calls `done` once: true when this navigation finished before the time-out, false
    // on a failure, a replacing navigation, `close()` or the time-out. The answer waits while the
    // view still loads, at most `lingerLimit` longer, without ever changing.
    void loadAndWait(std::string address, std::chrono::milliseconds timeout, std::function<void(bool)> done,
                     MacPageLoadBy by = MacPageLoadBy::user);
    // The same as a task: `bool finished = co_await page->loadAndWait(url, 20s);`
    Task<bool> loadAndWait(std::string address, std::chrono::milliseconds timeout, MacPageLoadBy by = MacPageLoadBy::user);
    void goBack();
    void goForward();
    void reload();
    void stopLoading();

    // The back and forward list as the engine keeps it, to be stored with the tab; none for a
    // page without an address or whose list passes the record's size bound.
    std::optional<PageHistory> history(Date now) const;
    // Takes the stored list back before the page's first load and goes to its current entry,
    // at `address`; false, with nothing loaded, when the record is not for it or the engine
    // cannot read it. An entry that would send a form again is loaded afresh with a plain GET.
    // For a page that showed a form's answer (`posted`), the list is taken back up to the entry
    // before the answer, and the answer's address is loaded afresh after it; false when no entry
    // is before it.
    bool restore(const PageHistory& history, const std::string& address, bool posted = false);

    // The tab has a title of its own (it was taken back): until a page of its own shows, the
    // error document of a failed load does not name it.
    void keepTitleUntilItsPageShows() { keepsTitle_ = true; }

    // Stops and detaches the page: observations and delegates end, pending waits get false,
    // media pauses, the document is replaced by an empty one and the view leaves its parent.
    void close();
    // Asks the document whether it may be left, through the engine's own close request: a page
    // with a leave question asks it. Answers once: true when the page may close (also when the
    // page gives no answer in time and asks nothing), false when the user stays. A newer ask
    // replaces one still waiting, which then gets false; made while the page's question is up, it
    // is answered by leaving there, and staying puts the question again for it.
    void askToClose(std::function<void(bool)> answered);
    // Whether the page's leave question is with the user now, and whether the last ask that was
    // answered put it to them.
    bool isAskingTheUser() const { return leaveAsked_; }
    // The page's question (an alert, a confirm, a prompt, a leave question) open for the user to
    // answer, the last one asked; the page stands still until it is answered.
    std::optional<MacPageDialogRequest> dialogWaiting() const;
    bool askedTheUser() const { return askedTheUser_; }
    // How often the user chose to stay when the page's leave question was put for a navigation
    // (not a close): the navigation is then dropped, its waits get false at once, and the page
    // shows its own address and state again.
    int staysOnThePage() const { return staysOnThePage_; }
    // Whether the engine loads a document the page will show: not the address the user stayed from.
    bool engineLoading() const;
    // How long a close waits for the document before asking whether its process still answers;
    // tests shorten it to stand for a machine too busy to answer in time.
    static unsigned& closeAnswerMilliseconds();
    // How long a document that no longer answers may keep a close waiting.
    static constexpr unsigned closeHangMilliseconds = 20000;
    // What the tab says once a window's hang had its page load again.
    static constexpr const char* lostToAHangingWindow =
        "This page loaded again: a window it opened stopped answering as it closed and held this page up, so "
        "Morvane ended both. What you had typed here and not saved is gone.";

    // Script calls into the main frame. An empty world is the page's own world; otherwise a
    // named world such as `MacPageScript::world`. The result arrives as JSON (undefined as null).
    using ScriptResult = std::expected<nlohmann::json, std::string>;
    // Runs `body` as an async function with the members of `arguments` (a JSON object) as its
    // named parameters; `await` works.
    void callAsyncJavaScript(const std::string& body, const nlohmann::json& arguments, const std::string& world,
                             std::function<void(ScriptResult)> done);
    void evaluateJavaScript(const std::string& script, const std::string& world,
                            std::function<void(ScriptResult)> done);

    // Switches the engine's highlight feature on where it is listed; false when the engine lists
    // none (it is then always on).
    static bool enableHighlights(WebKitSettings* settings);
    // Pages get no shared or service workers: what one sends passes none of the page's requests,
    // so Ask first could not hold it while the agent acts.
    static void disableWorkersOutsideThePage(WebKitSettings* settings);
    // A page's settings, engine features included, the same for a first view and a window a page
    // opens; the caller owns them.
    static WebKitSettings* newSettings();
    // The in-page script that lists the document's icon links, non-touch icons first.
    static const char* iconLinksScript();
    // Where the icon links found at the end of a navigation go (page address, candidates). The
    // site icon cache is the default.
    using IconSink = std::function<void(const std::string& pageURL, const std::vector<std::string>& candidates)>;
    static IconSink& iconSink();

private:
    MacPage(UUID tabID, std::weak_ptr<MacPageDelegate> browser);
    void setUp(std::optional<MacPageConfiguration> configuration);
    void connectSignals();
    void disconnectSignals();
    void finish(bool value);
    void dismissDialogs();
    void fetchIcon();
    void changed(const char* title);
    // Names the tab after a finished document that has no title of its own.
    void nameUntitled();
    void refreshState(bool bump);
    void bump();
    std::shared_ptr<MacPageDelegate> delegate() const { return browser_.lock(); }

    static void onNotify(WebKitWebView*, GParamSpec*, gpointer);
    static void onBackForwardChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer);
    // Shows why the address failed in its place, with the address kept, so that Reload asks again.
    void showFailure(const std::string& address, const GError* error);
    // Loads a document of the browser's own in the page's place, standing for `address`.
    void showDocument(const std::string& address, const std::string& html);
    static gboolean onLoadFailedWithTLSErrors(WebKitWebView*, char*, GTlsCertificate*, GTlsCertificateFlags, gpointer);
    void readTLS();
    // Starts the engine on `address` as the continuation of the navigation under way.
    void startLoad(const std::string& address);
    // Loads the https address in place of a plain-http link the main frame just started on, as
    // `load` does for a typed one.
    void upgradeClickedLink();
    void armUpgradeTimeout();
    void cancelUpgradeTimeout();
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    // Whether a navigation is the user's own (their load or click, counted once); the downloads
    // are told when it goes on `here`, in this page.
    bool noteAsk(WebKitNavigationAction* action, bool here);
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer);
    static void onContextMenuDismissed(WebKitWebView*, gpointer);
    static void onClose(WebKitWebView*, gpointer);
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
    void answerClose(bool mayClose);
    void cancelCloseWait();

    UUID tabID_;
    WebKitWebView* view_ = nullptr;  // one strong reference, released with the page
    std::weak_ptr<MacPageDelegate> browser_;
    std::vector<std::function<void(bool)>> finishWaiters_;
    bool hasDrawn_ = false;
    bool shownOwnPage_ = false;  // a page that is not one of the browser's own documents committed
    bool keepsTitle_ = false;
    bool closed_ = false;
    bool signalsConnected_ = false;
    bool navigationFailed_ = false;    // the engine reports "finished" after a failure too
    bool showingFailure_ = false;      // the error document of a failed load is loading
    std::optional<std::pair<std::string, std::string>> pendingFailure_;  // its address and document, to show
    bool navigationUnderWay_ = false;  // from `load` until it finishes, fails or stops at its address
    std::string requestedAddress_;     // what `load` last asked for
    bool loadIsUsers_ = false;         // the user asked for the load under way
    bool loadAsked_ = false;           // its decision is still to come: the user's ask, once
    bool loadStarting_ = false;        // the main frame's next start is the load's
    Observed<std::optional<std::string>> documentAddress_{this};  // what the shown own document stands for
    bool restoring_ = false;           // the next navigation decided is the restored entry's
    std::optional<std::string> loadAfterRestoring_;  // loaded in place of that entry
    // The page's alert, confirm and prompt panels still open, by serial: closing the page
    // answers them as dismissed. After the close, the document's requests are held here.
    std::map<int, std::function<void()>> openDialogs_;
    std::map<int, MacPageDialogRequest> askedDialogs_;  // what each open panel asks
    int dialogSerial_ = 0;
    int dialogsAwaitingTheEngine_ = 0;  // asked for and not yet answered to the engine
    std::vector<WebKitScriptDialog*> heldDialogs_;
    // A closing window froze this page's web process and was ended with it: the page loads its
    // address again, and its next document says what was lost.
    std::size_t reloadWatcher_ = 0;
    bool reloadedAfterAHang_ = false;
    void tryClose();
    void closeWaitPassed();
    void askAgainAfterStaying();
    void stayedOnThePage();
    // After the user stayed, the engine keeps reporting the address they gave up as loading until
    // its next navigation; the page's own address and state stand for it meanwhile.
    std::optional<std::string> stayedFrom_;
    bool showsStayedAddress() const;
    const char* shownAddress() const;
    int staysOnThePage_ = 0;
    std::function<void(bool)> closeAnswer_;  // an ask to close still waiting for the document
    guint closeWait_ = 0;                    // ends that wait when the document neither closes nor asks
    bool leaveAsked_ = false;                // the document put its leave question to the user
    int closeAsk_ = 0;                       // counts asks to close, so a question answers only its own
    bool askedTheUser_ = false;

    Observed<std::string> url_{this};
    Observed<std::string> title_{this};
    Observed<bool> isLoading_{this, false};
    Observed<bool> canGoBack_{this, false};
    Observed<bool> canGoForward_{this, false};
    Observed<double> progress_{this, 0.0};
    Observed<std::optional<std::string>> themeColor_{this};
    Observed<std::optional<MacPageTLS>> tls_{this};
    MobileHTTPSFirst httpsFirst_;
    bool failedOnCertificate_ = false;  // the failure being reported came with TLS errors
    guint upgradeTimeout_ = 0;
    std::uint64_t decisions_ = 0;  // navigations decided, in every frame
    bool decidedPost_ = false;     // the last navigation decided sends a form (POST)
    std::optional<std::pair<std::string, std::uint64_t>> clickedLink_;  // the last link decided, and its count
    bool clickedLinkAsked_ = false;  // the user clicked it
    std::string lastDecided_;        // the address of the last navigation decided that goes on here
    std::string usersAddress_;       // the last navigation decided here that the user asked for
    // A file of this computer the engine cannot show: the user's own goes to the desktop's
    // application for it; either way the page says so, and nothing is copied.
    void showLocalFileElsewhere(const std::string& address, bool users);
    sigc::signal<void()> stateChanged_;
};

}  // namespace morvane
