/*
 * Shows a drafted skill and sends the user's answer back to the agent. The constructor builds the
 * whole widget tree once and hidden; update() then fills it from the current run's draft or hides
 * it again. The card keeps no copy of the draft and doesn't hide itself on an answer: the buttons
 * and the shortcut call answerSkillDraft, and visibility follows from what the run holds at the
 * next update.
 */
#include "MorvaneMac/UI/Skills/MorvaneSkillDraftCard.h"

#include "MorvaneCore/Skills/SkillWords.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

MorvaneSkillDraftCard::MorvaneSkillDraftCard(std::shared_ptr<MacAgent> agent, int buttonHeight)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 12), agent_(std::move(agent)) {
    AgentCardKit::installStyle();
    SkillViews::installStyle();
    add_css_class("morvane-rainbow-card");
    set_name("morvane-skill-draft");
    set_hexpand(true);
    // Hidden until update() finds a draft, so the empty labels don't show.
    set_visible(false);

    header_.append(icon_);
    AgentCardKit::titles(titles_, title_, subtitle_);
    header_.append(titles_);
    header_.set_name("morvane-skill-draft-header");
    append(header_);

    description_.add_css_class("morvane-card-details");
    description_.set_xalign(0);
    description_.set_wrap(true);
    description_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    description_.set_name("morvane-skill-draft-description");
    append(description_);

    triggers_.add_css_class("morvane-skill-triggers");
    triggers_.append(*PadDraw::symbolImage("bolt.horizontal", 11));
    triggersText_.set_xalign(0);
    triggersText_.set_wrap(true);
    triggersText_.set_hexpand(true);
    triggers_.append(triggersText_);
    triggers_.set_name("morvane-skill-draft-triggers");
    append(triggers_);

    body_.add_css_class("morvane-skill-draft-body");
    body_.set_xalign(0);
    body_.set_yalign(0);
    body_.set_wrap(true);
    body_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    body_.set_selectable(true);
    bodyScroller_.set_child(body_);
    bodyScroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    // The scroller grows with the text up to 160 pixels and scrolls beyond that, so a long body
    // can't push the buttons far down.
    bodyScroller_.set_propagate_natural_height(true);
    bodyScroller_.set_max_content_height(160);
    bodyScroller_.add_css_class("morvane-card-inset");
    bodyScroller_.set_name("morvane-skill-draft-body");
    append(bodyScroller_);

    returnMark_.add_css_class("morvane-shortcut");
    saveContent_.set_halign(Gtk::Align::CENTER);
    saveContent_.append(saveLabel_);
    saveContent_.append(returnMark_);
    save_.set_child(saveContent_);
    save_.set_hexpand(true);
    AgentCardKit::styleButton(save_, "filled", buttonHeight);
    AgentCardKit::styleButton(discard_, "outlined", buttonHeight);
    AgentCardKit::identify(save_, "morvane-skill-save", "Save");
    AgentCardKit::identify(discard_, "morvane-skill-discard", "Discard");
    buttons_.append(save_);
    buttons_.append(discard_);
    append(buttons_);

    save_.signal_clicked().connect([this] { agent_->answerSkillDraft(true); });
    discard_.signal_clicked().connect([this] { agent_->answerSkillDraft(false); });
    // Ctrl+Return saves while the card shows; Discard has no shortcut.
    auto shortcuts = Gtk::ShortcutController::create();
    // Global scope lets the shortcut work wherever the focus is in the window, not just inside the
    // card.
    shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Return, Gdk::ModifierType::CONTROL_MASK),
                                                  Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                                      // A hidden card is still in the window and its
                                                      // controller can still be reached. Returning false
                                                      // leaves the key to other handlers and avoids
                                                      // answering when no draft is shown.
                                                      if (!get_visible()) return false;
                                                      agent_->answerSkillDraft(true);
                                                      return true;
                                                  })));
    add_controller(shortcuts);

    // Comes last, when the widgets that update() writes to are set up. shown_ is also the last
    // field, so the token is released before those widgets are destroyed.
    shown_ = observeUpdates([this] { update(); });
}

void MorvaneSkillDraftCard::update() {
    auto run = agent_->run();
    // The conditional makes a temporary optional, whether or not there is a run, and the reference
    // keeps it alive to the end of the function.
    const auto& draft = run ? run->skillDraft() : std::nullopt;
    set_visible(draft.has_value());
    // With no draft the old texts stay in the hidden labels; the next draft overwrites them before
    // the user can see them.
    if (!draft) return;
    icon_.setIcon(draft->icon);
    title_.set_text(draft->title);
    AgentCardKit::label(header_, "Custom skill draft: " + draft->title);
    description_.set_text(draft->description);
    const auto triggers = SkillWords::triggers(*draft);
    // A draft without triggers hides the whole row, bolt symbol included, and clears its text.
    triggers_.set_visible(triggers.has_value());
    triggersText_.set_text(triggers.value_or(""));
    body_.set_text(draft->body);
}

}  // namespace morvane
