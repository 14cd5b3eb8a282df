#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Holds what an agent's act sets off in a page, in Ask first mode (and what a script sends while
// it runs on the user's approvals): however a send starts (a click, a timer, a link, a change
// handler, a frame), it passes one of two places. A form submission that posts, in any frame, is a
// navigation the view decides on; without an approval left it is refused there. One that would
// open a window is refused even with one: the engine may load it in another web process, whose
// gate would not count it. The main frame's own post to another site (a shop handing the payment
// to the bank's check) goes as one send of the approvals the step went on, once, as the page's
// gate says and counts it as it answers, before the engine picks the process. Every other changing
// request passes the web process's request gate (WebProcessExtension/MorvaneScriptGuard.c), which
// lets it go only while the act's approvals last; a held one to the page's own sites fails the
// act, one to another site (an analytics beacon, say) is stopped and only noted. No socket opens
// while the hold is on, approvals or not: what it would write passes no request the gate sees.
// What a hold does not let go is cancelled (a socket write dropped): nothing of it is kept to send
// later, and only the page's own tries again can send it.
//
// The hold's states, named once for the view and the gate (MorvaneHoldState, in the message header
// MorvaneCore/Page/PageSendMessages.h). No clock ends any of them, and
// every message (MorvaneCore/Page/PageSendMessages.h) that ends or keeps one is sent whether or
// not the task that began it was cancelled.
//   acting   From `begin` (MORVANE_HOLD_SET on, with the act's approvals and sites; the gate
//            counts a new step) to the act's answer, `stay` (MORVANE_HOLD_ANSWERED -1, what it
//            counted so far) or `end` (MORVANE_HOLD_SET off). The bar over the page shows it already.
//   staying  After the act's answer the hold stays on the view (`stays`), on the approvals left,
//            over every document the view loads, since what an act set off can come later (a
//            retry, a debounced save, the next document). `stayingHeld` tells what it held since
//            last asked, with the agent's next step on the tab. The user's writing to the agent
//            spends the approvals left (`approvalsLapsed`: report 0). Ends when the user takes the
//            page back: their own click, touch or key press in the view (not a modifier alone,
//            Escape, or the context menu's button or key), a scroll there, or their own navigation
//            there (MORVANE_HOLD_TAKE_BACK, or `letGo`), never by their input in another view;
//            or when a step there no longer asks first (`letGo`: MORVANE_HOLD_SET off). The user's
//            own press or key there (`watchTakingBack`) also ends the action's approvals, whatever
//            tool its last step was. The next act's `begin` takes it over, with no moment off
//            between them.
//   keeping  The user took the page back while the gate had stopped something on the document
//            (each first stop comes as MORVANE_HOLD_STOPPED; the view lists them as `stops`):
//            the page is theirs, and what it sends goes, but a send like one the hold stopped (the
//            same method, origin and path), which goes only on the user's own press of the
//            control the stopping step pressed (or one the page drew again with its role and name,
//            or the submit of its form), once for each press, within 30 s, or a moment after their
//            own typing there, as the engine's trusted events and activation tell them; a press
//            elsewhere lets it go never. The view asks the gate of each form post, so navigations
//            and scripts are judged alike. Nothing is ever sent again by the program. A scroll changes nothing
//            then. `dismissed` is the user's own choice from the bar (`dismiss`), which hides its
//            word of what was stopped. Ends with the document, at both places: the next one the
//            page loads, by itself too (a reload that resumes what was stopped), is wholly the
//            user's, and the bar no longer names the old one's sends. A navigation of the user's
//            own (the engine's gesture on it) makes it a leaving one at the view.
//            Ends too with the tab, or the agent's next step there.
//   leaving  `holdLeaving` as the agent leaves the page (a navigation): the staying hold goes on
//            with no approvals, or else a new one (MORVANE_HOLD_SET on, leaving) holds what the
//            page sends as it goes. Ends with the view's next document at both places, or
//            `endLeaving` where no new document came (a download, a move in the page).
//   closing  `holdLeaving` as the agent closes the tab: the view lives until its page has unloaded
//            under the hold (at the gate one on, not leaving: no next document comes), which ends
//            with the page, or by `endLeaving` where the page stays open. The view is kept as every
//            closed view is (ClosingViews): a page that never unloads has its web process ended.
// A hold put on a tab an act opened (`holdOpened`, MORVANE_HOLD_OPENED) counts on the acting
// page's hold where both share a process; a window a page opened (MORVANE_HOLD_JOIN) joins its
// opener's group, and the user's own input in either ends the holds of both. A held view's next
// document in a new web process is held from its start, before any script of it runs (the mark its
// content manager runs in each document; `heldPages` names only pages a starting process already
// has, as the engine gives a document in a new process a page id of its own); the request that
// loads it is the view's decision, a post counted by the gate of the page it leaves as that
// answers, and each act's answer counts what went in all of them. A hold the view drops without
// an end, or one a process was told of after it ended, is ended at the gate (MORVANE_HOLD_SET off).
// callback-safe: each coroutine copies the shared state first and touches only that, and its locals, after an await
class PageSendHold {
public:
    struct Held {
        std::int64_t sent = 0;              // changing requests that went on an approval
        std::int64_t heldAtGate = 0;        // those the gate cancelled, named or not
        std::vector<std::string> held;      // "POST host": to the page's own sites, not sent
        std::vector<std::string> stopped;   // the same, to other sites
        std::vector<std::string> elsewhere; // form posts to another site, refused even when approved
        std::vector<std::string> spent;     // PageSendShape lines of the sends that went on approvals
        std::vector<std::string> retried;   // the page's tries again of what an earlier step's hold stopped
        bool reachedGate = false;           // whether the web process answered for its part
    };

