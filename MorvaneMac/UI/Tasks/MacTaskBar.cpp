/*
 * Lays out a task's bar and keeps it in step with the task through three paths: update takes new
 * facts from outside, a watch follows the chat's stored title, and a one-second timer refreshes
 * the pill. The More menu and the keyboard shortcuts both end in pick. Popovers are driven by
 * state: code changes shared_ and then calls showPopovers, which brings the presenters into line.
 * Callbacks that may run late hold shared_ weakly, so a failed lock tells them that the bar is
 * gone.
 */
#include "MorvaneMac/UI/Tasks/MacTaskBar.h"

#include <algorithm>

#include "MorvaneCore/Agent/AgentSessionInfo.h"
#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/AgentMenuButton.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/PadLook/PadPopover.h"
#include "MorvaneMac/UI/Tasks/MacTaskPill.h"
#include "MorvaneMac/UI/Tasks/MacTaskStyle.h"

namespace morvane {

namespace {
// There is no default case, so compilers that warn about unhandled enum values point out a new
// menu item without a symbol.
std::string_view symbolOf(MobileTaskPage::MenuItem item) {
    using M = MobileTaskPage::MenuItem;
    switch (item) {
    case M::rename: return "pencil";
    case M::chatHistory: return "clock.arrow.circlepath";
    case M::sessionInfo: return "info.circle";
    case M::stop: return "stop.circle";
    case M::closeTask: return "xmark";
    }
    return "";
}

void iconButton(Gtk::Button& button, const char* symbol, const char* identifier) {
    button.set_child(*PadDraw::symbolImage(symbol, 15));
    button.add_css_class("pad-task-icon");
    button.set_size_request(32, 32);
    button.set_valign(Gtk::Align::CENTER);
    // A click leaves keyboard focus where it was.
    button.set_focus_on_click(false);
    if (identifier) button.set_name(identifier);
}
}  // namespace

MacTaskBar::MacTaskBar(Inputs inputs) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), in_(std::move(inputs)) {
    MacTaskStyle::install();
    PadDraw::identify(*this, "pad-task-bar", "Task");
    add_css_class("pad-task-bar");
    set_size_request(-1, 46);

    // The box puts 8 pixels of spacing after each child, so a gap of 41 makes the next button
    // start at 49.
    sidebarGap_.set_size_request(49 - 8, -1);
    append(sidebarGap_);
    iconButton(showSidebar_, "sidebar.left", "pad-task-show-sidebar");
    showSidebar_.set_tooltip_text("Show Sidebar");
    PadDraw::label(showSidebar_, "Show Sidebar");
    showSidebar_.signal_clicked().connect([this] {
        if (in_.showSidebar) in_.showSidebar();
    });
    append(showSidebar_);

    name_.add_css_class("pad-task-name");
    name_.set_valign(Gtk::Align::CENTER);
    name_.set_focus_on_click(false);
    name_.set_name("pad-task-title");
    title_.add_css_class("pad-task-title");
    title_.set_single_line_mode(true);
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    nameFace_.append(orbPlace_);
    nameFace_.append(title_);
    name_.set_child(nameFace_);
    name_.signal_clicked().connect([this] {
        // An empty task can't be renamed; update drops the "Rename" tooltip under the same
        // condition.
        if (facts_.state.kind != MobileTasks::State::Kind::empty && in_.rename) in_.rename(in_.chat);
    });
    append(name_);

    // Takes up the spare width, which pushes the pill and the buttons after it to the trailing
    // edge.
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    spacer->set_size_request(8, -1);
    append(*spacer);

    pill_ = Gtk::make_managed<MacTaskPill>();
    append(*pill_);

    iconButton(railButton_, "sidebar.right", "pad-task-rail-button");
    railButton_.signal_clicked().connect([this] {
        if (in_.toggleRail) in_.toggleRail();
    });
    append(railButton_);

    more_ = Gtk::make_managed<AgentMenuButton>(MacPopover::BelowTrailing{}, [this] {
        std::vector<AgentMenuRow> rows;
        // The rows come from facts_ as it stands when the menu asks for them, so they match the
        // task's latest state without being refreshed by update.
        for (auto item : MobileTaskPage::menu(facts_.state)) {
            std::string title(MobileTaskPage::title(item));
            if (auto key = MobileTaskPage::key(item)) title += "    " + *key;
            AgentMenuRow row{AgentMenuRow::Kind::item, title};
            row.symbol = std::string(symbolOf(item));
            row.identifier = "pad-task-menu-" + std::string(MobileTaskPage::rawValue(item));
            row.action = [this, item] { pick(item); };
            rows.push_back(std::move(row));
        }
        return rows;
    });
    more_->set_child(*PadDraw::symbolImage("ellipsis", 15));
    more_->add_css_class("pad-task-icon");
    more_->set_size_request(32, 32);
    more_->set_valign(Gtk::Align::CENTER);
    more_->set_tooltip_text("More");
    PadDraw::identify(*more_, "pad-task-more", "More");
    append(*more_);

    // The menu's two keys work while the task shows, not only from the open menu.
    auto keys = Gtk::ShortcutController::create();
    keys->set_scope(Gtk::ShortcutScope::GLOBAL);
    // The keys shown in the menu come from MobileTaskPage::key, while the ones that work are
    // listed here, so a change has to be made in both places.
    for (auto [item, key] : {std::pair{MobileTaskPage::MenuItem::chatHistory, GDK_KEY_y}, std::pair{MobileTaskPage::MenuItem::sessionInfo, GDK_KEY_i}}) {
        auto action = Gtk::CallbackAction::create([this, item](Gtk::Widget&, const Glib::VariantBase&) {
            const auto offered = MobileTaskPage::menu(facts_.state);
            // Returning false leaves the key to other handlers. That happens while the bar isn't
            // on screen, or when the present state's menu doesn't offer the item.
            if (!get_mapped() || std::find(offered.begin(), offered.end(), item) == offered.end()) return false;
            pick(item);
            return true;
        });
        keys->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(key, Gdk::ModifierType::CONTROL_MASK), action));
    }
    add_controller(keys);

    // Makes the dismiss callback for one of the two information popovers. The flag has to match,
    // so a popover that closes late can't wipe a request that by then belongs to the other one.
    // `this` is touched only after the lock has shown the bar to be alive.
    auto dismissInfo = [weak = std::weak_ptr(shared_), this](bool fromHistory) {
        return [weak, fromHistory, this] {
            auto shared = weak.lock();
            if (shared && shared->sessionInfo && shared->sessionInfo->second == fromHistory) {
                shared->sessionInfo.reset();
                showPopovers();
            }
        };
    };
    history_ = std::make_unique<PadPopoverPresenter>(name_, MacPopover::Under{0, 4}, [this] { return historyContent(); }, [this] {
        shared_->historyOpen = false;
        showPopovers();
    });
    infoFromHistory_ = std::make_unique<PadPopoverPresenter>(name_, MacPopover::Under{0, 4}, [this] { return sessionInfoContent(); },
                                                             dismissInfo(true));
    infoFromMore_ = std::make_unique<PadPopoverPresenter>(*more_, MacPopover::BelowTrailing{}, [this] { return sessionInfoContent(); },
                                                          dismissInfo(false));

    // The name follows the chat's stored title.
    titleWatch_ = observeChanges(
        [agent = in_.agent.get(), chat = in_.chat] {
            // A chat without a session counts as having an empty title, as it does in update. The
            // callback then hands facts_ to update, which assigns it to itself.
            auto it = agent->sessions().find(chat);
            return it == agent->sessions().end() ? std::string() : it->second.title;
        },
        [this](const std::string&) { update(facts_); });
    // The pill's worked time runs on while it shows.
    ticker_ = Glib::signal_timeout().connect([this] {
        // Ticks are skipped while the bar is off screen, but the timer goes on because the slot
        // returns true.
        if (get_mapped()) tick();
        return true;
    }, 1000);
    // Comes last because update reaches tick, which needs pill_. It draws the bar from default
    // facts until the owner passes real ones.
    update(facts_);
}

