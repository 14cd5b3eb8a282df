/*
 * Checks how files made in a chat appear under an answer and what can be done with them there.
 * Most tests build a real agent and browser on a temporary folder, write files into the agent's
 * store, and let the main loop run until the widgets have caught up. Widgets are found by name or
 * style class and buttons are pressed by emitting their signals, so no pointer input is needed.
 * Windows are deleted by hand at the end of a test, while the fixture that owns the agent still
 * exists.
 */
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <gtkmm.h>

#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Foundation/AtomicFile.h"

#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileCardView.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileMenu.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileTile.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesInAnswer.h"
#include "MorvaneMac/UI/Window/ViewLayoutReport.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;

// Walks the tree depth first, so matches come in the order the widgets are laid out. Only a
// widget's own visible flag is asked: a hidden match is left out, but its children are still
// searched, and a match inside a closed popover or a window not yet shown counts.
std::vector<Gtk::Widget*> named(Gtk::Widget& root, const std::string& name) {
    std::vector<Gtk::Widget*> found;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
        if (std::string(w.get_name()) == name && w.get_visible()) found.push_back(&w);
        for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(root);
    return found;
}

// The settings are built on a reference to the defaults, so the defaults are declared first and
// destroyed after them.
struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacAgent> agent;
    // Stamped on the files that write() makes and given to the answer block, which is how the
    // block knows which files are its own.
    UUID turn = UUID::random();

    Fixture() {
        gtk_init();
        // g_mkdtemp writes the final name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/morvane-made-cards-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        agent = MacAgent::create(browser, *settings);
    }
    ~Fixture() {
        // The agent goes first, then the browser it was made with, and only then the folder. The
        // settings and defaults outlive all three, as members are destroyed after this body.
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    // Runs the write to its end before returning, under the displayed chat and this fixture's
    // turn. On an error the test is marked failed and an empty outcome is returned, so the caller
    // carries on.
    MacMadeFiles::WriteOutcome write(const std::string& name, const std::string& bytes = "a,b\n") {
        auto outcome = test::runTask(agent->madeFiles().write(agent->displayedID(), name, bytes, std::nullopt, turn, {}, false,
                                                              std::chrono::system_clock::now()));
        EXPECT_TRUE(outcome);
        return outcome.value_or(MacMadeFiles::WriteOutcome{});
    }
};

// Makes a card with a fresh random file ID that matches nothing in the store, so a view built from
// it shows what the card says. The format is worked out from the name's ending.
MadeFileCard cardOf(std::string name, MadeFileCard::Status status) {
    MadeFileCard card;
    card.fileID = UUID::random();
    card.name = name;
    card.format = classifyAttachment(name);
    card.status = std::move(status);
    return card;
}

