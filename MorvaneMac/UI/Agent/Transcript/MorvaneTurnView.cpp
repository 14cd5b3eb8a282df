/*
 * Shows one turn of a chat: the user's message, the steps, the answer and the outcome. `bind`
 * observes a snapshot of facts read from the agent, and `show` compares it with the last one to
 * update only the parts whose inputs changed. Clicks on the folds do not touch the widgets; they
 * change the agent's fold state, which comes back as new facts. Streamed text is gathered and
 * shown once per frame, while other changes are shown at once. `unbind` or the destructor stops
 * the one-second clock and the pending frame, whose callbacks point at this view.
 */
#include "MorvaneMac/UI/Agent/Transcript/MorvaneTurnView.h"

#include <algorithm>

#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneCore/Chats/MacTranscriptRules.h"
#include "MorvaneCore/Chats/MobileLongText.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Agent/StepsSummary.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneStopCard.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

using Part = MobileLongText::Folds::Part;

namespace {

// A step that ended on the user's answer to a confirmation or a question card.
bool isDecision(const MacAgent::Step& step) {
    // Every phase but running counts, so a request that ended as failed is listed as well as an
    // answered one.
    return step.kind == MacChatStepKind::tool && step.phase != MacChatStepPhase::running &&
           (step.name == "request_action_confirmation" || step.name == "ask_user");
}

// The line height of the 13.5-point system font, for the 8-line answer fold.
double answerLineHeight(Gtk::Widget& widget) {
    static double height = 0;  // the font's metrics are looked up once
    if (height > 0) return height;
    auto context = widget.get_pango_context();
    auto font = context->get_font_description();
    // An absolute size is in device units, so the screen's resolution does not scale it. Pango
    // counts in units of PANGO_SCALE, hence the factor here and the division of the metrics below.
    font.set_absolute_size(13.5 * PANGO_SCALE);
    auto metrics = context->get_metrics(font);
    height = double(metrics.get_ascent() + metrics.get_descent()) / PANGO_SCALE;
    return height;
}

Gtk::Widget* spacer(int minimum) {
    auto* s = Gtk::make_managed<Gtk::Box>();
    // Grows to push its neighbour to the trailing side, yet never shrinks below `minimum`, which
    // keeps a long text off the leading edge.
    s->set_hexpand(true);
    s->set_size_request(minimum, -1);
    return s;
}

void clear(Gtk::Box& box) {
    while (auto* child = box.get_first_child()) box.remove(*child);
}

std::string_view kindSymbol(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::image: return "camera";
        case AttachmentKind::table: return "filemenu.and.selection";
        default: return "doc";
    }
}

// A file sent with the message: its kind, name and detail, opening the chat's copy when
// there is one.
Gtk::Widget* fileChip(const MacChatFile& file) {
    auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    chip->add_css_class("morvane-file-chip");
    chip->set_name("morvane-file-chip");
    chip->append(*PadDraw::symbolImage(kindSymbol(file.kind()), 16));
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    auto* name = transcriptLabel(file.name, {"morvane-file-name"});
    // Cutting in the middle keeps the end of a long name, and with it the file extension, in view.
    name->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    texts->append(*name);
    if (!file.detail.empty()) texts->append(*transcriptLabel(file.detail, {"morvane-file-detail"}));
    chip->append(*texts);
    chip->set_halign(Gtk::Align::END);
    chip->set_margin_start(40);
    PadDraw::label(*chip, file.name);
    return chip;
}

// Whether two readings of one turn differ in the streamed text alone.
bool onlyTextDiffers(const MorvaneTurnFacts& a, const MorvaneTurnFacts& b) {
    // False for two equal readings as well, since the text must differ. A field added to the facts
    // needs its comparison here, or its change would wait for the next frame along with the text
    // instead of being shown at once.
    return a.liveText != b.liveText && a.chat == b.chat && a.isLast == b.isLast && a.live == b.live && a.chatRuns == b.chatRuns &&
           a.localAgent == b.localAgent && a.paused == b.paused && a.messageExpanded == b.messageExpanded &&
           a.answerExpanded == b.answerExpanded && a.stepsOpen == b.stepsOpen && a.openThoughts == b.openThoughts &&
           a.attachmentsFolder == b.attachmentsFolder && a.turn == b.turn;
}

}  // namespace