// The timer's slot holds a plain `this` and would otherwise fire on a destroyed bar.
MacTaskBar::~MacTaskBar() { ticker_.disconnect(); }

std::string MacTaskBar::title() const { return title_.get_text(); }

void MacTaskBar::update(const Facts& facts) {
    facts_ = facts;
    const bool empty = facts.state.kind == MobileTasks::State::Kind::empty;
    sidebarGap_.set_visible(facts.sidebarHidden);
    showSidebar_.set_visible(facts.sidebarHidden);

    auto session = in_.agent->sessions().find(in_.chat);
    const std::string stored = session == in_.agent->sessions().end() ? std::string() : session->second.title;
    const std::string text = MobileTaskPage::title(stored, facts.state);
    if (title_.get_text().raw() != text) title_.set_text(text);
    PadDraw::label(name_, text);
    name_.set_tooltip_text(empty ? "" : "Rename");
    const bool spins = MobileTaskPage::isRunning(facts.state);
    // orbSpins_ starts empty, and an empty optional differs from both true and false, so the first
    // update always builds the orb. Later ones replace it only when the running state flips; a
    // true followed by a true leaves the spinning orb alone.
    if (orbSpins_ != spins) {
        orbSpins_ = spins;
        while (auto* child = orbPlace_.get_first_child()) orbPlace_.remove(*child);
        orbPlace_.append(*Gtk::make_managed<MorvaneOrb>(16, false, spins));
    }

    railButton_.set_visible(facts.hasRail);
    const char* railLabel = facts.railHidden ? "Show Pages" : "Hide Pages";
    railButton_.set_tooltip_text(railLabel);
    PadDraw::label(railButton_, railLabel);
    // The button looks pressed while the pages are showing.
    if (facts.railHidden) railButton_.remove_css_class("on");
    else railButton_.add_css_class("on");
    tick();
}

