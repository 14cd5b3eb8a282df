#include "MorvaneMac/UI/Agent/MorvaneChatHistoryMenu.h"

#include <chrono>

#include "MorvaneCore/Chats/MacChatHistory.h"
#include "MorvaneCore/Chats/MobileChatHistory.h"
#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacLibraryChrome.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

Gtk::Label* text(const std::string& content, const char* name, const char* css) {
    auto* label = Gtk::make_managed<Gtk::Label>(content);
    label->set_name(name);
    label->add_css_class(css);
    label->set_xalign(0);
    return label;
}

}  // namespace

MorvaneChatHistoryMenu::MorvaneChatHistoryMenu(std::shared_ptr<MacAgent> agent, Actions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), agent_(std::move(agent)), actions_(std::move(actions)) {
    PadDraw::identify(*this, "morvane-history", "Chat history");
    add_css_class("morvane-history");
    set_size_request(300, -1);

    searchBox_.add_css_class("morvane-history-search-box");
    searchBox_.set_size_request(-1, 32);
    auto* glass = PadDraw::symbolImage("magnifyingglass", 12);
    glass->add_css_class("morvane-history-glass");
    searchBox_.append(*glass);
    PadDraw::identify(search_, "morvane-history-search", "Search chats");
    search_.set_placeholder_text("Search chats");
    search_.set_has_frame(false);
    search_.set_hexpand(true);
    search_.add_css_class("morvane-history-search");
    search_.signal_changed().connect([this] { query_.text = std::string(search_.get_text()); });
    searchBox_.append(search_);
    searchBox_.set_margin(10);
    append(searchBox_);

    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_propagate_natural_height(true);
    scroller_.set_max_content_height(360);
    scroller_.set_name("morvane-history-list");
    list_.set_margin_bottom(6);
    scroller_.set_child(list_);
    append(scroller_);

    auto* divider = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
    divider->set_opacity(0.6);
    append(*divider);

    PadDraw::identify(newChat_, "morvane-history-new-chat", "New chat");
    newChat_.add_css_class("pad-plain");
    newChat_.add_css_class("morvane-history-new-chat");
    newChat_.set_size_request(-1, 40);
    auto* face = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    face->append(*PadDraw::symbolImage("square.and.pencil", 13));
    auto* title = Gtk::make_managed<Gtk::Label>("New chat");
    title->add_css_class("morvane-history-new-chat-title");
    face->append(*title);
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    face->append(*space);
    // Only a hint: the panel's own shortcut starts a new chat, this button has none.
    auto* hint = Gtk::make_managed<Gtk::Label>("Shift+Ctrl+N");
    hint->add_css_class("morvane-history-hint");
    face->append(*hint);
    newChat_.set_child(*face);
    newChat_.signal_clicked().connect([this] {
        auto agent = agent_;
        closeThen([agent] { agent->newChat(); });
    });
    append(newChat_);

    rowMenu_.set_has_arrow(false);
    rowMenu_.set_position(Gtk::PositionType::BOTTOM);
    rowMenu_.set_halign(Gtk::Align::START);
    rowMenu_.add_css_class("pad-popover");
    rowMenu_.set_parent(*this);

    shown_ = observeChanges([this] { return contents(); }, [this](const Contents& c) { show(c); });
}

MorvaneChatHistoryMenu::~MorvaneChatHistoryMenu() {
    shown_ = {};
    if (rowMenu_.gobj() && rowMenu_.get_parent()) rowMenu_.unparent();
}

MorvaneChatHistoryMenu::Contents MorvaneChatHistoryMenu::contents() const {
    const Date now = std::chrono::system_clock::now();
    const std::string query = query_.text.get();
    std::vector<MobileAgentChats::Summary> listed;
    for (auto& chat : agent_->history())
        if (MobileChatHistory::matches(chat.title, query)) listed.push_back(std::move(chat));
    Contents out;
    out.searching = !query.empty();
    const UUID shown = agent_->displayedID();
    const auto& runs = agent_->runs();
    for (auto& group : MacChatHistory::grouped(listed, now, Calendar::current())) {
        Group g{std::move(group.title), {}};
        for (const auto& chat : group.chats) {
            Row r{chat.id, chat.title};
            auto tab = agent_->tabForChat(chat.id);
            if (tab) r.tab = tab->id;
            auto run = runs.find(chat.id);
            r.running = run != runs.end();
            r.current = chat.id == shown;
            const std::string status = r.running ? run->second->sidebarStatus() : std::string();
            r.subtitle = MobileChatHistory::subtitle(tab ? std::optional(tab->displayTitle()) : std::nullopt, chat.updatedAt, now, r.running,
                                                     status);
            g.rows.push_back(std::move(r));
        }
        out.groups.push_back(std::move(g));
    }
    return out;
}

