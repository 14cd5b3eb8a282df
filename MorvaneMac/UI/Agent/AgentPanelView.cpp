/*
 * Builds the agent side panel and keeps it in step with the agent and with the panel's own state.
 * The constructor makes the header, the transcript, the connect prompt, the card slots and the
 * composer, and then observe() registers the watches that fill them. Handlers write to state_ or
 * call the agent, and the watches carry the result back to the widgets. The cards and the composer
 * share one draft through that state. Delayed requests sit in timers_ and the watches in watches_;
 * the destructor ends both first, because their callbacks use the panel.
 */
#include "MorvaneMac/UI/Agent/AgentPanelView.h"
#include "MorvaneCore/Agent/AgentSessionInfo.h"
#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/UI/Skills/MorvaneSkillDraftCard.h"

#include <algorithm>
#include <tuple>

#include <gtkmm/eventcontrollerlegacy.h>

#include <fmt/format.h>

#include "MorvaneCore/Agent/MacAgentNoKey.h"
#include "MorvaneCore/Agent/MacConfirmMode.h"
#include "MorvaneCore/Agent/MacSessionInfo.h"
#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacLibraryChrome.h"
#include "MorvaneMac/UI/Agent/AgentMenuButton.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneConfirmationCard.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneQuestionCard.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneQueueTray.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneRetryCard.h"
#include "MorvaneMac/UI/Agent/MorvaneChatHistoryMenu.h"
#include "MorvaneMac/UI/Agent/MorvaneComposerChips.h"
#include "MorvaneMac/UI/Agent/MorvaneComposerField.h"
#include "MorvaneMac/UI/Agent/MorvaneConnectPrompt.h"
#include "MorvaneMac/UI/Agent/MorvaneModelPill.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneChatTranscript.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/PadLook/PadPopover.h"

namespace morvane {

// Gives the mention at the caret together with its matching skills, or nothing if there is no
// mention, it was closed, or no offered skill matches. A returned list therefore has at least one
// entry, and mentionKey() and showMentions() rely on that when they compute size() - 1.
std::optional<MorvaneSkillMentions::Mention> MorvaneSkillMentions::active(const std::string& text, std::size_t caret) const {
    auto mention = SkillMention::active(text, caret);
    // A closed mention is remembered by the position of its dollar sign. With 5 stored, a mention
    // that starts at 5 stays hidden while one that starts at 12 still shows; an empty value equals
    // no position.
    if (!mention || dismissed.get() == mention->dollar) return std::nullopt;
    auto skills = SkillMention::suggestions(mention->query, offered.get());
    if (skills.empty()) return std::nullopt;
    return Mention{mention->dollar, std::move(skills)};
}

namespace {

// Writes one turn as plain text, leaving out the parts that are empty. A turn with the text "Hi",
// a tool step titled "Open page" and the answer "Done" gives "You: Hi", a bulleted "Open page" and
// "Done", on a line each.
std::string describe(const MacAgent::Turn& turn, const std::string& live) {
    std::string text = "You: " + turn.userText + "\n";
    for (const auto& step : turn.timeline)
        if (step.kind == MacChatStepKind::tool) text += "  \u2022 " + step.title + "\n";
    // While the turn runs, the text streamed so far stands in for the turn's stored answer.
    const std::string answer = turn.isRunning() ? live : turn.answer;
    if (!answer.empty()) text += answer + "\n";
    if (turn.outcome.kind == MacChatOutcome::Kind::failed) text += turn.outcome.message + "\n";
    if (turn.outcome.kind == MacChatOutcome::Kind::stopped) text += "Stopped.\n";
    return text;
}

// The children of a place, removed.
void clear(Gtk::Box& box) {
    while (auto* child = box.get_first_child()) box.remove(*child);
}

// Sets all four margins, so a later call replaces the earlier ones, and leaving out the last
// argument sets the bottom to 0.
void pad(Gtk::Widget& widget, int horizontal, int top, int bottom = 0) {
    widget.set_margin_start(horizontal);
    widget.set_margin_end(horizontal);
    widget.set_margin_top(top);
    widget.set_margin_bottom(bottom);
}

// The chosen provider's key is there but its keyring is locked.
bool keyringLocked(const MacAgent& agent) { return agent.needsKey() && agent.settings().keyLocked(agent.settings().provider()); }

}  // namespace

// A holder that can be squeezed below the height its child asks for, with the overhang clipped.
// The child is attached with set_parent and not through a container, so this class has to measure
// it, allocate it and unparent it itself.
AgentPanelYielding::AgentPanelYielding(Gtk::Widget& child) : child_(child) {
    set_overflow(Gtk::Overflow::HIDDEN);
    set_vexpand(true);
    child_.set_parent(*this);
    // Disposed by GTK before its C++ side goes, it lets its child go then.
    disposed_ = signal_destroy().connect([this] { release(); });
}

// The handler goes first so that the destroy signal can't call back into an object already being
// torn down. release() may have run by then, and a second call finds nothing left to do.
AgentPanelYielding::~AgentPanelYielding() {
    disposed_.disconnect();
    release();
}

// Runs from the destroy signal and again from the destructor. Either GTK object may be gone by
// then, or the child may have moved to another parent, so each of these is checked before the
// child is unparented.
void AgentPanelYielding::release() {
    if (gobj() && child_.gobj() && child_.get_parent() == this) child_.unparent();
}

Gtk::SizeRequestMode AgentPanelYielding::get_request_mode_vfunc() const { return child_.get_request_mode(); }

// Passes on the child's sizes but reports a minimum height of 0. A child with a minimum of 200 and
// a natural height of 500 is announced as 0 and 500, so the panel can get shorter than its
// content. The minimum width stays the child's own.
void AgentPanelYielding::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                       int& minimumBaseline, int& naturalBaseline) const {
    child_.measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    if (orientation == Gtk::Orientation::VERTICAL) minimum = 0;
    minimumBaseline = naturalBaseline = -1;
}

void AgentPanelYielding::size_allocate_vfunc(int width, int height, int) {
    if (!child_.get_visible()) return;
    // What it holds is given at least its own minimum, and drawn only as far as this place reaches.
    int minimum = 0, natural = 0, ignored = 0;
    // Asks for the child's real minimum, not the 0 reported above, and asks at the given width
    // because wrapped text gets taller as it gets narrower. With 120 of height and a minimum of
    // 200, the child is allocated 200 from the top and the lower 80 are clipped by the hidden
    // overflow.
    child_.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
    child_.size_allocate(Gtk::Allocation(0, 0, width, std::max(height, minimum)), -1);
}

