/*
 * Builds the card that asks the user to confirm an agent's action and sends the answer back to the
 * agent. The constructor creates the widgets once and leaves them hidden; `update` then fills them
 * from the run's pending confirmation and the composer's draft. What `update` works out is kept in
 * `look_`, which the allow button and the keyboard shortcut read later, so they act on the state
 * last shown. The mouse answers all pass through `answer`, which also empties the draft once it
 * has been sent as instructions.
 */
#include "MorvaneMac/UI/Agent/Cards/MorvaneConfirmationCard.h"

#include "MorvaneCore/Foundation/Text.h"

#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

// What the title and the page's reading lay out, in characters and lines: the title well past its
// two lines, the reading whole for a dozen forms of a few fields, each cut where laying the words
// out would keep the card from its first frame for long.
constexpr std::size_t titleAtMost = 300, titleLinesAtMost = 3;
// Text without spaces is cut sooner, as `laidOut` counts each character past the 24th of a run
// four times: 24 + 894 × 4 = 3600, so 918 unbroken letters fit before the "…".
constexpr std::size_t readingAtMost = 3600, readingLinesAtMost = 120;

}  // namespace

MorvaneConfirmationCard::MorvaneConfirmationCard(std::shared_ptr<MacAgent> agent, AgentCardDraft draft, int buttonHeight)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 12), agent_(std::move(agent)), draft_(std::move(draft)) {
    AgentCardKit::installStyle();
    add_css_class("morvane-rainbow-card");
    set_hexpand(true);
    // Hidden until an `update` finds a pending request.
    set_visible(false);

    symbol_.set_pixel_size(15);
    badge_.add_css_class("morvane-card-badge");
    badge_.add_css_class("accent");
    badge_.set_size_request(30, 30);
    AgentCardKit::centre(badge_, symbol_);
    badge_.append(symbol_);
    header_.append(badge_);
    AgentCardKit::titles(titles_, title_, subtitle_);
    header_.append(titles_);
    append(header_);

    details_.add_css_class("morvane-card-details");
    details_.set_name("morvane-confirm-details");
    detailsScroller_.set_child(details_);
    detailsScroller_.add_css_class("morvane-card-inset");
    append(detailsScroller_);

    reading_.set_xalign(0);
    reading_.set_wrap(true);
    reading_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    reading_.set_selectable(true);
    reading_.add_css_class("morvane-card-note");
    reading_.set_name("morvane-confirm-reading");
    readingBox_.append(reading_);
    // A box cannot scroll by itself, so GTK puts a viewport between it and the scroller; the
    // scroller's `measure_vfunc` looks through that viewport to measure the box.
    readingScroller_.set_child(readingBox_);
    readingScroller_.set_name("morvane-confirm-reading-scroller");
    append(readingScroller_);

    auto* gauge = Gtk::make_managed<Gtk::Image>();
    gauge->set_from_icon_name(AgentCardKit::iconName("gauge.with.dots.needle.67percent"));
    note_.append(*gauge);
    note_.append(noteText_);
    noteText_.set_xalign(0);
    noteText_.set_wrap(true);
    note_.add_css_class("morvane-card-note");
    note_.set_name("morvane-confirm-note");
    append(note_);

    allowLabel_.set_ellipsize(Pango::EllipsizeMode::END);
    returnMark_.add_css_class("morvane-shortcut");
    allowContent_.set_halign(Gtk::Align::CENTER);
    allowContent_.append(allowLabel_);
    allowContent_.append(returnMark_);
    allow_.set_child(allowContent_);
    allow_.set_hexpand(true);
    AgentCardKit::styleButton(allow_, "filled", buttonHeight);
    AgentCardKit::styleButton(always_, "outlined", buttonHeight);
    AgentCardKit::styleButton(deny_, "outlined", buttonHeight);
    AgentCardKit::styleButton(dontAsk_, "quiet", buttonHeight);
    AgentCardKit::identify(always_, "morvane-script-always", "Always on this site");
    AgentCardKit::identify(dontAsk_, "morvane-dont-ask", "Don't ask");
    allow_.set_name("morvane-confirm");
    deny_.set_name("morvane-deny");
    dontAsk_.set_tooltip_text("Allows this and stops asking before actions");
    for (auto* button : {&allow_, &always_, &deny_, &dontAsk_}) buttons_.append(*button);
    append(buttons_);

    allow_.signal_clicked().connect([this] { allow(); });
    always_.signal_clicked().connect([this] { answer(MacConfirmAnswer::always()); });
    deny_.signal_clicked().connect([this] { answer(MacConfirmAnswer::cancel()); });
    dontAsk_.signal_clicked().connect([this] {
        // The mode is set before the answer goes out, so whatever the answer sets off already
        // finds `skip`.
        agent_->settings().setConfirmMode(MacConfirmMode::skip);
        answer(MacConfirmAnswer::confirm());
    });

    // Ctrl+Return anywhere in the window, but only while the button shows the return mark.
    auto shortcuts = Gtk::ShortcutController::create();
    shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Return, Gdk::ModifierType::CONTROL_MASK),
                                                  Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                                      // Both checks are needed: without a request `update`
                                                      // returns before it renews `look_`, so a hidden card
                                                      // may still hold `showsShortcut` from the last one.
                                                      // Returning false leaves the key to other handlers.
                                                      if (!get_visible() || !look_.showsShortcut) return false;
                                                      // With instructions in the draft the key does what
                                                      // the button does, so the draft is sent and then
                                                      // emptied; without them the agent is told that the
                                                      // answer came from the keyboard.
                                                      if (look_.hasInstructions()) allow();
                                                      else agent_->answerConfirmationFromKeyboard();
                                                      return true;
                                                  })));
    add_controller(shortcuts);
}

