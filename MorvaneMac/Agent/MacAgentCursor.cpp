/*
 * Gives each chat one cursor model and carries it through the chat's runs: the start clears it,
 * changed cards set its run phase, and the end finishes or hides it. Lookups go the other way,
 * from a web view, a content manager or a tab to the model that belongs there. Both sides meet in
 * `cursors_`, which `cursor(chat)` fills on first use, while `cursorPages_` holds the watch on the
 * page each cursor last went to.
 */
#include "MorvaneCore/Agent/MobileAgentRuns.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacCursorRouter.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"

namespace morvane {

using CursorPhase = MobileAgentCursor::Phase;

// The model lives in the agent's map and its `isShown` closure lives in the model, so the closure
// holds both weakly; strong pointers would form cycles that never free. The agent must already be
// owned by a `shared_ptr` when this is called.
std::shared_ptr<MorvaneCursorModel> MacAgent::cursor(UUID chat) {
    if (auto found = cursors_.find(chat); found != cursors_.end()) return found->second;
    auto model = MorvaneCursorModel::make();
    std::weak_ptr<MacAgent> weakAgent = weak_from_this();
    std::weak_ptr<MorvaneCursorModel> weakModel = model;
    model->isShown = [weakAgent, weakModel] {
        auto agent = weakAgent.lock();
        auto model = weakModel.lock();
        if (!agent || !model) return false;
        auto tab = model->tabID.peek();
        return agent->settings().showCursor() && tab && tab == agent->browser().tabs().selected();
    };
    cursors_.emplace(chat, model);
    MacCursorRouter::registerAgent(shared_from_this());
    return model;
}

// Goes from view to tab, then from tab to model. A model keeps its tab after its run, so chats
// without a current run are passed over and an old cursor can't answer for the page.
std::shared_ptr<MorvaneCursorModel> MacAgent::cursorModel(WebKitWebView* view) const {
    std::optional<UUID> tab;
    for (const auto& [id, page] : browser_->pages())
        if (page && page->webView() == view) tab = id;
    if (!tab) return nullptr;
    for (const auto& [chat, model] : cursors_)
        if (runs().contains(chat) && model->tabID.peek() == tab) return model;
    return nullptr;
}

std::optional<MorvaneCursorHandler::Routed> MacAgent::cursorModel(WebKitUserContentManager* manager) const {
    for (const auto& [id, page] : browser_->pages())
        if (page && page->userContentManager() == manager)
            if (auto model = cursorModel(page->webView())) return MorvaneCursorHandler::Routed{model, page->webView()};
    return std::nullopt;
}

std::shared_ptr<MorvaneCursorModel> MacAgent::cursorModel(std::optional<UUID> over) const {
    if (!settings_.showCursor()) return nullptr;
    std::vector<MobileAgentRuns::Cursor> list;
    // Chats without a run are listed too, marked as such, and the choice among them is left to
    // `cursorOwner`.
    for (const auto& [chat, model] : cursors_) list.push_back({chat, model->tabID(), runs().contains(chat)});
    auto owner = MobileAgentRuns::cursorOwner(over, browser_->tabs().selected(), displayedID(), list);
    if (!owner) return nullptr;
    auto found = cursors_.find(*owner);
    return found == cursors_.end() ? nullptr : found->second;
}

void MacAgent::cursorRunBegan(const std::shared_ptr<MacChatRun>& run) {
    auto model = cursor(run->chat);
    // The model is reused from run to run, so the tab, end mark and phase of the last one must go
    // first.
    model->tabID = std::nullopt;
    model->ended = false;
    model->setRunPhase(std::nullopt);
    std::weak_ptr<MacAgent> weakAgent = weak_from_this();
    std::weak_ptr<MacChatRun> weakRun = run;
    // The run stores this closure, so a strong pointer to the run here would keep it alive
    // forever.
    run->cardsChanged = [weakAgent, weakRun] {
        auto agent = weakAgent.lock();
        auto live = weakRun.lock();
        if (agent && live) agent->syncCursor(*live);
    };
}

void MacAgent::syncCursor(const MacChatRun& run) {
    auto found = cursors_.find(run.chat);
    if (found == cursors_.end()) return;
    found->second->setRunPhase(MobileAgentCursor::runPhase(true, false, run.confirmation().has_value(),
                                                           run.questions().has_value(), false));
}

// The failure is read from the chat's last turn, so that turn's outcome must be set before this
// call. A run that wasn't stopped and whose cursor is visible ends through `finish`; a stopped
// run, or one with a hidden cursor, goes to `hideSoon`.
void MacAgent::cursorRunEnded(UUID chat) {
    auto found = cursors_.find(chat);
    if (found == cursors_.end()) return;
    const auto& model = found->second;
    const bool stopped = interruptedChats().contains(chat);
    bool failed = false;
    if (auto session = sessions().find(chat); session != sessions().end() && !session->second.turns.empty())
        failed = session->second.turns.back().outcome.kind == MacChatOutcome::Kind::failed;
    model->setRunPhase(std::nullopt);
    if (!stopped) {
        model->markEnded(browser_->tabs().selected());
        if (model->visible.peek()) {
            model->finish(failed, browser_->tabs().selected());
            return;
        }
    }
    model->hideSoon(1.2);
}

void MacAgent::cursorPhase(UUID chat, const std::string& phase) {
    auto model = cursor(chat);
    if (phase == "read") model->setPagePhase(CursorPhase::Kind::read);
    else if (phase == "think") model->setPagePhase(CursorPhase::Kind::think);
    else model->setPagePhase(CursorPhase::failed(phase));
}

namespace {

// Tells a cursor when the page it watches commits a new document, while both are there.
class CursorPageWatch {
public:
    CursorPageWatch(WebKitWebView* view, std::weak_ptr<MorvaneCursorModel> model) : view_(view) {
        g_weak_ref_init(&weak_, view);
        // The signal closure owns this heap copy, and its destroy notifier deletes it when the
        // handler is disconnected or the view is finalized.
        auto* told = new std::weak_ptr<MorvaneCursorModel>(std::move(model));
        handler_ = g_signal_connect_data(
            view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                // WebKit also reports the start, redirects and finish of a load; the old document
                // is replaced only at the commit.
                if (event != WEBKIT_LOAD_COMMITTED) return;
                if (auto model = static_cast<std::weak_ptr<MorvaneCursorModel>*>(data)->lock()) model->pageLeft();
            }),
            told, +[](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<MorvaneCursorModel>*>(data); }, GConnectFlags(0));
    }
    ~CursorPageWatch() {
        // The weak reference yields a strong one, or null once the view is gone and its handler
        // with it. The strong one must be given back.
        if (auto* view = static_cast<GObject*>(g_weak_ref_get(&weak_))) {
            g_signal_handler_disconnect(view, handler_);
            g_object_unref(view);
        }
        g_weak_ref_clear(&weak_);
    }
    CursorPageWatch(const CursorPageWatch&) = delete;
    CursorPageWatch& operator=(const CursorPageWatch&) = delete;
    // Compared only, never used: the view may be gone.
    const void* view() const { return view_; }

private:
    const void* view_;
    GWeakRef weak_;
    gulong handler_ = 0;
};

}  // namespace

void MacAgent::cursorTab(UUID chat, UUID tab) {
    auto model = cursor(chat);
    // Another tab's page is not the one the cursor last pointed into.
    if (model->tabID.peek() && model->tabID.peek() != tab) model->pageLeft();
    model->tabID = tab;
    auto page = browser_->page(tab);
    WebKitWebView* view = page ? page->webView() : nullptr;
    auto& watch = cursorPages_[chat];
    auto* watching = static_cast<CursorPageWatch*>(watch.get());
    // Returning to the same view keeps its watch. A tab whose view was replaced gets past this,
    // and the cursor is told its page has gone.
    if (watching && watching->view() == view) return;
    if (watching) model->pageLeft();
    // Assigning drops the old watch, whose destructor disconnects its handler. The
    // `shared_ptr<void>` still destroys it as a `CursorPageWatch`.
    watch = view ? std::shared_ptr<void>(std::make_shared<CursorPageWatch>(view, model)) : nullptr;
}

}  // namespace morvane
