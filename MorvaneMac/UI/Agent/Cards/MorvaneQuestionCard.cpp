/*
 * Builds its widgets once in the constructor, then lets update() bring them in line with three
 * things: the run's questions, the composer's draft and paging_, which holds the current page and
 * the picks. Clicks, keys and typing change paging_ or the draft first, and the widgets are
 * redrawn from those. All forward steps meet in next(), which turns the page through go() or, on
 * the last page, hands the answers to resolve(). With paging_ empty there is no question, and the
 * handlers that need it do nothing.
 */
#include "MorvaneMac/UI/Agent/Cards/MorvaneQuestionCard.h"

#include "MorvaneCore/Agent/MobileAgentQuestionCard.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"

namespace morvane {

// The card starts hidden with all its parts in place; update() later decides which of them show.
// The option rows are the exception, since showOptions() makes those anew each time.
MorvaneQuestionCard::MorvaneQuestionCard(std::shared_ptr<MacAgent> agent, AgentCardDraft draft, int buttonHeight)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 10), agent_(std::move(agent)), draft_(std::move(draft)) {
    AgentCardKit::installStyle();
    add_css_class("morvane-rainbow-card");
    set_hexpand(true);
    set_visible(false);

    header_.append(*AgentCardKit::badge("questionmark.bubble.fill", "accent"));
    question_.add_css_class("morvane-card-title");
    question_.set_xalign(0);
    question_.set_wrap(true);
    question_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    question_.set_halign(Gtk::Align::START);
    question_.set_valign(Gtk::Align::START);
    questionScroller_.set_child(question_);
    // With no sideways scrolling the question has to wrap to the card's width. Its natural height
    // is passed on, so the scroller grows with the text up to the limit update() sets.
    questionScroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    questionScroller_.set_propagate_natural_height(true);
    questionScroller_.set_hexpand(true);
    questionScroller_.set_margin_top(5);
    questionScroller_.set_name("morvane-question-text");
    header_.append(questionScroller_);
    counter_.add_css_class("morvane-card-counter");
    counter_.set_valign(Gtk::Align::START);
    counter_.set_margin_top(7);
    header_.append(counter_);
    append(header_);

    options_.add_css_class("morvane-card-inset");
    AgentCardKit::identify(options_, "morvane-question-options", "Options");
    optionsScroller_.set_child(options_);
    append(optionsScroller_);

    field_.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    field_.set_hexpand(true);
    // Tab moves on to the buttons instead of typing a tab into the answer.
    field_.set_accepts_tab(false);
    AgentCardKit::identify(field_, "morvane-question-answer", "Type your answer");
    fieldBox_.add_css_class("morvane-card-inset");
    fieldBox_.set_size_request(-1, 36);
    fieldBox_.append(field_);
    append(fieldBox_);
    field_.get_buffer()->signal_changed().connect([this] {
        // Typing in the field goes straight to the composer's draft, so the two hold one text. The
        // flag keeps out the changes that update() itself makes to the buffer.
        if (!writingField_) setDraft(field_.get_buffer()->get_text());
    });
    // Return in the answer field is Next; Shift+Return breaks the line.
    auto keys = Gtk::EventControllerKey::create();
    // Caught on the way down, before the text view can turn Return into a line break.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            if ((key != GDK_KEY_Return && key != GDK_KEY_KP_Enter) || (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK)
                return false;
            // Return is used up even when next() refuses an empty or unfinished answer, so it
            // leaves no stray line break in the field.
            next();
            return true;
        },
        false);
    field_.add_controller(keys);

    returnMark_.add_css_class("morvane-shortcut");
    nextContent_.set_halign(Gtk::Align::CENTER);
    nextContent_.append(nextLabel_);
    nextContent_.append(returnMark_);
    next_.set_child(nextContent_);
    next_.set_hexpand(true);
    next_.set_name("morvane-question-submit");
    back_.set_name("morvane-question-back");
    AgentCardKit::label(back_, "Back");
    AgentCardKit::identify(cancel_, "morvane-question-cancel", "Cancel");
    AgentCardKit::styleButton(next_, "filled", buttonHeight);
    AgentCardKit::styleButton(back_, "outlined", buttonHeight);
    AgentCardKit::styleButton(cancel_, "quiet", buttonHeight);
    for (auto* button : {&next_, &back_, &cancel_}) buttons_.append(*button);
    append(buttons_);
    next_.signal_clicked().connect([this] { next(); });
    back_.signal_clicked().connect([this] {
        // Back is hidden on the first page, so the index asked for doesn't fall below 0.
        if (paging_) go(paging_->index() - 1);
    });
    // No value, as opposed to a list of answers, is what tells the agent that the questions were
    // cancelled.
    cancel_.signal_clicked().connect([this] { resolve(std::nullopt); });

    auto shortcuts = Gtk::ShortcutController::create();
    // The global scope lets Control+Return work wherever the focus is in the window. Returning
    // false while Next is not possible leaves the key to others.
    shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Return, Gdk::ModifierType::CONTROL_MASK),
                                                  Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                                      if (!get_visible() || !paging_ || !paging_->nextEnabled(this->draft())) return false;
                                                      next();
                                                      return true;
                                                  })));
    add_controller(shortcuts);
}

