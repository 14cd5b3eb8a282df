#pragma once
// What the files of PageSendHold share; only they include it.
#include <algorithm>
#include <cctype>
#include <map>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Page/PageSendMessages.h"
#include "MorvaneKit/Browser/ContentRuleStore.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Browser/PageSendReading.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane {

namespace SendHold {
// The socket rules a hold put on its view's content manager (PageSendHoldGate.cpp), while they are.
struct Sockets {
    GObjectRef<WebKitUserContentManager> manager;
    WebKitUserContentFilter* rules = nullptr;
};
// How long the view waits for the page's check of a form post before refusing it.
constexpr guint formAnswerWithinMs = 3000;
}  // namespace SendHold

struct PageSendHold::State {
    // The view is not kept alive by a hold that stays on it: a closed tab's view goes, and its
    // page with it, which takes the gate's hold along.
    GWeakRef view;
    GObjectRef<WebKitWebView> pinned;  // while the act runs
    guint64 pageId = 0;
    std::int64_t approvals = 0;
    std::vector<std::string> sites;
    // Where the hold stands at the view, by the states the gate names too
    // (MorvaneCore/Page/PageSendMessages.h): an act's goes acting, staying, keeping; the leaving
    // and closing states are their own. `userLeaves`: the user navigates from a keeping hold, which
    // then ends with its document as a leaving one does.
    MorvaneHoldState state = MORVANE_HOLD_STATE_ACTING;
    bool userLeaves = false;
    bool leaving() const { return state == MORVANE_HOLD_STATE_LEAVING; }
    bool keeping() const { return state == MORVANE_HOLD_STATE_KEEPING; }
    bool act() const { return !leaving() && state != MORVANE_HOLD_STATE_CLOSING; }
    bool dropped = false;  // a closing hold that ended before it stayed on the view
    gulong handler = 0;
    std::vector<std::string> held, elsewhere;
    std::weak_ptr<State> self;  // for a decision answered later
    SendHold::Sockets sockets;
    bool ended = false;       // at the view
    bool gateTold = false;    // the gate heard it end, or another hold took it over there
    bool registered = false;  // counted in `heldPages`, and marked on the view's content manager
    GObjectRef<WebKitUserContentManager> marked;
    bool countedActing = false;  // counted among the view's holds of an act under way
    int deciding = 0;  // form posts whose decision waits for the page's check
    // How many of the view's sends that went on approvals (PageSendReading::went) a report has
    // looked at: those its gate did not report went in another web process of the action.
    std::size_t wentTold = 0;
    // A tab an act opened, whose page counts its sends on the acting view's hold at the gate.
    GWeakRef actingView;
    State() {
        g_weak_ref_init(&view, nullptr);
        g_weak_ref_init(&actingView, nullptr);
    }
    ~State() {
        g_weak_ref_clear(&view);
        g_weak_ref_clear(&actingView);
    }
    GObjectRef<WebKitWebView> alive() {
        return GObjectRef<WebKitWebView>::adopt(static_cast<WebKitWebView*>(g_weak_ref_get(&view)));
    }
};

// The staying state, kept on the view itself (and made for any view a hold may reach, to hear the
// user's input there).
struct PageSendHold::Staying {
    std::unique_ptr<PageSendHold> hold;  // while it stays on
    Held since;  // what it held that the agent has not been told
    std::vector<std::string> stops;  // what the gate told it stopped on the document, as lines
    std::vector<std::string> notSent;  // what the agent's steps were refused on the document
    bool dismissed = false;   // the user dismissed the bar's word of it
    bool takingBack = false;  // the gate is asked about the user's input
};

namespace SendHold {

// Naming sends (PageSendHoldWords.cpp).
// The host a request goes to. The engine's address may hold escapes in its path that the strict
// reader refuses ("%zz"), while the part before the path still names where it goes.
std::optional<std::string> hostOf(const std::string& address);
// Adds `entry` once, up to as many as are named.
void add(std::vector<std::string>& list, std::string entry);

// The gate (PageSendHoldGate.cpp).
// The message MORVANE_HOLD_SET to the page's request gate.
WebKitUserMessage* holdMessage(bool on, std::int64_t approvals, const std::vector<std::string>& sites, bool leaving);
// One message to the page's request gate; its reply's parameters, or nothing. It goes, and its
// answer is waited for, whether or not the task is cancelled: the gate and the view stay in step.
Task<GVariant*> askGate(GObjectRef<WebKitWebView> view, WebKitUserMessage* message);
Task<GVariant*> tellGate(GObjectRef<WebKitWebView> view, bool on, std::int64_t approvals, std::vector<std::string> sites,
                         bool leaving = false);
// The rules that keep sockets from opening while a hold is on, compiled once for the process;
// nothing when the store could not compile them.
Task<WebKitUserContentFilter*> socketRules();
// Puts `rules` on the view's content manager for a hold, and takes them off. Views may share one
// content manager (a window and the popups it opened): the rules stay on it while any of their
// holds is on.
void socketsOn(Sockets& sockets, WebKitWebView* view, WebKitUserContentFilter* rules);
void socketsOff(Sockets& sockets);
// Counting the hold in `heldPages` and marking its view's content manager, and undoing that.
void unregister(PageSendHold::State& state);
// A leaving hold is not counted: a process that starts for the next document holds nothing of
// the one it left.
void enregister(PageSendHold::State& state);
// Whether a hold of an act or a script is on the view now.
bool registeredOn(WebKitWebView* view);
// The gate's report, added to `out`; takeAnswer reads it from the reply's parameters, which it
// unrefs.
void takeReport(const MorvaneHoldReport& report, PageSendHold::Held& out);
void takeAnswer(GVariant* answer, PageSendHold::Held& out);
void merge(PageSendHold::Held& into, const PageSendHold::Held& from);
bool anything(const PageSendHold::Held& held);

// The hold's life (PageSendHold.cpp).
// How many acts' holds are on the view now (each act's own, before it stays on the view).
int actingOn(WebKitWebView* view);
void countActing(PageSendHold::State& state, bool on);
// Lets go of the view's navigation decisions and its socket rules.
void letGoOfView(PageSendHold::State& state);

// Opened windows and tabs (PageSendHoldOpened.cpp).
// Views that opened one another, each with the first view of its group (as an identity only: it
// may be gone). A view leaves when it goes.
std::map<WebKitWebView*, WebKitWebView*>& viewGroups();

}  // namespace SendHold

}  // namespace morvane