std::optional<MorvaneTurnFacts> MorvaneTurnFacts::read(const MacAgent& agent, UUID turnID) {
    const UUID chat = agent.displayedID();
    const auto& sessions = agent.sessions();
    auto it = sessions.find(chat);
    // No session or no such turn gives an empty result, which the observer in `bind` takes as
    // nothing to show.
    if (it == sessions.end()) return std::nullopt;
    const auto& turns = it->second.turns;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        if (turns[i].id != turnID) continue;
        MorvaneTurnFacts f;
        f.chat = chat;
        f.turn = turns[i];
        f.isLast = i + 1 == turns.size();
        auto run = agent.run();
        f.chatRuns = static_cast<bool>(run);
        // Only the last turn of a chat can be live: with three turns and a run going, index 2
        // passes (2 + 1 == 3) and the two before it count as ended.
        f.live = f.isLast && f.chatRuns;
        f.localAgent = agent.settings().local().has_value();
        if (f.live) {
            // Only the live turn reads the streaming text, so a delta redraws this turn alone.
            f.liveText = run->liveText.get();
            // The run waits for the user when either card is open, and the steps then say paused
            // instead of spinning. `run` is set here because `live` requires it.
            f.paused = run->confirmation().has_value() || run->questions().has_value();
        }
        auto& folds = agent.folds();
        f.messageExpanded = folds.isExpanded(Part::message(turnID), chat);
        f.answerExpanded = folds.isExpanded(Part::answer(turnID), chat);
        f.stepsOpen = folds.stepsOpen(turnID, f.live, chat);
        // Only thoughts that are open are collected, so a thought missing from the set is folded.
        for (const auto& step : f.turn.timeline)
            if (step.kind == MacChatStepKind::thought && folds.isExpanded(Part::thought(step.id), chat)) f.openThoughts.insert(step.id);
        return f;
    }
    return std::nullopt;
}