// Goes through the block's three shapes: hidden with no files, full cards for two, and a folded
// grid of tiles for seven.
TEST(MadeFilesInAnswer, CardsBecomeAGridThatFoldsAndFollowTheStore) {
    Fixture f;
    auto* window = new Gtk::Window();
    auto* block = Gtk::make_managed<MorvaneMadeFilesInAnswer>(f.agent, f.turn, false);
    window->set_child(*block);
    window->present();
    EXPECT_FALSE(block->get_visible());

    f.write("plan.md");
    f.write("data.csv");
    // The block follows the store through the main loop, so the cards are waited for and not
    // expected as soon as write() returns.
    ASSERT_TRUE(test::runUntil([&] { return named(*block, "morvane-made-file-open").size() == 2; }));
    EXPECT_EQ(named(*block, "morvane-made-file").size(), 2u);

    // Two files and these five make seven: the grid shows six tiles and puts the seventh behind
    // the "more" button.
    for (const char* name : {"c.md", "d.md", "e.md", "f.md", "g.md"}) f.write(name);
    ASSERT_TRUE(test::runUntil([&] { return named(*block, "morvane-made-files-more").size() == 1; }));
    EXPECT_EQ(named(*block, "morvane-made-file-tile").size(), 6u);
    auto more = named(*block, "morvane-made-files-more");
    ASSERT_EQ(more.size(), 1u);
    g_signal_emit_by_name(more.front()->gobj(), "clicked");
    // Pressing it unfolds the grid, and all seven tiles are there.
    ASSERT_TRUE(test::runUntil([&] { return named(*block, "morvane-made-file-tile").size() == 7; }));

    // A failed write offers Discard; discarding its only version leaves a removed row.
    Fixture g;
    // The second fixture has its own store and turn, so none of the seven files above can show in
    // this block. Setting it as the child takes the first block out of the window.
    auto* other = Gtk::make_managed<MorvaneMadeFilesInAnswer>(g.agent, g.turn, false);
    window->set_child(*other);
    // Makes every write of bytes fail as a full disk would.
    g.agent->madeFiles().byteWriter = [](const std::filesystem::path&, const std::string&) {
        return std::optional(std::make_error_code(std::errc::no_space_on_device));
    };
    // The outcome is still a success from the caller's side, as write() expects: the failure is
    // recorded on the file, and that is what gives the card its Discard button.
    g.write("full.md");
    ASSERT_TRUE(test::runUntil([&] { return named(*other, "morvane-made-file-discard").size() == 1; }));
    g_signal_emit_by_name(named(*other, "morvane-made-file-discard").front()->gobj(), "clicked");
    ASSERT_TRUE(test::runUntil([&] { return named(*other, "morvane-made-file-row").size() == 1; }));
    EXPECT_TRUE(named(*other, "morvane-made-file").empty());
    delete window;
}

// A file the agent fetched from the web shows by its whole name, in a card and in a tile; one it
// wrote shows as its kind, without the ending.
TEST(MadeFilesInAnswer, ADownloadedFileShowsItsWholeName) {
    // Both kinds of file go into one turn, so a single block has to tell them apart.
    Fixture f;
    auto* window = new Gtk::Window();
    auto* block = Gtk::make_managed<MorvaneMadeFilesInAnswer>(f.agent, f.turn, false);
    window->set_child(*block);
    window->present();
    // Collects the text of labels with a style class, in tree order. Cards and tiles use different
    // classes for their titles, so the class also tells which of the two is showing.
    auto titles = [&](const char* cssClass) {
        std::vector<std::string> found;
        std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
            if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && label->has_css_class(cssClass)) found.push_back(label->get_text());
            for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
        };
        walk(*block);
        return found;
    };
    // Calls the store directly because the fixture's write() passes false and no address; this one
    // passes true and the address the file came from.
    auto fetched = test::runTask(f.agent->madeFiles().write(f.agent->displayedID(), "fruit.csv", "name\napple\n", std::nullopt, f.turn,
                                                            {}, true, std::chrono::system_clock::now(), "https://shop.example/fruit.csv"));
    ASSERT_TRUE(fetched);
    f.write("plan.csv");
    ASSERT_TRUE(test::runUntil([&] { return titles("morvane-made-file-title").size() == 2; }));
    // Both names end in .csv, yet only the written one loses its ending.
    EXPECT_EQ(titles("morvane-made-file-title"), (std::vector<std::string>{"fruit.csv", "plan"}));
    // Four more make six files, which is enough for tiles, while none is folded away as the
    // seventh was in the test above.
    for (const char* name : {"c.md", "d.md", "e.md", "f.md"}) f.write(name);
    ASSERT_TRUE(test::runUntil([&] { return titles("morvane-made-file-tile-title").size() == 6; }));
    EXPECT_EQ(titles("morvane-made-file-tile-title").front(), "fruit.csv");
    delete window;
}

