/*
 * Keeps the card's agent overlay in step with the tab on show. A sync looks up the selected tab's
 * run, gives the outline its glow state, and then brings in, swaps or sends off a pill. It runs on
 * the browser's change signal and on observed updates, and does nothing until install has supplied
 * the card. A pill on its way out moves from pill_ to leaving_, where it can still be called back
 * until its slide ends and it is taken off the card.
 */
#include "MorvaneMac/UI/Agent/Presence/MacAgentOnCard.h"

#include <algorithm>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/Presence/MacAgentPill.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane {

MacAgentOnCard::MacAgentOnCard(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, std::function<bool()> panelOpen)
    : browser_(browser), agent_(agent), panelOpen_(std::move(panelOpen)) {
    set_hexpand(true);
    set_vexpand(true);
    browserChanged_ = browser->changed().connect([this] { sync(); });
}

// Both callbacks capture this, so they are cut off before the members they use go.
MacAgentOnCard::~MacAgentOnCard() {
    browserChanged_.disconnect();
    observation_.cancel();
}

void MacAgentOnCard::install(Gtk::Overlay& card) {
    card_ = &card;
    card.add_overlay(*this);
    // The outline takes the size the card has and adds nothing to the card's own measure.
    card.set_measure_overlay(*this, false);
    observation_ = observeUpdates([this] { sync(); });
}

void MacAgentOnCard::sync() {
    auto browser = browser_.lock();
    auto agent = agent_.lock();
    if (!browser || !agent || !card_) return;
    const auto shown = browser->tabs().selected();
    const auto& runs = browser->agentRuns();
    std::shared_ptr<MacChatRun> run;
    // The tab may name a chat for which the agent has no live run; run then stays null and no pill
    // is wanted.
    if (auto chat = runs.run(shown))
        if (auto live = agent->runs().find(*chat); live != agent->runs().end()) run = live->second;
    auto glow = runs.glowRun(shown, [&](UUID chat) -> std::optional<MobileAgentRuns::NeedsYou> {
        auto live = agent->runs().find(chat);
        return live == agent->runs().end() ? std::nullopt : live->second->needs();
    });
    const auto& look = PadAppearance::shared();
    update(MobileAgentGlow::state(glow, true), look.dark(), !look.animations(), 0);

    // A task page shows its run in its own column and bar; a pill over it would cover its composer.
    const bool wanted = run && !(panelOpen_ && panelOpen_()) && !browser->tabs().task(shown);
    // Runs are compared by pointer, so a new run object calls for a new pill even if it belongs to
    // the same chat.
    if (pill_ && (!wanted || pill_->run() != run)) {
        MacAgentPill* going = pill_;
        pill_ = nullptr;
        if (wanted) {
            // Another run on the shown tab: its pill takes the place of this one as it stands.
            const double presence = going->presence();
            // The presence is read before this, as taking a managed pill off the card can destroy
            // it.
            remove(going);
            place(agent, run, presence);
        } else {
            leaving_.push_back(going);
            // The callback looks for the pointer in leaving_ before using it, so a pill already
            // removed is not touched. track_obj drops the callback if this object goes first.
            going->leave(sigc::track_obj(
                [this, going] {
                    // Unless it turned back meanwhile.
                    if (std::ranges::find(leaving_, going) != leaving_.end() && going->presence() <= 0.001) remove(going);
                },
                *this));
        }
    }
    if (wanted && !pill_) {
        // A pill still on its way out for the same run turns back.
        auto back = std::find_if(leaving_.begin(), leaving_.end(), [&](MacAgentPill* p) { return p->run() == run; });
        if (back != leaving_.end()) {
            pill_ = *back;
            leaving_.erase(back);
            // If the pill is still moving, it rises from where it stands, not from 0.
            pill_->enter();
        } else {
            place(agent, run, 0);
        }
    }
}

// Makes the pill for a run and starts its slide at `from`: 0 for a new one, or the replaced pill's
// presence, so a swap at 0.6 carries on from 0.6.
void MacAgentOnCard::place(const std::shared_ptr<MacAgent>& agent, const std::shared_ptr<MacChatRun>& run, double from) {
    pill_ = Gtk::make_managed<MacAgentPill>(agent, run);
    pill_->set_halign(Gtk::Align::CENTER);
    pill_->set_valign(Gtk::Align::END);
    pill_->set_margin_bottom(28);
    card_->add_overlay(*pill_);
    card_->set_measure_overlay(*pill_, false);
    pill_->enter(from);
}

void MacAgentOnCard::remove(MacAgentPill* pill) {
    // Both references are dropped before the widget goes, so that no dangling pointer stays
    // behind.
    std::erase(leaving_, pill);
    if (pill == pill_) pill_ = nullptr;
    if (card_ && pill->get_parent() == card_) card_->remove_overlay(*pill);
}

}  // namespace morvane