void MacTaskBar::tick() {
    using K = MobileTasks::State::Kind;
    const auto& sessions = in_.agent->sessions();
    auto session = sessions.find(in_.chat);
    // Null when the chat has no session or no turns yet; the pill then gets neither a start nor an
    // end.
    const MacAgent::Turn* last = session == sessions.end() || session->second.turns.empty() ? nullptr : &session->second.turns.back();
    const auto kind = facts_.state.kind;
    const bool over = kind == K::empty || kind == K::done || kind == K::stopped || kind == K::couldNotGoOn;
    std::optional<Date> started = last ? std::optional(last->startedAt) : std::nullopt;
    // The end counts only once the task is over. In any other state an end already noted on the
    // last turn is held back, and the time is worked out from the start and the present moment.
    std::optional<Date> ended = last && over ? last->endedAt : std::nullopt;
    pill_->show(MobileTaskPage::pill(facts_.state, MobileTaskPage::worked(started, ended, std::chrono::system_clock::now())));
}

// The timeout isn't tied to the bar and fires even after the bar is destroyed, so `work` has to
// hold its own values or check that the bar is still there.
void MacTaskBar::later(std::function<void()> work) {
    Glib::signal_timeout().connect_once(std::move(work), deferMs);
}

// Doesn't check whether the state offers the item; the menu and the shortcuts do that beforehand.
// Stop and close act at once, the others after deferMs.
void MacTaskBar::pick(MobileTaskPage::MenuItem item) {
    using M = MobileTaskPage::MenuItem;
    std::weak_ptr<Shared> weak = shared_;
    // Deferred steps carry the values they need; the bar may be another task's by then.
    auto reshow = [this, alive = std::weak_ptr<Shared>(shared_)] {
        if (alive.lock()) showPopovers();
    };
    switch (item) {
    case M::rename:
        // Captures copies rather than `this`, so the rename still goes to the right chat if the
        // bar has been replaced meanwhile.
        later([rename = in_.rename, chat = in_.chat] {
            if (rename) rename(chat);
        });
        break;
    case M::chatHistory:
        // The two popovers take turns: the information is closed now, and the history opens 300 ms
        // later, if the bar still exists.
        shared_->sessionInfo.reset();
        showPopovers();
        later([weak, reshow] {
            if (auto shared = weak.lock()) {
                shared->historyOpen = true;
                reshow();
            }
        });
        break;
    case M::sessionInfo:
        shared_->historyOpen = false;
        showPopovers();
        later([weak, reshow, chat = in_.chat] {
            if (auto shared = weak.lock()) {
                // The false sends the information to the popover on the More button instead of the
                // one on the name.
                shared->sessionInfo = std::pair{chat, false};
                reshow();
            }
        });
        break;
    case M::stop: in_.agent->stop(in_.chat); break;
    case M::closeTask: in_.browser->close(in_.tab); break;
    }
}