// Begins with the subtitle rules as a plain table, needing no widgets, then builds views from
// cards in set states to see which buttons they offer.
TEST(MadeFileTiles, SubtitlesIconsAndMenusFollowTheStatus) {
    using K = MadeFileCard::Status::Kind;
    using Tone = MorvaneMadeFileTile::Subtitle::Tone;
    // A finished or updated file is subtitled by its kind, and in the other states by what is
    // happening to it. "plan.deck.md" gives "Deck" and not "Doc", so the longer ending wins over
    // .md.
    struct Case { std::string name; MadeFileCard::Status status; MorvaneMadeFileTile::Subtitle expected; };
    for (const auto& c : std::vector<Case>{
             {"notes.md", MadeFileCard::Status::of(K::done), {"Doc", Tone::quiet}},
             {"plan.deck.md", MadeFileCard::Status::of(K::updated), {"Deck", Tone::quiet}},
             {"report.pdf", MadeFileCard::Status::of(K::done), {"PDF", Tone::quiet}},
             {"data.csv", MadeFileCard::Status::of(K::writing), {"Writing", Tone::accent}},
             {"data.csv", MadeFileCard::Status::of(K::stopped), {"Stopped partway", Tone::warning}},
             {"data.csv", MadeFileCard::Status::failed("No room."), {"Failed: No room.", Tone::warning}},
         })
        EXPECT_EQ(MorvaneMadeFileTile::subtitle(cardOf(c.name, c.status)), c.expected) << c.name;

    gtk_init();
    MorvaneMadeFileTileIcon icon(0x2F6FE4, "tablecells.fill", 36);
    // Both measures scale with the side of the icon: 36 × 0.28 = 10.08 for the corner and 36 ×
    // 0.44 = 15.84 for the symbol.
    EXPECT_DOUBLE_EQ(icon.cornerRadius(), 10.08);
    EXPECT_DOUBLE_EQ(icon.symbolSize(), 15.84);

    Fixture f;
    // This window is never presented. The checks below read the widget tree and its visible flags,
    // which are there without a layout.
    auto* window = new Gtk::Window();
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    window->set_child(*box);
    auto* failed = Gtk::make_managed<MorvaneMadeFileCardView>(f.agent, cardOf("x.md", MadeFileCard::Status::failed("No.")), false, false);
    auto* writing = Gtk::make_managed<MorvaneMadeFileCardView>(f.agent, cardOf("y.md", MadeFileCard::Status::of(K::writing)), false, false);
    auto* tile = Gtk::make_managed<MorvaneMadeFileTile>(f.agent, cardOf("z.md", MadeFileCard::Status::of(K::writing)), std::nullopt);
    box->append(*failed);
    box->append(*writing);
    box->append(*tile);
    // A failed write: no Open, one Discard, and a menu of a divider and Remove… only.
    EXPECT_TRUE(named(*failed, "morvane-made-file-open").empty());
    EXPECT_EQ(named(*failed, "morvane-made-file-discard").size(), 1u);
    auto menus = named(*failed, "morvane-made-file-menu");
    ASSERT_EQ(menus.size(), 1u);
    // The popover's child holds the menu's entries as its own children, so they can be read
    // without opening the menu.
    auto* items = static_cast<Gtk::MenuButton*>(menus.front())->get_popover()->get_child();
    ASSERT_TRUE(items->get_first_child());
    EXPECT_TRUE(dynamic_cast<Gtk::Separator*>(items->get_first_child()));
    EXPECT_EQ(std::string(items->get_last_child()->get_name()), "morvane-made-file-menu-remove");
    // The first entry's neighbour is the last one, so there are exactly two.
    EXPECT_EQ(items->get_first_child()->get_next_sibling(), items->get_last_child());
    // Being written: no "…" button, and the tile's right-click menu has no entries.
    EXPECT_TRUE(named(*writing, "morvane-made-file-menu").empty());
    EXPECT_FALSE(tile->contextMenu().get_child()->get_first_child());
    delete window;
}

// Where a shown popover's card lies in the window that holds its anchor.
std::optional<graphene_rect_t> cardInWindow(Gtk::Popover& popover, Gtk::Window& window) {
    // The popover's first child is the card drawn inside it. Its bounds are measured from the
    // popover, so the popover's own place in the window is added: a card at 5 in a popover at 300
    // lies at 305. Gives nothing while any of these can't be had.
    auto* card = popover.get_first_child();
    auto origin = popoverOrigin(popover, window);
    graphene_rect_t bounds;
    if (!card || !origin || !gtk_widget_compute_bounds(card->gobj(), GTK_WIDGET(popover.gobj()), &bounds)) return std::nullopt;
    bounds.origin.x += origin->x;
    bounds.origin.y += origin->y;
    return bounds;
}

