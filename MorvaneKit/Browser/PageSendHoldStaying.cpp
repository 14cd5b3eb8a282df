// The staying and keeping states: the hold after the act, on the view, until the user takes the
// page back; and what the bar over the page is shown of it.
#include "MorvaneKit/Browser/PageSendHoldState.h"

namespace morvane {

using namespace SendHold;

namespace {
constexpr const char* stayingKey = "morvane-send-hold-staying";
constexpr std::size_t stoppedShownAtMost = 64;  // as many as the gate keeps

std::map<std::size_t, std::function<void()>>& watchers() {
    static std::map<std::size_t, std::function<void()>> all;
    return all;
}

std::map<std::size_t, std::function<void(WebKitWebView*)>>& takingBackWatchers() {
    static std::map<std::size_t, std::function<void(WebKitWebView*)>> all;
    return all;
}
}  // namespace

std::size_t PageSendHold::watchTakingBack(std::function<void(WebKitWebView*)> told) {
    static std::size_t next = 0;
    takingBackWatchers().emplace(++next, std::move(told));
    return next;
}

void PageSendHold::unwatchTakingBack(std::size_t watcher) { takingBackWatchers().erase(watcher); }

PageSendHold::Staying* PageSendHold::stayingOf(WebKitWebView* view, bool create) {
    if (!view) return nullptr;
    auto* staying = static_cast<Staying*>(g_object_get_data(G_OBJECT(view), stayingKey));
    if (staying || !create) return staying;
    staying = new Staying();
    g_object_set_data_full(G_OBJECT(view), stayingKey, staying, [](gpointer data) { delete static_cast<Staying*>(data); });
    // Kept for the view's life; they do nothing while no hold stays on it. Ahead of the view's own
    // handling, so the user's press ends the hold before the page hears of it.
    GtkEventController* input = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(input, GTK_PHASE_CAPTURE);
    g_signal_connect(input, "event", G_CALLBACK(&PageSendHold::userInput), view);
    gtk_widget_add_controller(GTK_WIDGET(view), input);
    g_signal_connect(view, "load-changed", G_CALLBACK(&PageSendHold::committed), nullptr);
    g_signal_connect(view, "user-message-received", G_CALLBACK(&PageSendHold::pageMessage), nullptr);
    return staying;
}

gboolean PageSendHold::pageMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer) {
    if (g_strcmp0(webkit_user_message_get_name(message), MORVANE_HOLD_STOPPED) != 0) return FALSE;
    Staying* staying = stayingOf(view, false);
    const char* line = nullptr;
    if (staying && morvaneHoldTextRead(webkit_user_message_get_parameters(message), MORVANE_HOLD_TEXT_AT_MOST, &line)) {
        if (staying->stops.size() < stoppedShownAtMost &&
            std::find(staying->stops.begin(), staying->stops.end(), line) == staying->stops.end()) {
            staying->stops.emplace_back(line);
            changed();
        }
    }
    return TRUE;
}

void PageSendHold::changed() {
    // A copy: a watcher may come or go as it is told.
    const auto all = watchers();
    for (const auto& [number, told] : all) told();
}

std::size_t PageSendHold::watch(std::function<void()> told) {
    static std::size_t next = 0;
    watchers().emplace(++next, std::move(told));
    return next;
}

void PageSendHold::unwatch(std::size_t watcher) { watchers().erase(watcher); }

std::optional<PageSendHold::Look> PageSendHold::look(WebKitWebView* view) {
    Staying* staying = stayingOf(view, false);
    if (!staying || (!staying->hold && actingOn(view) <= 0)) return std::nullopt;
    Look out;
    out.keeping = staying->hold && staying->hold->state_->keeping();
    out.dismissed = staying->dismissed;
    out.stops = staying->stops;
    out.notSent = staying->notSent;
    return out;
}

void PageSendHold::notSent(WebKitWebView* view, std::string what) {
    Staying* staying = stayingOf(view, false);
    if (!staying || !staying->hold) return;
    const std::size_t before = staying->notSent.size();
    add(staying->notSent, std::move(what));
    if (staying->notSent.size() != before) changed();
}