    // Refusing at the view's navigation decisions from now on; `begin` puts the gate on. A
    // `leaving` hold is the state of that name.
    PageSendHold(WebKitWebView* view, std::int64_t approvals, std::vector<std::string> sites, bool leaving = false);
    // A hold never ended is ended at the gate too.
    ~PageSendHold();
    PageSendHold(const PageSendHold&) = delete;
    PageSendHold& operator=(const PageSendHold&) = delete;

    // Takes over a hold that stayed on the view, with no moment off between them; what that one
    // held is told as after its act.
    Task<void> begin();
    // Ends the hold; what was held at either place.
    Task<Held> end();

    // Whether the view refused a form post under this hold: nothing navigates from it.
    bool refusedAPost() const;
    // What the act held so far; the hold stays on its view until the user takes the page back
    // (a leaving one until the next document), or ends now when the page could not be reached.
    static Task<Held> stay(std::unique_ptr<PageSendHold> hold);
    // What holds that stayed on the view after an act held since this was last asked; one still
    // on stays on.
    static Task<Held> stayingHeld(WebKitWebView* view);
    // Whether a hold stays on the view after an act; and whether that, or what one held, waits to
    // be told.
    static bool stays(WebKitWebView* view);
    static bool hasStayingHeld(WebKitWebView* view);
    // Ends a hold that stays on the view (a step there no longer asks first, the user took the
    // page back or let what it stopped go); what it held is still told.
    static void letGo(WebKitWebView* view);
    // What the view shows of its hold: on (during an act too), taken back by the user with only
    // what it stopped still stopped, whether the user dismissed the bar's word of that, and the lines
    // (PageSendShape) of what it stopped on the document. None while no hold is on the view.
    // `notSent` names what an agent's step was refused before anything of it was sent (the form a
    // click of the step would have submitted), until the hold ends or the document goes.
    struct Look {
        bool keeping = false;
        bool dismissed = false;
        std::vector<std::string> stops;
        std::vector<std::string> notSent;
        bool operator==(const Look&) const = default;
    };
    static std::optional<Look> look(WebKitWebView* view);
    // The agent's step on the view was refused `what` ("the form button \"Place order\" submits"):
    // the bar says it was not sent, while a hold stays on the view.
    static void notSent(WebKitWebView* view, std::string what);
    // The user is done with the bar's word of what the hold stopped, taking the page back.
    static void dismiss(WebKitWebView* view);
    // Called on the main loop whenever a view's look may have changed; `unwatch` with its number.
    static std::size_t watch(std::function<void()> changed);
    static void unwatch(std::size_t watcher);
    // Called on the main loop when the user takes a view back by their own press or key there,
    // outside an act, whether or not a hold stays on it; `unwatchTakingBack` with its number.
    static std::size_t watchTakingBack(std::function<void(WebKitWebView*)> told);
    static void unwatchTakingBack(std::size_t watcher);
    // The leaving or closing state: the gate hears of it before anything sent after this call
    // reaches the page.
    static void holdLeaving(WebKitWebView* view, const std::string& site, bool closing = false);
    // The other views that may have their page in the view's web process: those it opened or that
    // opened it, or one another, on its content manager.
    static std::vector<WebKitWebView*> sharingProcess(WebKitWebView* view);
    // Ends a leaving hold where the view showed no new document (a download, a move in the page,
    // a page that stays open).
    static void endLeaving(WebKitWebView* view);
    // A tab an act's step opened holds what it sends, as the acting tab does, from its first
    // request: `opened` may not have a web process yet, and is held in the one it gets. It joins
    // the acting view's group: the user's own input in either ends the holds of both. Its page
    // counts its sends on the acting page's hold where it shares that page's process (`shared`:
    // one approval lets one send go across both); elsewhere it lets nothing go on approvals
    // (`apart`). `unreached`: its page did not answer, and nothing it loads could be held.
    enum class Opened { shared, apart, unreached };
    static Task<Opened> holdOpened(WebKitWebView* acting, WebKitWebView* opened, std::vector<std::string> sites);
    // The pages held now with their sites, as a web process starting now is told them (a(tas)).
    static GVariant* heldPages();
    // The user wrote to the agent: a hold that stays on the view lets nothing more go on the
    // approvals.
    static void approvalsLapsed(WebKitWebView* view);
    // The lines the next step's answer begins with, for what was held after the last act.
    static std::vector<std::string> afterNotes(const Held& held);
    // The lines a navigation's answer ends with, for what the page it left was held sending.
    static std::vector<std::string> leftNotes(const Held& held);