// The "…" button ends a card that may end the window: its menu opens inside the window, not
// centred on the button and half past the edge.
TEST(MadeFileMenus, TheMenuOfACardAtTheWindowsEdgeOpensInsideIt) {
    using K = MadeFileCard::Status::Kind;
    Fixture f;
    auto* window = new Gtk::Window();
    window->set_default_size(420, 300);
    auto* card = Gtk::make_managed<MorvaneMadeFileCardView>(f.agent, cardOf("fruit.csv", MadeFileCard::Status::of(K::done)), false, false);
    // The card takes the full width, which pushes its menu button to the window's right edge.
    card->set_hexpand(true);
    window->set_child(*card);
    window->present();
    auto menus = named(*card, "morvane-made-file-menu");
    ASSERT_EQ(menus.size(), 1u);
    auto* button = static_cast<Gtk::MenuButton*>(menus.front());
    ASSERT_TRUE(test::runUntil([&] { return button->get_mapped() && window->get_width() > 0; }));
    graphene_rect_t at;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(button->gobj()), GTK_WIDGET(window->gobj()), &at));
    // Guards the test itself: a button further than 40 pixels from the edge would leave room for
    // the menu, and the checks below would pass without proving anything.
    ASSERT_GT(at.origin.x + at.size.width, window->get_width() - 40) << "the button ends the window";
    auto* popover = button->get_popover();
    // Tests share one display: another window taking the focus would close the menu.
    popover->set_autohide(false);
    // Being mapped is not enough, as the popover's place is settled while frames are drawn. A few
    // frames are let by before measuring, and the callback returns true so that it is called again
    // for each.
    int frames = 0;
    popover->add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
        ++frames;
        return true;
    });
    button->popup();
    ASSERT_TRUE(test::runUntil([&] { return popover->get_mapped() && frames > 3; }));
    auto shown = cardInWindow(*popover, *window);
    ASSERT_TRUE(shown);
    EXPECT_GE(shown->origin.x, 0);
    EXPECT_LE(shown->origin.x + shown->size.width, window->get_width()) << shown->origin.x << " + " << shown->size.width;
    // One pixel of slack lets the menu touch the button's lower edge.
    EXPECT_GE(shown->origin.y, at.origin.y + at.size.height - 1) << "it opens under the button";
    button->popdown();
    delete window;
}

// Opening a made file at a version pins the tab to it unless it is the kept one; a version the
// file does not have shows the kept one; a removed file opens nothing. One tab shows the file.
TEST(MadeFileMenus, OpeningAVersionPinsAllButTheKeptOne) {
    // Three writes under one name make versions 1 to 3 of a single file, with 3 the kept one.
    Fixture f;
    auto first = f.write("plan.md", "one");
    f.write("plan.md", "two");
    f.write("plan.md", "three");
    const UUID chat = f.agent->displayedID(), file = first.write.fileID;
    // Asking for 3 pins nothing because it is the kept version, and 99 pins nothing because it
    // doesn't exist; 1 and 2 pin themselves.
    struct Case { std::optional<std::int64_t> asked; std::optional<int> pinned; };
    for (const auto& c : std::vector<Case>{{std::nullopt, std::nullopt}, {1, 1}, {3, std::nullopt}, {2, 2}, {99, std::nullopt}}) {
        const auto tab = f.agent->openMadeFile(chat, file, c.asked);
        ASSERT_TRUE(tab) << c.asked.value_or(-1);
        // The cases share one browser, so this also shows that opening the file again uses its tab
        // and doesn't add a second.
        ASSERT_EQ(f.browser->tabs().fileTabs(file), std::vector<UUID>{*tab});
        const auto address = FileTabAddress::fromURL(f.browser->tabs().tab(*tab)->url);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->version, c.pinned) << c.asked.value_or(-1);
        EXPECT_EQ(f.browser->tabs().tab(*tab)->title, "plan.md");
    }
    f.agent->removeMadeFile(chat, file);
    // The chat and the ID are the same as before; only the removal makes the difference.
    EXPECT_FALSE(f.agent->openMadeFile(chat, file, std::nullopt));
}