MorvaneTurnView::MorvaneTurnView(std::shared_ptr<MacAgent> agent, Edit edit, std::function<void()> openSettings)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 16), agent_(std::move(agent)), editAction_(std::move(edit)), openSettings_(std::move(openSettings)) {
    // Everything is built once here, in reading order from the user's part to the outcome; the
    // content comes with the first `show`. Until then `facts_` is empty, which is why the click
    // handlers that need the turn check it.
    loadTranscriptStyle();
    set_name("morvane-turn");

    // The user's part stands on the trailing side.
    user_.set_halign(Gtk::Align::FILL);
    files_.set_halign(Gtk::Align::END);
    user_.append(files_);
    tabChip_.add_css_class("morvane-tab-chip");
    tabChip_.set_halign(Gtk::Align::END);
    tabChip_.set_margin_start(40);
    auto* globe = PadDraw::symbolImage("globe", 9);
    globe->add_css_class("morvane-tab-chip-globe");
    tabChip_.append(*globe);
    tabChipText_.add_css_class("morvane-tab-chip-text");
    tabChipText_.set_single_line_mode(true);
    tabChipText_.set_ellipsize(Pango::EllipsizeMode::END);
    PadDraw::identify(tabChipText_, "morvane-turn-chip");
    tabChip_.append(tabChipText_);
    user_.append(tabChip_);
    auto* bubbleRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    bubbleRow->append(*spacer(58));
    bubble_.add_css_class("morvane-bubble");
    messageClip_.setChild(message_);
    bubble_.append(messageClip_);
    // Only the stored fold state is flipped. The text and the button's words change when the
    // observer delivers the new facts, so they cannot drift from that state.
    messageFold_.signal_clicked().connect([this] {
        if (facts_) agent_->folds().toggle(Part::message(facts_->turn.id), facts_->chat);
    });
    bubble_.append(messageFold_);
    bubbleRow->append(bubble_);
    user_.append(*bubbleRow);
    actions_.set_halign(Gtk::Align::END);
    sendTime_.add_css_class("morvane-send-time");
    actions_.append(sendTime_);
    for (auto [button, symbol, id, label] : {std::tuple{&copyMessage_, "doc.on.doc", "morvane-user-copy", "Copy"},
                                             std::tuple{&edit_, "pencil", "morvane-user-edit", "Edit"}}) {
        button->set_child(*PadDraw::symbolImage(symbol, 11));
        button->add_css_class("morvane-borderless");
        button->add_css_class("morvane-action");
        button->set_tooltip_text(label);
        PadDraw::identify(*button, id, label);
        actions_.append(*button);
    }
    copyMessage_.signal_clicked().connect([this] {
        if (facts_) get_clipboard()->set_text(facts_->turn.userText);
    });
    edit_.signal_clicked().connect([this] {
        if (facts_ && editAction_) editAction_(facts_->turn);
    });
    user_.append(actions_);
    append(user_);
    steers_.set_visible(false);
    append(steers_);

    // The step fold.
    foldHeader_.add_css_class("morvane-plain");
    PadDraw::identify(foldHeader_, "morvane-fold");
    workedFor_.add_css_class("morvane-worked-for");
    foldLabel_.append(workedFor_);
    chevron_.add_css_class("morvane-fold-chevron");
    foldLabel_.append(chevron_);
    summary_.add_css_class("morvane-fold-summary");
    summary_.set_single_line_mode(true);
    summary_.set_ellipsize(Pango::EllipsizeMode::END);
    summary_.set_xalign(0);
    summary_.set_hexpand(true);
    foldLabel_.append(summary_);
    foldHeader_.set_child(foldLabel_);
    foldHeader_.signal_clicked().connect([this] {
        // The live flag goes along because the fold state is read with it too, in
        // `MorvaneTurnFacts::read`.
        if (facts_) agent_->folds().toggleSteps(facts_->turn.id, facts_->live, facts_->chat);
    });
    stepFold_.append(foldHeader_);
    stepList_.add_css_class("morvane-step-list");
    stepFold_.append(stepList_);
    decisions_.add_css_class("morvane-step-list");
    decisions_.set_name("morvane-decisions");
    decisions_.set_visible(false);
    stepFold_.append(decisions_);
    append(stepFold_);

    // The answer.
    answerClip_.setChild(answer_);
    PadDraw::identify(answerClip_, "morvane-answer");
    answerBlock_.append(answerClip_);
    answerFold_.signal_clicked().connect([this] {
        if (facts_) agent_->folds().toggle(Part::answer(facts_->turn.id), facts_->chat);
    });
    answerBlock_.append(answerFold_);
    answerCopyLabel_.append(answerCopyIcon_);
    answerCopyLabel_.append(answerCopyText_);
    answerCopy_.set_child(answerCopyLabel_);
    answerCopy_.add_css_class("morvane-borderless");
    answerCopy_.add_css_class("morvane-answer-copy");
    answerCopy_.set_halign(Gtk::Align::START);
    PadDraw::identify(answerCopy_, "morvane-answer-copy", "Copy");
    answerCopy_.signal_clicked().connect([this] { copyAnswer(); });
    PadDraw::setSymbol(answerCopyIcon_, "doc.on.doc", 11);
    answerCopyText_.set_text("Copy");
    answerBlock_.append(answerCopy_);
    append(answerBlock_);
    // Created with a default id, as no turn is known yet; `show` binds it to the real one.
    madeFiles_ = Gtk::make_managed<MorvaneMadeFilesInAnswer>(agent_, UUID(), false);
    append(*madeFiles_);

    // The outcome.
    stopPlace_.set_name("morvane-turn-stop");
    // An empty place for the stop card, which `showOutcome` puts in and takes out.
    stopPlace_.set_visible(false);
    append(stopPlace_);
    stopped_.append(*PadDraw::symbolImage("stop.circle", 12));
    stopped_.append(*transcriptLabel("Stopped", {"morvane-stopped"}));
    stopped_.add_css_class("morvane-stopped");
    PadDraw::identify(stopped_, "morvane-stopped", "Stopped");
    append(stopped_);
    failure_.add_css_class("morvane-failure-box");
    auto* warn = PadDraw::symbolImage("exclamationmark.triangle.fill", 13);
    warn->set_valign(Gtk::Align::START);
    failure_.append(*warn);
    auto* failureTexts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    failedText_.add_css_class("morvane-failed-text");
    failedText_.set_xalign(0);
    failedText_.set_wrap(true);
    failedText_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    failedText_.set_selectable(true);
    PadDraw::identify(failedText_, "morvane-failed");
    failureTexts->append(failedText_);
    tryAgain_.add_css_class("morvane-plain");
    tryAgain_.add_css_class("morvane-try-again");
    tryAgain_.set_halign(Gtk::Align::START);
    PadDraw::identify(tryAgain_, "morvane-try-again", "Try again");
    // Retries the chat's last turn, whichever view asks, so `showOutcome` offers the button on the
    // last turn only.
    tryAgain_.signal_clicked().connect([this] { agent_->retryLast(); });
    failureTexts->append(tryAgain_);
    failureTexts->set_hexpand(true);
    failure_.append(*failureTexts);
    append(failure_);
}

