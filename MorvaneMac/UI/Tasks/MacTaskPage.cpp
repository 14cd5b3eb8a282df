#include "MorvaneMac/UI/Tasks/MacTaskPage.h"

#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Tabs/MacNewTab.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/MobileTaskPage.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Tasks/MacTaskAlert.h"
#include "MorvaneMac/UI/Tasks/MacTaskBar.h"
#include "MorvaneMac/UI/Tasks/MacTaskRail.h"
#include "MorvaneMac/UI/Tasks/MacTaskStyle.h"

namespace morvane {

namespace {
// Centres its one child at the task column's width: the room less the margins, at most 640.
class ColumnHolder : public Gtk::Widget {
public:
    explicit ColumnHolder(Gtk::Widget& child) : child_(&child) {
        child.set_parent(*this);
        set_hexpand(true);
        set_vexpand(true);
        set_overflow(Gtk::Overflow::HIDDEN);
        // GTK disposes a managed holder before its C++ side goes: the child leaves then.
        disposed_ = signal_destroy().connect([this] { release(); });
    }
    ~ColumnHolder() override {
        disposed_.disconnect();
        release();
    }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
    void measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int&, int&) const override {
        minimum = 0;
        natural = orientation == Gtk::Orientation::HORIZONTAL ? int(MobileTaskPage::columnMaxWidth + 2 * MobileTaskPage::columnMargin) : 0;
    }
    void size_allocate_vfunc(int width, int height, int) override {
        if (!child_) return;
        const int w = int(MobileTaskPage::columnWidth(width));
        int min = 0, nat = 0, b1 = 0, b2 = 0;
        child_->measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, b1, b2);
        child_->size_allocate(Gdk::Rectangle((width - w) / 2, 0, std::max(w, 0), height), -1);
    }

private:
    void release() {
        if (child_ && gobj() && child_->get_parent()) child_->unparent();
        child_ = nullptr;
    }
    Gtk::Widget* child_;
    sigc::connection disposed_;
};
}  // namespace

Gtk::Widget* MacTaskPage::emptyHeading() {
    auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    stack->set_halign(Gtk::Align::FILL);
    stack->set_name("pad-task-empty-heading");
    auto* orb = Gtk::make_managed<MorvaneOrb>(40, true, false);
    orb->set_halign(Gtk::Align::CENTER);
    stack->append(*orb);
    auto* heading = Gtk::make_managed<Gtk::Label>(std::string(MobileTaskPage::emptyHeading));
    heading->add_css_class("pad-task-heading");
    heading->set_wrap(true);
    heading->set_justify(Gtk::Justification::CENTER);
    heading->set_margin_top(16);
    heading->set_name("pad-task-heading");
    stack->append(*heading);
    auto* line = Gtk::make_managed<Gtk::Label>("A task has a page of its own. Morvane opens the sites it needs and shows them here.");
    line->add_css_class("pad-task-explain");
    line->set_wrap(true);
    line->set_justify(Gtk::Justification::CENTER);
    line->set_margin_top(6);
    stack->append(*line);
    return stack;
}

Gtk::Widget* MacTaskPage::starters(std::function<void(const std::string&)> pick) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    row->set_halign(Gtk::Align::CENTER);
    row->set_valign(Gtk::Align::CENTER);
    for (auto starter : MacNewTab::starters) {
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->add_css_class("pad-task-starter");
        button->set_focus_on_click(false);
        auto* face = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        auto* sparkles = PadDraw::symbolImage("sparkles", 11);
        sparkles->add_css_class("pad-task-violet");
        face->append(*sparkles);
        auto* text = Gtk::make_managed<Gtk::Label>(std::string(starter));
        text->add_css_class("pad-task-starter-text");
        text->set_single_line_mode(true);
        face->append(*text);
        button->set_child(*face);
        PadDraw::identify(*button, "pad-task-starter", std::string(starter).c_str());
        button->signal_clicked().connect([pick, text = std::string(starter)] {
            if (pick) pick(text);
        });
        row->append(*button);
    }
    return row;
}

MacTaskPage::MacTaskPage(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, MacWindowState& window,
                         AgentPanelView::Options panel)
    : browser_(std::move(browser)), agent_(std::move(agent)), window_(window), panelOptions_(std::move(panel)) {
    MacTaskStyle::install();
    PadDraw::identify(*this, "pad-task-page", "Task");
    add_css_class("pad-task-page");
    set_hexpand(true);
    set_vexpand(true);
    content_.set_hexpand(true);
    content_.set_vexpand(true);
    set_child(content_);
    row_.set_vexpand(true);
    revealer_.set_name("pad-task-rail-reveal");
    revealer_.set_hexpand(false);

    renameAlert_ = Gtk::make_managed<MacTaskAlert>("pad-task-rename", [this] {
        renaming_.reset();
        renameAlert_->withdraw();
    });
    add_overlay(*renameAlert_);

    watch_ = observeChanges(
        [b = browser_.get(), a = agent_.get(), &window] {
            Facts f;
            f.sidebarHidden = !window.sidebarInRow();
            auto selected = b->tabs().selectedTab();
            auto task = selected ? TaskAddress::fromURL(selected->url) : std::nullopt;
            if (!task) return f;
            f.chat = task->chat;
            f.tab = selected->id;
            f.state = a->taskState(task->chat);
            f.rail = a->taskRail(task->chat);
            return f;
        },
        [this](const Facts& f) { show(f); });
}

