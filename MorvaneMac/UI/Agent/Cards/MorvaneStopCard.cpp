/*
 * Shows why one turn stopped and offers the ways on. The card keeps only the turn's id and looks
 * the turn up whenever it needs it. observe() turns the agent's state into a Shown, show() draws
 * the texts and, for an open stop, a button for each action, and a click reaches perform() after
 * its signal has ended. perform() opens the settings itself and leaves the other actions to the
 * agent.
 */
#include "MorvaneMac/UI/Agent/Cards/MorvaneStopCard.h"

#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

namespace morvane {

namespace {

// Gives a copy, so the caller holds nothing that a change to the session could pull away. No value
// means that the turn isn't in the session.
std::optional<MacAgent::Turn> findTurn(const MacAgent& agent, UUID id) {
    for (const auto& turn : agent.session().turns)
        if (turn.id == id) return turn;
    return std::nullopt;
}

}  // namespace

std::string MorvaneStopCard::symbol(const MobileAgentStop::Kind& kind) {
    using Case = MobileAgentStop::Kind::Case;
    // With every kind listed and no default, a compiler can warn when a new one is added. The
    // return after the switch covers a value outside the list.
    switch (kind.is) {
    // The only kind with two symbols: with offline set it is the network that is missing,
    // otherwise the service.
    case Case::unreachable: return kind.offline ? "wifi.slash" : "icloud.slash";
    case Case::stepLimit: return "pause.circle";
    case Case::keyRejected: return "key.slash";
    case Case::outOfCredit: return "creditcard.trianglebadge.exclamationmark";
    case Case::rateLimited: return "hourglass";
    case Case::chatFull: return "circle.dashed.inset.filled";
    case Case::other: return "exclamationmark.triangle";
    }
    return "exclamationmark.triangle";
}

MorvaneStopCard::MorvaneStopCard(std::shared_ptr<MacAgent> agent, UUID turn, OpenSettings openSettings)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 10), agent_(std::move(agent)), turn_(turn), openSettings_(std::move(openSettings)) {
    AgentCardKit::installStyle();
    add_css_class("morvane-status-card");
    AgentCardKit::identify(*this, "morvane-stop", "Stopped");
    set_hexpand(true);
    set_visible(false);

    badge_.add_css_class("morvane-card-badge");
    badge_.add_css_class("warn");
    badge_.set_size_request(30, 30);
    badge_.set_valign(Gtk::Align::START);
    AgentCardKit::centre(badge_, symbol_);
    badge_.append(symbol_);
    header_.append(badge_);
    title_.add_css_class("morvane-card-title");
    title_.set_name("morvane-stop-title");
    subtitle_.add_css_class("morvane-card-subtitle");
    subtitle_.set_name("morvane-stop-subtitle");
    // A long subtitle wraps to two lines and is then cut; the body below shows its text whole.
    subtitle_.set_lines(2);
    subtitle_.set_ellipsize(Pango::EllipsizeMode::END);
    for (auto* label : {&title_, &subtitle_}) {
        label->set_xalign(0);
        label->set_wrap(true);
        label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
        titles_.append(*label);
    }
    titles_.set_hexpand(true);
    header_.append(titles_);
    append(header_);
    body_.add_css_class("morvane-card-body");
    body_.set_name("morvane-stop-body");
    body_.set_xalign(0);
    body_.set_wrap(true);
    body_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    append(body_);
    actions_.set_margin_top(2);
    append(actions_);
}

// Stops at the first thing missing: without the turn or its stop the result stays empty, and that
// hides the card.
ObservationHandle MorvaneStopCard::observe() {
    MacAgent* shown = agent_.get();
    const UUID id = turn_;
    return observeChanges(
        [shown, id] {
            Shown s;
            auto turn = findTurn(*shown, id);
            if (!turn) return s;
            s.stop = shown->stopCard(*turn);
            if (!s.stop) return s;
            s.context = shown->stopContext(*turn);
            const auto& turns = shown->session().turns;
            // The list can't be empty here, as the turn was just found in it. A later turn, a
            // running reply or an earlier choice each closes the stop.
            s.live = turns.back().id == id && !shown->run() && !shown->settledStops().contains(id);
            return s;
        },
        [this](const Shown& s) { show(s); });
}

void MorvaneStopCard::show(const Shown& s) {
    set_visible(s.stop.has_value());
    // The old texts may stay in place, as nobody sees them until a later call writes them anew.
    if (!s.stop) return;
    const auto& stop = *s.stop;
    symbol_.set_from_icon_name(AgentCardKit::iconName(symbol(stop.kind)));
    title_.set_text(stop.title(s.context));
    AgentCardKit::label(title_, std::string(title_.get_text()));
    const std::string subtitle = stop.subtitle(s.context);
    subtitle_.set_text(subtitle);
    subtitle_.set_visible(!subtitle.empty());
    body_.set_text(stop.body(s.context));
    // A stop of the other kind with no message has nothing to explain, so the body's space is
    // given up.
    body_.set_visible(!(stop.kind.is == MobileAgentStop::Kind::Case::other && stop.message.empty()));

    while (auto* child = actions_.get_first_child()) actions_.remove(*child);
    // A closed stop keeps its explanation but loses its buttons, which were removed just above.
    actions_.set_visible(s.live);
    if (!s.live) return;
    const auto actions = stop.actions(s.context);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::string label = stop.label(actions[i]);
        auto* button = Gtk::make_managed<Gtk::Button>(label);
        // The order of the actions sets their weight: the first is the main button and the rest
        // are outlined.
        AgentCardKit::styleButton(*button, i == 0 ? "filled" : "outlined", 32);
        AgentCardKit::identify(*button, "morvane-stop-action-" + std::to_string(i), label);
        // Copied for the click, since the list ends with this call.
        const auto action = actions[i];
        // Acting may hide these buttons: not while one's own signal runs.
        button->signal_clicked().connect([this, action] { shown_.later([this, action] { perform(action); }); });
        actions_.append(*button);
    }
}

// The turn is looked up again because the session may have changed since the buttons were drawn;
// if it is gone, nothing happens.
void MorvaneStopCard::perform(const MobileAgentStop::Action& action) {
    if (action.is == MobileAgentStop::Action::Case::openSettings) {
        if (openSettings_) openSettings_();
        return;
    }
    if (auto turn = findTurn(*agent_, turn_)) agent_->resolveStop(action, *turn);
}

}  // namespace morvane