// The order of the append calls is the order on screen, from top to bottom. observe() comes last
// because its watches set widgets that the build methods create, and they are applied for their
// first value too.
AgentPanelView::AgentPanelView(std::shared_ptr<MacAgent> agent, Options options)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), agent_(std::move(agent)), options_(std::move(options)) {
    PadDraw::identify(*this, "morvane-agent-panel", "Agent");
    add_css_class("morvane-agent-panel");
    set_vexpand(true);
    set_overflow(Gtk::Overflow::HIDDEN);

    buildHeader();
    // The header is built even for a task page, which doesn't show it: the popovers are anchored
    // to its buttons, and a watch keeps writing its title.
    if (!options_.task) append(header_);
    // On a task page, expanding boxes above the heading and below the composer share the spare
    // height and so centre what lies between them. The upper box is made only if there is a
    // heading.
    Gtk::Widget* taskHeading = options_.task ? options_.task->heading() : nullptr;
    Gtk::Box* taskTop = nullptr;
    if (taskHeading) {
        taskTop = Gtk::make_managed<Gtk::Box>();
        taskTop->set_vexpand(true);
        append(*taskTop);
        append(*taskHeading);
    }

    central_.set_vexpand(true);
    // The callbacks in the options may be left empty, and calling an empty std::function throws,
    // hence the test before this and the similar calls.
    connect_ = Gtk::make_managed<MorvaneConnectPrompt>(agent_->settings(), [this] {
        if (options_.openSettings) options_.openSettings();
    });
    transcript_ = Gtk::make_managed<MorvaneChatTranscript>(
        agent_, [this](const MacAgent::Turn& turn) { edit(turn.id); },
        [this] {
            if (options_.openSettings) options_.openSettings();
        });
    // Both go into the same column, because a chat that already has turns is shown above the
    // prompt when the key is missing.
    central_.append(*transcript_);
    central_.append(*connect_);
    append(centralPlace_);

    pad(queueSlot_, 12, 6);
    for (auto* slot : {&confirmationSlot_, &questionSlot_, &skillDraftSlot_, &retrySlot_}) pad(*slot, 14, 8);
    queueSlot_.set_name("morvane-queue-place");
    confirmationSlot_.set_name("morvane-confirm-place");
    questionSlot_.set_name("morvane-question-place");
    skillDraftSlot_.set_name("morvane-skill-draft-place");
    retrySlot_.set_name("morvane-retry-place");
    // The slots start hidden and take no room until the card watch in observe() finds something
    // for them to show.
    for (auto* slot : {&queueSlot_, &confirmationSlot_, &questionSlot_, &skillDraftSlot_, &retrySlot_}) {
        slot->set_visible(false);
        append(*slot);
    }

    buildCards();
    buildComposer();
    append(composer_);
    // The whole panel is handed over as the place for drops, so a file needn't be aimed at the
    // composer.
    MorvaneComposerFiles::acceptDrops(*this, agent_);
    if (options_.task) {
        Gtk::Widget* starters = options_.task->starters ? options_.task->starters(*this) : nullptr;
        auto* bottom = Gtk::make_managed<Gtk::Box>();
        bottom->set_vexpand(true);
        if (starters) append(*starters);
        append(*bottom);
        // A missing key rules out the centred layout, since that layout hides the central place
        // and the connect prompt with it.
        auto emptyLayout = [agent = agent_.get(), empty = options_.task->empty] { return !agent->needsKey() && empty && empty(); };
        watches_.emplace_back(observeChanges(emptyLayout, [this, taskTop, taskHeading, starters, bottom](bool centred) {
            centralPlace_.set_visible(!centred);
            // The heading, the box above it and the starters may be null, so each pointer is
            // tested. The casts give the list a single element type.
            for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(taskTop), taskHeading, starters, static_cast<Gtk::Widget*>(bottom)})
                if (w) w->set_visible(centred);
            // On a task page this replaces the top margin of 10 that buildComposer() set: 28 while
            // centred, and 0 once the transcript sits above.
            composer_.set_margin_top(centred ? 28 : 0);
            if (starters) starters->set_margin_top(16);
        }));
    }

    // Coming on screen asks for the keyboard through the state, and the focus watch in observe()
    // passes that on to the field.
    signal_map().connect([this] { state_.focused = true; });
    installShortcuts();
    pressesAfterACardChange();
    observe();
}

// Gives the confirmation and question cards the composer's draft as three callbacks to read it,
// replace it and ask for focus. What the user types in the composer can so serve as an answer to a
// card, without the card knowing the panel.
void AgentPanelView::buildCards() {
    AgentCardDraft draft{[this] { return state_.draft.get(); }, [this](std::string text) { state_.draft = std::move(text); },
                         [this] { state_.focused = true; }};
    // The text handed back by the queue tray replaces whatever is in the composer.
    queueSlot_.append(*Gtk::make_managed<MorvaneQueueTray>(agent_, [this](const std::string& text) {
        state_.draft = text;
        state_.focused = true;
    }));
    confirmationSlot_.append(*Gtk::make_managed<MorvaneConfirmationCard>(agent_, draft));
    auto* questions = Gtk::make_managed<MorvaneQuestionCard>(agent_, draft);
    questionSlot_.append(*questions);
    // Before the composer and the card's own controls, which would type a digit or take Return.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // When takeKey returns true the key press ends here; with false it goes on down to the focused
    // widget. The focus passed along is null if the panel isn't in a window.
    keys->signal_key_pressed().connect(
        [this, questions](guint key, guint, Gdk::ModifierType state) {
            auto* root = get_root();
            return questions->takeKey(key, state, root ? root->get_focus() : nullptr);
        },
        false);
    add_controller(keys);
    skillDraftSlot_.append(*Gtk::make_managed<MorvaneSkillDraftCard>(agent_));
    retrySlot_.append(*Gtk::make_managed<MorvaneRetryCard>(agent_));
}

// The timers and watches stop first, because their callbacks use the members released below. With
// the watches gone, taking down the dialog and the popovers can't start another update.
// Disconnecting a timer that has already fired does nothing.
AgentPanelView::~AgentPanelView() {
    for (auto& timer : timers_) timer.disconnect();
    watches_.clear();
    if (renameDialog_) renameDialog_->hide();
    renameDialog_.reset();
    history_.reset();
    infoFromHistory_.reset();
    infoFromMore_.reset();
    // GTK may have let go of the list already, with the field it hung from.
    if (mentionPopup_.gobj() && mentionPopup_.get_parent()) mentionPopup_.unparent();
}

