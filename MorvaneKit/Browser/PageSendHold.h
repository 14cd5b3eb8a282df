#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Holds what an agent's act sets off in a page while the act runs and settles, in Ask first mode
// (and what a script sends while it runs on the user's approvals):
// however a send starts (a click, a timer, a link, a change handler, a frame), it passes one of
// two places. A form submission that posts, in any frame, is a navigation the view decides on;
// without an approval left it is refused there. One that would open a window, or that goes to
// another site than the page's, is refused even with one: the engine may load it in another web
// process, whose gate would not count it. Every other changing request passes the web process's request gate, which lets it go
// only while the act's approvals last; a held one to the page's own sites fails the act, one to
// another site (an analytics beacon, say) is stopped and only noted. No socket opens while the hold
// is on, approvals or not: what it would write passes no request the gate sees.
//
// A page often sends what was typed a moment after the typing (a debounced save), when the act
// has already answered: after the act the hold stays on the view a while, on the approvals left,
// until the user's own key press or click in the view, a new document, or another hold on the view.
// What it held meanwhile is told with the agent's next step on that tab.
class PageSendHold {
public:
    struct Held {
        std::int64_t sent = 0;              // changing requests that went on an approval
        std::int64_t heldAtGate = 0;        // those the gate cancelled, named or not
        std::vector<std::string> held;      // "POST host": to the page's own sites, not sent
        std::vector<std::string> stopped;   // the same, to other sites
        std::vector<std::string> elsewhere; // form posts to another site, refused even when approved
        bool reachedGate = false;           // whether the web process answered for its part
    };

    // Refusing at the view's navigation decisions from now on; `begin` puts the gate on.
    PageSendHold(WebKitWebView* view, std::int64_t approvals, std::vector<std::string> sites);
    ~PageSendHold();
    PageSendHold(const PageSendHold&) = delete;
    PageSendHold& operator=(const PageSendHold&) = delete;

    // Takes over a hold that stayed on the view, with no moment off between them; what that one
    // held is told as after its act.
    Task<void> begin();
    // Ends the hold; what was held at either place.
    Task<Held> end();

    // What the act held so far; the hold stays on its view for `stay` more, or ends now when the
    // page could not be reached.
    static Task<Held> stayOn(std::unique_ptr<PageSendHold> hold, std::chrono::milliseconds stay);
    // What holds that stayed on the view after an act held since this was last asked; one still
    // on stays on.
    static Task<Held> heldAfter(WebKitWebView* view);
    // Whether a hold stays on the view after an act; and whether that, or what one held, waits to
    // be told.
    static bool staysOn(WebKitWebView* view);
    static bool hasHeldAfter(WebKitWebView* view);
    // Ends a hold that stays on the view (a step there no longer asks first); what it held is
    // still told.
    static void letGo(WebKitWebView* view);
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
    static std::string stoppedNote(const std::vector<std::string>& stopped);
    static std::string elsewhereRefusal(const std::vector<std::string>& elsewhere);
    // A window the view opened: a hold on either view holds what the other's documents send, as
    // each can reach into the other (a form aimed at the window, a call of its fetch).
    static void opened(WebKitWebView* opener, WebKitWebView* popup);
    // How many WebSockets and workers the view's current document (and its frames) made; 0 when
    // the page could not be asked.
    static Task<std::int64_t> socketsMade(WebKitWebView* view);
    // The note an act's answer ends with on a page that made one: what the hold cannot hold there.
    static std::string socketNote();
    // "POST host" for a request, as the hold names it.
    static std::string named(const std::string& method, const std::string& address);

private:
    static gboolean decide(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                           gpointer data);
    struct State;
    struct After;
    static After* afterOf(WebKitWebView* view, bool create);
    static void stopStaying(WebKitWebView* view);
    static gboolean userInput(GtkEventControllerLegacy* controller, GdkEvent* event, gpointer view);
    static void committed(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
    static gboolean stayEnded(gpointer view);
    // What the act set off so far, as `end` gives it, while the hold stays on for `stay` more
    // with `approvals` (or those left, for -1).
    Task<Held> report(std::int64_t approvals, std::chrono::milliseconds stay);
    std::shared_ptr<State> state_;
};

}  // namespace morvane