// Runs for observed changes and is also called directly after a pick or a page turn. It may run at
// any moment, so it has to give the same result when nothing has changed.
void MorvaneQuestionCard::update() {
    auto run = agent_->run();
    const auto questions = run ? run->questions() : std::nullopt;
    const std::string typed = draft();
    if (!questions || questions->empty()) {
        // An empty list counts as no questions. Dropping the paging makes the next list begin with
        // fresh picks, and turns next(), go() and takeKey() into no-ops until then.
        paging_.reset();
        set_visible(false);
        return;
    }
    // The list itself is the identity: two lists whose texts join alike stay apart.
    if (!paging_ || paging_->questions() != *questions) paging_.emplace(*questions);
    set_visible(true);
    const auto& question = paging_->current();
    question_.set_text(question.question);
    AgentCardKit::label(questionScroller_, question.question);
    // At most eight lines of the question, then it scrolls.
    const auto layout = question_.create_pango_layout("X");
    // The height of one line in the question's own font, so the limit follows the text size.
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    questionScroller_.set_max_content_height(int(MobileAgentQuestionCard::questionMaxHeight(height)));
    counter_.set_text(paging_->counter());
    counter_.set_visible(!paging_->counter().empty());

    // The number of options alone decides between typing and picking; exactly one of the two areas
    // is shown.
    const bool field = MobileAgentQuestionCard::answer(std::int64_t(question.options.size())) == MobileAgentQuestionCard::Answer::field;
    fieldBox_.set_visible(field);
    options_.set_visible(!field);
    optionsScroller_.set_visible(!field);
    if (field) {
        // Text typed in the field comes back here as the draft. Writing it again would throw the
        // caret to the end, so the buffer is touched only when the draft differs, as after a page
        // turn.
        if (std::string(field_.get_buffer()->get_text()) != typed) {
            // Replacing the text is a delete followed by an insert, and without the flag the empty
            // moment between them would be written to the draft.
            writingField_ = true;
            field_.get_buffer()->set_text(typed);
            writingField_ = false;
        }
    } else {
        showOptions(question);
    }
    nextLabel_.set_text(paging_->isLast() ? "Submit" : "Next");
    AgentCardKit::label(next_, paging_->isLast() ? "Submit" : "Next");
    // The same test next() makes, so the button is live exactly when pressing it would do
    // something.
    next_.set_sensitive(paging_->nextEnabled(typed));
    back_.set_visible(paging_->index() >= 1);
}

