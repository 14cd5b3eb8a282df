#include "MorvaneMac/UI/Agent/AgentPanelStandIn.h"

#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"

namespace morvane {

namespace {

struct Shown {
    std::string transcript;
    std::string status;
    bool running = false;
    bool operator==(const Shown&) const = default;
};

std::string describe(const MacAgent::Turn& turn, const std::string& live) {
    std::string text = "You: " + turn.userText + "\n";
    for (const auto& step : turn.timeline)
        if (step.kind == MacChatStepKind::tool) text += "  \u2022 " + step.title + "\n";
    const std::string answer = turn.isRunning() ? live : turn.answer;
    if (!answer.empty()) text += answer + "\n";
    if (turn.outcome.kind == MacChatOutcome::Kind::failed) text += turn.outcome.message + "\n";
    if (turn.outcome.kind == MacChatOutcome::Kind::stopped) text += "Stopped.\n";
    return text;
}

}  // namespace

AgentPanelStandIn::AgentPanelStandIn(std::shared_ptr<MacAgent> agent, Ask ask)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8), agent_(std::move(agent)), ask_(std::move(ask)) {
    set_name("pad-agent-stand-in");
    set_margin(12);
    set_vexpand(true);
    transcript_.set_name("pad-agent-transcript");
    transcript_.set_wrap(true);
    transcript_.set_xalign(0);
    transcript_.set_yalign(0);
    transcript_.set_selectable(true);
    scroller_.set_child(transcript_);
    scroller_.set_vexpand(true);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    append(scroller_);

    status_.set_hexpand(true);
    status_.set_xalign(0);
    statusRow_.append(status_);
    stop_.set_name("pad-agent-stop");
    stop_.signal_clicked().connect([this] { agent_->stop(); });
    statusRow_.append(stop_);
    append(statusRow_);

    composer_.set_name("pad-agent-composer");
    composer_.set_placeholder_text("Ask Morvane\u2026");
    composer_.signal_activate().connect([this] {
        const std::string text = composer_.get_text();
        composer_.set_text("");
        if (ask_) ask_(text);
    });
    append(composer_);

    MacAgent* shown = agent_.get();
    shown_ = observeChanges(
        [shown] {
            Shown s;
            auto run = shown->run();
            const std::string live = run ? run->liveText.get() : std::string();
            for (const auto& turn : shown->session().turns) s.transcript += describe(turn, live) + "\n";
            if (run) {
                s.running = true;
                s.status = run->sidebarStatus();
            }
            return s;
        },
        [this](const Shown& s) {
            transcript_.set_text(s.transcript);
            status_.set_text(s.status);
            statusRow_.set_visible(s.running);
        });
}

}  // namespace morvane