// Builds the row with the chat title, the More menu and the close button. The three popover
// presenters are made at the end because they are anchored to title_ and more_, which must exist
// by then.
void AgentPanelView::buildHeader() {
    header_.set_name("morvane-panel-header");
    header_.add_css_class("morvane-panel-header");
    header_.set_margin_start(14);
    header_.set_margin_end(8);
    header_.set_size_request(-1, 48);

    title_ = Gtk::make_managed<Gtk::Button>();
    title_->add_css_class("pad-plain");
    // A click with the pointer leaves the keyboard focus where it was, so the user can go on
    // typing in the composer.
    title_->set_focus_on_click(false);
    title_->signal_clicked().connect([this] {
        // Session info can hang from this same button, so its request is cleared before the
        // history is toggled; otherwise two popovers could be open at one spot.
        state_.sessionInfo = std::nullopt;
        state_.historyOpen = !state_.historyOpen.peek();
    });
    PadDraw::identify(*title_, "morvane-chat-title", "Chat history");
    title_->set_tooltip_text("Chat history");
    title_->add_css_class("morvane-chat-title");
    titleText_.set_ellipsize(Pango::EllipsizeMode::END);
    titleText_.set_name("morvane-chat-title-text");
    titleText_.add_css_class("morvane-chat-title-text");
    titleFace_.append(orbPlace_);
    titleFace_.append(titleText_);
    titleFace_.append(*PadDraw::symbolImage("chevron.down", 9));
    title_->set_child(titleFace_);
    title_->set_hexpand(false);
    header_.append(*title_);

    auto* space = Gtk::make_managed<Gtk::Box>();
    // The empty box takes the spare width and so pushes the buttons to the far edge, with a gap of
    // at least 4 if the title is long.
    space->set_hexpand(true);
    space->set_size_request(4, -1);
    header_.append(*space);

    // The rows come from a function and not from a fixed list. The displayed chat's id is captured
    // when the rows are made, so Session info still concerns that chat if another one is shown
    // before the delayed request goes through.
    more_ = Gtk::make_managed<AgentMenuButton>(MacPopover::BelowTrailing{}, [this] {
        std::vector<AgentMenuRow> rows;
        AgentMenuRow fresh{AgentMenuRow::Kind::item, "New chat"};
        fresh.symbol = "square.and.pencil";
        fresh.action = [this] { newChat(); };
        // The hints are only text. The keys themselves are bound in installShortcuts(), so a
        // changed shortcut has to be changed in both places.
        fresh.hint = "Shift+Ctrl+N";
        rows.push_back(std::move(fresh));
        AgentMenuRow info{AgentMenuRow::Kind::item, "Session info"};
        info.hint = "Ctrl+I";
        info.symbol = "info.circle";
        info.identifier = "morvane-more-session-info";
        info.action = [this, chat = agent_->displayedID()] { requestSessionInfo(chat, false, 200); };
        rows.push_back(std::move(info));
        rows.push_back(AgentMenuRow::separator());
        AgentMenuRow library{AgentMenuRow::Kind::item, "Open in Library"};
        library.symbol = "books.vertical";
        library.identifier = "morvane-more-open-in-library";
        library.action = [this] {
            // The tab is requested before the library is made visible, so that it appears with the
            // agents already chosen.
            agent_->browser().library().setRequestedTab(MacLibrary::Tab::agents);
            agent_->browser().library().setVisible(true);
        };
        rows.push_back(std::move(library));
        return rows;
    });
    PadDraw::identify(*more_, "morvane-more", "More");
    more_->set_tooltip_text("More");
    more_->add_css_class("morvane-header-button");
    more_->set_child(*PadDraw::symbolImage("ellipsis", 15));
    more_->set_size_request(options_.buttonSize, options_.buttonSize);
    header_.append(*more_);

    auto* close = Gtk::make_managed<Gtk::Button>();
    PadDraw::identify(*close, "morvane-close", "Close");
    close->set_tooltip_text("Close (Ctrl+E)");
    close->add_css_class("pad-plain");
    close->add_css_class("morvane-header-button");
    close->set_child(*PadDraw::symbolImage("xmark", 14));
    close->set_size_request(options_.buttonSize, options_.buttonSize);
    close->signal_clicked().connect([this] {
        if (options_.close) options_.close();
    });
    header_.append(*close);

    // The session information shows under the control it was asked from.
    auto dismissFor = [this](bool fromHistory) {
        // Two popovers share one request, so the one that closes may clear it only if the request
        // is its own. If the history popover closes while the request came from the More menu, the
        // request stays and that popover remains open.
        return [this, fromHistory] {
            const auto& request = state_.sessionInfo.peek();
            if (request && request->fromHistory == fromHistory) state_.sessionInfo = std::nullopt;
        };
    };
    // The popover's visibility follows historyOpen, and its dismissal writes false back. Without
    // that, the state would still say open and the next click on the title would only reset it.
    history_ = std::make_unique<PadPopoverPresenter>(
        *title_, MacPopover::Under{0, 4},
        [this]() -> Gtk::Widget* {
            return Gtk::make_managed<MorvaneChatHistoryMenu>(
                agent_, MorvaneChatHistoryMenu::Actions{[this] { state_.historyOpen = false; }, [this](UUID chat) { askRename(chat, 300); },
                                                        [this](UUID chat) { requestSessionInfo(chat, true, 300); }});
        },
        [this] { state_.historyOpen = false; });
    // Both presenters show the same content and differ in their anchor. The flag given to
    // dismissFor must match the one that opens the presenter in observe().
    infoFromHistory_ = std::make_unique<PadPopoverPresenter>(*title_, MacPopover::Under{0, 4}, [this] { return sessionInfoContent(); },
                                                             dismissFor(true));
    infoFromMore_ = std::make_unique<PadPopoverPresenter>(*more_, MacPopover::BelowTrailing{}, [this] { return sessionInfoContent(); },
                                                          dismissFor(false));
}

// Sets the request after a delay, which gives the menu it was chosen from time to go away before
// the popover opens. Returning false makes the timer fire once, and its connection is kept so the
// destructor can cancel it.
void AgentPanelView::requestSessionInfo(UUID chat, bool fromHistory, int delayMs) {
    timers_.push_back(Glib::signal_timeout().connect(
        [this, chat, fromHistory] {
            state_.sessionInfo = AgentPanelState::SessionInfoRequest{chat, fromHistory};
            return false;
        },
        delayMs));
}

// Looks up the title at once and opens the dialog after the delay. The name must be stored before
// renaming is set, because the dialog takes its starting text from newName. A chat that isn't in
// the history starts with an empty name.
void AgentPanelView::askRename(UUID chat, int delayMs) {
    std::string title;
    for (const auto& summary : agent_->history())
        if (summary.id == chat) {
            title = summary.title;
            break;
        }
    state_.newName = title;
    timers_.push_back(Glib::signal_timeout().connect(
        [this, chat] {
            state_.renaming = chat;
            return false;
        },
        delayMs));
}

// Driven by the watch on state_.renaming: a chat opens the dialog and no value takes it down. The
// watch also calls it for its first value, when there may be no dialog yet, hence the null test.
void AgentPanelView::showRenameDialog(std::optional<UUID> chat) {
    if (!chat) {
        if (renameDialog_) renameDialog_->hide();
        renameDialog_.reset();
        return;
    }
    // If a rename is asked for while another is open, the old dialog is hidden before it is
    // replaced.
    if (renameDialog_) renameDialog_->hide();
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    renameDialog_ = std::make_unique<Gtk::MessageDialog>("Rename chat", false, Gtk::MessageType::OTHER, Gtk::ButtonsType::NONE, true);
    auto& dialog = *renameDialog_;
    dialog.set_name("morvane-rename-dialog");
    dialog.set_title("Rename chat");
    // Outside a window the cast gives null, and the dialog is then shown without a parent.
    if (window) dialog.set_transient_for(*window);
    // The window's close button hides the dialog and doesn't destroy it, because renameDialog_
    // owns it.
    dialog.set_hide_on_close(true);
    dialog.add_button("Cancel", Gtk::ResponseType::CANCEL);
    dialog.add_button("Rename", Gtk::ResponseType::OK);
    dialog.set_default_response(Gtk::ResponseType::OK);
    auto* field = Gtk::make_managed<Gtk::Entry>();
    PadDraw::identify(*field, "morvane-rename-field", "Name");
    field->set_placeholder_text("Name");
    field->set_text(state_.newName.peek());
    // Return in the field triggers the default response, which is Rename, so the name can be
    // confirmed without leaving the field.
    field->set_activates_default(true);
    field->set_size_request(260, -1);
    // The name is copied to the state as it is typed, and the response handler reads it from there
    // and not from the field.
    field->signal_changed().connect([this, field] { state_.newName = std::string(field->get_text()); });
    dialog.get_message_area()->append(*field);
    // callback-safe: the dialog is the panel's member and goes with it
    dialog.signal_response().connect([this, chat = *chat](int response) {
        // Cancel, Escape and the window's close button all end the rename with the title kept.
        if (response == Gtk::ResponseType::OK && state_.renaming.peek() == chat) agent_->rename(chat, state_.newName.peek());
        // The handler doesn't close the dialog itself. Clearing the state does, by way of the
        // watch that calls showRenameDialog() without a chat.
        state_.renaming = std::nullopt;
    });
    dialog.set_modal(true);
    // The name is typed at once: the field, not the default button, holds the keys.
    dialog.set_focus(*field);
    dialog.signal_map().connect([field] { field->grab_focus(); });
    dialog.present();
}

// Finds the button at a point in the panel's coordinates. The widget picked is often the label or
// image inside a button, so the search goes up through the parents and stops at the panel. The
// nearest button decides: if it is disabled or unmapped the answer is null, and no outer button is
// tried.
Gtk::Button* AgentPanelView::buttonAt(double x, double y) {
    for (Gtk::Widget* at = pick(x, y, Gtk::PickFlags::DEFAULT); at && at != this; at = at->get_parent())
        if (auto* button = dynamic_cast<Gtk::Button*>(at)) return button->is_sensitive() && button->get_mapped() ? button : nullptr;
    return nullptr;
}

