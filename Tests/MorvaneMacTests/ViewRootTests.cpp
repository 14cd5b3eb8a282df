#include <filesystem>
#include <map>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>

#include "Tests/Support/ScratchFolder.h"
#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Settings/MacSettings.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacFileIcons.h"
#include "MorvaneMac/UI/Page/PageCard.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/Sidebar/SidebarView.h"
#include "MorvaneMac/UI/Sidebar/PadTabRow.h"
#include "MorvaneMac/UI/Sidebar/TabMenu.h"
#include "MorvaneMac/UI/Tasks/MacTaskRow.h"
#include "MorvaneMac/UI/Window/RootView.h"
#include "MorvaneMac/UI/Window/ViewLayoutReport.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

struct GtkReady : ::testing::Environment {
    void SetUp() override { gtk_init(); }
};
[[maybe_unused]] auto* const gtkReady = ::testing::AddGlobalTestEnvironment(new GtkReady);

fs::path scratch(const std::string& name) { return test::folderUntilExit("view-" + name); }

// A window of the given size holding a root view, laid out and drawn once.
struct Shown {
    Shown(std::shared_ptr<MacBrowser> b, MacWindowState& state, int width, int height) : browser(std::move(b)) {
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(width, height);
        root = Gtk::make_managed<RootView>(browser, state);
        window->set_child(*root);
        window->present();
        test::runUntil([&] { return root->get_width() == width && root->get_height() == height; });
    }
    ~Shown() { window->destroy(); }
    std::shared_ptr<MacBrowser> browser;
    std::unique_ptr<Gtk::Window> window;
    RootView* root = nullptr;
};

Gtk::Widget* named(Gtk::Widget& widget, const std::string& name) {
    if (std::string(widget.get_name()) == name) return &widget;
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = named(*child, name)) return found;
    return nullptr;
}

}  // namespace

TEST(ViewRoot, LaysOutTheRowAtTheWorkedWidths) {
    struct Case { int width; bool sidebar, agent; int cardX, cardWidth, panelWidth; };
    for (const auto& c : std::vector<Case>{
             // Too narrow for the sidebar beside the panel at 320: the sidebar leaves the row.
             {720, true, true, 10, 372, 320},
             {800, true, true, 10, 400, 372},
             // The panel gives way, down to 320, before the card falls under 400.
             {1024, true, true, 268, 400, 338},
             {1280, true, true, 268, 594, 400},
             {1280, false, false, 10, 1260, 0},
         }) {
        auto browser = MacBrowser::create(scratch("layout"));
        MacWindowState state;
        state.setShowSidebar(c.sidebar);
        state.setShowAgent(c.agent);
        Shown shown(browser, state, c.width, 600);
        EXPECT_EQ(shown.root->cardRect().get_x(), c.cardX) << c.width;
        EXPECT_EQ(shown.root->cardRect().get_width(), c.cardWidth) << c.width;
        EXPECT_EQ(shown.root->cardRect().get_y(), 10);
        EXPECT_EQ(shown.root->cardRect().get_height(), 580);
        EXPECT_EQ(shown.root->panelRect().get_width(), c.panelWidth) << c.width;
        if (c.agent) { EXPECT_EQ(shown.root->panelRect().get_x(), c.width - 10 - c.panelWidth); }
    }
}

bool within(Gtk::Widget* widget, Gtk::Widget& ancestor) {
    return widget && (widget == &ancestor || widget->is_ancestor(ancestor));
}

