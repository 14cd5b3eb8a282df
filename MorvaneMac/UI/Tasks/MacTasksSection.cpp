#include "MorvaneMac/UI/Tasks/MacTasksSection.h"

#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/MacTasks.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Tasks/MacTaskStyle.h"

namespace morvane {

MacTasksSection::MacTasksSection(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 2), browser_(std::move(browser)), agent_(std::move(agent)) {
    MacTaskStyle::install();
    set_name("pad-tasks");

    auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    heading->set_name("pad-tasks-heading");
    heading->set_margin_start(9);
    heading->set_margin_end(2);
    heading->set_margin_top(6);
    auto* text = Gtk::make_managed<Gtk::Label>("TASKS");
    text->add_css_class("pad-tasks-heading-text");
    text->set_xalign(0);
    text->set_hexpand(true);
    heading->append(*text);
    auto* add = Gtk::make_managed<Gtk::Button>();
    add->add_css_class("pad-task-new");
    add->set_child(*PadDraw::symbolImage("plus", 12));
    add->set_tooltip_text("New Task (Shift+Ctrl+E)");
    PadDraw::identify(*add, "pad-task-new", "New Task");
    add->signal_clicked().connect([weak = std::weak_ptr(agent_)] {
        if (auto a = weak.lock()) a->newTask();
    });
    heading->append(*add);
    append(*heading);
    append(rows_);

    watch_ = observeChanges([this] { return entries(); }, [this](const std::vector<Entry>& e) { show(e); });
}

MacTasksSection::~MacTasksSection() {
    renames_.disconnect();
    refold_.disconnect();
}

std::vector<MacTasksSection::Entry> MacTasksSection::entries() const {
    const MacTabs& tabs = browser_->tabs();
    const MacAgentRuns& runs = browser_->agentRuns();
    std::vector<UUID> list;
    for (const auto& t : tabs.tabs()) list.push_back(t.id);
    auto split = MacTasks::sidebar(list, runs, [&](UUID id) { return tabs.task(id).has_value(); });
    const auto groups = runs.groupsByHome();
    std::vector<Entry> out;
    for (const auto& row : split.tasks) {
        auto tab = tabs.tab(row.tab);
        auto task = tab ? TaskAddress::fromURL(tab->url) : std::nullopt;
        if (!task) continue;
        Entry e;
        auto& f = e.row;
        f.tab = *tab;
        f.chat = task->chat;
        f.selected = tabs.selected() == tab->id;
        auto live = agent_->runs().find(task->chat);
        f.running = live != agent_->runs().end();

        std::optional<std::string> chatTitle;
        if (auto s = agent_->sessions().find(task->chat); s != agent_->sessions().end()) chatTitle = s->second.title;
        else
            for (const auto& summary : agent_->history())
                if (summary.id == task->chat) chatTitle = summary.title;
        if (chatTitle && (chatTitle->empty() || *chatTitle == MacChatTitle::empty)) chatTitle.reset();
        f.title = MobileTaskSidebar::title(chatTitle, tab->title);

        long long closed = 0;
        if (auto finished = runs.finished.find(tab->id); finished != runs.finished.end()) closed = (long long)finished->second.closed.size();
        f.reopen = closed > 0;
        const auto last = agent_->lastOutcome(task->chat);
        const std::optional<std::string> failure = MacTasks::failure(last ? &*last : nullptr);
        const std::string step = f.running ? live->second->sidebarStatus() : std::string();
        f.line = MobileTaskSidebar::statusLine(agent_->taskState(task->chat), step, closed, failure);

        if (auto group = groups.find(tab->id); group != groups.end()) {
            std::vector<MacTab> pages;
            for (UUID id : group->second.group.tabs)
                if (auto page = tabs.tab(id)) pages.push_back(*page);
            f.foldedPages = MobileTaskSidebar::folded(pages);
            if (row.kind == MacAgentRuns::Row::Kind::group) {
                auto choice = folds_.find(tab->id);
                const bool onItsPage = tabs.selected() && std::ranges::find(group->second.group.tabs, *tabs.selected()) !=
                                                              group->second.group.tabs.end();
                f.unfolded = MobileTaskSidebar::unfolded(choice == folds_.end() ? std::nullopt : std::optional(choice->second), onItsPage);
                if (f.unfolded) e.groupPages = pages;
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<MacTaskRow::Facts> MacTasksSection::rows() const {
    std::vector<MacTaskRow::Facts> out;
    for (const auto& e : shown_) out.push_back(e.row);
    return out;
}

void MacTasksSection::show(const std::vector<Entry>& entries) {
    shown_ = entries;
    set_visible(!entries.empty());
    while (auto* child = rows_.get_first_child()) rows_.remove(*child);
    const bool dark = PadAppearance::shared().dark();
    for (const auto& e : entries) {
        const UUID tab = e.row.tab.id;
        const bool unfolded = e.row.unfolded;
        rows_.append(*Gtk::make_managed<MacTaskRow>(browser_, e.row, dark, [this, tab, unfolded] {
            folds_[tab] = !unfolded;
            // Not from under the clicked row's own handler.
            refold_.disconnect();
            refold_ = Glib::signal_idle().connect([this] {
                show(this->entries());
                return false;
            });
        }));
        // The run's pages under an unfolded task.
        for (const auto& page : e.groupPages) {
            auto* button = Gtk::make_managed<Gtk::Button>(page.displayTitle());
            button->add_css_class("pad-plain");
            button->set_margin_start(34);
            button->set_name("pad-task-group-page");
            if (auto* label = dynamic_cast<Gtk::Label*>(button->get_child())) {
                label->set_xalign(0);
                label->set_ellipsize(Pango::EllipsizeMode::END);
            }
            button->signal_clicked().connect([weak = std::weak_ptr(browser_), id = page.id] {
                if (auto b = weak.lock()) b->select(id);
            });
            rows_.append(*button);
        }
    }
    // The task tab's stored title follows its chat's title.
    renames_.disconnect();
    std::vector<std::pair<UUID, std::string>> renames;
    for (const auto& e : entries) {
        auto s = agent_->sessions().find(e.row.chat);
        if (s != agent_->sessions().end() && !s->second.title.empty() && s->second.title != MacChatTitle::empty &&
            s->second.title != e.row.tab.title)
            renames.emplace_back(e.row.chat, s->second.title);
    }
    if (!renames.empty())
        renames_ = Glib::signal_idle().connect([weak = std::weak_ptr(browser_), renames] {
            if (auto b = weak.lock())
                for (const auto& [chat, title] : renames) b->renameTask(chat, title);
            return false;
        });
}

}  // namespace morvane