void PageSendHold::dismiss(WebKitWebView* view) {
    Staying* staying = stayingOf(view, false);
    if (!staying || !staying->hold) return;
    staying->dismissed = true;
    if (!staying->hold->state_->keeping()) takeBack(view, false);
    changed();
}

void PageSendHold::takeBack(WebKitWebView* view, bool scrolled) {
    Staying* staying = stayingOf(view, false);
    if (!staying) return;
    if (!scrolled && actingOn(view) <= 0) {
        // A copy: a watcher may come or go as it is told.
        const auto all = takingBackWatchers();
        for (const auto& [number, told] : all) told(view);
    }
    // The user's input during an act leaves the act's hold on; a view held only through its group
    // (a window it opened, or its opener) has its requests held by none of the group's holds.
    if (!staying->hold) {
        if (!scrolled && actingOn(view) <= 0 && viewGroups().contains(view))
            webkit_web_view_send_message_to_page(
                view, webkit_user_message_new(MORVANE_HOLD_TAKE_BACK, morvaneHoldTakeBackNew(FALSE, TRUE)), nullptr, nullptr,
                nullptr);
        return;
    }
    State& state = *staying->hold->state_;
    if (state.keeping() || staying->takingBack) return;
    if (scrolled && !staying->stops.empty()) return;
    // At once, before the press reaches the page: a form the user sends is the gate's to decide.
    if (!scrolled) {
        state.state = MORVANE_HOLD_STATE_KEEPING;
        socketsOff(state.sockets);
        // The next document is the user's, in whatever web process it loads.
        unregister(state);
    }
    staying->takingBack = true;
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    std::weak_ptr<State> asked = staying->hold->state_;
    WebKitUserMessage* message = webkit_user_message_new(MORVANE_HOLD_TAKE_BACK, morvaneHoldTakeBackNew(scrolled, FALSE));
    auto asking = std::make_shared<Task<GVariant*>>(askGate(pin, message));
    spawn([asking, pin, asked]() -> Task<void> {
        GVariant* answer = co_await std::move(*asking);
        Staying* now = stayingOf(pin.get(), false);
        if (now) now->takingBack = false;
        gboolean ended = FALSE;
        gboolean keeping = FALSE;
        char** stopped = nullptr;
        MorvaneHoldReport report;
        Held held;
        if (morvaneHoldTakenBackRead(answer, stoppedShownAtMost, &ended, &keeping, &stopped, &report))
            takeReport(report, held);
        morvaneHoldReportClear(&report);
        if (answer) g_variant_unref(answer);
        std::vector<std::string> lines = PageSendReading::taken(stopped);
        // A page that did not answer, or a hold another took over meanwhile, stays as it is.
        if (!now || !now->hold || now->hold->state_ != asked.lock() || !held.reachedGate) co_return;
        State& on = *now->hold->state_;
        held.held = std::exchange(on.held, {});
        held.elsewhere = std::exchange(on.elsewhere, {});
        merge(now->since, held);
        if (ended) {
            now->hold->handOver();
            now->hold.reset();
            now->stops.clear();
            now->notSent.clear();
            now->dismissed = false;
        } else {
            if (keeping) on.state = MORVANE_HOLD_STATE_KEEPING;
            if (on.keeping()) {
                socketsOff(on.sockets);
                unregister(on);
            }
            now->stops = std::move(lines);
        }
        changed();
    });
}

void PageSendHold::letGo(WebKitWebView* view) {
    Staying* staying = stayingOf(view, false);
    if (!staying || !staying->hold) return;
    std::shared_ptr<PageSendHold> hold = std::move(staying->hold);
    staying->stops.clear();
    staying->notSent.clear();
    staying->dismissed = false;
    changed();
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    // `end` lets go of the view's navigation decisions and sockets, and sends the gate its end,
    // before its first wait.
    spawn([hold, pin]() -> Task<void> {
        auto ending = hold->end();
        const Held held = co_await std::move(ending);
        if (Staying* now = stayingOf(pin.get(), false)) merge(now->since, held);
    });
}