// Turns a point on the window's surface into the card button drawn there, or null if there is
// none.
Gtk::Button* AgentPanelView::cardButtonAt(double surfaceX, double surfaceY) {
    // The event's place is its surface's: the panel's own is found from it.
    auto* native = get_native();
    if (!native) return nullptr;
    double shiftX = 0, shiftY = 0, x = 0, y = 0;
    // The widget may start at an offset inside its surface, for instance because of the window's
    // shadow. An event at (120, 80) with an offset of (20, 10) is at (100, 70) in the window's
    // widget, and that point is then translated to the panel.
    native->get_surface_transform(shiftX, shiftY);
    if (!dynamic_cast<Gtk::Widget*>(native)->translate_coordinates(*this, surfaceX - shiftX, surfaceY - shiftY, x, y)) return nullptr;
    Gtk::Button* button = buttonAt(x, y);
    // Only a card's own buttons: the rest of the panel does not come and go under the pointer.
    const bool onCard = button && std::any_of(cardSlots_.begin(), cardSlots_.end(), [button](Gtk::Widget* slot) {
        return button->is_ancestor(*slot);
    });
    return onCard ? button : nullptr;
}

// Two controllers on the panel frame each press and release. The capture one runs on the way down
// and resets reachedButton_, a watcher on the button sets it if the event gets there, and the
// bubble one runs on the way up and acts if it is still false.
void AgentPanelView::pressesAfterACardChange() {
    // A card that goes from under a still pointer leaves GTK's pointer on what held it, and a card
    // shown there next is not seen under the pointer until it moves: its press and release go to
    // that holder alone, not to the card's button drawn under them. Such a press is the button's
    // click. Whether the button had the press is watched on the button itself.
    auto watch = [](Gtk::PropagationPhase phase, std::function<void(Gdk::Event::Type, double, double)> seen) {
        auto legacy = Gtk::EventControllerLegacy::create();
        legacy->set_propagation_phase(phase);
        legacy->signal_event().connect([seen = std::move(seen)](const Glib::RefPtr<const Gdk::Event>& event) {
            const auto type = event->get_event_type();
            // Other mouse buttons and other kinds of event are ignored, so a right click is not
            // taken for a click on a card.
            if ((type == Gdk::Event::Type::BUTTON_PRESS || type == Gdk::Event::Type::BUTTON_RELEASE) && event->get_button() == GDK_BUTTON_PRIMARY) {
                double x = 0, y = 0;
                event->get_position(x, y);
                seen(type, x, y);
            }
            // Returning false lets the event go on to its normal handlers; this controller only
            // looks.
            return false;
        }, false);
        return legacy;
    };
    add_controller(watch(Gtk::PropagationPhase::CAPTURE, [this, watch](Gdk::Event::Type, double x, double y) {
        reachedButton_ = false;
        Gtk::Button* button = cardButtonAt(x, y);
        static const char* const watched = "morvane-press-watched";
        // The mark on the button keeps it from getting a second watcher at the next press or
        // release. The value stored is the button itself, but only its not being null matters.
        if (!button || button->get_data(watched)) return;
        button->set_data(watched, button);
        // Added during the panel's capture phase, ahead of the button's turn, so that the event
        // now on its way down is noticed as well.
        button->add_controller(watch(Gtk::PropagationPhase::CAPTURE, [this](Gdk::Event::Type, double, double) { reachedButton_ = true; }));
    }));
    add_controller(watch(Gtk::PropagationPhase::BUBBLE, [this](Gdk::Event::Type type, double x, double y) {
        // The button had the event and handles its own click. The stored press is dropped, or the
        // same click could be carried out twice.
        if (reachedButton_) {
            pressedThrough_ = nullptr;
            return;
        }
        Gtk::Button* button = cardButtonAt(x, y);
        if (type == Gdk::Event::Type::BUTTON_PRESS) {
            pressedThrough_ = button;
            return;
        }
        // Activates the button only if press and release were over the same one, so sliding off it
        // before letting go cancels the click. The stored pointer is just compared and not
        // followed, because its button may have been removed in between.
        if (button && std::exchange(pressedThrough_, nullptr) == button) button->activate();
    }));
}

// Binds the panel's two shortcuts through named actions in a group called "panel", so the action
// names here and the "panel." names in the shortcuts must agree.
void AgentPanelView::installShortcuts() {
    actions_ = Gio::SimpleActionGroup::create();
    auto fresh = actions_->add_action("new-chat", [this] { newChat(); });
    auto info = actions_->add_action("session-info", [this] { requestSessionInfo(agent_->displayedID(), false, 200); });
    insert_action_group("panel", actions_);
    // The keys work while the panel is on screen, whichever control has the focus.
    auto onScreen = [fresh, info](bool shown) {
        fresh->set_enabled(shown);
        info->set_enabled(shown);
    };
    // A new action starts out enabled, so both are turned off until the panel is first mapped.
    onScreen(false);
    signal_map().connect([onScreen] { onScreen(true); });
    signal_unmap().connect([onScreen] { onScreen(false); });
    auto keys = Gtk::ShortcutController::create();
    // With global scope the keys are handled for the whole window, even with the focus outside the
    // panel. Disabling the actions on unmap is what keeps a hidden panel from answering them.
    keys->set_scope(Gtk::ShortcutScope::GLOBAL);
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Control><Shift>n"), Gtk::NamedAction::create("panel.new-chat")));
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Control>i"), Gtk::NamedAction::create("panel.session-info")));
    add_controller(keys);
}

// Builds the popover's content from the current request and returns null if there is none. The
// widgets are filled once from what the agent reports at that moment; no watch updates them
// afterwards.
Gtk::Widget* AgentPanelView::sessionInfoContent() {
    const auto& request = state_.sessionInfo.peek();
    if (!request) return nullptr;
    const auto info = agent_->sessionInfo(request->chat);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    PadDraw::identify(*column, "morvane-session-info", "Session info");
    column->add_css_class("morvane-session-info");
    column->set_size_request(262, -1);
    auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 9);
    heading->append(*Gtk::make_managed<MorvaneOrb>(18, false, false));
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    auto* title = Gtk::make_managed<Gtk::Label>(info.title);
    title->set_xalign(0);
    title->set_ellipsize(Pango::EllipsizeMode::END);
    title->set_max_width_chars(28);
    title->add_css_class("morvane-session-title");
    // The current time is read here, so a wording relative to now stays as it is while the popover
    // is open.
    auto* started = Gtk::make_managed<Gtk::Label>(
        AgentSessionInfo::started(info.started, std::chrono::system_clock::now(), std::nullopt, Calendar::current(), {}));
    PadDraw::identify(*started, "morvane-session-started");
    started->set_xalign(0);
    started->add_css_class("morvane-session-started");
    texts->append(*title);
    texts->append(*started);
    heading->append(*texts);
    column->append(*heading);
    auto* facts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    facts->add_css_class("morvane-session-facts");
    for (const auto& line : info.lines) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
        PadDraw::identify(*row, "morvane-session-info-line");
        // The row is labelled as a whole with both parts joined: the label "Turns" and the value
        // "3" give "Turns: 3".
        PadDraw::label(*row, line.label + ": " + line.value);
        row->set_size_request(-1, 26);
        auto* label = Gtk::make_managed<Gtk::Label>(line.label);
        label->add_css_class("morvane-session-label");
        // The label takes the spare width, which puts the value at the far edge; a value that is
        // too long is cut with an ellipsis.
        label->set_hexpand(true);
        label->set_xalign(0);
        auto* value = Gtk::make_managed<Gtk::Label>(line.value);
        value->add_css_class("morvane-session-value");
        value->set_ellipsize(Pango::EllipsizeMode::END);
        row->append(*label);
        row->append(*value);
        facts->append(*row);
    }
    column->append(*facts);
    auto* note = Gtk::make_managed<Gtk::Label>(MacSessionInfo::keepsNote);
    note->set_wrap(true);
    note->set_xalign(0);
    note->set_max_width_chars(36);
    note->add_css_class("morvane-session-note");
    column->append(*note);
    return column;
}

