/*
 * Opens the page card of a real browser model in GTK windows of chosen widths and checks what its
 * toolbar reports and draws. Pages come from loopback servers, except in the long host test, which
 * needs no answer. A test opens a tab, waits on the main loop for the page's facts to reach the
 * toolbar, then reads either the toolbar's look or the widgets themselves, found by tooltip or
 * name. Checks of text cut for lack of room also wait for drawn frames, because a label's layout
 * lags behind the look. The last test needs no window and checks the colour and label rules
 * directly.
 */
#include <filesystem>

#include <gtkmm.h>

#include "Tests/Support/ScratchFolder.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Page/PageCard.h"
#include "MorvaneMac/UI/Page/PageToolbar.h"
#include "MorvaneMac/UI/SiteInfo/PadSiteInfoBadge.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/TestCertificates.h"

namespace morvane::test {
namespace {

// Registered during static initialisation, before the test run starts, so GTK is initialised
// before the first test builds a widget. The test framework takes ownership of the environment and
// deletes it.
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);
namespace fs = std::filesystem;

// Each card passes a name of its own, so that browsers do not ask for the same folder: "wide" asks
// for "toolbar-wide" and "narrow" for "toolbar-narrow", though both are alive in one test.
fs::path scratch(const std::string& name) { return test::folderUntilExit("toolbar-" + name); }

// The page card of a real browser model in a window of the given width.
struct Card {
    // The browser and state are declared before the window so that they are destroyed after it;
    // the card inside the window was built from both.
    std::shared_ptr<MacBrowser> browser;
    MacWindowState state;
    Gtk::Window window;
    PageCard* card = nullptr;
    bool panel = false;
    Card(const std::string& name, int width) : browser(MacBrowser::create(scratch(name))) {
        state.setShowSidebar(true);
        // The callback reads the panel flag through this object at each call, so a test can flip
        // the flag later and have the card see it. It also ties the card to this object's address.
        card = Gtk::make_managed<PageCard>(browser, state, [this] { return panel; });
        window.set_default_size(width, 300);
        window.set_child(*card);
        window.present();
        // Presenting only asks for a size; the allocation comes as the main loop runs. Waiting
        // here lets tests start from a card already laid out at the width they named.
        runUntil([&] { return card->get_width() == width; });
    }
    // The body runs before any member is destroyed, so the window is taken down while the browser
    // and state still exist.
    ~Card() { window.destroy(); }
    PageToolbar& toolbar() { return card->toolbar(); }
    std::shared_ptr<MacPage> open(const std::string& url) {
        auto tab = browser->open(url, std::nullopt, true);
        return browser->page(tab.id);
    }
};

// Searches depth first, the root included, and returns the first match or null. A widget with its
// own visible flag off is passed over, so a null answer means hidden or absent, which is how the
// tests check that a button has left the row. The flag of a parent is not considered: children of
// a hidden widget are still searched.
Gtk::Widget* byTooltip(Gtk::Widget& root, const std::string& tip) {
    auto text = root.get_tooltip_text();
    if (root.get_visible() && std::string(text) == tip) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = byTooltip(*child, tip)) return found;
    return nullptr;
}

// Unlike the tooltip search, this finds hidden widgets too, so callers check visibility themselves
// where it matters.
Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = named(*child, name)) return found;
    return nullptr;
}

// GTK returns null when the label matches and otherwise a newly allocated string, which is freed
// here. The result is empty on a match, so comparing it with "" makes a failing test print the
// mismatch.
std::string accessibleLabelMismatch(Gtk::Widget& widget, const std::string& label) {
    char* mismatch = gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str());
    std::string text = mismatch ? mismatch : "";
    g_free(mismatch);
    return text;
}

