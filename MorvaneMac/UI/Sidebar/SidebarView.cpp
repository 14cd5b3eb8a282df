/*
 * Builds the sidebar from the browser model and replaces its scrolled list when something shown
 * there changes. The constructor makes the toolbar, the scroll area and the dock once; everything
 * between them comes from rebuild(). A model change goes through schedule(), which merges a burst
 * of changes into one pending rebuild, and rebuildUnlessHeld(), which puts it off while the
 * primary button is down. rebuild() then compares signature() with the text of the last build and
 * returns early when they match. The click handlers that act on the browser hold it weakly, so no
 * widget keeps it alive.
 */
#include "MorvaneMac/UI/Sidebar/SidebarView.h"

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/TaskAddress.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneCore/Style/PadSymbols.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Sidebar/MacAgentGroupView.h"
#include "MorvaneMac/UI/Sidebar/PadTabRow.h"
#include "MorvaneMac/UI/Sidebar/TabMenu.h"

namespace morvane {

namespace {

// The ink class may be null, as for the Clear label, which then takes its colour from the button
// around it.
Gtk::Label* text(const std::string& s, const char* cssClass, const char* ink) {
    auto* label = Gtk::make_managed<Gtk::Label>(s);
    label->add_css_class(cssClass);
    if (ink) label->add_css_class(ink);
    label->set_single_line_mode(true);
    return label;
}

// Hands the same widget back so that it can be sized inside an append() call. A size of -1 leaves
// that direction to the widget's natural size.
Gtk::Widget* sized(Gtk::Widget* w, int width, int height) {
    w->set_size_request(width, height);
    return w;
}

// Opens on the press, not on the release, and passes coordinates relative to the widget, which is
// what the menu is placed against.
void onSecondaryClick(Gtk::Widget& widget, std::function<void(double, double)> open) {
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_SECONDARY);
    click->signal_pressed().connect([open = std::move(open)](int, double x, double y) { open(x, y); });
    widget.add_controller(click);
}

// One tile of the favourites grid: the icon, or the title's first character, on a card.
Gtk::Widget* favoriteTile(const MacTab& tab, const std::shared_ptr<MacBrowser>& browser, const std::function<void()>& chosen) {
    bool selected = browser->tabs().selected() == tab.id;
    auto* tile = Gtk::make_managed<Gtk::Button>();
    tile->add_css_class("pad-favorite");
    if (selected) tile->add_css_class("selected");
    tile->set_hexpand(true);
    // The small minimum width lets four tiles fit a narrow sidebar; hexpand and the grid's equal
    // columns stretch them to the real width.
    tile->set_size_request(10, 46);
    auto title = tab.displayTitle();
    PadDraw::identify(*tile, "pad-favorite", title.c_str());
    tile->set_tooltip_text(title);
    if (auto icon = browser->icon(tab)) {
        auto* image = Gtk::make_managed<Gtk::Image>(icon);
        image->set_pixel_size(20);
        tile->set_child(*image);
    } else {
        // Takes a whole grapheme, not a byte or a code point, so an emoji or an accented letter
        // made of several code points is not cut apart.
        auto first = Text::uppercased(Text::graphemePrefix(title, 1));
        tile->set_child(*text(first, "pad-favorite-initial", "pad-ink-70"));
    }
    // The tile keeps the tab's id, not a reference into the browser's list, which can change while
    // the tile is still on screen.
    tile->signal_clicked().connect([weak = std::weak_ptr(browser), id = tab.id, chosen] {
        if (auto b = weak.lock()) b->select(id);
        if (chosen) chosen();
    });
    // The tile's pointer can be captured raw because the handler's controller belongs to the tile.
    // The tab is copied, so the menu gets it as it was when the tile was built.
    onSecondaryClick(*tile, [tile, tab, weak = std::weak_ptr(browser)](double x, double y) {
        if (auto b = weak.lock()) TabMenu::present(*tile, x, y, tab, b);
    });
    return tile;
}

}  // namespace