// Can run again at any time for the same request, as when the draft changes: text, labels and
// visibility are set anew, while the scroll position is kept.
void MorvaneConfirmationCard::update() {
    auto run = agent_->run();
    const auto& request = run ? run->confirmation() : std::nullopt;
    // Read ahead of the early return, so the draft is read even when nothing is pending.
    const std::string draft = draft_.text ? draft_.text() : std::string();
    set_visible(request.has_value());
    if (!request) return;
    look_ = ConfirmationCardLook::of(*request, draft, agent_->agentHost());
    PadDraw::setIcon(symbol_, AgentCardKit::iconName(look_.symbol), symbol_.get_pixel_size());
    title_.set_text(AgentCardKit::laidOut(request->toolName, titleAtMost, titleLinesAtMost));
    subtitle_.set_text(look_.subtitle);
    AgentCardKit::label(header_, ConfirmationCardLook::headerLabel(*request));
    // Setting the same summary again returns early in `setText`, so typing in the composer does
    // not lay it out afresh or lose a selection in it.
    details_.setText(request->summary);
    detailsScroller_.set_visible(!request->summary.empty());
    readingScroller_.set_visible(request->reading.has_value());
    reading_.set_visible(request->reading.has_value());
    reading_.set_text(AgentCardKit::laidOut(request->reading.value_or(""), readingAtMost, readingLinesAtMost));
    // The accessible label carries the whole reading, even where the visible one was cut.
    if (request->reading) AgentCardKit::label(reading_, *request->reading);
    // Compared by id, so a further update of the same request does not throw the reader back to
    // the top.
    if (shownOf_ != request->id) {
        shownOf_ = request->id;
        // A new card is read from its start, wherever the last one was left.
        detailsScroller_.toStart();
        readingScroller_.toStart();
    }
    note_.set_visible(request->note.has_value());
    noteText_.set_text(request->note.value_or(""));
    if (request->note) AgentCardKit::label(note_, *request->note);
    allowLabel_.set_text(look_.allowLabel);
    // The button's child is a box with the label and the return mark, so its accessible label is
    // set by hand.
    AgentCardKit::label(allow_, look_.allowLabel);
    returnMark_.set_visible(look_.showsShortcut);
    always_.set_visible(look_.alwaysButton);
    deny_.set_label(look_.denyLabel);
    AgentCardKit::label(deny_, look_.denyLabel);
    dontAsk_.set_visible(look_.dontAskButton);
}

void MorvaneConfirmationCard::allow() { answer(look_.allowAnswer()); }

void MorvaneConfirmationCard::answer(MacConfirmAnswer given) {
    // Noted first, since `given` is moved away on the next line. Other kinds of answer leave the
    // draft as the user typed it.
    const bool instructed = given.kind == MacConfirmAnswer::Kind::instruct;
    agent_->answerConfirmation(std::move(given));
    if (instructed && draft_.setText) draft_.setText("");
}

}  // namespace morvane