TEST(PageToolbar, FollowsThePageAddressTitleAndColour) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    (*server)->handle("/plain", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<title>A plain page</title>", "text/html");
    });
    (*server)->handle("/dark", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<meta name='theme-color' content='#102030'><title>127.0.0.1</title>", "text/html");
    });
    Card card("follows", 1000);
    auto& toolbar = card.toolbar();

    // No tab: the placeholder, no badge, nothing to go back to or share.
    EXPECT_EQ(toolbar.look().host, std::nullopt);
    EXPECT_FALSE(toolbar.badge());
    // These pointers, and the pill's below, are kept through both page loads, so the test relies
    // on the toolbar updating these widgets in place. The badge is fetched anew each time because
    // there is none without a tab.
    auto* back = byTooltip(toolbar, "Back");
    auto* share = byTooltip(toolbar, "Share");
    ASSERT_TRUE(back && share);
    EXPECT_FALSE(back->get_sensitive());
    EXPECT_FALSE(share->get_sensitive());
    auto* pill = named(toolbar, "pad-url-pill");
    ASSERT_TRUE(pill);
    EXPECT_EQ(accessibleLabelMismatch(*pill, "Address"), "");
    EXPECT_TRUE(byTooltip(toolbar, "Ask Morvane (Ctrl+E)"));
    EXPECT_FALSE(byTooltip(toolbar, "Show Sidebar"));

    auto page = card.open((*server)->url("/plain"));
    ASSERT_TRUE(waitForTitle(*page, "A plain page"));
    // The page having its title does not mean the toolbar has taken it over yet, so this is a
    // second wait.
    ASSERT_TRUE(runUntil([&] { return toolbar.look().title == "A plain page"; }));
    EXPECT_EQ(toolbar.look().host, "127.0.0.1");
    EXPECT_EQ(toolbar.look().security, MobilePageSecurity::insecure);
    // The plain page declares no theme colour, so there is nothing to tint with.
    EXPECT_FALSE(toolbar.look().tint);
    ASSERT_TRUE(toolbar.badge());
    EXPECT_EQ(accessibleLabelMismatch(*toolbar.badge(), "Not secure"), "");
    EXPECT_EQ(accessibleLabelMismatch(*pill, "Address, 127.0.0.1"), "");
    EXPECT_TRUE(share->get_sensitive());
    EXPECT_EQ(std::string(share->get_name()), "pad-share");
    // One loaded page is a history of one entry; back becomes usable only after the second load
    // below.
    EXPECT_FALSE(back->get_sensitive());

    page->load((*server)->url("/dark"));
    // The colour and the history may reach the toolbar at different moments, so the wait covers
    // both.
    ASSERT_TRUE(runUntil([&] { return toolbar.look().tint.has_value() && back->get_sensitive(); }));
    EXPECT_EQ(toolbar.look().tint->hex, "#102030");
    EXPECT_TRUE(toolbar.look().dark);

    // The sidebar button leads the row only while the sidebar is hidden; the ask button leaves
    // while the panel shows.
    card.state.setShowSidebar(false);
    EXPECT_TRUE(byTooltip(toolbar, "Show Sidebar"));
    // The panel flag is a plain bool that notifies nobody, so the card must be told to update. The
    // sidebar change above goes through the window state and needs no such call.
    card.panel = true;
    card.card->update();
    EXPECT_FALSE(byTooltip(toolbar, "Ask Morvane (Ctrl+E)"));
}

TEST(PageToolbar, AnHttpsTabWhoseCertificateFailedIsNotShownSecure) {
    TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    auto pem = certificates.selfSigned("127.0.0.1", "IP:127.0.0.1");
    ASSERT_TRUE(pem);
    GError* error = nullptr;
    auto certificate = GObjectRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(pem->c_str(), -1, &error));
    g_clear_error(&error);
    ASSERT_TRUE(certificate);
    auto server = LoopbackServer::startTLS(certificate.get());
    ASSERT_TRUE(server);
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, "<title>x</title>", "text/html"); });
    Card card("tls", 1000);
    auto page = card.open((*server)->url("/"));
    // This certificate is never allowed for the host, so the page's title is not waited for. The
    // TLS facts and the badge are what show that the failure has arrived.
    ASSERT_TRUE(runUntil([&] { return page->tls().has_value() && card.toolbar().badge(); }));
    EXPECT_EQ(card.toolbar().look().security, MobilePageSecurity::insecure);
    EXPECT_EQ(accessibleLabelMismatch(*card.toolbar().badge(), "Not secure"), "");
}

TEST(PageToolbar, ANarrowCardShowsTheOrbAlone) {
    // The two widths sit on either side of the limit: 760 still shows the full button and 759 is
    // already compact.
    Card wide("wide", 760);
    Card narrow("narrow", 759);
    ASSERT_TRUE(runUntil([&] { return narrow.toolbar().look().compact; })) << narrow.card->get_width() << " " << narrow.toolbar().get_width() << " " << wide.card->get_width();
    EXPECT_FALSE(wide.toolbar().look().compact);
    // Looks among the children of the button's first child and reports the visibility of the first
    // label there. A missing button or label counts as no text.
    auto askText = [](PageToolbar& toolbar) {
        auto* ask = named(toolbar, "pad-ask-morvane");
        for (auto* w = ask ? ask->get_first_child()->get_first_child() : nullptr; w; w = w->get_next_sibling())
            if (auto* label = dynamic_cast<Gtk::Label*>(w)) return label->get_visible();
        return false;
    };
    EXPECT_TRUE(askText(wide.toolbar()));
    EXPECT_FALSE(askText(narrow.toolbar()));
}