// Throws away all rows and makes them again from the question and the picks in paging_. A row's
// position is its option's index, which is what pick() and isPicked() take.
void MorvaneQuestionCard::showOptions(const MacQuestion& question) {
    // The row that held the keys (clicked, or reached by Tab) hands them to its successor, so
    // they stay with the card instead of leaving for the window.
    auto* root = get_root();
    // Read before the rows are removed, because removing a focused row loses the focus.
    Gtk::Widget* focus = root ? root->get_focus() : nullptr;
    // Stays -1 when no row had the focus. If the third row or something inside it had it, this
    // becomes 2 and the new third row takes the focus below; a shorter list may have no such row.
    int focused = -1, index = 0;
    for (auto* child = options_.get_first_child(); child; child = child->get_next_sibling(), ++index)
        if (focus && (focus == child || focus->is_ancestor(*child))) focused = index;
    while (auto* child = options_.get_first_child()) options_.remove(*child);
    for (std::size_t k = 0; k < question.options.size(); ++k) {
        const bool picked = paging_->isPicked(std::int64_t(k));
        auto* row = Gtk::make_managed<Gtk::Button>();
        row->add_css_class("morvane-question-option");
        if (picked) row->add_css_class("picked");
        row->set_has_frame(false);
        AgentCardKit::identify(*row, "morvane-question-option", question.options[k]);
        auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
        if (question.multiple) {
            auto* mark = Gtk::make_managed<Gtk::CheckButton>();
            mark->set_active(picked);
            // The mark only displays the pick. Clicks pass through it to the row, as otherwise it
            // would toggle itself without paging_ knowing.
            mark->set_can_target(false);
            mark->set_can_focus(false);
            content->append(*mark);
        } else {
            // Counted from 1 to match the digit keys in takeKey(): option 0 shows 1. A tenth
            // option shows its number but has no key.
            auto* number = Gtk::make_managed<Gtk::Label>(std::to_string(k + 1));
            number->add_css_class("morvane-option-number");
            number->set_valign(Gtk::Align::CENTER);
            content->append(*number);
        }
        auto* text = Gtk::make_managed<Gtk::Label>(question.options[k]);
        text->set_xalign(0);
        text->set_hexpand(true);
        text->set_wrap(true);
        content->append(*text);
        if (picked && !question.multiple) {
            auto* check = Gtk::make_managed<Gtk::Image>();
            check->set_from_icon_name(AgentCardKit::iconName("checkmark"));
            check->add_css_class("morvane-option-check");
            content->append(*check);
        }
        row->set_child(*content);
        // Only the index is kept. By the time of the click the questions may be gone, hence the
        // check.
        row->signal_clicked().connect([this, k] {
            if (!paging_) return;
            paging_->pick(std::int64_t(k));
            // The row clicked is rebuilt: not while its own signal runs.
            shown_.later([this] { update(); });
        });
        options_.append(*row);
        // The row can take the focus only once it is part of the window, so this comes after the
        // append.
        if (int(k) == focused) row->grab_focus();
    }
}

// Each refusal returns false so that the key goes on to whoever has the focus. Nothing has been
// changed by then.
bool MorvaneQuestionCard::takeKey(guint key, Gdk::ModifierType state, Gtk::Widget* focus) {
    if (!paging_ || !get_visible() || !get_mapped()) return false;
    using M = Gdk::ModifierType;
    // Only real modifiers count; Caps Lock or Num Lock don't stop a digit from picking.
    if ((state & (M::CONTROL_MASK | M::ALT_MASK | M::SUPER_MASK | M::META_MASK)) != M{}) return false;
    if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter) {
        if ((state & M::SHIFT_MASK) == M::SHIFT_MASK) return false;
        if (focus && (focus == &back_ || focus == &cancel_)) return false;
        if (!paging_->nextEnabled(draft())) return false;
        next();
        return true;
    }
    // Zero means that the key is no usable digit. The key values run in order, so key 3 less key 0
    // gives 3, on the main row and the keypad alike.
    int digit = 0;
    if (key >= GDK_KEY_1 && key <= GDK_KEY_9) digit = int(key - GDK_KEY_0);
    else if (key >= GDK_KEY_KP_1 && key <= GDK_KEY_KP_9) digit = int(key - GDK_KEY_KP_0);
    // Digit 3 with only two options is not taken and stays ordinary typing.
    const auto& question = paging_->current();
    // A digit typed after other text is part of the answer.
    if (digit == 0 || !options_.get_visible() || !draft().empty() || std::size_t(digit) > question.options.size()) return false;
    // Key 1 is option 0. Unlike a click, this runs outside any row's signal, so the rows can be
    // rebuilt at once.
    paging_->pick(std::int64_t(digit - 1));
    update();
    return true;
}

// Turns the page. The text passes through paging_, which gets what was typed on the page being
// left, and whatever it leaves in the variable becomes the new draft.
void MorvaneQuestionCard::go(std::int64_t to) {
    if (!paging_) return;
    std::string typed = draft();
    paging_->go(to, typed);
    setDraft(std::move(typed));
    update();
    // Done after update(), which decides whether the new page has the field at all.
    if (fieldBox_.get_visible()) field_.grab_focus();
}

// Checks for itself that the page is answered, because the field's Return calls it without asking.
// With two questions, the first call goes from index 0 to 1 and the second sends the answers.
void MorvaneQuestionCard::next() {
    if (!paging_) return;
    std::string typed = draft();
    if (!paging_->nextEnabled(typed)) return;
    if (!paging_->isLast()) {
        go(paging_->index() + 1);
        return;
    }
    resolve(paging_->next(typed));
}

// Ends the questions either way and empties the draft, so an answer doesn't stay behind in the
// composer. The card is not hidden here; update() does that once the run has no questions.
void MorvaneQuestionCard::resolve(std::optional<std::vector<MacAgentAnswer>> answers) {
    agent_->answerQuestions(std::move(answers));
    setDraft("");
}

}  // namespace morvane