SidebarView::SidebarView(std::shared_ptr<MacBrowser> browser, PadTheme theme, std::function<void()> toggleSidebar,
                         std::function<void()> newTab)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), browser_(std::move(browser)), theme_(std::move(theme)),
      toggleSidebar_(std::move(toggleSidebar)), newTab_(std::move(newTab)) {
    set_name("pad-sidebar");
    add_css_class("pad-sidebar");
    add_css_class(theme_.dark ? "pad-theme-dark" : "pad-theme-light");
    set_margin_top(6);
    set_margin_start(17);
    set_margin_end(8);
    set_margin_bottom(20);

    // The hide button begins 74 points from the sidebar's edge.
    auto* toolbar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    toolbar->set_margin_top(11);
    toolbar->set_margin_bottom(8);
    toolbar->set_size_request(-1, 43);
    toggle_.set_child(*PadDraw::symbolImage("sidebar.left", 16));
    toggle_.add_css_class("pad-toolbar-button");
    toggle_.set_size_request(32, 32);
    toggle_.set_valign(Gtk::Align::CENTER);
    // The sidebar's own start margin of 17 plus these 57 make the 74 points. If one changes, the
    // other must make up for it.
    toggle_.set_margin_start(57);
    toggle_.set_tooltip_text("Hide Sidebar (Ctrl+S)");
    PadDraw::identify(toggle_, "pad-sidebar-toggle", "Hide Sidebar");
    toggle_.signal_clicked().connect([this] { if (toggleSidebar_) toggleSidebar_(); });
    toolbar->append(toggle_);
    append(*toolbar);

    // NEVER rules out sideways scrolling, so the list's minimum width counts towards the
    // sidebar's. EXTERNAL still lets the list scroll up and down but draws no scrollbar and does
    // not force the full height.
    scroll_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::EXTERNAL);
    scroll_.set_vexpand(true);
    scroll_.set_has_frame(false);
    append(scroll_);
    append(*spaceDock());

    // A row answers a click on its release: built anew between the press and the release, the
    // row under the pointer is gone and the click with it. Changes wait for the release.
    auto held = Gtk::GestureClick::create();
    held->set_button(GDK_BUTTON_PRIMARY);
    // In the capture phase the sidebar sees the press before the rows and buttons below it do, so
    // held_ is already set when their handlers run.
    held->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    held->signal_begin().connect([this](Gdk::EventSequence*) { held_ = true; });
    held->signal_end().connect([this](Gdk::EventSequence*) {
        // Cleared before schedule(), so the rebuild it leads to is not held back again. The
        // rebuild itself still comes later, after the release has been handled.
        held_ = false;
        if (heldBack_) schedule();
    });
    add_controller(held);

    // The connection is kept because the browser is shared and can outlive this view; the
    // destructor cuts it.
    changed_ = browser_->changed().connect([this] { schedule(); });
    // Built directly, since no row exists yet that a click could be using.
    rebuild();
}

// The browser signal, the idle handler and the tick callback all carry this pointer, so they are
// cut before the members go.
SidebarView::~SidebarView() {
    changed_.disconnect();
    idle_.disconnect();
    if (tick_) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
    // The section is owned by tasks_, not by the list. It must leave its parent before the
    // unique_ptr deletes it.
    if (tasks_ && tasks_->get_parent()) tasks_->unparent();
}

// A null section takes the present one away. The old widget is detached first, because the
// assignment below deletes it.
void SidebarView::setTasksSection(std::unique_ptr<Gtk::Widget> section) {
    if (tasks_ && tasks_->get_parent()) tasks_->unparent();
    tasks_ = std::move(section);
    // Into the list shown, under the space header, without building the rest again.
    auto* header = list_ && list_->get_first_child() ? list_->get_first_child()->get_next_sibling() : nullptr;
    // This relies on the order in rebuild(): the first child is the favourites block and the
    // second the space header. The insertion is done here because signature() does not cover the
    // section, so a rebuild with an unchanged model would return early and never show it. Before
    // the first list exists there is no header, and rebuild() adds the section later.
    if (tasks_ && header) tasks_->insert_after(*list_, *header);
}

// Swaps the theme class on the sidebar without building the list again. The old class has to be
// removed while theme_ still holds the old theme.
void SidebarView::setTheme(PadTheme theme) {
    if (theme == theme_) return;
    remove_css_class(theme_.dark ? "pad-theme-dark" : "pad-theme-light");
    theme_ = std::move(theme);
    add_css_class(theme_.dark ? "pad-theme-dark" : "pad-theme-light");
}

