/*
 * Draws the waiting messages from a snapshot of the agent's state. observe() gathers the queue,
 * the pause and the title into one Shown, and show() sets the title row and rebuilds the rows from
 * it. The buttons change nothing in the tray itself: they act on the agent, and the tray follows
 * when its state changes.
 */
#include "MorvaneMac/UI/Agent/Cards/MorvaneQueueTray.h"

#include "MorvaneCore/Agent/MobileAgentRuns.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

namespace morvane {

// Holds all that show() draws, so two equal values look the same on screen.
struct MorvaneQueueTray::Shown {
    std::vector<MacQueuedMessage> queue;
    std::string title;
    bool paused = false;
    bool operator==(const Shown&) const = default;
};

// A pause outranks a lack of room, so a paused queue that also waits for room gives the
// interruption as its reason. The running count matters only for the waiting line.
std::string MorvaneQueueTray::title(bool paused, bool waitsForRoom, std::int64_t running) {
    if (paused) return "Queue paused because you interrupted";
    if (waitsForRoom) return MobileAgentRuns::waitingLine(running);
    return "Queued messages";
}

MorvaneQueueTray::MorvaneQueueTray(std::shared_ptr<MacAgent> agent, Edit edit)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 4), agent_(std::move(agent)), edit_(std::move(edit)) {
    AgentCardKit::installStyle();
    add_css_class("morvane-queue-tray");
    AgentCardKit::identify(*this, "morvane-queue", "Queued messages");
    set_visible(false);
    title_.add_css_class("morvane-queue-title");
    title_.set_name("morvane-queue-title");
    title_.set_xalign(0);
    title_.set_hexpand(true);
    title_.set_wrap(true);
    resume_.add_css_class("morvane-queue-resume");
    resume_.set_has_frame(false);
    AgentCardKit::identify(resume_, "morvane-queue-resume", "Resume");
    resume_.signal_clicked().connect([this] { agent_->resumeQueue(); });
    titleRow_.append(title_);
    titleRow_.append(resume_);
    append(titleRow_);
    append(rows_);
}

ObservationHandle MorvaneQueueTray::observe() {
    // A plain pointer is enough: agent_ keeps the agent alive, and shown_, declared after it, is
    // destroyed first.
    MacAgent* shown = agent_.get();
    return observeChanges(
        [shown] {
            Shown s;
            s.queue = shown->queue();
            s.paused = shown->queuePaused();
            s.title = title(s.paused, shown->waitsForRoom(), std::int64_t(shown->registry().count()));
            return s;
        },
        [this](const Shown& s) { show(s); });
}

// An empty queue hides the whole tray, title and Resume included.
void MorvaneQueueTray::show(const Shown& s) {
    set_visible(!s.queue.empty());
    title_.set_text(s.title);
    AgentCardKit::label(title_, s.title);
    resume_.set_visible(s.paused);
    while (auto* child = rows_.get_first_child()) rows_.remove(*child);
    for (const auto& message : s.queue) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
        row->add_css_class("morvane-queue-row");
        row->set_size_request(-1, 30);
        auto* text = Gtk::make_managed<Gtk::Label>(message.text);
        text->add_css_class("morvane-queue-text");
        text->set_xalign(0);
        text->set_hexpand(true);
        // Long messages are cut with an ellipsis and held to one line, so the rows keep an even
        // height.
        text->set_ellipsize(Pango::EllipsizeMode::END);
        text->set_single_line_mode(true);
        text->set_margin_end(4);
        row->append(*text);
        // Copied, because the snapshot the message belongs to may be gone when a button is
        // clicked.
        const UUID id = message.id;
        // Makes one icon button at the end of the row. It borrows the row by reference, which
        // holds only within this pass of the loop, while the click handler owns its copy of the
        // act.
        auto action = [&](const char* symbol, const char* help, std::function<void()> act) {
            auto* button = Gtk::make_managed<Gtk::Button>();
            button->set_icon_name(AgentCardKit::iconName(symbol));
            button->add_css_class("morvane-queue-action");
            button->set_has_frame(false);
            button->set_tooltip_text(help);
            AgentCardKit::label(*button, help);
            // Acting rebuilds the rows, this button's among them: not while its signal runs.
            button->signal_clicked().connect([this, act = std::move(act)] { shown_.later(act); });
            row->append(*button);
        };
        // The acts run later than the click and don't keep the agent alive; if it is gone by then,
        // they do nothing.
        std::weak_ptr<MacAgent> weak = agent_;
        action("arrow.up", "Send now", [weak, id] {
            if (auto agent = weak.lock()) agent->sendNow(id);
        });
        action("pencil", "Edit message", [edit = edit_, weak, id] {
            auto agent = weak.lock();
            if (!agent) return;
            // The message may have left the queue since the row was drawn. Then there is no text,
            // and the composer is left alone.
            if (auto text = agent->takeQueued(id); text && edit) edit(*text);
        });
        action("xmark", "Remove", [weak, id] {
            if (auto agent = weak.lock()) agent->removeQueued(id);
        });
        rows_.append(*row);
    }
}

}  // namespace morvane
