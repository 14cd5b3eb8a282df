// Tabs an act opened and windows a page opened, held with the view that opened them.
#include "MorvaneKit/Browser/PageSendHoldState.h"

namespace morvane {

using namespace SendHold;

namespace SendHold {

std::map<WebKitWebView*, WebKitWebView*>& viewGroups() {
    static std::map<WebKitWebView*, WebKitWebView*> groups;
    return groups;
}

}  // namespace SendHold

std::vector<WebKitWebView*> PageSendHold::sharingProcess(WebKitWebView* view) {
    std::vector<WebKitWebView*> sharing;
    auto own = viewGroups().find(view);
    if (!view || own == viewGroups().end()) return sharing;
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    for (const auto& [other, group] : viewGroups())
        if (other != view && group == own->second && webkit_web_view_get_user_content_manager(other) == manager)
            sharing.push_back(other);
    return sharing;
}

namespace {
void joinGroup(WebKitWebView* view, WebKitWebView* first) {
    auto [entry, added] = viewGroups().try_emplace(view, first);
    if (!added) return;
    g_object_weak_ref(G_OBJECT(view), [](gpointer, GObject* gone) { viewGroups().erase(reinterpret_cast<WebKitWebView*>(gone)); },
                      nullptr);
}
}  // namespace

Task<PageSendHold::Opened> PageSendHold::holdOpened(WebKitWebView* acting, WebKitWebView* opened,
                                                    std::vector<std::string> sites) {
    if (!opened) co_return Opened::unreached;
    if (acting) {
        joinGroup(acting, acting);
        joinGroup(opened, viewGroups().at(acting));
        stayingOf(acting, true);
    }
    auto hold = std::make_unique<PageSendHold>(opened, 0, std::move(sites));
    // Counted before the view's first load starts its web process, which is told of it; a
    // process the view already has (the acting view's, for a related view) hears it now, and
    // counts its sends on the acting page's hold there.
    enregister(*hold->state_);
    GVariant* list = PageSendReading::list(hold->state_->sites);
    const guint64 actingPage = acting ? webkit_web_view_get_page_id(acting) : 0;
    auto actingView = GObjectRef<WebKitWebView>::retain(acting);
    WebKitUserMessage* message = webkit_user_message_new(MORVANE_HOLD_OPENED, morvaneHoldOpenedNew(actingPage, list));
    auto pin = GObjectRef<WebKitWebView>::retain(opened);
    auto state = hold->state_;
    stay(opened, std::move(hold));
    spawn([pin, state]() -> Task<void> {
        if (WebKitUserContentFilter* rules = co_await socketRules(); rules && !state->ended)
            socketsOn(state->sockets, pin.get(), rules);
    });
    auto asking = askGate(pin, message);
    GVariant* answer = co_await std::move(asking);
    if (!answer) co_return Opened::unreached;
    gboolean joined = FALSE;
    const bool answered = morvaneHoldYesRead(answer, &joined);
    g_variant_unref(answer);
    if (joined && !state->ended) g_weak_ref_set(&state->actingView, actingView.get());
    co_return !answered ? Opened::unreached : joined ? Opened::shared : Opened::apart;
}

void PageSendHold::opened(WebKitWebView* opener, WebKitWebView* popup) {
    if (!opener || !popup) return;
    // The user's own input in either ends the holds of both; each listens for it from now on.
    joinGroup(opener, opener);
    joinGroup(popup, viewGroups().at(opener));
    stayingOf(opener, true);
    stayingOf(popup, true);
    // Once the engine has made the window's page in the web process, which it does only after
    // the view is handed over.
    struct Pair {
        GObjectRef<WebKitWebView> opener, popup;
    };
    auto* pair = new Pair{GObjectRef<WebKitWebView>::retain(opener), GObjectRef<WebKitWebView>::retain(popup)};
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* views = static_cast<Pair*>(data);
            const guint64 id = webkit_web_view_get_page_id(views->opener.get());
            webkit_web_view_send_message_to_page(views->popup.get(),
                                                 webkit_user_message_new(MORVANE_HOLD_JOIN, morvaneHoldPageNew(id)),
                                                 nullptr, nullptr, nullptr);
            return G_SOURCE_REMOVE;
        },
        pair, [](gpointer data) { delete static_cast<Pair*>(data); });
}

}  // namespace morvane