// Follows a removal from the card's menu through the question to its two results, the closed tab
// and the row left in the answer.
TEST(MadeFileMenus, RemoveAsksThenTheRowShowsAndTheTabCloses) {
    Fixture f;
    auto* window = new Gtk::Window();
    auto* block = Gtk::make_managed<MorvaneMadeFilesInAnswer>(f.agent, f.turn, false);
    window->set_child(*block);
    window->present();
    auto first = f.write("plan.md", "one");
    f.write("plan.md", "two");
    f.write("plan.md", "three");
    const UUID chat = f.agent->displayedID();
    ASSERT_TRUE(f.agent->openMadeFile(chat, first.write.fileID, std::nullopt));
    ASSERT_EQ(f.browser->tabs().fileTabs(first.write.fileID).size(), 1u);
    ASSERT_TRUE(test::runUntil([&] { return named(*block, "morvane-made-file-open").size() == 1; }));

    auto* card = named(*block, "morvane-made-file-card").front();
    // The entry is found and pressed with the menu still closed, since named() doesn't ask whether
    // the popover is open.
    g_signal_emit_by_name(named(*card, "morvane-made-file-menu-remove").front()->gobj(), "clicked");
    Gtk::MessageDialog* alert = nullptr;
    // The dialog is a window of its own and not a child of the test's window, so it is looked up
    // among all toplevels.
    for (auto* w : Gtk::Window::list_toplevels())
        if (std::string(w->get_name()) == "morvane-remove-ask") alert = dynamic_cast<Gtk::MessageDialog*>(w);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->property_text().get_value(), "Remove plan.md?");
    EXPECT_EQ(alert->property_secondary_text().get_value(),
              "It goes from this chat and from Library, with its earlier versions. A copy you saved to Files stays.");
    // Answers as the dialog's accepting button would. The tab has to be gone by the time this
    // returns, while the answer's row may take some turns of the main loop.
    alert->response(Gtk::ResponseType::ACCEPT);
    EXPECT_TRUE(f.browser->tabs().fileTabs(first.write.fileID).empty());
    ASSERT_TRUE(test::runUntil([&] { return named(*block, "morvane-made-file-row").size() == 1; }));
    EXPECT_TRUE(named(*block, "morvane-made-file-card").empty());
    delete window;
}