void MorvaneChatHistoryMenu::show(const Contents& contents) {
    while (auto* child = list_.get_first_child()) list_.remove(*child);
    if (contents.groups.empty()) {
        auto* empty = text(contents.searching ? "No chats match" : "No chats yet", "morvane-history-empty", "morvane-history-empty");
        empty->set_margin_start(14);
        empty->set_margin_end(14);
        empty->set_margin_top(12);
        empty->set_margin_bottom(12);
        list_.append(*empty);
        return;
    }
    for (const auto& group : contents.groups) {
        auto* header = text(Text::uppercased(group.title), "morvane-history-group", "morvane-history-group");
        header->set_margin_start(14);
        header->set_margin_end(14);
        header->set_margin_top(8);
        header->set_margin_bottom(4);
        list_.append(*header);
        for (const auto& r : group.rows) list_.append(*row(r));
    }
}

Gtk::Widget* MorvaneChatHistoryMenu::row(const Row& r) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name("morvane-history-row");
    button->add_css_class("pad-plain");
    button->add_css_class("morvane-history-row");
    if (r.current) button->add_css_class("current");
    button->set_size_request(-1, 40);
    PadDraw::label(*button, r.title + ", " + r.subtitle);

    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 9);
    Glib::RefPtr<Gdk::Paintable> icon;
    if (r.tab)
        if (auto tab = agent_->browser().tabs().tab(*r.tab)) icon = agent_->browser().icon(*tab);
    if (icon) {
        auto* image = Gtk::make_managed<Gtk::Image>(icon);
        image->set_pixel_size(16);
        image->set_name("morvane-history-row-icon");
        line->append(*image);
    } else {
        auto* orb = Gtk::make_managed<MorvaneOrb>(16, false, r.running);
        orb->set_valign(Gtk::Align::CENTER);
        line->append(*orb);
    }
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    texts->set_valign(Gtk::Align::CENTER);
    auto* title = text(r.title, "morvane-history-row-title", "morvane-history-row-title");
    title->set_ellipsize(Pango::EllipsizeMode::END);
    title->set_single_line_mode(true);
    auto* subtitle = text(r.subtitle, "morvane-history-row-subtitle", "morvane-history-row-subtitle");
    subtitle->set_ellipsize(Pango::EllipsizeMode::END);
    subtitle->set_single_line_mode(true);
    if (r.running) subtitle->add_css_class("running");
    texts->append(*title);
    texts->append(*subtitle);
    texts->set_hexpand(true);
    texts->set_margin_end(4);
    line->append(*texts);
    if (r.current) {
        auto* check = PadDraw::symbolImage("checkmark", 11);
        check->set_name("morvane-history-row-check");
        check->add_css_class("morvane-history-check");
        line->append(*check);
    }
    button->set_child(*line);

    const UUID id = r.id;
    button->signal_clicked().connect([this, id] {
        auto agent = agent_;
        closeThen([agent, id] { agent->open(id); });
    });
    auto context = Gtk::GestureClick::create();
    context->set_button(GDK_BUTTON_SECONDARY);
    context->signal_pressed().connect([this, button, id, context = context.get()](int, double x, double y) {
        context->set_state(Gtk::EventSequenceState::CLAIMED);
        openRowMenu(*button, id, x, y);
    });
    button->add_controller(context);
    return button;
}

void MorvaneChatHistoryMenu::openRowMenu(Gtk::Widget& anchor, UUID chat, double x, double y) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    box->add_css_class("morvane-menu");
    box->set_name("morvane-history-row-menu");
    for (auto item : ChatHistoryRowMenu::items) {
        auto* entry = Gtk::make_managed<Gtk::Button>();
        entry->add_css_class("morvane-menu-row");
        entry->set_name("morvane-history-" + std::string(ChatHistoryRowMenu::rawValue(item)));
        PadDraw::label(*entry, std::string(ChatHistoryRowMenu::title(item)));
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        line->append(*PadDraw::symbolImage(ChatHistoryRowMenu::symbol(item), 14));
        auto* title = Gtk::make_managed<Gtk::Label>(std::string(ChatHistoryRowMenu::title(item)));
        title->set_xalign(0);
        line->append(*title);
        entry->set_child(*line);
        entry->signal_clicked().connect([this, item, chat] {
            rowMenu_.popdown();
            choose(item, chat);
        });
        box->append(*entry);
    }
    rowMenu_.set_child(*box);
    double px = x, py = y;
    anchor.translate_coordinates(*this, x, y, px, py);
    rowMenu_.set_pointing_to(Gdk::Rectangle(int(px), int(py), 1, 1));
    rowMenu_.popup();
}

void MorvaneChatHistoryMenu::choose(ChatHistoryRowMenu::Item item, UUID chat) {
    switch (item) {
        case ChatHistoryRowMenu::Item::rename: closeThen([rename = actions_.rename, chat] { if (rename) rename(chat); }); break;
        case ChatHistoryRowMenu::Item::sessionInfo:
            closeThen([info = actions_.sessionInfo, chat] { if (info) info(chat); });
            break;
        case ChatHistoryRowMenu::Item::openInLibrary:
            closeThen([agent = agent_] {
                agent->browser().library().setRequestedTab(MacLibrary::Tab::agents);
                agent->browser().library().setVisible(true);
            });
            break;
    }
}

void MorvaneChatHistoryMenu::closeThen(std::function<void()> action) {
    // The menu may go with the popover it stands in: everything the action needs is copied.
    auto close = actions_.close;
    if (close) close();
    if (action) Glib::signal_idle().connect_once(std::move(action));
}

}  // namespace morvane