void SidebarView::schedule() {
    // One pending rebuild is enough: it reads the model when it runs, so ten changes before the
    // next frame still give one rebuild with the latest state.
    if (idle_.connected() || tick_) return;
    // Never rebuild from under the handler of a row being clicked. Shown, the list is rebuilt in
    // a frame's update phase, so the new rows are laid out in that same frame: built on an idle
    // turn, they would have no place until the next frame, and a click between would land on
    // no row.
    if (get_realized()) {
        // GTK returns a nonzero id, so tick_ also serves as the flag for a waiting callback. Being
        // a plain C callback, it gets the view through the data pointer.
        tick_ = gtk_widget_add_tick_callback(
            GTK_WIDGET(gobj()),
            +[](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean {
                auto* self = static_cast<SidebarView*>(data);
                // Reset before the rebuild, because rebuild() removes any callback tick_ still
                // names. This one is running and ends itself through its return value.
                self->tick_ = 0;
                self->rebuildUnlessHeld();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        return;
    }
    // Tick callbacks run from the frame clock, which an unrealized widget does not have, so an
    // idle turn does the work instead. Returning false makes it run once.
    idle_ = Glib::signal_idle().connect([this] {
        rebuildUnlessHeld();
        return false;
    });
}

void SidebarView::rebuildUnlessHeld() {
    // Remembers a rebuild that came during a press, and clears the mark when the rebuild goes
    // ahead. The end of the press looks at this flag to schedule again.
    heldBack_ = held_;
    if (!held_) rebuild();
}

// Puts the state the list is drawn from into one string, so rebuild() can tell a visible change
// from one that alters nothing. With no selection and two clearable tabs it starts with "|2|".
// Whatever a row newly comes to show must be added here too, or a change in it alone leaves the
// old rows standing.
std::string SidebarView::signature() const {
    const auto& tabs = browser_->tabs();
    std::string s = fmt::format("{}|{}|", tabs.selected() ? tabs.selected()->string() : "", tabs.clearable().size());
    for (const auto& t : tabs.favorites()) s += t.id.string() + t.url + t.title + "\n";
    s += "|";
    // The two digits at the end of each line tell whether the tab has a live page, which sets the
    // title's opacity, and whether it is kept, which decides the pin.
    for (const auto& t : tabs.tabs())
        s += fmt::format("{}{}{}{}{}\n", t.id.string(), t.url, t.title, browser_->pages().contains(t.id) ? 1 : 0,
                         browser_->agentRuns().isKept(t.id) ? 1 : 0);
    // A favicon that arrives later replaces the globe.
    s += fmt::format("|{}|{}|{}", browser_->agentRuns().finished.size(), browser_->pageRevision(), browser_->faviconRevision());
    // Each run adds its status text, working tab and home tab, then its group's tabs with two
    // flags. A tab that was visited but not kept ends in "10", so keeping it turns that into "11"
    // and the list is built again.
    for (const auto& [chat, run] : browser_->agentRuns().runs) {
        s += "|" + status(chat) + (run.working ? run.working->string() : "") + (run.group.home ? run.group.home->string() : "");
        for (auto id : run.group.tabs)
            s += fmt::format(",{}{}{}", id.string(), run.group.visited.contains(id) ? 1 : 0, run.group.kept.contains(id) ? 1 : 0);
    }
    return s;
}

void SidebarView::setStatusOf(std::function<std::string(UUID chat)> of) {
    statusOf_ = std::move(of);
    // A run's status changes without the browser changing.
    statuses_ = observeUpdates([this] {
        // The texts are read and dropped here; signature() and rebuild() ask for them again. A
        // status that reads the same as before therefore costs a signature and no new rows.
        for (const auto& [chat, run] : browser_->agentRuns().runs) (void)status(chat);
        schedule();
    });
}

std::string SidebarView::status(UUID chat) const { return statusOf_ ? statusOf_(chat) : "Thinking"; }

// Makes a complete new list and swaps it in at the end, so the old one stays on screen until the
// new one is ready. The order of the appends is the order on screen, and setTasksSection() depends
// on the first two.
void SidebarView::rebuild() {
    // This call does the work of any rebuild still waiting, so both kinds are cancelled. On a
    // direct call this saves a second pass.
    idle_.disconnect();
    if (tick_) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
    tick_ = 0;
    auto now = signature();
    // The list_ test makes sure the first call builds even before there is anything to compare
    // with.
    if (list_ && now == shown_) return;
    shown_ = now;

    // The 8 points between blocks are also counted in favoritesBlock(), whose spacer subtracts
    // them.
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    list->set_margin_bottom(12);
    list->append(*favoritesBlock());
    list->append(*spaceHeader());
    if (tasks_) {
        // The section still sits in the old list at this point, and a widget can have just one
        // parent.
        if (tasks_->get_parent()) tasks_->unparent();
        list->append(*tasks_);
    }
    list->append(*todayDivider(!browser_->tabs().clearable().empty()));

    auto* today = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    today->append(*newTabRow());
    const auto& tabs = browser_->tabs();
    // These ids go to rows(), which answers with the rows to draw, so a tab left out here is not
    // offered for a Today row.
    std::vector<UUID> ids;
    for (const auto& tab : tabs.tabs())
        if (!TaskAddress::fromURL(tab.url)) ids.push_back(tab.id);  // task tabs belong to the tasks section
    // A live run's group stands at its home tab's place when the home and the run's tabs exist.
    auto agentGroup = [this](const MacAgentRuns::Row& row, const MacTab& home) -> Gtk::Widget* {
        // Returns null when the row has no chat, is not a group or has no record. The loop below
        // then draws an ordinary tab row in its place.
        const auto* record = row.chat ? browser_->agentRuns().record(*row.chat) : nullptr;
        if (row.kind != MacAgentRuns::Row::Kind::group || !record) return nullptr;
        // The group view gets the status and the working tab as they are now. Both are part of
        // signature(), so a change in either builds a new group.
        return Gtk::make_managed<MacAgentGroupView>(MacAgentGroupView::Inputs{
            browser_, record->group, home, status(*row.chat), true, record->working, theme_.dark, nullptr,
            [weak = std::weak_ptr(browser_), home](Gtk::Widget& at, double x, double y) {
                if (auto b = weak.lock()) TabMenu::present(at, x, y, home, b);
            }});
    };
    for (const auto& listed : browser_->agentRuns().rows(ids)) {
        auto found = tabs.tab(listed.tab);
        // A row whose tab cannot be found is skipped, not drawn empty.
        if (!found) continue;
        const MacTab& tab = *found;
        if (auto group = agentGroup(listed, tab)) {
            today->append(*group);
            continue;
        }
        PadTabRow::Inputs in;
        in.tab = tab;
        in.selected = tabs.selected() == tab.id;
        in.loaded = browser_->pages().contains(tab.id);
        // Set just while a chat is working in this tab. It gives the row its ring, its second line
        // and its greater height.
        if (auto chat = browser_->agentRuns().working(tab.id)) in.agentStatus = MacAgentRuns::agentLine(status(*chat));
        const auto& finished = browser_->agentRuns().finished;
        if (auto it = finished.find(tab.id); it != finished.end()) {
            in.doneNote = it->second.line();
            // The callback is given only when the finished run has closed tabs to bring back.
            // Without it PadTabRow keeps its Reopen button hidden, so the empty function doubles
            // as the flag.
            if (!it->second.closed.empty())
                in.reopen = [weak = std::weak_ptr(browser_), id = tab.id] { if (auto b = weak.lock()) b->reopenFinished(id); };
        }
        in.kept = browser_->agentRuns().isKept(tab.id);
        in.icon = browser_->icon(tab);
        in.darkTheme = theme_.dark;
        // The row sits inside this view, so it may use this pointer. chosen_ is read at the click
        // and not copied, so a callback set after the row was built is still called.
        in.select = [this, weak = std::weak_ptr(browser_), id = tab.id] {
            if (auto b = weak.lock()) b->select(id);
            if (chosen_) chosen_();
        };
        in.close = [weak = std::weak_ptr(browser_), id = tab.id] { if (auto b = weak.lock()) b->closeAsking(id); };
        auto* row = Gtk::make_managed<PadTabRow>(std::move(in));
        // The row pointer stays valid for as long as the handler does, since the row owns the
        // controller. The handler takes its own copy of the tab because the one in the loop ends
        // with this pass.
        onSecondaryClick(*row, [row, tab, weak = std::weak_ptr(browser_)](double x, double y) {
            if (auto b = weak.lock()) TabMenu::present(*row, x, y, tab, b);
        });
        today->append(*row);
    }
    list->append(*today);
    // Replacing the child releases the old list, and its managed rows are destroyed with it. list_
    // is moved to the new list straight afterwards, so it does not point at the old one.
    scroll_.set_child(*list);
    list_ = list;
}

Gtk::Widget* SidebarView::favoritesBlock() {
    auto* block = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_name("pad-favorites");
    grid->set_column_spacing(8);
    grid->set_row_spacing(8);
    grid->set_column_homogeneous(true);
    const auto& favorites = browser_->tabs().favorites();
    // Fills rows of four from the left: index 5 goes to column 5 % 4 = 1 and row 5 / 4 = 1, the
    // second tile of the second row.
    for (std::size_t i = 0; i < favorites.size(); ++i) grid->attach(*favoriteTile(favorites[i], browser_, chosen_), int(i % 4), int(i / 4));
    block->append(*grid);
    // The spacer is pulled up by 8 points, so the header follows the grid at the list's spacing.
    int spacer = favorites.empty() ? 20 : 8;
    // The list adds its own 8 points after this block. With no favourites the box is 20 - 8 = 12
    // high and the gap comes to 20; with some it is 0 and the gap stays 8. The max keeps the
    // height from going below zero, where -1 would mean the natural size.
    block->append(*sized(Gtk::make_managed<Gtk::Box>(), -1, std::max(spacer - 8, 0)));
    return block;
}

Gtk::Widget* SidebarView::spaceHeader() {
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 7);
    header->set_margin_top(8);
    header->set_margin_start(9);
    header->set_margin_end(2);
    auto* dot = PadDraw::symbolImage("circle.fill", 7);
    dot->add_css_class("pad-ink-60");
    dot->set_size_request(14, -1);
    header->append(*dot);
    auto* title = text("Space", "pad-space-title", "pad-ink-60");
    // The title takes all the spare width, which pushes the menu button to the far end.
    title->set_hexpand(true);
    title->set_xalign(0);
    header->append(*title);

    auto* menu = Gtk::make_managed<Gtk::MenuButton>();
    // The menu and its icons are made when it first opens: the header is rebuilt with the list.
    menu->set_create_popup_func([menu] {
        // The function is called at each opening, so a model that is already there means the menu
        // has been filled. Without this return the note would be added again.
        if (menu->get_menu_model()) return;
        auto model = Gio::Menu::create();
        auto section = Gio::Menu::create();
        // Items without an action show disabled.
        auto add = [](const Glib::RefPtr<Gio::Menu>& to, const char* label, const char* symbol) {
            auto item = Gio::MenuItem::create(label, "space.none");
            // A symbol without a matching icon leaves the item with its label alone.
            if (auto icon = PadSymbols::icon(symbol); icon) item->set_icon(Gio::ThemedIcon::create(std::string(*icon)));
            to->append_item(item);
        };
        add(section, "Rename and Change Icon…", "character.cursor.ibeam");
        add(section, "Edit Theme…", "paintpalette");
        add(section, "New Folder", "folder.badge.plus");
        model->append_section(section);
        auto second = Gio::Menu::create();
        add(second, "New Space", "plus");
        model->append_section(second);
        // Every item above is greyed out: the menu says why in its last line.
        auto why = Gio::Menu::create();
        auto note = Glib::wrap(g_menu_item_new(nullptr, nullptr));
        // A custom item is an empty slot in the menu. Its name must be the same "why" that
        // add_child() is given below, or the label finds no place.
        note->set_attribute_value("custom", Glib::Variant<Glib::ustring>::create("why"));
        why->append_item(note);
        model->append_section(why);
        // Setting the model is what creates the popover and its slot, so it has to come before
        // get_popover() and add_child().
        menu->set_menu_model(model);
        if (auto* popover = dynamic_cast<Gtk::PopoverMenu*>(menu->get_popover())) {
            auto* line = Gtk::make_managed<Gtk::Label>(std::string(spaceMenuNote));
            // Unwrapped, the sentence would stretch the whole menu to its length; it now breaks at
            // about 30 characters.
            line->set_wrap(true);
            line->set_max_width_chars(30);
            line->set_xalign(0);
            line->set_margin_start(8);
            line->set_margin_end(8);
            line->set_margin_top(4);
            line->set_margin_bottom(4);
            // The menu has the desktop's look, not the sidebar's: its own ink, dimmed.
            line->add_css_class("dim-label");
            line->set_name("pad-space-menu-note");
            popover->add_child(*line, "why");
        }
    });
    auto* ellipsis = PadDraw::symbolImage("ellipsis", 13);
    ellipsis->add_css_class("pad-ink-40");
    menu->set_child(*ellipsis);
    menu->set_has_frame(false);
    menu->set_size_request(28, 22);
    menu->set_valign(Gtk::Align::CENTER);
    PadDraw::identify(*menu, "pad-space-menu", "Space Menu");
    header->append(*menu);
    return header;
}

// The Clear button exists just while there is something to clear. The number of clearable tabs is
// in signature(), so going from 0 to 1 builds a divider that has it.
Gtk::Widget* SidebarView::todayDivider(bool clearable) {
    auto* divider = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    divider->set_margin_start(9);
    divider->set_margin_end(9);
    divider->set_margin_top(4);
    divider->set_margin_bottom(4);
    divider->set_size_request(-1, 21);
    auto* hairline = Gtk::make_managed<Gtk::Box>();
    hairline->add_css_class("pad-hairline");
    // The line takes the width that is left: all of it without the button, less when Clear stands
    // beside it.
    hairline->set_hexpand(true);
    hairline->set_valign(Gtk::Align::CENTER);
    hairline->set_size_request(-1, 1);
    divider->append(*hairline);
    if (clearable) {
        auto* button = Gtk::make_managed<Gtk::Button>();
        auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
        label->append(*PadDraw::symbolImage("arrow.down", 9));
        label->append(*text("Clear", "pad-clear", nullptr));
        button->set_child(*label);
        button->add_css_class("pad-plain");
        button->add_css_class("pad-ink-40");
        PadDraw::identify(*button, "pad-clear-today", "Clear");
        button->signal_clicked().connect([weak = std::weak_ptr(browser_)] { if (auto b = weak.lock()) b->clearToday(); });
        divider->append(*button);
    }
    return divider;
}

// Made anew with each list, as its first Today row. It belongs to this view, so its handler can
// use this pointer and read newTab_ when clicked.
Gtk::Widget* SidebarView::newTabRow() {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add_css_class("pad-plain");
    auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    label->set_margin_start(10);
    label->set_margin_end(10);
    // The same 36 points as a one-line tab row, so the row keeps the rhythm of the list below it.
    label->set_size_request(-1, 36);
    auto* plus = PadDraw::symbolImage("plus", 14);
    plus->add_css_class("pad-ink-50");
    plus->set_size_request(16, -1);
    label->append(*plus);
    auto* title = text("New Tab", "pad-new-tab-title", "pad-ink-50");
    // Expanding the title moves the shortcut hint to the trailing edge.
    title->set_hexpand(true);
    title->set_xalign(0);
    label->append(*title);
    label->append(*text("Ctrl+T", "pad-new-tab-key", "pad-ink-35"));
    button->set_child(*label);
    PadDraw::identify(*button, "pad-new-tab", "New Tab");
    button->signal_clicked().connect([this] { if (newTab_) newTab_(); });
    return button;
}

// Called once from the constructor and left out of rebuild(), so nothing here follows the model;
// the library button looks up the browser when it is clicked.
Gtk::Widget* SidebarView::spaceDock() {
    auto* dock = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    dock->set_margin_top(8);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    row->set_size_request(-1, 30);
    auto* library = Gtk::make_managed<Gtk::Button>();
    library->set_child(*PadDraw::symbolImage("archivebox", 15));
    library->add_css_class("pad-plain");
    library->add_css_class("pad-ink-50");
    library->set_size_request(30, 30);
    library->set_tooltip_text("Library (Shift+Ctrl+L)");
    PadDraw::identify(*library, "pad-library", "Library");
    library->signal_clicked().connect([weak = std::weak_ptr(browser_)] { if (auto b = weak.lock()) b->library().toggle(); });
    row->append(*library);
    // The two spacers share the spare width equally. As the library button and the plus sign are
    // both 30 points wide, the dot between them ends up in the middle of the dock. The minimum of
    // 4 keeps them apart when there is no room to spare.
    auto spacer = [] {
        auto* s = Gtk::make_managed<Gtk::Box>();
        s->set_hexpand(true);
        s->set_size_request(4, -1);
        return s;
    };
    row->append(*spacer());
    auto* space = PadDraw::symbolImage("circle.fill", 8);
    space->add_css_class("pad-ink-90");
    space->set_size_request(28, 30);
    PadDraw::identify(*space, "pad-space", "Space");
    // The dot is a plain image with no click handler, so its selected state has to be announced by
    // hand.
    gtk_accessible_update_state(GTK_ACCESSIBLE(space->gobj()), GTK_ACCESSIBLE_STATE_SELECTED, TRUE, -1);
    row->append(*space);
    row->append(*spacer());
    // Also an image and not a button: it takes no click, is drawn at half opacity, and leaves the
    // explanation to its tooltip.
    auto* newSpace = PadDraw::symbolImage("plus", 15);
    newSpace->add_css_class("pad-ink-50");
    newSpace->set_opacity(0.5);
    newSpace->set_size_request(30, 30);
    newSpace->set_tooltip_text("Morvane has one space for now");
    PadDraw::identify(*newSpace, "pad-new-space", "New Space");
    row->append(*newSpace);
    dock->append(*row);
    return dock;
}

}  // namespace morvane
