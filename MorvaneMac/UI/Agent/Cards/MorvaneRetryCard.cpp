/*
 * Follows the pending retry of the shown run and keeps its countdown moving. observe() reports the
 * retry and the provider's name, show() fills the card and starts or ends the timer, and tick()
 * rewrites only the countdown line. retry_ is the state they share: when it is empty, the card is
 * hidden and no countdown is due.
 */
#include "MorvaneMac/UI/Agent/Cards/MorvaneRetryCard.h"

#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

namespace morvane {

MorvaneRetryCard::MorvaneRetryCard(std::shared_ptr<MacAgent> agent)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 10), agent_(std::move(agent)) {
    AgentCardKit::installStyle();
    add_css_class("morvane-status-card");
    AgentCardKit::identify(*this, "morvane-retry", "Retrying");
    set_hexpand(true);
    set_visible(false);

    spinner_.set_size_request(30, 30);
    header_.append(spinner_);
    title_.add_css_class("morvane-card-title");
    title_.set_name("morvane-retry-title");
    subtitle_.add_css_class("morvane-card-subtitle");
    subtitle_.set_name("morvane-retry-subtitle");
    for (auto* label : {&title_, &subtitle_}) {
        label->set_xalign(0);
        titles_.append(*label);
    }
    titles_.set_valign(Gtk::Align::CENTER);
    header_.append(titles_);
    append(header_);
    detail_.add_css_class("morvane-card-body");
    detail_.set_name("morvane-retry-detail");
    detail_.set_xalign(0);
    detail_.set_wrap(true);
    append(detail_);

    AgentCardKit::styleButton(retryNow_, "filled", 32);
    AgentCardKit::styleButton(stop_, "outlined", 32);
    AgentCardKit::identify(retryNow_, "morvane-retry-now", "Retry now");
    AgentCardKit::identify(stop_, "morvane-retry-stop", "Stop");
    buttons_.append(retryNow_);
    buttons_.append(stop_);
    append(buttons_);
    retryNow_.signal_clicked().connect([this] { agent_->retryNow(); });
    // The chat is looked up at the click, so Stop goes to the one displayed then.
    stop_.signal_clicked().connect([this] { agent_->stop(agent_->displayedID()); });
}

ObservationHandle MorvaneRetryCard::observe() {
    MacAgent* shown = agent_.get();
    return observeChanges(
        [shown] {
            auto run = shown->run();
            // No run gives no retry, which hides the card.
            return Shown{run ? run->retrying.get() : std::nullopt, shown->providerName()};
        },
        [this](const Shown& s) { show(s); });
}

// The timer calls into this card, and its connection doesn't end by itself when the object is
// destroyed.
MorvaneRetryCard::~MorvaneRetryCard() { timer_.disconnect(); }

// Out of a window the countdown stops; back in one it starts again from the retry as it is then.
void MorvaneRetryCard::stopped() {
    timer_.disconnect();
    spinner_.stop();
    // Forgetting the retry makes the next show() count as an appearance, which is what starts the
    // timer again.
    retry_.reset();
}

void MorvaneRetryCard::show(const Shown& s) {
    // Worked out before retry_ is overwritten. A second retry arriving while the card is up is no
    // appearance, so it keeps the running timer and doesn't add another.
    const bool appearing = s.retry && !retry_;
    retry_ = s.retry;
    set_visible(retry_.has_value());
    if (!retry_) {
        timer_.disconnect();
        spinner_.stop();
        return;
    }
    spinner_.start();
    title_.set_text(retry_->title(s.provider));
    AgentCardKit::label(title_, std::string(title_.get_text()));
    detail_.set_text(retry_->detail());
    // Fills the countdown at once; the timer's first call comes a second later.
    tick();
    // The countdown runs from when the card shows, once a second.
    if (appearing) timer_ = Glib::signal_timeout().connect([this] { tick(); return true; }, 1000);
}

// Takes the time left from the clock instead of counting calls, so a late or missed tick doesn't
// make the countdown drift.
void MorvaneRetryCard::tick() {
    if (!retry_) return;
    subtitle_.set_text(retry_->subtitle(std::chrono::system_clock::now()));
    AgentCardKit::label(subtitle_, std::string(subtitle_.get_text()));
}

}  // namespace morvane