// At 800 points with the panel the sidebar is out of the row although it is asked for; the
// views' Show Sidebar buttons bring it over the page, where it takes the clicks, until a tab is
// chosen or it is put away; the asked-for state is never changed by the width.
TEST(ViewRoot, ANarrowWindowShowsTheSidebarOverThePage) {
    auto browser = MacBrowser::create(scratch("narrow"));
    browser->open("about:blank", std::nullopt, true);
    auto second = browser->open("about:blank", std::nullopt, false);
    MacWindowState state;
    state.setShowAgent(true);
    auto shown = std::make_unique<Shown>(browser, state, 800, 600);
    RootView& root = *shown->root;
    auto settled = [&] { return test::runUntil([&] { return state.sidebarNarrow(); }); };
    ASSERT_TRUE(settled());
    auto pickAt = [&](double x, double y) { return Glib::wrap(gtk_widget_pick(GTK_WIDGET(root.gobj()), x, y, GTK_PICK_DEFAULT)); };
    EXPECT_TRUE(state.showSidebar());
    EXPECT_FALSE(state.sidebarInRow());
    EXPECT_FALSE(root.sidebar().get_visible());
    EXPECT_EQ(root.cardRect().get_x(), 10);
    auto* showButton = named(root.pageCard(), "pad-sidebar-show");
    ASSERT_NE(showButton, nullptr);
    EXPECT_TRUE(showButton->get_visible());

    auto overThePage = [&] {
        return test::runUntil([&] { return root.sidebar().get_visible() && root.sidebarRect().get_x() == 0 && within(pickAt(100, 300), root.sidebar()); });
    };
    auto away = [&] { return test::runUntil([&] { return !root.sidebar().get_visible() && within(pickAt(100, 300), root.pageCard()); }); };
    // The card's button: over the page, the card and panel where they were.
    g_signal_emit_by_name(showButton->gobj(), "clicked");
    EXPECT_TRUE(state.sidebarOver());
    ASSERT_TRUE(overThePage());
    EXPECT_EQ(root.sidebarRect().get_width(), 240);
    EXPECT_EQ(root.cardRect().get_x(), 10);
    EXPECT_EQ(root.cardRect().get_width(), 400);
    EXPECT_EQ(root.panelRect().get_width(), 372);
    // Choosing a tab puts it away.
    browser->select(second.id);
    EXPECT_FALSE(state.sidebarOver());
    EXPECT_TRUE(away());
    // The menu's toggle shows and hides the one over the page, not the asked-for state.
    state.toggleSidebar();
    ASSERT_TRUE(overThePage());
    state.toggleSidebar();
    EXPECT_TRUE(away());
    EXPECT_TRUE(state.showSidebar());
    // So does the sidebar's own hide button, and the library opening.
    state.revealSidebar();
    ASSERT_TRUE(overThePage());
    auto* hide = named(root.sidebar(), "pad-sidebar-toggle");
    ASSERT_NE(hide, nullptr);
    g_signal_emit_by_name(hide->gobj(), "clicked");
    EXPECT_TRUE(away());
    EXPECT_TRUE(state.showSidebar());
    state.revealSidebar();
    browser->library().setVisible(true);
    EXPECT_FALSE(state.sidebarOver());
    browser->library().setVisible(false);

    // Without the panel the row has room again; with it hidden by choice, the button still
    // shows it over the page at this width, and a wide window keeps it out.
    state.setShowAgent(false);
    ASSERT_TRUE(test::runUntil([&] { return !state.sidebarNarrow() && root.cardRect().get_x() == 240; }));
    EXPECT_TRUE(state.sidebarInRow());
    EXPECT_FALSE(showButton->get_visible());
    state.setShowAgent(true);
    state.setShowSidebar(false);
    ASSERT_TRUE(settled());
    state.revealSidebar();
    EXPECT_TRUE(state.sidebarOver());
    EXPECT_FALSE(state.showSidebar());
    shown.reset();
    Shown wide(browser, state, 1280, 600);
    ASSERT_TRUE(test::runUntil([&] { return !state.sidebarNarrow(); }));
    EXPECT_FALSE(state.sidebarOver());
    EXPECT_EQ(wide.root->cardRect().get_x(), 10);
    state.revealSidebar();
    EXPECT_TRUE(state.showSidebar());
    EXPECT_TRUE(test::runUntil([&] { return wide.root->cardRect().get_x() == 268; }));
}

