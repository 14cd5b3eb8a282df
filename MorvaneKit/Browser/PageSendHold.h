#pragma once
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

    Task<void> begin();
    // Ends the hold; what was held at either place.
    Task<Held> end();

    // What the act answers when sends to the page's own sites were held, and the note for those
    // to other sites.
    static std::string refusal(const std::vector<std::string>& held);
    static std::string stoppedNote(const std::vector<std::string>& stopped);
    static std::string elsewhereRefusal(const std::vector<std::string>& elsewhere);
    // "POST host" for a request, as the hold names it.
    static std::string named(const std::string& method, const std::string& address);

private:
    static gboolean decide(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                           gpointer data);
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace morvane