// Stacks the chips, the text field and the button bar in one card and wires up their handlers.
// What they display is mostly left to the composer watch in observe(), which needs all these
// widgets to be there.
void AgentPanelView::buildComposer() {
    composer_.set_name("morvane-composer-card");
    composer_.add_css_class("morvane-composer-card");
    pad(composer_, 12, 10, 12);

    // The external policy lets the chips run wider than the panel and be scrolled without a
    // scrollbar. Vertically there is no scrolling, so the row takes the height of its chips.
    chipScroller_.set_policy(Gtk::PolicyType::EXTERNAL, Gtk::PolicyType::NEVER);
    chipScroller_.set_propagate_natural_height(true);
    chips_.set_halign(Gtk::Align::START);
    chipScroller_.set_child(chips_);
    chipScroller_.set_visible(false);
    composer_.append(chipScroller_);

    field_ = Gtk::make_managed<MorvaneComposerField>(
        "morvane-composer", 15, &caret_,
        MorvaneComposerField::Handlers{
            [this](bool steer) { submit(steer); },
            [this](const std::string& text) { state_.draft = text; },
            [this](bool focused) {
                // The focus watch tells the field to take or drop the focus, and the field reports
                // its changes here. Writing only a changed value keeps the two from answering each
                // other.
                if (state_.focused.peek() != focused) state_.focused = focused;
            },
        });
    composer_.append(*field_);
    // True means the key is used up. The mention list is asked first, so while editing with the
    // list open, the first Escape closes the list and the second ends the editing.
    caret_.keys = [this](MorvaneComposerKey key) {
        if (mentionKey(key)) return true;
        // Escape leaves editing an earlier message, as the badge's remove button does.
        if (key == MorvaneComposerKey::close && state_.editingTurn.peek()) {
            state_.editingTurn = std::nullopt;
            state_.draft = std::string();
            return true;
        }
        return false;
    };

    // The mention list hangs above the field without taking the keys from it.
    mentionPopup_.set_autohide(false);
    mentionPopup_.set_has_arrow(false);
    mentionPopup_.set_can_focus(false);
    mentionPopup_.set_position(Gtk::PositionType::TOP);
    mentionPopup_.set_halign(Gtk::Align::START);
    mentionPopup_.set_offset(-4, -14);
    mentionPopup_.add_css_class("morvane-skill-mentions");
    mentionRows_.set_name("morvane-skill-mentions");
    mentionPopup_.set_child(mentionRows_);
    mentionPopup_.set_parent(*field_);
    // The popover is attached by hand with set_parent, so it must be unparented before the field
    // is finalized. This covers a field that goes first, and the destructor covers the other
    // order.
    field_->signal_destroy().connect([this] {
        if (mentionPopup_.gobj() && mentionPopup_.get_parent()) mentionPopup_.unparent();
    });

    bar_.set_name("morvane-composer-bar");
    options_menu_ = Gtk::make_managed<AgentMenuButton>(MacPopover::Under{0, 4}, [this] {
        std::vector<AgentMenuRow> rows;
        AgentMenuRow files{AgentMenuRow::Kind::item, "Attach files\u2026", "Any kind", "paperclip"};
        files.identifier = "morvane-attach-files";
        files.action = [this] { chooseFiles(); };
        rows.push_back(std::move(files));
        // Without a current tab there is no page to attach, and the row is left out.
        if (agent_->currentTab()) {
            AgentMenuRow page{AgentMenuRow::Kind::item, "Attach this page", "", "doc.text"};
            page.identifier = "morvane-attach-page";
            // Holds a shared pointer to the agent and not the panel, so starting the attachment
            // doesn't depend on the panel still being there.
            page.action = [agent = agent_] { spawn(agent->attachPage()); };
            rows.push_back(std::move(page));
        }
        rows.push_back(AgentMenuRow::separator());
        AgentMenuRow fresh{AgentMenuRow::Kind::item, "New chat", "", "square.and.pencil"};
        fresh.action = [this] { newChat(); };
        rows.push_back(std::move(fresh));
        AgentMenuRow settings{AgentMenuRow::Kind::item, "Settings\u2026", "", "gearshape"};
        settings.action = [this] {
            if (options_.openSettings) options_.openSettings();
        };
        rows.push_back(std::move(settings));
        return rows;
    });
    PadDraw::identify(*options_menu_, "morvane-composer-options", "Composer options");
    options_menu_->add_css_class("morvane-options-button");
    options_menu_->set_child(*PadDraw::symbolImage("plus", 13));
    options_menu_->set_size_request(28, 28);
    bar_.append(*options_menu_);

    confirmPill_ = Gtk::make_managed<AgentMenuButton>(MacPopover::Under{0, 4}, [this] {
        std::vector<AgentMenuRow> rows;
        rows.push_back(AgentMenuRow::heading("Confirmation"));
        const auto current = agent_->settings().confirmMode();
        // The rows are made from the list of modes, so a mode added there appears in the menu as
        // well. The identifier is built from the mode's raw value.
        for (auto mode : MacConfirmModes::allCases) {
            AgentMenuRow row{AgentMenuRow::Kind::item, std::string(label(mode)), std::string(help(mode)), std::string(symbol(mode))};
            row.checked = mode == current;
            row.identifier = "morvane-confirm-mode-" + std::string(rawValue(mode));
            row.action = [this, mode] {
                // Choosing the mode that is already set writes nothing to the settings.
                if (agent_->settings().confirmMode() != mode) agent_->settings().setConfirmMode(mode);
            };
            rows.push_back(std::move(row));
        }
        return rows;
    });
    confirmPill_->set_name("morvane-confirm-mode");
    confirmPill_->add_css_class("morvane-confirm-pill");
    auto* confirmFace = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
    confirmSymbol_.set_pixel_size(12);
    confirmText_.add_css_class("morvane-confirm-pill-text");
    confirmFace->append(confirmSymbol_);
    confirmFace->append(confirmText_);
    confirmFace->append(*PadDraw::symbolImage("chevron.down", 8));
    confirmPill_->set_child(*confirmFace);
    bar_.append(*confirmPill_);

    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    space->set_size_request(4, -1);
    bar_.append(*space);

    // The model pill has a way of its own into the settings, and observe() keeps it usable when no
    // key is set.
    modelPill_ = Gtk::make_managed<MorvaneModelPill>(*agent_, [this] {
        if (options_.openSettings) options_.openSettings();
    });
    bar_.append(*modelPill_);
    ring_ = Gtk::make_managed<MorvaneContextRing>();
    // The ring stays hidden until the composer watch knows a context size to measure against.
    ring_->set_visible(false);
    bar_.append(*ring_);

    send_.set_name("morvane-send");
    send_.set_focus_on_click(false);
    send_.add_css_class("pad-plain");
    send_.add_css_class("morvane-send");
    send_.set_size_request(30, 30);
    send_.set_valign(Gtk::Align::CENTER);
    auto* square = Gtk::make_managed<Gtk::Box>();
    square->add_css_class("morvane-stop-square");
    square->set_size_request(10, 10);
    square->set_halign(Gtk::Align::CENTER);
    square->set_valign(Gtk::Align::CENTER);
    // Both faces live in one stack, and observe() switches between them by these two names.
    sendFace_.add(*square, "stop");
    sendFace_.add(*PadDraw::symbolImage("arrow.up", 13), "arrow");
    send_.set_child(sendFace_);
    // The action is worked out again at the click, with the same sendForm() that chose the
    // button's face. A running chat with a blank draft is stopped; in the other cases submit()
    // decides, and for text typed during a run that means the queue.
    send_.signal_clicked().connect([this] {
        const bool running = bool(agent_->run());
        const bool hasText = !Text::trimmingWhitespaceAndNewlines(state_.draft.peek()).empty();
        if (sendForm(running, hasText) == SendForm::stop) agent_->stop(agent_->displayedID());
        else submit(false);
    });
    bar_.append(send_);
    composer_.append(bar_);
}