// The tasks section stands under the space header, given after the sidebar is built and kept
// there by later rebuilds; the space menu gets its items when it opens.
TEST(ViewRoot, TheSidebarKeepsItsTasksSectionAndOpensTheSpaceMenu) {
    auto browser = MacBrowser::create(scratch("sidebar"));
    MacWindowState state;
    Shown shown(browser, state, 1280, 600);
    SidebarView& sidebar = shown.root->sidebar();
    auto section = std::make_unique<Gtk::Label>("Tasks");
    section->set_name("made-tasks");
    sidebar.setTasksSection(std::move(section));
    auto underTheHeader = [&] {
        auto* menu = named(sidebar, "pad-space-menu");
        auto* tasks = named(sidebar, "made-tasks");
        return menu && tasks && menu->get_parent()->get_next_sibling() == tasks;
    };
    EXPECT_TRUE(underTheHeader());
    browser->open("about:blank", std::nullopt, true);
    sidebar.rebuild();
    EXPECT_TRUE(underTheHeader());

    auto* menu = dynamic_cast<Gtk::MenuButton*>(named(sidebar, "pad-space-menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->get_sensitive());
    menu->popup();
    ASSERT_TRUE(menu->get_popover());
    // Shown at once; whether it stays mapped depends on which test's window has the focus on
    // the display the web tests share.
    EXPECT_TRUE(menu->get_popover()->get_visible());
    auto model = menu->get_menu_model();
    ASSERT_TRUE(model);
    std::vector<std::string> labels;
    for (int s = 0; s < model->get_n_items(); ++s) {
        auto items = model->get_item_link(s, Gio::MenuModel::Link::SECTION);
        for (int i = 0; items && i < items->get_n_items(); ++i) {
            auto label = items->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
            if (!label) continue;  // the custom line that says why
            labels.push_back(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get());
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Rename and Change Icon…", "Edit Theme…", "New Folder", "New Space"}));
    // Those are greyed out, and the menu's last line says why.
    auto* note = dynamic_cast<Gtk::Label*>(named(*menu->get_popover(), "pad-space-menu-note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->get_text(), SidebarView::spaceMenuNote);
    EXPECT_TRUE(note->get_visible());
    // In the menu's own ink, which its background is made for, not the sidebar's themed one.
    GdkRGBA ink, menuInk;
    gtk_style_context_get_color(gtk_widget_get_style_context(GTK_WIDGET(note->gobj())), &ink);
    gtk_style_context_get_color(gtk_widget_get_style_context(GTK_WIDGET(menu->get_popover()->gobj())), &menuInk);
    EXPECT_FLOAT_EQ(ink.red, menuInk.red);
    EXPECT_FLOAT_EQ(ink.green, menuInk.green);
    EXPECT_FLOAT_EQ(ink.blue, menuInk.blue);
    EXPECT_GT(ink.alpha, 0.4);
    menu->popdown();
}

TEST(ViewRoot, ControlsCarryTheirIdentifiersAndTheResizeStoresClamped) {
    auto browser = MacBrowser::create(scratch("names"));
    MacWindowState state;
    state.setShowAgent(true);
    Shown shown(browser, state, 1280, 820);
    auto report = viewLayoutReport(*shown.root);
    auto find = [&](const std::string& name) {
        for (const auto& entry : report)
            if (entry["name"] == name) return entry;
        return Json();
    };
    for (const char* name : {"pad-sidebar", "pad-sidebar-toggle", "pad-new-tab", "pad-favorite", "pad-library", "pad-page-card",
                             "morvane-agent-resize", "pad-agent-panel"})
        EXPECT_FALSE(find(name).is_null()) << name;
    // The hide button begins 74 points from the sidebar's edge.
    EXPECT_DOUBLE_EQ(find("pad-sidebar-toggle")["x"].get<double>(), 74);
    // The grip spans from 11 points outside the panel to 3 inside it.
    EXPECT_DOUBLE_EQ(find("morvane-agent-resize")["x"].get<double>(), 1280 - 10 - 400 - 11);
    EXPECT_EQ(find("morvane-agent-resize")["width"].get<double>(), 14);
    struct Labelled { const char* name; const char* label; };
    for (const auto& l : {Labelled{"pad-sidebar-toggle", "Hide Sidebar"}, Labelled{"pad-library", "Library"},
                          Labelled{"morvane-agent-resize", "Resize agent panel"}, Labelled{"pad-new-space", "New Space"}}) {
        auto* widget = named(*shown.root, l.name);
        ASSERT_NE(widget, nullptr) << l.name;
        char* mismatch = gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, l.label);
        EXPECT_EQ(mismatch, nullptr) << l.name << ": " << (mismatch ? mismatch : "");
        g_free(mismatch);
    }

    shown.root->resizePanel(900, false);
    EXPECT_EQ(state.agentWidth(), 704);
    shown.root->resizePanel(100, false);
    EXPECT_EQ(state.agentWidth(), 320);
}

// A hidden panel is not built: the start draws its first frame without it. It is built once,
// when it first shows, and kept while it hides again.
TEST(ViewRoot, BuildsTheAgentPanelWhenItFirstShows) {
    auto browser = MacBrowser::create(scratch("panel"));
    MacWindowState state;
    Shown shown(browser, state, 1280, 600);
    int built = 0;
    shown.root->setAgentPanel([&]() -> Gtk::Widget& {
        ++built;
        auto* content = Gtk::make_managed<Gtk::Label>("Panel");
        content->set_name("made-panel");
        return *content;
    });
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(shown.root->agentPanelBuilt());

    state.setShowAgent(true);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(named(*shown.root, "made-panel"));
    state.setShowAgent(false);
    state.setShowAgent(true);
    EXPECT_EQ(built, 1);

    // Given while the panel shows, it is built at once.
    Shown again(browser, state, 1280, 600);
    again.root->setAgentPanel([&]() -> Gtk::Widget& {
        ++built;
        return *Gtk::make_managed<Gtk::Label>("Panel");
    });
    EXPECT_EQ(built, 2);
}

TEST(ViewTabRow, TrailingControlsFollowSelectionHoverAndMarks) {
    auto make = [](bool selected, bool kept, bool reopen) {
        PadTabRow::Inputs in;
        in.tab = MacTab{UUID::random(), "https://example.com/", "Example", std::nullopt};
        in.selected = selected;
        in.kept = kept;
        if (reopen) in.reopen = [] {};
        return std::make_unique<PadTabRow>(std::move(in));
    };
    auto selected = make(true, false, true);
    EXPECT_TRUE(selected->showsClose());
    EXPECT_TRUE(selected->showsReopen());
    // Reopen stays where the pointer goes to press it, beside the close button.
    selected->setHovering(true);
    EXPECT_TRUE(selected->showsReopen());
    EXPECT_TRUE(selected->showsClose());
    for (bool pick : {false, true}) {
        auto row = make(pick, false, true);
        row->setHovering(true);
        EXPECT_TRUE(row->showsReopen()) << pick;
    }

    // So does a task row's.
    auto browser = MacBrowser::create(scratch("task-row"));
    MacTaskRow::Facts facts;
    facts.tab = MacTab{UUID::random(), "morvane://task/" + UUID::random().string(), "Trip", std::nullopt};
    facts.reopen = true;
    MacTaskRow task(browser, facts, false, [] {});
    auto* reopen = named(task, "pad-task-reopen");
    ASSERT_TRUE(reopen);
    task.hover(true);
    EXPECT_TRUE(reopen->get_visible());
    task.hover(false);
    EXPECT_TRUE(reopen->get_visible());

    auto kept = make(false, true, false);
    EXPECT_TRUE(kept->showsPin());
    EXPECT_FALSE(kept->showsClose());
    EXPECT_NEAR(kept->titleOpacity(), 0.85, 0.01);  // no live page
    kept->setHovering(true);
    EXPECT_FALSE(kept->showsPin());
    EXPECT_TRUE(kept->showsClose());
    EXPECT_EQ(kept->rowHeight(), 36);

    PadTabRow::Inputs both;
    both.agentStatus = "Reading";
    both.doneNote = "Done";
    EXPECT_EQ(PadTabRow(both).rowHeight(), 46);
}

// Each kind of tab shows its own icon in its sidebar row: the settings gear, the file's tile,
// and the globe for a page whose site has no icon yet.
TEST(ViewTabRow, EachKindOfTabShowsItsOwnIcon) {
    auto folder = scratch("row-icons");
    const UUID chat = UUID::random();
    std::vector<MacTab> tabs{
        MacTab{UUID::random(), std::string(MacSettings::address), "Settings", std::nullopt},
        MacTab{UUID::random(), FileTabAddress::made(UUID::random(), chat).url(), "budget.csv", std::nullopt},
        MacTab{UUID::random(), FileTabAddress::attached(UUID::random(), chat).url(), "scan.pdf", std::nullopt},
        MacTab{UUID::random(), "about:blank", "Blank", std::nullopt},
    };
    ASSERT_TRUE(writeFileAtomically(folder / "tabs.json", MacTabs({}, tabs, tabs[0].id).encoded()));
    auto browser = MacBrowser::create(folder);
    MacWindowState state;
    Shown shown(browser, state, 1280, 820);
    std::map<std::string, Glib::RefPtr<Gdk::Paintable>> icons;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
        if (auto* row = dynamic_cast<PadTabRow*>(&w)) icons[row->title()] = row->shownIcon();
        for (auto* c = w.get_first_child(); c; c = c->get_next_sibling()) walk(*c);
    };
    walk(*shown.root);
    ASSERT_EQ(icons.size(), 4u);
    auto* gear = GTK_IS_ICON_PAINTABLE(icons["Settings"].get() ? icons["Settings"]->gobj() : nullptr)
                     ? GTK_ICON_PAINTABLE(icons["Settings"]->gobj())
                     : nullptr;
    ASSERT_NE(gear, nullptr);
    EXPECT_STREQ(gtk_icon_paintable_get_icon_name(gear), "emblem-system-symbolic");
    EXPECT_TRUE(icons["budget.csv"]);
    EXPECT_EQ(icons["budget.csv"], fileTabIcon("budget.csv"));
    EXPECT_EQ(icons["scan.pdf"], fileTabIcon("scan.pdf"));
    EXPECT_NE(icons["scan.pdf"], icons["budget.csv"]);
    EXPECT_FALSE(icons["Blank"]);
}

TEST(ViewTabMenu, ItemsFollowTheTab) {
    MacTab blank{UUID::random(), "", "", std::nullopt};
    auto items = TabMenu::items(blank, false);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "Add to Favorites");
    EXPECT_EQ(items[0].symbol, "star");
    EXPECT_EQ(items[1].title, "Copy Link");
    EXPECT_FALSE(items[1].enabled);
    EXPECT_EQ(items[2].title, "Close Tab");
    EXPECT_TRUE(items[2].destructive);
    MacTab about{UUID::random(), "about:blank", "", std::nullopt};
    auto favorite = TabMenu::items(about, true);
    EXPECT_EQ(favorite[0].title, "Remove from Favorites");
    EXPECT_EQ(favorite[0].symbol, "star.slash");
    EXPECT_TRUE(favorite[1].enabled);
}

TEST(ViewWindowState, NotifiesOnlyOnRealChanges) {
    MacWindowState state;
    int changes = 0, tracked = 0;
    state.changed().connect([&] { ++changes; });
    auto arm = [&] { withObservationTracking([&] { return state.showSidebar(); }, [&] { ++tracked; }); };
    arm();
    state.setShowSidebar(false);
    arm();
    state.setShowSidebar(true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(tracked, 2);
    state.setShowAgent(false);
    EXPECT_EQ(changes, 2);
}

TEST(ViewAppearance, FollowsTheDesktopDarkPreference) {
    auto settings = Gtk::Settings::get_default();
    ASSERT_TRUE(settings);
    auto& appearance = PadAppearance::shared();
    bool before = settings->property_gtk_application_prefer_dark_theme().get_value();
    settings->property_gtk_application_prefer_dark_theme() = false;
    int changes = 0;
    auto connection = appearance.changed().connect([&] { ++changes; });
    settings->property_gtk_application_prefer_dark_theme() = true;
    EXPECT_TRUE(appearance.dark());
    settings->property_gtk_application_prefer_dark_theme() = false;
    EXPECT_FALSE(appearance.dark());
    EXPECT_EQ(changes, 2);
    connection.disconnect();
    settings->property_gtk_application_prefer_dark_theme() = before;
}
