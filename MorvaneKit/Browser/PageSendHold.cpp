// The hold's life at both places: put on, reported, handed over, ended (PageSendHold.h has its states).
#include "MorvaneKit/Browser/PageSendHoldState.h"

namespace morvane {

using namespace SendHold;

PageSendHold::PageSendHold(WebKitWebView* view, std::int64_t approvals, std::vector<std::string> sites, bool leaving)
    : state_(std::make_shared<State>()) {
    g_weak_ref_set(&state_->view, view);
    state_->pinned = GObjectRef<WebKitWebView>::retain(view);
    state_->pageId = view ? webkit_web_view_get_page_id(view) : 0;
    state_->approvals = std::max<std::int64_t>(0, approvals);
    state_->sites = std::move(sites);
    if (leaving) state_->state = MORVANE_HOLD_STATE_LEAVING;
    // Staying the page's own handlers, which let form submissions through to here.
    if (view) state_->handler = g_signal_connect(view, "decide-policy", G_CALLBACK(&PageSendHold::decide), state_.get());
    state_->self = state_;
}

namespace SendHold {

constexpr const char* actingKey = "morvane-send-hold-acting";

int actingOn(WebKitWebView* view) { return view ? GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), actingKey)) : 0; }

void countActing(PageSendHold::State& state, bool on) {
    if (state.countedActing == on) return;
    state.countedActing = on;
    if (auto view = state.alive())
        g_object_set_data(G_OBJECT(view.get()), actingKey, GINT_TO_POINTER(std::max(0, actingOn(view.get()) + (on ? 1 : -1))));
}

void letGoOfView(PageSendHold::State& state) {
    countActing(state, false);
    if (state.handler)
        if (auto view = state.alive()) g_signal_handler_disconnect(view.get(), state.handler);
    state.handler = 0;
    state.ended = true;
    socketsOff(state.sockets);
}

}  // namespace SendHold

PageSendHold::~PageSendHold() {
    letGoOfView(*state_);
    unregister(*state_);
    // Dropped without an end (its task was given up): the gate must not go on holding for a view
    // that no longer knows of it.
    if (!state_->gateTold)
        if (auto view = state_->alive()) {
            std::vector<std::string> none;
            webkit_web_view_send_message_to_page(view.get(), holdMessage(false, 0, none, false), nullptr, nullptr, nullptr);
        }
    state_->gateTold = true;
}

void PageSendHold::handOver() {
    letGoOfView(*state_);
    unregister(*state_);
    state_->gateTold = true;
}

Task<void> PageSendHold::begin() {
    auto state = state_;
    auto view = state->alive();
    if (!view || state->ended) co_return;
    state->wentTold = PageSendReading::went(view.get()).size();
    enregister(*state);
    if (!state->leaving()) countActing(*state, true);
    // A hold still on after an act gives way only once this one is on at both places.
    std::unique_ptr<PageSendHold> earlier;
    if (Staying* staying = stayingOf(view.get(), true); staying && staying->hold) {
        staying->dismissed = false;
        earlier = std::move(staying->hold);
        Held refused;
        refused.held = earlier->state_->held;
        refused.elsewhere = earlier->state_->elsewhere;
        merge(staying->since, refused);
    }
    // The gate first: the message goes before anything sent to the page after this call.
    auto telling = tellGate(view, true, state->approvals, state->sites, state->leaving());
    GVariant* answer = co_await std::move(telling);
    Held before;
    takeAnswer(answer, before);
    if (anything(before))
        if (Staying* staying = stayingOf(view.get(), true)) merge(staying->since, before);
    if (earlier) earlier->handOver();
    earlier.reset();
    changed();
    if (WebKitUserContentFilter* rules = co_await socketRules(); rules && !state->ended)
        socketsOn(state->sockets, view.get(), rules);
}

bool PageSendHold::refusedAPost() const { return !state_->held.empty() || !state_->elsewhere.empty(); }

Task<PageSendHold::Held> PageSendHold::end() {
    auto state = state_;
    letGoOfView(*state);
    unregister(*state);
    Held out;
    out.held = state->held;
    out.elsewhere = state->elsewhere;
    if (state->gateTold) co_return out;
    state->gateTold = true;
    std::vector<std::string> none;
    auto telling = tellGate(state->alive(), false, 0, std::move(none));
    GVariant* answer = co_await std::move(telling);
    takeAnswer(answer, out);
    co_return out;
}

Task<PageSendHold::Held> PageSendHold::report(std::int64_t approvals) {
    auto state = state_;
    Held out;
    if (approvals >= 0) state->approvals = approvals;
    WebKitUserMessage* message = webkit_user_message_new(MORVANE_HOLD_ANSWERED, morvaneHoldAnsweredNew(approvals));
    auto asking = askGate(state->alive(), message);
    GVariant* answer = co_await std::move(asking);
    takeAnswer(answer, out);
    // The page answers once what the act set off has reached it: the forms it sent meanwhile have
    // come to the view's decisions, and one whose check is still out is waited for (the check's own
    // bound refuses it), so what the view refused is this report's, not the next one's.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(formAnswerWithinMs + 500);
    while (state->deciding > 0 && !state->ended && std::chrono::steady_clock::now() < until)
        if (!co_await sleepFor(std::chrono::milliseconds(10))) break;
    // What went on the approvals in the action's documents in other web processes (a bank's check
    // the payment led to, the shop's page it hands back to) is no report of this page's gate.
    // They went before what this page's gate reports, and are told first.
    if (auto view = state->alive()) {
        const auto went = PageSendReading::went(view.get());
        std::vector<std::string> before;
        for (std::size_t i = std::min(state->wentTold, went.size()); i < went.size(); ++i)
            if (std::find(out.spent.begin(), out.spent.end(), went[i]) == out.spent.end()) before.push_back(went[i]);
        out.sent += static_cast<std::int64_t>(before.size());
        out.spent.insert(out.spent.begin(), before.begin(), before.end());
        state->wentTold = went.size();
    }
    // The view's refusals first, then the gate's, as they are told.
    std::vector<std::string> atGate = std::exchange(out.held, std::exchange(state->held, {}));
    for (auto& entry : atGate) add(out.held, std::move(entry));
    out.elsewhere = std::exchange(state->elsewhere, {});
    co_return out;
}

}  // namespace morvane