// The tests are in order of priority, and the first match wins. A missing key comes before
// everything, with keys still being read ahead of a locked keyring. An idle chat that has turns
// and whose last failure was a full chat gives "Summarise to continue", not the follow-up hint.
std::string AgentPanelView::placeholder(const PlaceholderFacts& f) {
    if (f.needsKey && f.readingKeys) return std::string(f.keyringSilent ? MacAgentNoKey::silentComposerHint : MacAgentNoKey::readingComposerHint);
    if (f.needsKey) return std::string(f.keyLocked ? MacAgentNoKey::lockedComposerHint : MacAgentNoKey::composerHint);
    if (f.running && f.questions) return "Or write your answer to this question";
    if (f.running && f.confirmation) return "Or tell Morvane what to do instead";
    if (!f.running && f.lastFailure == FailureKind::keyRejected) return "Fix the key to continue";
    if (!f.running && f.lastFailure == FailureKind::chatFull) return "Summarise to continue";
    if (f.interrupted) return "What should Morvane do instead?";
    if (f.hasTurns) return "Steer Morvane or ask a follow-up";
    return "Give Morvane a task or ask anything";
}

// Gathers what placeholder() needs. It is called inside the composer watch's read function, so the
// hint is worked out together with the rest of the composer.
AgentPanelView::PlaceholderFacts AgentPanelView::placeholderFacts() const {
    PlaceholderFacts f;
    f.needsKey = agent_->needsKey();
    f.keyLocked = keyringLocked(*agent_);
    f.readingKeys = agent_->settings().readingKeys();
    f.keyringSilent = agent_->settings().keyringSilent();
    auto run = agent_->run();
    f.running = bool(run);
    f.questions = run && run->questions().has_value();
    f.confirmation = run && run->confirmation().has_value();
    const auto session = agent_->session();
    f.hasTurns = !session.turns.empty();
    if (f.hasTurns && options_.classifyFailure) {
        // Only the last turn can put a failure in the hint: it must have failed, carry a message
        // and not be among the settled stops. An earlier failure followed by another turn no
        // longer counts.
        const auto& last = session.turns.back();
        if (last.outcome.kind == MacChatOutcome::Kind::failed && !last.outcome.message.empty() && !agent_->settledStops().contains(last.id))
            f.lastFailure = options_.classifyFailure(last.outcome.message);
    }
    f.interrupted = agent_->interruptedChats().contains(agent_->displayedID());
    return f;
}

// The button's whole rule in one place: running with text queues, running without text stops, idle
// with text sends, and idle without text is disabled. Both the drawing and the click use it, so
// they can't disagree.
AgentPanelView::SendForm AgentPanelView::sendForm(bool running, bool hasText) {
    if (running) return hasText ? SendForm::queue : SendForm::stop;
    return hasText ? SendForm::send : SendForm::disabled;
}

// Each turn's text already ends its lines, so the extra line break leaves a blank line between
// turns. Without a run the live text is empty.
std::string AgentPanelView::transcriptText() const {
    auto run = agent_->run();
    const std::string live = run ? run->liveText.get() : std::string();
    std::string text;
    for (const auto& turn : agent_->session().turns) text += describe(turn, live) + "\n";
    return text;
}

// Settles what Return, Ctrl+Return or the send button does, in a fixed order: a waiting
// confirmation, open questions, a blank draft, and last an edit, a steer or a normal message. The
// text is trimmed first, so a draft of spaces counts as blank.
void AgentPanelView::submit(bool steer) {
    const std::string trimmed = Text::trimmingWhitespaceAndNewlines(state_.draft.peek());
    auto run = agent_->run();
    // While a confirmation waits, text is taken as an instruction for it and not as a message. A
    // plain submit with a blank draft answers the confirmation from the keyboard, and a steer with
    // a blank draft does nothing.
    if (run && run->confirmation()) {
        if (!trimmed.empty()) {
            agent_->answerConfirmation(MacConfirmAnswer::instruct(trimmed));
            state_.draft = std::string();
        } else if (!steer) {
            agent_->answerConfirmationFromKeyboard();
        }
        return;
    }
    // Open questions are answered through their card, which shares the draft. Returning here
    // leaves the typed text in place for it.
    if (run && run->questions()) return;
    if (trimmed.empty()) return;
    std::optional<MacTabChip> chip;
    // The current tab goes along with the message unless the user removed its chip. The dismissal
    // is held by tab id, so it applies to that one tab.
    if (auto tab = agent_->currentTab(); tab && state_.dismissedTabID.peek() != tab->id) chip = tab->chip;
    // An edit comes before steering: even Ctrl+Return resends the edited turn. The tab chip isn't
    // passed on in this case.
    if (auto turn = state_.editingTurn.peek()) {
        agent_->resend(*turn, trimmed);
        state_.editingTurn = std::nullopt;
    } else if (steer) {
        // Steering a running chat sends no tab with it; if nothing runs, the chip goes along as it
        // does with a normal message.
        agent_->steer(trimmed, run ? std::nullopt : chip);
    } else {
        // Queueing has no call of its own: text submitted during a run without steering goes
        // through this same send().
        agent_->send(trimmed, chip);
    }
    state_.draft = std::string();
}

void AgentPanelView::chooseFiles() { MorvaneComposerFiles::choose(*this, agent_); }

// Besides starting the chat, this drops the draft and an edit in progress, since both belonged to
// the chat being left, and asks for focus so that typing can start at once.
void AgentPanelView::newChat() {
    agent_->newChat();
    state_.draft = std::string();
    state_.editingTurn = std::nullopt;
    state_.focused = true;
}

// Puts an earlier message back in the composer in place of the current draft. Setting editingTurn
// is what makes the next submit() resend that turn. If the id isn't in the displayed session,
// nothing changes.
void AgentPanelView::edit(UUID turn) {
    for (const auto& t : agent_->session().turns)
        if (t.id == turn) {
            state_.editingTurn = turn;
            state_.draft = t.userText;
            state_.focused = true;
        }
}

// Offers a key to the open mention list. False means there is no list, or the field isn't focused,
// and the key keeps its usual meaning.
bool AgentPanelView::mentionKey(MorvaneComposerKey key) {
    if (!state_.focused.peek()) return false;
    auto mention = mentions_.active(state_.draft.peek(), caret_.location.peek());
    if (!mention) return false;
    const std::size_t last = mention->skills.size() - 1;
    const std::size_t selected = mentions_.selected.peek();
    switch (key) {
        case MorvaneComposerKey::up:
            // The stored index can be past the end after the list has got shorter, so it is
            // bounded before the step. With 4 as the last row, 2 goes to 1 and a leftover 9 goes
            // to 4. At 0 it stays.
            if (selected > 0) mentions_.selected = std::min(selected, last + 1) - 1;
            break;
        case MorvaneComposerKey::down:
            // Stops at the last row without wrapping round, and writes only if the index really
            // changes.
            if (std::min(selected + 1, last) != selected) mentions_.selected = std::min(selected + 1, last);
            break;
        case MorvaneComposerKey::pick: pickSkill(mention->skills[std::min(last, selected)], mention->dollar); break;
        // Closing keeps the typed text and just remembers which mention was closed, so active()
        // stops offering it.
        case MorvaneComposerKey::close: mentions_.dismissed = mention->dollar; break;
    }
    // The key counts as used even at the end of the list, so the arrows don't also move the caret
    // in the text.
    return true;
}

void AgentPanelView::pickSkill(const SkillMention::Skill& skill, std::size_t dollar) {
    auto done = SkillMention::complete(state_.draft.peek(), dollar, caret_.location.peek(), skill.name);
    // The caret request must be set before the draft, because the draft's watch puts the text in
    // the field and then applies the request.
    caret_.request = done.cursor;
    state_.draft = done.text;
    if (mentions_.selected.peek() != 0) mentions_.selected = 0;
    // The field takes the new text and caret now, so typing on lands after the space.
    field_->setText(done.text);
    field_->applyCaretRequest();
}