MorvaneTurnView::~MorvaneTurnView() {
    *alive_ = false;
    // The clock's and the frame's callbacks hold a bare pointer to this view and must end with it.
    // The copy button's timeout is not kept for disconnecting, so it looks at `alive_` instead.
    clock_.disconnect();
    stopWaitingForFrame();
}

void MorvaneTurnView::bind(UUID turn) {
    // The observer uses a plain pointer, and the view's own `agent_` keeps the agent alive behind
    // it.
    MacAgent* agent = agent_.get();
    observation_ = observeChanges([agent, turn] { return MorvaneTurnFacts::read(*agent, turn); },
                                  [this](const std::optional<MorvaneTurnFacts>& f) {
                                      // When the turn can no longer be read, the view keeps what
                                      // it last showed.
                                      if (!f) return;
                                      // The newest reading may still be waiting for its frame, so
                                      // the comparison is with that one first and with the shown
                                      // facts otherwise.
                                      const MorvaneTurnFacts* shown = nextFrame_ ? &*nextFrame_ : facts_ ? &*facts_ : nullptr;
                                      // Waiting is only for a live, mapped view whose text alone
                                      // moved on. A first reading, a new step or a view off screen
                                      // goes straight to `show`.
                                      if (shown && f->live && get_mapped() && onlyTextDiffers(*shown, *f))
                                          showOnNextFrame(*f);
                                      else
                                          show(*f);
                                  });
}

void MorvaneTurnView::unbind() {
    // Cancelled first, so no late reading can start the clock or a frame wait again after they are
    // stopped.
    observation_.cancel();
    clock_.disconnect();
    stopWaitingForFrame();
    madeFiles_->unbind();
}