// The hold stays on the view; one that stayed there before is taken over, with what it held.
void PageSendHold::stay(WebKitWebView* view, std::unique_ptr<PageSendHold> hold) {
    Staying* staying = stayingOf(view, true);
    if (staying->hold) {
        Held refused;
        refused.held = staying->hold->state_->held;
        refused.elsewhere = staying->hold->state_->elsewhere;
        merge(staying->since, refused);
        staying->hold->handOver();
    }
    // The view's own references hold it; the hold only follows it.
    hold->state_->pinned = {};
    if (hold->state_->state == MORVANE_HOLD_STATE_ACTING) hold->state_->state = MORVANE_HOLD_STATE_STAYING;
    countActing(*hold->state_, false);
    staying->hold = std::move(hold);
    changed();
}

gboolean PageSendHold::userInput(GtkEventControllerLegacy*, GdkEvent* event, gpointer view) {
    const GdkEventType type = gdk_event_get_event_type(event);
    // The user's own press takes this view back (not the others of its group); a modifier alone,
    // Escape and the context menu's button or key do not, as they send nothing of the page's.
    bool press = type == GDK_TOUCH_BEGIN;
    if (type == GDK_BUTTON_PRESS) press = gdk_button_event_get_button(event) != GDK_BUTTON_SECONDARY;
    if (type == GDK_KEY_PRESS) {
        const guint key = gdk_key_event_get_keyval(event);
        press = !gdk_key_event_is_modifier(event) && key != GDK_KEY_Escape && key != GDK_KEY_Menu;
    }
    if (press || type == GDK_SCROLL) takeBack(static_cast<WebKitWebView*>(view), !press);
    return FALSE;
}

void PageSendHold::committed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    Staying* staying = stayingOf(view, false);
    if (!staying) return;
    // What the hold stopped, and a form refused for a step, went with the document.
    if (!staying->stops.empty() || !staying->notSent.empty()) {
        staying->stops.clear();
        staying->notSent.clear();
        changed();
    }
    // A leaving hold ends with the document it held, and so does one the user took back, the next
    // document being wholly theirs; an act's goes on over the next one.
    if (staying->hold && (staying->hold->state_->leaving() || staying->hold->state_->keeping())) {
        letGo(view);
        return;
    }
    // A process the new document went to may have been told of a hold that has since ended.
    if (!staying->hold && !registeredOn(view)) {
        std::vector<std::string> none;
        webkit_web_view_send_message_to_page(view, holdMessage(false, 0, none, false), nullptr, nullptr, nullptr);
    }
}

Task<PageSendHold::Held> PageSendHold::stay(std::unique_ptr<PageSendHold> hold) {
    if (!hold) co_return Held{};
    auto state = hold->state_;
    auto reporting = hold->report(-1);
    Held out = co_await std::move(reporting);
    auto view = state->alive();
    // A page that did not answer keeps no hold it could not count.
    if (!out.reachedGate || state->ended || state->dropped || !view) {
        auto ending = hold->end();
        const Held rest = co_await std::move(ending);
        merge(out, rest);
        co_return out;
    }
    stay(view.get(), std::move(hold));
    co_return out;
}

Task<PageSendHold::Held> PageSendHold::stayingHeld(WebKitWebView* view) {
    Held out;
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    Staying* staying = stayingOf(view, false);
    if (!staying) co_return out;
    if (staying->hold) {
        auto reporting = staying->hold->report(-1);
        const Held phase = co_await std::move(reporting);
        merge(out, phase);
    }
    if (Staying* now = stayingOf(pin.get(), false)) {
        merge(out, now->since);
        now->since = Held{};
    }
    co_return out;
}

bool PageSendHold::stays(WebKitWebView* view) {
    Staying* staying = stayingOf(view, false);
    return staying && staying->hold;
}

bool PageSendHold::hasStayingHeld(WebKitWebView* view) {
    Staying* staying = stayingOf(view, false);
    return staying && (staying->hold || anything(staying->since));
}

void PageSendHold::approvalsLapsed(WebKitWebView* view) {
    Staying* staying = stayingOf(view, false);
    if (!staying || !staying->hold) return;
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    auto reporting = std::make_shared<Task<Held>>(staying->hold->report(0));
    spawn([reporting, pin]() -> Task<void> {
        const Held phase = co_await std::move(*reporting);
        if (Staying* now = stayingOf(pin.get(), false)) merge(now->since, phase);
    });
}

}  // namespace morvane