// Registers four watches: one draws the list, one resets the highlight, one lifts a dismissal, and
// one loads the offered skills.
void AgentPanelView::showMentions() {
    struct Shown {
        std::vector<SkillMention::Skill> skills;
        std::size_t selected = 0;
        std::size_t dollar = 0;
        bool operator==(const Shown&) const = default;
    };
    watches_.emplace_back(observeChanges(
        [this]() -> std::optional<Shown> {
            if (!state_.focused.get()) return std::nullopt;
            auto mention = mentions_.active(state_.draft.get(), caret_.location.get());
            if (!mention) return std::nullopt;
            // Bounds the highlight to the list, for the moment when the matches have shrunk and
            // the index has not yet been reset.
            const std::size_t selected = std::min(mention->skills.size() - 1, mentions_.selected.get());
            return Shown{mention->skills, selected, mention->dollar};
        },
        [this](const std::optional<Shown>& shown) {
            if (!shown) {
                mentionPopup_.popdown();
                return;
            }
            // The rows are made anew for each change, including a move of the highlight, so
            // nothing should keep a pointer to a row.
            clear(mentionRows_);
            for (std::size_t i = 0; i < shown->skills.size(); ++i) {
                const auto& skill = shown->skills[i];
                auto* row = Gtk::make_managed<Gtk::Button>();
                row->set_name("morvane-skill-mention-row");
                row->add_css_class("morvane-menu-row");
                // A row that took the focus would take it from the field, and losing the focus
                // closes the list before the click could count.
                row->set_can_focus(false);
                if (i == shown->selected) row->add_css_class("selected");
                auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
                auto* name = Gtk::make_managed<Gtk::Label>("$" + skill.name);
                auto* title = Gtk::make_managed<Gtk::Label>(skill.title);
                title->add_css_class("morvane-menu-subtitle");
                line->append(*name);
                line->append(*title);
                row->set_child(*line);
                PadDraw::label(*row, skill.name);
                // The skill and the dollar position are copied into the handler, because the value
                // passed to this function isn't kept by the row.
                row->signal_clicked().connect([this, skill, dollar = shown->dollar] { pickSkill(skill, dollar); });
                mentionRows_.append(*row);
            }
            mentionPopup_.popup();
        }));
    // The highlight goes back to the first row when the matching names change.
    watches_.emplace_back(observeChanges(
        [this] {
            // Only the names are compared, so typing another letter that leaves the same matches
            // keeps the highlight. The selected index isn't read here, and moving it therefore
            // can't reset it.
            std::vector<std::string> names;
            if (auto mention = mentions_.active(state_.draft.get(), caret_.location.get()))
                for (const auto& skill : mention->skills) names.push_back(skill.name);
            return names;
        },
        [this](const std::vector<std::string>&) {
            if (mentions_.selected.peek() != 0) mentions_.selected = 0;
        }));
    // A closed mention stays closed only while the caret stays in it.
    watches_.emplace_back(observeChanges([this] { return caret_.location.get(); },
                                         [this](std::size_t at) {
                                             const auto dismissed = mentions_.dismissed.peek();
                                             if (!dismissed) return;
                                             // This asks the plain parser and not
                                             // mentions_.active(), which reports nothing for a
                                             // closed mention. With that one the dismissal would
                                             // be lifted at the next move of the caret, and the
                                             // list would come back.
                                             auto mention = SkillMention::active(state_.draft.peek(), at);
                                             if (!mention || mention->dollar != *dismissed) mentions_.dismissed = std::nullopt;
                                         }));
    // The offered skills are read when the field comes into focus.
    watches_.emplace_back(observeChanges([this] { return state_.focused.get(); },
                                         [this](bool focused) {
                                             // Skills that are added while the field has the focus
                                             // are offered from the next time it gets it.
                                             if (focused && options_.offeredSkills) mentions_.offered = options_.offeredSkills();
                                         }));
}