// The same card is asked for its file three times as the store changes beneath it, so it is kept
// by value.
TEST(MadeFileMenus, SaveAndShareHandOutTheCardsVersionOrTheKeptOne) {
    Fixture f;
    auto one = f.write("notes.md", "one");
    f.write("notes.md", "two");
    const UUID chat = f.agent->displayedID();
    MadeFileCard second = f.agent->madeFileCards(f.turn, chat).at(0);
    ASSERT_EQ(second.version, 2);
    auto path = f.agent->madeFileToSave(second);
    ASSERT_TRUE(path);
    EXPECT_EQ(readFile(*path).value_or(""), "two");
    auto copy = MadeFileExport::shareCopy(*path, "notes.md");
    ASSERT_TRUE(copy);
    EXPECT_EQ(readFile(*copy).value_or(""), "two");
    // The folder made for the copy is open to its owner alone: the permission bits must equal
    // owner read, write and execute, with none for group or others.
    EXPECT_EQ(std::filesystem::status(copy->parent_path()).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(copy->parent_path());
    // Sharing needs a window to show over.
    EXPECT_FALSE(MadeFileExport::share(*path, "notes.md", nullptr));

    // The card's version gone, the file's kept one; the file gone, nothing.
    ASSERT_TRUE(f.agent->madeFiles().undoChange(chat, one.write.fileID));
    // The undo took version 2 away. The card still says 2, so it is given the version now kept,
    // "one".
    EXPECT_EQ(readFile(f.agent->madeFileToSave(second).value_or("")).value_or(""), "one");
    f.agent->madeFiles().remove(one.write.fileID, chat, std::chrono::system_clock::now());
    // Ends the chance to undo the removal before asking, so the check holds for a removal that is
    // final.
    f.agent->madeFiles().undoEnds(MadeFileUndo::PanelClosed{});
    EXPECT_FALSE(f.agent->madeFileToSave(second));
}

// Covers the arrival's start, its pause while hidden, and its end. Monotonic time is in
// microseconds, so the 3600e6 added below is one hour.
TEST(MadeFileCards, ArriveOnTheFrameClockOnlyWhileOnScreen) {
    Fixture f;
    auto* window = new Gtk::Window();
    // An arrival an hour ahead holds the card at its start for as long as the test needs.
    auto* card = Gtk::make_managed<MorvaneMadeFileCardView>(f.agent, cardOf("plan.md", MadeFileCard::Status::of(MadeFileCard::Status::Kind::done)),
                                                            false, false, g_get_monotonic_time() + std::int64_t(3600e6));
    window->set_child(*card);
    window->present();
    ASSERT_TRUE(test::runUntil([&] { return card->get_mapped(); }));
    EXPECT_TRUE(card->isAnimating());
    // Until its arrival time the card counts as animating but is fully transparent.
    EXPECT_EQ(card->opacityNow(), 0.0);
    window->set_visible(false);
    // Hiding the window must stop the animation at once; showing it again takes it up, because the
    // arrival still lies ahead.
    EXPECT_FALSE(card->isAnimating());
    window->present();
    ASSERT_TRUE(test::runUntil([&] { return card->get_mapped(); }));
    EXPECT_TRUE(card->isAnimating());
    // Moves the arrival to the present so that it can run to its end, where the opacity must be
    // exactly 1.
    card->arrive(g_get_monotonic_time());
    ASSERT_TRUE(test::runUntil([&] { return !card->isAnimating() && card->opacityNow() == 1.0; }));

    // A live answer animates its new cards; one that is not live shows them at once.
    auto* live = Gtk::make_managed<MorvaneMadeFilesInAnswer>(f.agent, f.turn, true);
    window->set_child(*live);
    f.write("notes.md");
    ASSERT_TRUE(test::runUntil([&] { return named(*live, "morvane-made-file-open").size() == 1; }));
    auto* arrived = static_cast<MorvaneMadeFileCardView*>(named(*live, "morvane-made-file-card").front());
    // The same card with no arrival time: it stands at full opacity without ever being shown in a
    // window.
    MorvaneMadeFileCardView still(f.agent, arrived->card(), false, false, std::nullopt);
    EXPECT_FALSE(still.isAnimating());
    EXPECT_EQ(still.opacityNow(), 1.0);
    delete window;
}

// Tests the motion's arithmetic alone, with times in seconds and no widget or clock.
TEST(MadeFileCards, TheArrivalSpringSettlesAndTheFadeEasesOut) {
    MorvaneArrivalMotion card;
    EXPECT_EQ(card.spring(0), 0);
    EXPECT_GT(card.spring(0.2), 0.8);
    // The time the motion reports as settled has to be late enough for the spring to be within
    // 0.002 of its end.
    EXPECT_NEAR(card.spring(card.settles()), 1, 0.002);
    double peak = 0;
    // Samples every 5 ms up to that time, since a peak between the start and the end would not
    // show in the checks above.
    for (double t = 0; t < card.settles(); t += 0.005) peak = std::max(peak, card.spring(t));
    EXPECT_LT(peak, 1.05);  // a slight overshoot at this damping
    EXPECT_EQ(MorvaneArrivalMotion::easeOut(0), 0);
    EXPECT_NEAR(MorvaneArrivalMotion::easeOut(1), 1, 1e-9);
    // Past halfway at half the time: the fade is fast first and slow at the end.
    EXPECT_GT(MorvaneArrivalMotion::easeOut(0.5), 0.5);
}

}  // namespace
}  // namespace morvane