MacTaskPage::~MacTaskPage() { watch_ = ObservationToken(); }

void MacTaskPage::build(UUID chat, UUID tab) {
    while (auto* child = content_.get_first_child()) content_.remove(*child);
    while (auto* child = row_.get_first_child()) row_.remove(*child);
    revealer_.unsetChild();
    chat_ = chat;

    MacTaskBar::Inputs in;
    in.browser = browser_;
    in.agent = agent_;
    in.chat = chat;
    in.tab = tab;
    in.showSidebar = [this] { window_.revealSidebar(); };
    in.toggleRail = [this] { setRailHidden(!railHidden_); };
    in.rename = [this](UUID id) { startRename(id); };
    bar_ = Gtk::make_managed<MacTaskBar>(std::move(in));
    content_.append(*bar_);

    AgentPanelView::Options options = panelOptions_;
    options.close = [] {};
    options.buttonSize = 30;
    AgentPanelView::Options::TaskColumn column;
    column.heading = [] { return emptyHeading(); };
    column.starters = [](AgentPanelView& panel) {
        return starters([&panel](const std::string& text) {
            panel.state().draft = text;
            panel.state().focused = true;
        });
    };
    column.empty = [a = agent_.get(), chat] { return a->taskState(chat).kind == MobileTasks::State::Kind::empty; };
    column.placeholder = [a = agent_.get(), chat]() -> std::optional<std::string> {
        auto own = MobileTaskPage::placeholder(a->taskState(chat));
        return own ? std::optional<std::string>(*own) : std::nullopt;
    };
    options.task = std::move(column);
    panel_ = Gtk::make_managed<AgentPanelView>(agent_, std::move(options));
    PadDraw::identify(*panel_, "pad-task-column", "Task");
    holder_ = Gtk::make_managed<ColumnHolder>(*panel_);
    row_.append(*holder_);

    rail_ = Gtk::make_managed<MacTaskRail>(browser_, agent_, chat, [this](UUID page) {
        browser_->select(page);
        window_.setShowAgent(true);
    });
    revealer_.setChild(*rail_);
    row_.append(revealer_);
    content_.append(row_);
}

void MacTaskPage::show(const Facts& f) {
    facts_ = f;
    set_visible(f.chat.has_value());
    if (!f.chat) return;
    if (chat_ != f.chat || !bar_) build(*f.chat, f.tab);
    bar_->update({f.state, f.sidebarHidden, !f.rail.isEmpty(), railHidden_});
    rail_->show(f.rail);
    place();
}

void MacTaskPage::place() {
    const bool shown = !railHidden_ && !facts_.rail.isEmpty();
    revealer_.reveal(shown);
}

void MacTaskPage::setRailHidden(bool hidden) {
    railHidden_ = hidden;
    if (bar_) bar_->update({facts_.state, facts_.sidebarHidden, !facts_.rail.isEmpty(), railHidden_});
    place();
}

void MacTaskPage::startRename(UUID chat) {
    renaming_ = chat;
    std::string current = std::string(MacChatTitle::empty);
    bool found = false;
    for (const auto& summary : agent_->history())
        if (summary.id == chat) {
            current = summary.title;
            found = true;
            break;
        }
    if (!found) {
        auto session = agent_->session();
        if (!session.turns.empty()) current = session.title;
    }
    renameField_ = Gtk::make_managed<Gtk::Entry>();
    renameField_->set_name("morvane-rename-field");
    renameField_->set_placeholder_text("Name");
    renameField_->set_text(current);
    auto finish = [this](bool rename) {
        if (rename && renaming_ && renameField_) agent_->rename(*renaming_, renameField_->get_text());
        renaming_.reset();
        renameAlert_->withdraw();
    };
    renameField_->signal_activate().connect([finish] { finish(true); });
    renameAlert_->present("Rename task", "", renameField_,
                          {{"Cancel", "pad-task-rename-cancel", false, [finish] { finish(false); }},
                           {"Rename", "pad-task-rename-confirm", false, [finish] { finish(true); }}});
}

}  // namespace morvane