// Each watch pairs a function that reads a value with one that applies it to the widgets. The
// plain agent pointer is enough for the read functions because agent_ keeps the agent alive and
// the destructor clears the watches before that member goes.
void AgentPanelView::observe() {
    MacAgent* agent = agent_.get();

    // A message sent with no key (from the command bar, the find bar or a new tab) stays in
    // view above the connect prompt, with the turn that says why it did not run.
    watches_.emplace_back(observeChanges(
        [agent] {
            const auto& all = agent->sessions();
            // The chat is looked up in the session list, and one without an entry counts as having
            // no turns.
            const auto shown = all.find(agent->displayedID());
            // These six flags are unpacked by position below. They have the same type, so a
            // changed order would compile and quietly mix up the states.
            return std::tuple(agent->needsKey(), shown != all.end() && !shown->second.turns.empty(), keyringLocked(*agent),
                              agent->settings().readingKeys(), agent->settings().keyringSilent(), agent->settings().memoryKeys());
        },
        [this](std::tuple<bool, bool, bool, bool, bool, bool> state) {
            const auto [needsKey, turns, locked, reading, silent, kept] = state;
            connect_->setKeptForThisRun(kept);
            connect_->setLocked(locked);
            connect_->setSilent(silent);
            connect_->setReading(reading);
            connect_->set_visible(needsKey);
            // Without turns the prompt fills the place alone. With turns it takes just its own
            // height below the transcript, which stays visible; once a key is there, only the
            // transcript shows.
            connect_->set_vexpand(!turns);
            transcript_->set_visible(!needsKey || turns);
        }));

    struct Cards {
        bool queue = false, confirmation = false, questions = false, skillDraft = false, retry = false;
        bool operator==(const Cards&) const = default;
    };
    watches_.emplace_back(observeChanges(
        [agent] {
            Cards c;
            // The queue can hold messages without a run. The other four cards belong to a run and
            // stay false, and so hidden, when there is none.
            c.queue = !agent->queue().empty();
            if (auto run = agent->run()) {
                c.confirmation = run->confirmation().has_value();
                c.questions = run->questions().has_value();
                c.skillDraft = run->skillDraft().has_value();
                c.retry = run->retrying.get().has_value();
            }
            return c;
        },
        [this](const Cards& c) {
            queueSlot_.set_visible(c.queue);
            confirmationSlot_.set_visible(c.confirmation);
            questionSlot_.set_visible(c.questions);
            skillDraftSlot_.set_visible(c.skillDraft);
            retrySlot_.set_visible(c.retry);
        }));

    // The header: the title and the orb that spins while the chat runs.
    struct Heading {
        std::string title;
        bool running = false;
        bool operator==(const Heading&) const = default;
    };
    watches_.emplace_back(observeChanges(
        [agent] {
            const auto session = agent->session();
            // A chat with no turns shows the standard empty title whatever title the session
            // carries.
            return Heading{session.turns.empty() ? std::string(MacChatTitle::empty) : session.title, bool(agent->run())};
        },
        [this](const Heading& h) {
            titleText_.set_text(h.title);
            // The orb gets its running state when it is made, so it is replaced and not updated.
            clear(orbPlace_);
            orbPlace_.append(*Gtk::make_managed<MorvaneOrb>(16, false, h.running));
        }));
    watches_.emplace_back(observeChanges([this] { return state_.historyOpen.get(); }, [this](bool open) { history_->update(open); }));
    watches_.emplace_back(observeChanges([this] { return state_.renaming.get(); },
                                         [this](const std::optional<UUID>& chat) {
                                             showRenameDialog(chat);
                                         }));
    watches_.emplace_back(observeChanges([this] { return state_.sessionInfo.get(); },
                                         [this](const std::optional<AgentPanelState::SessionInfoRequest>& request) {
                                             // At most one of the two popovers is open: the flag
                                             // in the request picks its anchor, and no request
                                             // closes both.
                                             infoFromHistory_->update(request && request->fromHistory);
                                             infoFromMore_->update(request && !request->fromHistory);
                                         }));

    // The composer.
    struct Composer {
        // What the composer draws is gathered into one comparable value, so its parts are updated
        // together. A new visible fact needs a field here, or a change in it alone would not count
        // as a difference.
        bool needsKey = false;
        std::string placeholder;
        SendForm form = SendForm::disabled;
        std::optional<std::string> tabTitle;
        bool tabIcon = false;
        bool editing = false;
        std::int64_t used = 0, total = 0;
        MacConfirmMode mode = MacConfirmMode::askFirst;
        MorvaneComposerFiles::Shown files;
        bool operator==(const Composer&) const = default;
    };
    watches_.emplace_back(observeChanges(
        [this, agent] {
            Composer c;
            c.needsKey = agent->needsKey();
            c.placeholder = placeholder(placeholderFacts());
            // A task page may supply its own hint; if it returns none, the general one stays.
            if (options_.task && options_.task->placeholder)
                if (auto own = options_.task->placeholder()) c.placeholder = *own;
            const bool hasText = !Text::trimmingWhitespaceAndNewlines(state_.draft.get()).empty();
            c.form = sendForm(bool(agent->run()), hasText);
            if (auto tab = agent->currentTab(); tab && state_.dismissedTabID.get() != tab->id) c.tabTitle = tab->chip.title;
            c.editing = state_.editingTurn.get().has_value();
            c.total = agent->contextTokens();
            c.used = agent->usedTokens();
            c.mode = agent->settings().confirmMode();
            c.files = MorvaneComposerFiles::shown(*agent);
            return c;
        },
        [this, agent](const Composer& c) {
            // Without a key the composer rests, all but the model pill: its menu is how a
            // provider with a key is picked.
            for (Gtk::Widget* part : {static_cast<Gtk::Widget*>(&chipScroller_), static_cast<Gtk::Widget*>(field_)})
                part->set_sensitive(!c.needsKey);
            // Going through the bar's children means that a control added later also rests without
            // a key, unless it is excepted here like the model pill.
            for (auto* part = bar_.get_first_child(); part; part = part->get_next_sibling())
                if (part != modelPill_) part->set_sensitive(!c.needsKey);
            field_->setPlaceholder(c.placeholder);
            switch (c.form) {
                case SendForm::stop:
                    sendFace_.set_visible_child("stop");
                    send_.set_sensitive(true);
                    send_.set_tooltip_text("Stop");
                    PadDraw::label(send_, "Stop");
                    break;
                case SendForm::queue:
                    sendFace_.set_visible_child("arrow");
                    send_.set_sensitive(true);
                    send_.set_tooltip_text("Queue message (Ctrl+Return steers now)");
                    PadDraw::label(send_, "Queue message");
                    break;
                case SendForm::send:
                case SendForm::disabled:
                    sendFace_.set_visible_child("arrow");
                    // The two idle forms differ just in whether the button can be pressed and in
                    // the faint class set below.
                    send_.set_sensitive(c.form == SendForm::send);
                    // Sending an edited message replaces it and everything after it.
                    send_.set_tooltip_text(c.editing ? "Replace the message and its answer (Escape keeps them)" : "Send");
                    PadDraw::label(send_, c.editing ? "Replace message" : "Send");
                    break;
            }
            // This must come after the switch, which turns the button on for three of the four
            // forms.
            if (c.needsKey) send_.set_sensitive(false);
            if (c.form == SendForm::disabled) send_.add_css_class("faint");
            else send_.remove_css_class("faint");
            if (c.form == SendForm::stop) send_.add_css_class("stop");
            else send_.remove_css_class("stop");

            // The chips are rebuilt from nothing at each change. badge_ and tabChip_ point to
            // managed widgets that go with the old row, so they are reset before new ones are
            // made.
            clear(chips_);
            badge_ = nullptr;
            tabChip_ = nullptr;
            if (c.editing) {
                badge_ = Gtk::make_managed<MorvaneBadge>("Edit", "orange", [this] {
                    state_.editingTurn = std::nullopt;
                    state_.draft = std::string();
                });
                chips_.append(*badge_);
            }
            if (c.tabTitle) {
                tabChip_ = Gtk::make_managed<MorvaneTabChipView>([this, agent] {
                    // Notes the tab that is current at the moment of the click. The chip comes
                    // back when the current tab changes, because the last reaction below clears
                    // the note.
                    if (auto tab = agent->currentTab()) state_.dismissedTabID = tab->id;
                });
                Glib::RefPtr<Gdk::Paintable> icon;
                if (auto tab = agent->browser().selectedTab()) icon = agent->browser().icon(*tab);
                tabChip_->show(*c.tabTitle, icon);
                chips_.append(*tabChip_);
            }
            MorvaneComposerFiles::append(chips_, c.files, agent_);
            // An empty row is hidden so that it leaves no gap above the field.
            chipScroller_.set_visible(chips_.get_first_child() != nullptr);

            // A total below 1 means there is no context size to draw a share of.
            ring_->set_visible(c.total >= 1);
            if (c.total >= 1) ring_->show(c.used, c.total);

            PadDraw::setSymbol(confirmSymbol_, symbol(c.mode), 12);
            confirmText_.set_text(std::string(pill(c.mode)));
            PadDraw::label(*confirmPill_, "Confirmation: " + std::string(label(c.mode)));
        }));

    // Text and focus, from the panel's state into the field.
    watches_.emplace_back(observeChanges([this] { return state_.draft.get(); },
                                         [this](const std::string& draft) {
                                             // The text goes in before the caret, since the
                                             // requested position refers to the new text.
                                             field_->setText(draft);
                                             field_->applyCaretRequest();
                                         }));
    watches_.emplace_back(observeChanges([this] { return state_.focused.get(); }, [this](bool focused) { field_->setFocused(focused); }));

    // Reactions; none runs for the first value.
    watches_.emplace_back(observeChanges(
        [agent]() -> std::optional<std::string> {
            auto run = agent->run();
            // The summary stands for the confirmation, so the reaction runs again when one
            // confirmation gives way to another with a different summary.
            if (!run || !run->confirmation()) return std::nullopt;
            return run->confirmation()->summary;
        },
        [this, seen = std::make_shared<bool>(false)](const std::optional<std::string>&) {
            // The first call only sets the flag and returns. The flag is held by a shared pointer
            // so that copies of the callback share it and a const call can still change it.
            if (!std::exchange(*seen, true)) return;
            auto run = agent_->run();
            // The reaction also runs when the confirmation goes away, so the run is asked again
            // and the focus is taken only if one is waiting.
            if (run && run->confirmation()) state_.focused = true;
        }));
    watches_.emplace_back(observeChanges([agent] { return agent->session().turns.empty(); },
                                         [this, seen = std::make_shared<bool>(false)](bool empty) {
                                             if (!std::exchange(*seen, true)) return;
                                             // With no turns left there is none to resend, so the
                                             // edit ends; the draft is left alone.
                                             if (empty) state_.editingTurn = std::nullopt;
                                         }));
    watches_.emplace_back(observeChanges([agent] { return agent->displayedID(); },
                                         [this, seen = std::make_shared<bool>(false)](UUID) {
                                             if (!std::exchange(*seen, true)) return;
                                             // The turn being edited belongs to the chat that was
                                             // on show, and its id would mean nothing to resend()
                                             // in another one.
                                             state_.editingTurn = std::nullopt;
                                         }));
    watches_.emplace_back(observeChanges(
        [agent]() -> std::optional<UUID> {
            auto tab = agent->currentTab();
            return tab ? std::optional(tab->id) : std::nullopt;
        },
        [this, seen = std::make_shared<bool>(false)](const std::optional<UUID>&) {
            if (!std::exchange(*seen, true)) return;
            // A dismissal lasts until the current tab changes, so coming back to the same tab
            // later shows its chip again.
            state_.dismissedTabID = std::nullopt;
        }));
    showMentions();
}

}  // namespace morvane
