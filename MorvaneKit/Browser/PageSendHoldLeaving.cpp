// The leaving and closing states.
#include "MorvaneKit/Browser/PageSendHoldState.h"

#include "MorvaneKit/Browser/ClosingViews.h"

namespace morvane {

using namespace SendHold;

namespace {
constexpr const char* closingKey = "morvane-send-hold-closing";

// The closing hold not yet kept on the view, for a page that stays open before it is.
void noteClosing(WebKitWebView* view, const std::shared_ptr<PageSendHold::State>& state) {
    g_object_set_data_full(G_OBJECT(view), closingKey, new std::weak_ptr<PageSendHold::State>(state),
                           [](gpointer data) { delete static_cast<std::weak_ptr<PageSendHold::State>*>(data); });
}
}  // namespace

void PageSendHold::holdLeaving(WebKitWebView* view, const std::string& site, bool closing) {
    if (!view) return;
    if (closing) ClosingViews::keep(view);
    // The hold that stays goes on over the next document, but what the page sends as it goes is
    // no approved step's.
    if (stays(view)) return approvalsLapsed(view);
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    auto hold = std::make_shared<std::unique_ptr<PageSendHold>>(
        std::make_unique<PageSendHold>(view, 0, std::vector<std::string>{site}, !closing));
    if (closing) {
        (*hold)->state_->state = MORVANE_HOLD_STATE_CLOSING;
        noteClosing(view, (*hold)->state_);
    }
    // Started now: `begin` sends the gate its message before it first waits.
    spawn([pin, hold]() -> Task<void> {
        auto beginning = (*hold)->begin();
        co_await std::move(beginning);
        auto staying = stay(std::move(*hold));
        co_await std::move(staying);
    });
}

void PageSendHold::endLeaving(WebKitWebView* view) {
    if (!view) return;
    ClosingViews::forget(view);
    // A hold put on for the close ends as well; one a step left on the tab stays.
    // One not yet kept (its page was busy asking) ends at the gate now, behind its start there.
    if (auto* pending = static_cast<std::weak_ptr<State>*>(g_object_get_data(G_OBJECT(view), closingKey)))
        if (auto state = pending->lock(); state && !state->ended) {
            state->dropped = true;
            std::vector<std::string> none;
            webkit_web_view_send_message_to_page(view, holdMessage(false, 0, none, false), nullptr, nullptr, nullptr);
        }
    g_object_set_data(G_OBJECT(view), closingKey, nullptr);
    Staying* staying = stayingOf(view, false);
    if (staying && staying->hold && (!staying->hold->state_->act() || staying->hold->state_->userLeaves)) letGo(view);
}

}  // namespace morvane