// Waits until the widget's window has drawn `count` more frames, so a change is laid out.
bool framesDrawn(Gtk::Widget& widget, int count) {
    int drawn = 0;
    // The callback runs once a frame and removes itself by returning false: for a count of 3 it
    // returns true, true, then false.
    const guint tick = widget.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) { return ++drawn < count; });
    const bool done = runUntil([&] { return drawn >= count; });
    // After a wait that gave up, the callback is still installed and holds a reference to the
    // local counter, so it must go before this function returns. After a full count it has already
    // removed itself.
    if (!done) widget.remove_tick_callback(tick);
    return done;
}

// However narrow the card, the host shows whole, after the faded plain-http scheme, before the
// title gets any room.
TEST(PageToolbar, TheHostShowsWholeBeforeTheTitle) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    const std::string title = "A page whose title is far longer than any address field has room for";
    (*server)->handle("/", [title](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<title>" + title + "</title>", "text/html");
    });
    struct Case {
        int width;
        std::string host;
    };
    // 400 is the card beside the agent's panel in an 800 px window.
    for (const auto& c : std::vector<Case>{{1000, "http://127.0.0.1"}, {600, "http://127.0.0.1"}, {400, "http://127.0.0.1"}}) {
        SCOPED_TRACE(c.width);
        Card card("host-" + std::to_string(c.width), c.width);
        auto page = card.open((*server)->url("/"));
        ASSERT_TRUE(waitForTitle(*page, title));
        auto& toolbar = card.toolbar();
        ASSERT_TRUE(runUntil([&] { return toolbar.look().title == title; }));
        ASSERT_TRUE(framesDrawn(toolbar, 3));
        auto* host = dynamic_cast<Gtk::Label*>(named(toolbar, "pad-url-host"));
        auto* shownTitle = dynamic_cast<Gtk::Label*>(named(toolbar, "pad-url-title"));
        ASSERT_TRUE(host && shownTitle);
        EXPECT_EQ(std::string(host->get_text()), c.host);
        // The label's text stays whole even when its drawing is cut, so only the layout can tell
        // whether the host was shortened.
        EXPECT_FALSE(pango_layout_is_ellipsized(host->get_layout()->gobj()));
        // The title has what is left, and is cut short.
        EXPECT_TRUE(shownTitle->get_visible());
        EXPECT_GT(shownTitle->get_width(), 0);
        EXPECT_TRUE(pango_layout_is_ellipsized(shownTitle->get_layout()->gobj()));
    }
}

// As the card narrows, the title gives way until only its ellipsis is left, then shows nothing,
// and the rule before it goes with it: never a sliver of the ellipsis after the rule.
TEST(PageToolbar, ATitleWithoutRoomForItsEllipsisShowsNothing) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    const std::string title = "Fruit market price list for the whole season";
    (*server)->handle("/", [title](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<title>" + title + "</title>", "text/html");
    });
    const int window = 640;
    Card card("leftover", window);
    // The card shares the window with a spacer of the width it gives up.
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    // A widget can have only one parent, so the card leaves the window before it joins the row. It
    // expands to take whatever the spacer leaves: for a card of 460 the spacer asks for 640 - 460
    // = 180.
    card.window.unset_child();
    card.card->set_hexpand(true);
    row->append(*card.card);
    row->append(*spacer);
    card.window.set_child(*row);
    auto page = card.open((*server)->url("/"));
    ASSERT_TRUE(waitForTitle(*page, title));
    auto& toolbar = card.toolbar();
    ASSERT_TRUE(runUntil([&] { return toolbar.look().title == title; }));
    auto* host = dynamic_cast<Gtk::Label*>(named(toolbar, "pad-url-host"));
    auto* shownTitle = dynamic_cast<PadLeftoverLabel*>(named(toolbar, "pad-url-title"));
    ASSERT_TRUE(host && shownTitle);
    Gtk::Widget* rule = shownTitle->get_prev_sibling();
    ASSERT_TRUE(rule);
    int ellipsis = 0, lineHeight = 0;
    // Measured with the title's own font, this is the narrowest width at which the title may still
    // show.
    shownTitle->create_pango_layout("\u2026")->get_pixel_size(ellipsis, lineHeight);
    int hidden = 0, shown = 0;
    // Narrows in small steps so that the title passes through widths on both sides of the ellipsis
    // instead of jumping over the edge.
    for (int width = 460; width >= 300; width -= 2) {
        SCOPED_TRACE(width);
        spacer->set_size_request(window - width, -1);
        ASSERT_TRUE(runUntil([&] { return card.card->get_width() <= width; })) << card.card->get_width();
        ASSERT_TRUE(framesDrawn(toolbar, 2));
        // At the narrow end the host itself may be cut, so its text is checked only while it is
        // drawn whole.
        if (!pango_layout_is_ellipsized(host->get_layout()->gobj())) EXPECT_EQ(std::string(host->get_text()), "http://127.0.0.1");
        // The title hides by opacity, not by visibility, so it stays in the layout with a width to
        // compare.
        ASSERT_TRUE(shownTitle->get_visible());
        if (shownTitle->get_width() >= ellipsis) {
            ++shown;
            EXPECT_TRUE(shownTitle->shown());
            EXPECT_EQ(shownTitle->get_opacity(), 1);
            EXPECT_EQ(rule->get_opacity(), 1);
        } else {
            ++hidden;
            EXPECT_FALSE(shownTitle->shown());
            EXPECT_EQ(shownTitle->get_opacity(), 0) << shownTitle->get_width() << " < " << ellipsis;
            EXPECT_EQ(rule->get_opacity(), 0);
        }
    }
    // Both sides of the edge were seen.
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
}

