// The view's navigation decisions under a hold, and the page's check of a form an approval may let go.
#include "MorvaneKit/Browser/PageSendHoldState.h"

#include "MorvaneCore/Page/PageSendRule.h"
#include "MorvaneKit/Browser/ClosingViews.h"
#include "MorvaneKit/Browser/HungPageRule.h"

namespace morvane {

using namespace SendHold;

namespace {
bool reads(const char* method) {
    if (!method) return true;
    const std::string m = method;
    return m == "GET" || m == "HEAD" || m == "OPTIONS";
}

// A form post the hold would let go on an approval: the view's decision waits for the page to
// say whether what the form sends is what an approval's card showed. One the page would cancel
// at its request is refused here instead: cancelled there, the load would leave the frame on an
// empty document in place of the page and what was typed in it. A page that does not answer in
// time has the post refused; one that has still not answered is ended as HungPageRule says: the
// engine's message keeps the view until its page answers.

struct FormAsk {
    std::weak_ptr<PageSendHold::State> state;
    GObjectRef<WebKitPolicyDecision> decision;
    GObjectRef<WebKitWebView> view;
    std::string named;
    bool replied = false;
    int looks = 0;
};
using FormAskRef = std::shared_ptr<FormAsk>;

void answerForm(FormAsk& ask, bool goes) {
    if (!ask.decision) return;
    if (auto state = ask.state.lock()) {
        state->deciding = std::max(0, state->deciding - 1);
        if (!goes) add(state->held, ask.named);
    }
    if (goes) webkit_policy_decision_use(ask.decision.get());
    else webkit_policy_decision_ignore(ask.decision.get());
    ask.decision = {};
}

void formAnswered(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<FormAskRef> ask(static_cast<FormAskRef*>(data));
    (*ask)->replied = true;
    GVariant* answer = (*ask)->view ? PageSendReading::replyParameters((*ask)->view.get(), result) : nullptr;
    gboolean held = TRUE;
    morvaneHoldYesRead(answer, &held);
    if (answer) g_variant_unref(answer);
    answerForm(**ask, !held);
}

gboolean formWaited(gpointer data) {
    FormAsk& ask = **static_cast<FormAskRef*>(data);
    if (ask.decision) {
        answerForm(ask, false);
        return G_SOURCE_CONTINUE;
    }
    if (ask.replied || !ask.view) return G_SOURCE_REMOVE;
    // Its answer is the check itself, so no look counts as unanswered on its own.
    HungPageRule::Facts facts;
    facts.looks = ++ask.looks;
    facts.engineSaysUnresponsive = !webkit_web_view_get_is_web_process_responsive(ask.view.get());
    const auto sharing = PageSendHold::sharingProcess(ask.view.get());
    facts.sharedWithAnOpenPage = std::any_of(sharing.begin(), sharing.end(), [](WebKitWebView* other) { return !ClosingViews::closing(other); });
    switch (HungPageRule::verdict(facts, HungPageRule::looksAtMost())) {
    case HungPageRule::Verdict::wait: return G_SOURCE_CONTINUE;
    case HungPageRule::Verdict::never: return G_SOURCE_REMOVE;
    case HungPageRule::Verdict::end:
    case HungPageRule::Verdict::endAndReloadTheOthers: break;
    }
    webkit_web_view_terminate_web_process(ask.view.get());
    return G_SOURCE_REMOVE;
}

void askOfForm(const std::shared_ptr<PageSendHold::State>& state, WebKitWebView* view, WebKitPolicyDecision* decision,
               const char* method, const std::string& address, bool away = false) {
    auto ask = std::make_shared<FormAsk>(FormAsk{state, GObjectRef<WebKitPolicyDecision>::retain(decision),
                                                 GObjectRef<WebKitWebView>::retain(view),
                                                 PageSendHold::named(method ? method : "POST", address)});
    if (state) state->deciding++;
    g_timeout_add_full(G_PRIORITY_DEFAULT, formAnswerWithinMs, &formWaited, new FormAskRef(ask),
                       [](gpointer data) { delete static_cast<FormAskRef*>(data); });
    webkit_web_view_send_message_to_page(view,
                                         webkit_user_message_new(MORVANE_HOLD_FORM_CHECK, morvaneHoldFormCheckNew(method, address.c_str(), away)),
                                         nullptr, &formAnswered, new FormAskRef(ask));
}
}  // namespace

gboolean PageSendHold::decide(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                              gpointer data) {
    auto* state = static_cast<State*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const char* method = request ? webkit_uri_request_get_http_method(request) : nullptr;
    // The user's own navigation from a page they took back ends the hold with the document it
    // leaves, in this web process or another: the next page is theirs. The gate ends a kept hold
    // with its document by itself.
    if (state->keeping() && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && action &&
        webkit_navigation_action_is_user_gesture(action))
        state->userLeaves = true;
    if (reads(method)) return FALSE;
    const char* uri = webkit_uri_request_get_uri(request);
    // On a page the user took back the page's posts go, their windows too, but for a post like one
    // the hold stopped on the document: the gate lets that go only while the page holds the user's
    // activation, the one test of whether a send is the user's own, for navigations and scripts alike.
    if (state->keeping()) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
        char* line = morvaneSendScriptLine(method, uri ? uri : "");
        const Staying* staying = stayingOf(view, false);
        const bool like = staying && std::any_of(staying->stops.begin(), staying->stops.end(),
                                                 [&](const std::string& stop) { return morvaneSendLike(line, stop.c_str()); });
        g_free(line);
        if (!like) return FALSE;
        askOfForm(state->self.lock(), view, decision, method, uri ? uri : "");
        return TRUE;
    }
    const std::string address = uri ? uri : "";
    auto host = hostOf(address);
    const bool home = host && !state->sites.empty() && siteKey(*host) == state->sites.front();
    // With approvals left the request gate counts a post to the page's own site as it goes, once
    // the page has said the form is one an approval's card showed.
    if (home && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        if (approvalsOver(*state) > 0) {
            // The act's document went on to one in another web process (a bank's check the
            // approved payment led to), held there from its first request on no approval: its
            // gate hears the action's approvals first, so that what it hands back to the sites
            // the card named goes on them as the act's own sends do.
            if (const guint64 now = webkit_web_view_get_page_id(view);
                now != state->pageId && state->approvals > 0 && !state->leaving()) {
                state->pageId = now;
                PageSendReading::regrant(view);
                // What it held there before is told with the agent's next step, as after an act.
                auto pin = GObjectRef<WebKitWebView>::retain(view);
                auto telling = std::make_shared<Task<GVariant*>>(tellGate(pin, true, state->approvals, state->sites));
                spawn([telling, pin]() -> Task<void> {
                    Held before;
                    takeAnswer(co_await std::move(*telling), before);
                    if (anything(before))
                        if (Staying* staying = stayingOf(pin.get(), true)) merge(staying->since, before);
                });
            }
            askOfForm(state->self.lock(), view, decision, method, address);
            return TRUE;
        }
        add(state->held, named(method, address));
        // The card the agent asks for next shows this form, as the page reads it.
        webkit_web_view_send_message_to_page(
            view, webkit_user_message_new(MORVANE_HOLD_FORM_REFUSED, morvaneHoldFormNew(method, address.c_str())), nullptr,
            nullptr, nullptr);
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && approvalsOver(*state) > 0) {
        // The page's own post to another site (a shop handing the payment to the bank's check)
        // goes as a send of the approvals the step went on, once: the page counts it as it says
        // whether it goes, since the engine may load it in another web process, where the next
        // document is held from its first request on none.
        askOfForm(state->self.lock(), view, decision, method, address, true);
        return TRUE;
    } else {
        add(approvalsOver(*state) > 0 ? state->elsewhere : state->held, named(method, address));
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// The approvals a post from the hold's view may go on at the gate: a tab an act opened spends those
// the acting view's hold is on (the gate counts them, so a number already spent there only
// refuses later).
std::int64_t PageSendHold::approvalsOver(State& state) {
    auto acting = GObjectRef<WebKitWebView>::adopt(static_cast<WebKitWebView*>(g_weak_ref_get(&state.actingView)));
    if (!acting) return state.approvals;
    Staying* staying = stayingOf(acting.get(), false);
    return staying && staying->hold ? staying->hold->state_->approvals : 0;
}

}  // namespace morvane