void MorvaneTurnView::showOnNextFrame(const MorvaneTurnFacts& f) {
    // Replaces a reading that has not been shown yet: three deltas between two frames leave one
    // callback, which shows the third.
    nextFrame_ = f;
    if (frameTick_) return;
    // Run in the frame's update phase, the text is laid out and drawn in that same frame.
    frameTick_ = gtk_widget_add_tick_callback(
        GTK_WIDGET(gobj()),
        +[](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean {
            auto* self = static_cast<MorvaneTurnView*>(data);
            // Cleared before `show`, which calls `stopWaitingForFrame`: with the id still set,
            // that would remove the callback now running, and the return value would then remove
            // it a second time.
            self->frameTick_ = 0;
            // The reading is moved out first because `show` resets `nextFrame_`; passing that
            // member itself would leave `show` with a reference to a destroyed value.
            if (auto f = std::exchange(self->nextFrame_, std::nullopt)) self->show(*f);
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void MorvaneTurnView::stopWaitingForFrame() {
    // The removal is skipped when no callback is waiting or the GTK object is already gone; the
    // two fields are cleared in either case.
    if (frameTick_ && gobj()) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), frameTick_);
    frameTick_ = 0;
    nextFrame_.reset();
}

void MorvaneTurnView::show(const MorvaneTurnFacts& f) {
    // Anything but streamed text is shown at once, with the newest text.
    stopWaitingForFrame();
    ++renders_;
    const bool sameTurn = facts_ && facts_->turn.id == f.turn.id;
    if (!sameTurn) {
        // Rows of another turn are not reused, so an opened thumbnail or a thought's state does
        // not carry over to a step it never belonged to.
        for (auto* row : rows_) stepList_.remove(*row);
        rows_.clear();
    }
    // A streamed delta changes the live text alone: the user's part and the steps stay.
    const auto& t = f.turn;
    // These comparisons need the previous facts, so they stand before the assignment to `facts_`.
    // Testing `sameTurn` first also covers the very first call, where there is nothing to
    // dereference.
    const bool userChanged = !sameTurn || facts_->turn.userText != t.userText || facts_->turn.files != t.files ||
                             facts_->turn.tabChip != t.tabChip || facts_->turn.steers != t.steers ||
                             facts_->messageExpanded != f.messageExpanded || facts_->chatRuns != f.chatRuns ||
                             facts_->localAgent != f.localAgent;
    // Lists what `showSteps` draws from. An input missing here would leave the rows stale until
    // something else in the list changes.
    const bool stepsChanged = !sameTurn || facts_->turn.timeline != t.timeline || facts_->turn.endedAt != t.endedAt ||
                              facts_->live != f.live || facts_->paused != f.paused || facts_->stepsOpen != f.stepsOpen ||
                              facts_->openThoughts != f.openThoughts;
    const bool liveChanged = !sameTurn || facts_->live != f.live;
    // Stored before the parts are drawn, because `answerText` and `tickWorkedFor` read the member
    // and not the argument.
    facts_ = f;
    // Binding is repeated for the same turn after `unbind`; otherwise a change between live and
    // ended is enough.
    if (!sameTurn || !madeFiles_->bound())
        madeFiles_->bind(t.id, f.live);
    else if (liveChanged)
        madeFiles_->setLive(f.live);
    if (userChanged) showUser(f);
    if (stepsChanged) showSteps(f);
    // The answer and the outcome are brought up to date every time, since the streamed text
    // arrives through here.
    showAnswer(f);
    showOutcome(f);
}

void MorvaneTurnView::showUser(const MorvaneTurnFacts& f) {
    const auto& turn = f.turn;
    // The chips are rebuilt whole; `show` calls this only when the user's part changed, so
    // streaming does not disturb them.
    clear(files_);
    if (turn.files)
        for (const auto& file : *turn.files) {
            auto* chip = fileChip(file);
            // A click opens the stored copy in a file tab, as a made file's tile does.
            auto click = Gtk::GestureClick::create();
            // The ids are captured by value: the click comes long after `file` and the facts it
            // belongs to are gone.
            click->signal_released().connect([this, chat = f.chat, id = file.id](int, double, double) { agent_->openAttachedFile(chat, id); });
            chip->add_controller(click);
            chip->set_cursor(Gdk::Cursor::create("pointer"));
            files_.append(*chip);
        }
    files_.set_visible(turn.files && !turn.files->empty());
    tabChip_.set_visible(turn.tabChip.has_value());
    if (turn.tabChip) tabChipText_.set_text(*turn.tabChip);

    // `mayFold` says the message is long enough for a control, `folded` that it is cut right now.
    // A long message the user opened has the first without the second: full text, no fade, and a
    // button reading "Show less".
    const auto fold = MacTranscriptRules::messageFold(turn.userText, f.messageExpanded);
    message_.setText(fold.folded ? MobileLongText::shown(turn.userText, MobileLongText::Kind::message, {fold.lines, MobileLongText::messageShown})
                                 : turn.userText);
    messageClip_.setFade(fold.folded ? 0.28 : 0, MorvaneStyle::bubble);
    messageFold_.set_visible(fold.mayFold);
    if (fold.mayFold) messageFold_.set(fold.folded ? "Show more" : "Show less", !fold.folded, true);
    if (fold.mayFold)
        bubble_.add_css_class("folds");
    else
        bubble_.remove_css_class("folds");

    sendTime_.set_text(MacTranscriptRules::shortTime(turn.startedAt));
    // Depends on whether the chat runs and on the local agent, which is why both count as changes
    // to the user's part in `show`.
    edit_.set_visible(MacTranscriptRules::showsEdit(f.chatRuns, f.localAgent));

    clear(steers_);
    for (const auto& steer : turn.steers) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
        row->append(*spacer(50));
        auto* text = transcriptLabel(steer, {"morvane-steer"}, true);
        text->set_selectable(true);
        PadDraw::identify(*text, "morvane-steer");
        row->append(*text);
        steers_.append(*row);
    }
    steers_.set_visible(!turn.steers.empty());
}

void MorvaneTurnView::showSteps(const MorvaneTurnFacts& f) {
    const auto& turn = f.turn;
    // A live turn has its header even before the first step, so the time worked is seen from the
    // start.
    stepFold_.set_visible(!turn.timeline.empty() || f.live);
    if (!stepFold_.get_visible()) {
        // Nothing is left to show the time on, so the clock need not run.
        clock_.disconnect();
        return;
    }
    tickWorkedFor();
    // Only a running turn's time moves; the clock stops with it.
    const bool ticking = f.live || !turn.endedAt;
    // This runs at every change of the steps, and the check keeps a second timer from being added
    // beside the first. The callback's true keeps it going until it is disconnected.
    if (ticking && !clock_.connected())
        clock_ = Glib::signal_timeout().connect_seconds(
            [this] {
                tickWorkedFor();
                return true;
            },
            1);
    if (!ticking) clock_.disconnect();

    PadDraw::setSymbol(chevron_, f.stepsOpen ? "chevron.down" : "chevron.right", 9);
    // The summary stands in for the list, so it shows only when the steps are folded and the turn
    // has ended.
    summary_.set_visible(!f.stepsOpen && !f.live);
    if (summary_.get_visible()) {
        const auto steps = turn.toolSteps();
        summary_.set_text(BrowserTools::stepsSummary(steps));
        // One held step among many is enough for the tooltip, because the folded summary hides the
        // row that carries the mark.
        const bool held = std::any_of(steps.begin(), steps.end(), [](const auto& step) {
            return step.phase == MacChatStepPhase::failed && AgentAsks::isHeld(step.detail);
        });
        summary_.set_tooltip_text(held ? std::string(BrowserTools::heldForUser) : std::string());
    }
    stepList_.set_visible(f.stepsOpen);
    auto factsOf = [&](std::size_t i) {
        const auto& step = turn.timeline[i];
        MorvaneStepRow::Facts facts;
        facts.step = step;
        // A step ends where the next one starts, and the last one with the turn. Steps starting at
        // seconds 0, 3 and 8 in a turn that ended at 10 take 3, 5 and 2 seconds. The last step of
        // an unfinished turn has no end and so no duration.
        facts.end = i + 1 < turn.timeline.size() ? std::optional(turn.timeline[i + 1].startedAt) : turn.endedAt;
        // A step left in the running phase does not spin once the turn is no longer live.
        facts.live = f.live && step.phase == MacChatStepPhase::running;
        facts.paused = facts.live && f.paused;
        facts.shots = MacShotContext{agent_, f.chat, turn};
        facts.thoughtOpen = f.openThoughts.contains(step.id);
        const UUID stepID = step.id, chat = f.chat;
        MacAgent* agent = agent_.get();
        // The row keeps this callback after the function returns, so it holds copies of the ids
        // and the agent's pointer, and no reference to the step.
        facts.toggleThought = [agent, stepID, chat] { agent->folds().toggle(Part::thought(stepID), chat); };
        return facts;
    };

    // Folded, the list still shows what the user decided on its cards: the card is gone once
    // answered, and the answer should not hide behind the fold.
    for (auto* row : decisionRows_) decisions_.remove(*row);
    // The rows are managed widgets owned by the box they were just removed from, so these pointers
    // must not be used again.
    decisionRows_.clear();
    // With the steps open the same decisions already stand in the full list, and showing them here
    // would double them.
    if (!f.stepsOpen)
        for (std::size_t i = 0; i < turn.timeline.size(); ++i)
            if (isDecision(turn.timeline[i])) {
                decisionRows_.push_back(Gtk::make_managed<MorvaneStepRow>());
                decisions_.append(*decisionRows_.back());
                decisionRows_.back()->set(factsOf(i));
            }
    decisions_.set_visible(!decisionRows_.empty());
    // Folded, the full rows are left as they were. Opening the fold counts as a change of the
    // steps, so they are brought up to date before they are seen.
    if (!f.stepsOpen) return;

    // Rows keep their place: a step added while streaming appends one row.
    while (rows_.size() > turn.timeline.size()) {
        // Surplus rows go from the end, when the timeline became shorter than the list.
        stepList_.remove(*rows_.back());
        rows_.pop_back();
    }
    for (std::size_t i = 0; i < turn.timeline.size(); ++i) {
        // Existing rows are refilled by position and only the missing ones are made: with 3 rows
        // and 5 steps, indexes 3 and 4 append.
        if (i == rows_.size()) {
            rows_.push_back(Gtk::make_managed<MorvaneStepRow>());
            stepList_.append(*rows_.back());
        }
        rows_[i]->set(factsOf(i));
    }
}

void MorvaneTurnView::tickWorkedFor() {
    if (!facts_) return;
    const double seconds =
        MacTranscriptRules::elapsed(facts_->turn.startedAt, facts_->turn.endedAt, std::chrono::system_clock::now(), facts_->live);
    workedFor_.set_text(MacAgent::Turn::workedFor(seconds, facts_->live));
}

void MorvaneTurnView::copyAnswer() {
    get_clipboard()->set_text(answerText());
    ++copiedCount_;
    PadDraw::setSymbol(answerCopyIcon_, "checkmark", 11);
    answerCopyText_.set_text("Copied");
    // A weak pointer, so the pending timeout does not keep the flag alive after the view.
    std::weak_ptr<bool> alive = alive_;
    Glib::signal_timeout().connect_once(
        [this, alive] {
            // Covers a view that is gone and one whose destructor has begun, before any member is
            // touched.
            if (alive.expired() || !*alive.lock()) return;
            // Each click starts its own timeout of 1.5 seconds. With clicks at 0 and 1 second, the
            // label turns back at 1.5, half a second after the second click.
            copiedCount_ = 0;  // the first reset to come turns the label back
            PadDraw::setSymbol(answerCopyIcon_, "doc.on.doc", 11);
            answerCopyText_.set_text("Copy");
        },
        1500);
}

std::string MorvaneTurnView::answerText() const {
    if (!facts_) return {};
    // While the turn is live the text is the stream's; afterwards it is the answer stored with the
    // turn.
    return facts_->live ? facts_->liveText : facts_->turn.answer;
}

void MorvaneTurnView::showAnswer(const MorvaneTurnFacts& f) {
    const std::string text = answerText();
    answerBlock_.set_visible(!text.empty());
    // The whole block is hidden without text, so its fold and copy button need no update.
    if (text.empty()) return;
    const auto fold = MacTranscriptRules::answerFold(text, f.isLast, f.live, f.answerExpanded);
    answer_.set(text, f.live);
    // Eight lines with 3.5 of spacing each: a line height of 17 gives 8 * 20.5 = 164. A limit of
    // -1 means none, which is what `answerFolded` tests for.
    answerClip_.setLimit(fold.folded ? 8 * (answerLineHeight(*this) + 3.5) : -1, false);
    answerClip_.setFade(fold.folded ? 0.25 : 0, MorvaneStyle::panelTint);
    answerFold_.set_visible(fold.mayFold);
    if (fold.mayFold) answerFold_.set(fold.folded ? "Show more" : "Show less", !fold.folded, false);
    // Copying is offered once the text is final.
    answerCopy_.set_visible(!f.live);
}

void MorvaneTurnView::showOutcome(const MorvaneTurnFacts& f) {
    using K = MacChatOutcome::Kind;
    stopped_.set_visible(f.turn.outcome.kind == K::stopped);
    // A failure of a known kind is explained by a stop card, which offers its choices while the
    // stop is open; the box here is for the others.
    const bool known = f.turn.outcome.kind == K::failed &&
                       MobileAgentStop::classify(f.turn.outcome.message, false).kind.is != MobileAgentStop::Kind::Case::other;
    // The card is made once per turn and kept. This function runs at every shown delta, and
    // rebuilding the card each time would lose its state.
    if (known && stopCardTurn_ != f.turn.id) {
        if (auto* old = stopPlace_.get_first_child()) stopPlace_.remove(*old);
        stopPlace_.append(*Gtk::make_managed<MorvaneStopCard>(agent_, f.turn.id, openSettings_));
        stopCardTurn_ = f.turn.id;
    } else if (!known && stopCardTurn_) {
        // The failure is gone or of another kind, for instance after a retry, so the card goes,
        // and the id with it, letting a later failure make a new one.
        if (auto* old = stopPlace_.get_first_child()) stopPlace_.remove(*old);
        stopCardTurn_.reset();
    }
    stopPlace_.set_visible(known);
    const bool failed = f.turn.outcome.kind == K::failed && !known;
    failure_.set_visible(failed);
    if (!failed) return;
    failedText_.set_text(f.turn.outcome.message);
    keepNarrowestCheap(failedText_);
    // The button retries the last turn, so it shows on that turn alone, and only while no run is
    // going.
    tryAgain_.set_visible(f.isLast && !f.chatRuns);
}

// Empty while the steps are folded, even though the rows still exist then and may be out of date.
// The decision rows are not part of it.
std::vector<MorvaneStepRow*> MorvaneTurnView::rows() { return stepList_.get_visible() ? rows_ : std::vector<MorvaneStepRow*>{}; }

bool MorvaneTurnView::answerFolded() const { return answerClip_.limit() >= 0; }

std::optional<std::string> MorvaneTurnView::answerControl() const {
    // Both flags are needed: `get_visible` tells a widget's own flag, and the button keeps its old
    // one when `showAnswer` hides the block around it.
    return answerBlock_.get_visible() && answerFold_.get_visible() ? std::optional(answerFold_.label()) : std::nullopt;
}

std::optional<std::string> MorvaneTurnView::messageControl() const {
    return messageFold_.get_visible() ? std::optional(messageFold_.label()) : std::nullopt;
}

std::string MorvaneTurnView::outcomeText() const {
    // Empty for a failure of a known kind, as its words are in the stop card and the failure box
    // stays hidden.
    if (stopped_.get_visible()) return "Stopped";
    if (failure_.get_visible()) return failedText_.get_text();
    return {};
}

}  // namespace morvane