// What a label draws of its text: the characters its cut left out stand as one "…".
std::string drawnText(Gtk::Label& label) {
    // The layout keeps the full text, including characters that are not drawn; each run's offset
    // and length are in bytes of that text. Only the first line is read, which suits a label of
    // one line.
    PangoLayout* layout = label.get_layout()->gobj();
    const char* text = pango_layout_get_text(layout);
    std::string drawn;
    for (GSList* r = pango_layout_get_line_readonly(layout, 0)->runs; r; r = r->next) {
        const auto* run = static_cast<PangoGlyphItem*>(r->data);
        // The ellipsis is a run of its own over the characters it stands for, in fewer glyphs.
        if (run->glyphs->num_glyphs < run->item->num_chars) drawn += "…";
        else drawn.append(text + run->item->offset, static_cast<std::size_t>(run->item->length));
    }
    return drawn;
}

// A host too long for the pill keeps its end, the site it belongs to, and gives up its start.
TEST(PageToolbar, ALongHostIsCutAtItsStart) {
    const std::string host = "mail-for-the-accounts-team-of-the-northern-region.eu-west.internal.example.test";
    Card card("long-host", 400);
    // Its address shows as its load begins; nothing need answer for it.
    auto page = card.open("http://" + host + "/inbox");
    auto& toolbar = card.toolbar();
    ASSERT_TRUE(runUntil([&] { return toolbar.look().host == host; }));
    ASSERT_TRUE(framesDrawn(toolbar, 3));
    auto* shown = dynamic_cast<Gtk::Label*>(named(toolbar, "pad-url-host"));
    ASSERT_TRUE(shown);
    // Without a cut, the checks below would say nothing about which end gives way.
    ASSERT_TRUE(pango_layout_is_ellipsized(shown->get_layout()->gobj()));
    const std::string drawn = drawnText(*shown);
    EXPECT_TRUE(drawn.starts_with("…")) << drawn;
    EXPECT_TRUE(drawn.ends_with(".example.test")) << drawn;
    // Sizes are in bytes: the ellipsis takes 3 in UTF-8 and ".example.test" 13, so more than 16
    // means that some of the host before that ending is drawn too.
    EXPECT_GT(drawn.size(), std::string("….example.test").size()) << drawn;
}

TEST(PadPageTint, TakesOnlyOpaqueEnoughColours) {
    struct Case { std::optional<std::string> color, expected; };
    // The last two hex digits are the alpha, and it must be above 80: 81 is taken, while 80 and 7f
    // are refused. An accepted colour loses its alpha and comes back in capitals; a colour name or
    // no colour gives no tint.
    for (const auto& c : std::vector<Case>{
             {"#102030", "#102030"},
             {"#a0b0c0", "#A0B0C0"},
             {"#a0b0c081", "#A0B0C0"},
             {"#a0b0c080", std::nullopt},
             {"#a0b0c07f", std::nullopt},
             {"#a0b0c0ff", "#A0B0C0"},
             {"red", std::nullopt},
             {std::nullopt, std::nullopt},
         })
        EXPECT_EQ(PadPageTint::hexOf(c.color), c.expected) << c.color.value_or("none");
    EXPECT_EQ(PageToolbar::addressLabel(std::nullopt), "Address");
    EXPECT_EQ(PageToolbar::addressLabel("a.b"), "Address, a.b");
}

}  // namespace
}  // namespace morvane::test