// Call this after every change to shared_, as nothing watches it. At most one information popover
// is asked for: {chat, true} selects infoFromHistory_, {chat, false} selects infoFromMore_, and an
// empty value neither.
void MacTaskBar::showPopovers() {
    history_->update(shared_->historyOpen);
    infoFromHistory_->update(shared_->sessionInfo && shared_->sessionInfo->second);
    infoFromMore_->update(shared_->sessionInfo && !shared_->sessionInfo->second);
}

Gtk::Widget* MacTaskBar::historyContent() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    box->add_css_class("morvane-menu");
    PadDraw::identify(*box, "pad-task-history", "Chat history");
    std::weak_ptr<Shared> weak = shared_;
    for (const auto& chat : in_.agent->history()) {
        auto* row = Gtk::make_managed<Gtk::Button>();
        row->add_css_class("morvane-menu-row");
        auto* label = Gtk::make_managed<Gtk::Label>(chat.title.empty() ? std::string(MacChatTitle::empty) : chat.title);
        label->set_xalign(0);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        label->set_max_width_chars(32);
        row->set_child(*label);
        // The slot owns the agent and the id, so opening works even if the bar is gone. The
        // popover is closed first, while the bar is still there to do it.
        row->signal_clicked().connect([this, weak, agent = in_.agent, id = chat.id] {
            if (auto shared = weak.lock()) {
                shared->historyOpen = false;
                showPopovers();
            }
            // A chat that can't be opened as a task is opened the ordinary way.
            if (!agent->openAsTask(id)) agent->open(id);
        });
        box->append(*row);
    }
    return box;
}

Gtk::Widget* MacTaskBar::sessionInfoContent() {
    // A presenter may ask for content when no information is wanted, and then gets none.
    if (!shared_->sessionInfo) return nullptr;
    // The chat comes from the request, not from in_.chat, so the popover shows the one that was
    // asked about.
    const auto info = in_.agent->sessionInfo(shared_->sessionInfo->first);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    PadDraw::identify(*column, "morvane-session-info", "Session info");
    column->add_css_class("morvane-session-info");
    column->set_size_request(262, -1);
    auto* title = Gtk::make_managed<Gtk::Label>(info.title);
    title->set_xalign(0);
    title->add_css_class("morvane-session-title");
    column->append(*title);
    auto* started = Gtk::make_managed<Gtk::Label>(
        AgentSessionInfo::started(info.started, std::chrono::system_clock::now(), std::nullopt, Calendar::current(), {}));
    PadDraw::identify(*started, "morvane-session-started");
    started->set_xalign(0);
    started->add_css_class("morvane-session-started");
    column->append(*started);
    for (const auto& line : info.lines) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
        auto* label = Gtk::make_managed<Gtk::Label>(line.label);
        label->set_hexpand(true);
        label->set_xalign(0);
        row->append(*label);
        row->append(*Gtk::make_managed<Gtk::Label>(line.value));
        column->append(*row);
    }
    return column;
}

}  // namespace morvane