    // What the act answers when sends to the page's own sites were held, and the note for those
    // to other sites.
    static std::string refusal(const std::vector<std::string>& held);
    // "so Morvane cancelled it; …": what becomes of a send the hold did not let go, as every
    // answer that tells of one says it.
    static std::string cancelledSentence(bool staysHeld = true);
    static std::string stoppedNote(const std::vector<std::string>& stopped);
    // The note for the page's tries again of what an earlier step's hold stopped.
    static std::string retriedNote(const std::vector<std::string>& retried);
    static std::string elsewhereRefusal(const std::vector<std::string>& elsewhere);
    // "<subject> would send a POST to a.example: in Ask first mode that needs the user's approval,
    // so Morvane cancelled it; nothing of it is kept to send later. If the page tries again, that
    // is cancelled too until the user takes the tab back." — every answer that tells of a held
    // send says it so; `approvable` is false for sends the agent's steps can't make even with an
    // approval.
    static std::string heldSentence(const std::string& subject, const std::vector<std::string>& sends,
                                    bool approvable = true);
    // The same for `count` changing requests not named one by one; unless the tab `staysHeld`, it
    // says that what the page sends from now on is not held (a script that ran on a tab no step
    // held).
    static std::string heldSentence(const std::string& subject, std::int64_t count, bool staysHeld = true);
    // A window the view opened: a hold on either view holds what the other's documents send, as
    // each can reach into the other (a form aimed at the window, a call of its fetch), and the
    // user's own input in either ends the holds of both.
    static void opened(WebKitWebView* opener, WebKitWebView* popup);
    // How many WebSockets and workers the view's current document (and its frames) made; 0 when
    // the page could not be asked.
    static Task<std::int64_t> socketsMade(WebKitWebView* view);
    // The note an act's answer ends with on a page that made one: what the hold cannot hold there.
    static std::string socketNote();
    // "POST host" for a request, as the hold names it.
    static std::string named(const std::string& method, const std::string& address);

    struct State;  // what one hold keeps, at the view and for its gate

private:
    static std::int64_t approvalsOver(State& state);
    static gboolean decide(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                           gpointer data);
    struct Staying;
    static Staying* stayingOf(WebKitWebView* view, bool create);
    static void takeBack(WebKitWebView* view, bool scrolled);
    static gboolean pageMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer);
    static void changed();
    static void stay(WebKitWebView* view, std::unique_ptr<PageSendHold> hold);
    static gboolean userInput(GtkEventControllerLegacy* controller, GdkEvent* event, gpointer view);
    static void committed(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
    // What the act set off so far, as `end` gives it, while the hold stays on with `approvals`
    // (or those left, for -1).
    Task<Held> report(std::int64_t approvals);
    // The hold no longer answers for the gate: another took it over there.
    void handOver();
    std::shared_ptr<State> state_;
};

}  // namespace morvane
