/*
 * Checks how the browser's window parts look by drawing real GTK widgets and reading the pixels
 * back, along with a few checks on widget state and style sheet text. A test typically builds a
 * window, runs the main loop until the layout has the size it expects, renders a picture and
 * compares luminance or raw bytes. Waiting comes before measuring, because a widget has no useful
 * bounds or pixels until it is laid out. Helpers find widgets in the live tree by name or style
 * class, so the tests depend on those names staying as they are. Where light and dark both matter,
 * the same checks run once for each.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>

#include "Tests/Support/ScratchFolder.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/CommandBar/MacCommandBarView.h"
#include "MorvaneMac/UI/CopyLink/PadLinkFlashLabel.h"
#include "MorvaneMac/UI/Find/PadFind.h"
#include "MorvaneMac/UI/Find/PadFindBar.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadBackdrop.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/PadLook/PadStyleSheet.h"
#include "MorvaneMac/UI/Window/RootView.h"
#include "Tests/MorvaneMacTests/CommandBarTestHost.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/WidgetPictures.h"

using namespace morvane;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Picture;
using test::render;
using test::settle;
using test::Theme;

namespace {

// The prefix keeps these folders apart from those of the root view tests, which put "view-" before
// their names.
fs::path scratch(const std::string& name) { return test::folderUntilExit("look-" + name); }

std::string fixturePage() { return "file://" + std::string(MORVANE_FIXTURES_DIR) + "/shell-page.html"; }

// Turns a widget's bounds into whole pixels of the window's picture. The origin is rounded up and
// the size cut down, so x 10.4 with width 20.9 becomes x 11 with width 20. When GTK can't relate
// the two widgets the result is an empty rectangle, so callers that loop over it read nothing.
Gdk::Rectangle boundsIn(Gtk::Widget& widget, Gtk::Widget& window) {
    graphene_rect_t r;
    if (!gtk_widget_compute_bounds(widget.gobj(), window.gobj(), &r)) return {};
    return Gdk::Rectangle(int(std::ceil(r.origin.x)), int(std::ceil(r.origin.y)), int(r.size.width), int(r.size.height));
}

// Searches depth first, the widget itself before its children, and returns the first match or
// null. It walks the live tree on each call, so it also serves to tell that a widget has been
// removed.
Gtk::Widget* named(Gtk::Widget& widget, const std::string& name) {
    if (std::string(widget.get_name()) == name) return &widget;
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = named(*child, name)) return found;
    return nullptr;
}

// Same walk as named, but a match must be a label as well as carry the class; another kind of
// widget with that class is passed over and its children are still searched.
Gtk::Label* labelWithClass(Gtk::Widget& widget, const char* cssClass) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->has_css_class(cssClass)) return label;
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = labelWithClass(*child, cssClass)) return found;
    return nullptr;
}

bool accessibleLabelIs(Gtk::Widget& widget, const char* label) {
    // GTK returns null when the property has the expected value, and otherwise a newly allocated
    // string that the caller must free. g_free accepts null, so both outcomes take the same path.
    char* mismatch = gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label);
    bool same = mismatch == nullptr;
    g_free(mismatch);
    return same;
}

// Shows a root view in a 1280 by 820 window and returns from the constructor once it is laid out
// or the wait gives up. The result of that wait is not checked here. Members are destroyed in
// reverse order, so the browser and state handed to the root view outlive the window that holds
// it.
struct Shown {
    explicit Shown(std::shared_ptr<MacBrowser> b) : browser(std::move(b)) {
        window.set_default_size(1280, 820);
        root = Gtk::make_managed<RootView>(browser, state);
        window.set_child(*root);
        window.present();
        test::runUntil([&] { return root->get_width() == 1280; });
    }
    ~Shown() { window.destroy(); }
    std::shared_ptr<MacBrowser> browser;
    MacWindowState state;
    Gtk::Window window;
    RootView* root = nullptr;
};

}  // namespace

// Guards the rule that bundled sheets take their colours by name, so that a change of appearance
// needs only another set of definitions. For that both appearances must define exactly the same
// names.
TEST(ViewLook, BundledSheetsPaintOnlyWithNamedColoursOfBothAppearances) {
    test::initGtk();
    std::set<std::string> light, dark;
    std::regex define(R"(@define-color (\w+) )");
    // The binding holds its own copy of the text, which has to stay alive through the inner loop
    // because the regex iterators point into it.
    for (auto [text, names] : {std::pair{PadStyleSheet::namedColors(false), &light}, std::pair{PadStyleSheet::namedColors(true), &dark}})
        for (std::sregex_iterator it(text.begin(), text.end(), define), end; it != end; ++it) names->insert((*it)[1]);
    EXPECT_EQ(light, dark);
    EXPECT_TRUE(light.contains("pad_ink"));

    // A fixed colour in a bundled sheet would paint the same in light and dark.
    std::regex literal(R"(rgba?\(|#[0-9a-fA-F]{3,8}\b(?![-\w])|\b(white|black)\b)");
    // Takes the word after any @, so an at-rule such as @import in a sheet would also be reported
    // as a name with no definition.
    std::regex used(R"(@(\w+))");
    for (const char* name : {"command-bar.css", "find-bar.css", "transcript.css"}) {
        auto css = bundledResource(name);
        ASSERT_TRUE(css) << name;
        // Comments are removed first, so a colour or an @ word mentioned in one doesn't count. The
        // lazy match ends at the first closing mark and leaves the rules between two comments in
        // place.
        std::string code = std::regex_replace(*css, std::regex(R"(/\*[\s\S]*?\*/)"), "");
        std::smatch found;
        // A hex colour must not run on into a name: #add matches as a colour, while the selector
        // #add-button doesn't, because of the hyphen that follows.
        EXPECT_FALSE(std::regex_search(code, found, literal)) << name << ": " << found.str();
        for (std::sregex_iterator it(code.begin(), code.end(), used), end; it != end; ++it)
            EXPECT_TRUE(light.contains((*it)[1])) << name << " uses @" << (*it)[1] << " with no definition";

        int errors = 0;
        auto provider = Gtk::CssProvider::create();
        // Parsing errors are emitted while the data loads, so the counter has to be connected
        // before the load below.
        provider->signal_parsing_error().connect([&](const Glib::RefPtr<const Gtk::CssSection>&, const Glib::Error&) { ++errors; });
        // The definitions go in front of the sheet, in the same text, so that its @ names resolve
        // when it is parsed.
        provider->load_from_data(PadStyleSheet::namedColors(true) + code);
        EXPECT_EQ(errors, 0) << name;
    }
    auto ink = PadStyleSheet::namedColors(true);
    EXPECT_NE(ink.find("@define-color pad_ink rgba(255,255,255,1);"), std::string::npos);
}

// Measures whether the address can be read, from the drawn window and not from the style values,
// with the browser's own appearance first checked against the theme.
TEST(ViewLook, TheAddressStandsOutOfTheToolbarInLightAndDarkThemes) {
    test::initGtk();
    for (const char* themeName : {"Adwaita", "Adwaita-dark"}) {
        Theme theme(themeName);
        bool darkTheme = std::string(themeName).ends_with("dark");
        EXPECT_EQ(PadAppearance::shared().dark(), darkTheme) << themeName;
        auto browser = MacBrowser::create(scratch("address"));
        // A page with a host: the host is the address text the pill shows in full ink.
        auto server = LoopbackServer::start();
        ASSERT_TRUE(server);
        (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, "<title>Shell page</title><p>page</p>", "text/html");
        });
        browser->open((*server)->url("/"), std::nullopt, true);
        Shown shown(browser);
        settle(shown.window);
        auto* pill = named(*shown.root, "pad-url-pill");
        auto* text = labelWithClass(*shown.root, "pad-address-text");
        ASSERT_TRUE(pill && text);
        // The expected text ends after the host, without a port or a path.
        EXPECT_EQ(std::string(text->get_text()), "http://127.0.0.1");
        auto picture = render(shown.window);
        auto pillBox = boundsIn(*pill, shown.window), textBox = boundsIn(*text, shown.window);
        ASSERT_GT(textBox.get_width(), 0);
        // The pill's far end holds no text: that is the ground the address is read on.
        double ground = picture.luminance(pillBox.get_x() + pillBox.get_width() - 4, pillBox.get_y() + pillBox.get_height() / 2);
        // One comparison covers both themes: a dark theme needs a ground below 0.5 and a light one
        // a ground of 0.5 or more.
        EXPECT_EQ(ground < 0.5, darkTheme) << themeName << " ground " << ground;
        // Keeps the strongest difference from the ground, not an average, since most pixels in the
        // label's box are bare ground or soft glyph edges. With a ground of 0.95, ink at 0.20
        // gives 0.75 and passes; ink at 0.40 gives 0.55 and fails. At most the first 200 columns
        // are read.
        double contrast = 0;
        for (int y = textBox.get_y(); y < textBox.get_y() + textBox.get_height(); ++y)
            for (int x = textBox.get_x(); x < std::min(textBox.get_x() + 200, textBox.get_x() + textBox.get_width()); ++x)
                contrast = std::max(contrast, std::abs(picture.luminance(x, y) - ground));
        EXPECT_GT(contrast, 0.6) << themeName;
    }
}

// Both bars lie over a page of the sharpest possible contrast, so even a slightly see-through
// ground shows up as a difference between neighbouring pixels.
TEST(ViewLook, CommandBarAndFindBarHideABusyPageBehindThem) {
    test::initGtk();
    for (const char* themeName : {"Adwaita", "Adwaita-dark"}) {
        Theme theme(themeName);
        test::CommandBarTestHost host;
        host.defaults["MorvaneFakeSuggestions"] = "YES";
        PadFind find;
        Gtk::Window window;
        window.set_default_size(1000, 800);
        auto* layers = Gtk::make_managed<Gtk::Overlay>();
        // The busiest page there is: one-pixel black and white stripes.
        auto* page = Gtk::make_managed<Gtk::DrawingArea>();
        // Paints everything white, then fills the even columns black as one path, so neighbouring
        // columns always differ.
        page->set_draw_func([](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
            cr->set_source_rgb(1, 1, 1);
            cr->paint();
            cr->set_source_rgb(0, 0, 0);
            for (int x = 0; x < width; x += 2) cr->rectangle(x, 0, 1, height);
            cr->fill();
        });
        layers->set_child(*page);
        auto* bar = Gtk::make_managed<MacCommandBarOverlay>(host, MacCommandBar::Mode::newTab, nullptr, [](const std::string&) {});
        layers->add_overlay(*bar);
        auto* findBar = Gtk::make_managed<PadFindBar>(find, [](const std::string&) {});
        findBar->set_halign(Gtk::Align::START);
        findBar->set_valign(Gtk::Align::END);
        findBar->set_margin(20);
        layers->add_overlay(*findBar);
        window.set_child(*layers);
        window.present();
        // Both bars need a height before their boxes are measured, and the later settle and render
        // rely on that layout.
        ASSERT_TRUE(test::runUntil([&] { return bar->panel().get_height() > 0 && findBar->get_height() > 0; }));
        settle(window);
        auto picture = render(window);
        // Along the bars' blank left edges, below and above their rounded corners, no stripe may
        // show: each line reads as one colour.
        for (Gtk::Widget* shell : {static_cast<Gtk::Widget*>(&bar->panel()), static_cast<Gtk::Widget*>(findBar)}) {
            auto box = boundsIn(*shell, window);
            double spread = 0;
            // Leaves out 26 rows at each end, where the corners curve and the page rightly shows.
            // A bar 100 pixels tall is read on 48 rows.
            for (int y = box.get_y() + 26; y < box.get_y() + box.get_height() - 26; ++y) {
                double low = 1, high = 0;
                // Five neighbouring columns take in at least two black and two white stripes
                // wherever the box begins. For a box at x 20 they are 22 to 26, with black under
                // 22, 24 and 26.
                for (int x = box.get_x() + 2; x < box.get_x() + 7; ++x) {
                    low = std::min(low, picture.luminance(x, y));
                    high = std::max(high, picture.luminance(x, y));
                }
                // The difference is taken within a row and the worst row is kept, so shading from
                // top to bottom doesn't count. A row from 0.10 to 0.13 gives 0.03, which is over
                // the limit of 0.02.
                spread = std::max(spread, high - low);
            }
            EXPECT_LT(spread, 0.02) << themeName << " " << shell->get_name();
            // And the ground follows the appearance.
            double ground = picture.luminance(box.get_x() + 4, box.get_y() + box.get_height() / 2);
            EXPECT_EQ(ground < 0.5, std::string(themeName).ends_with("dark")) << themeName << " " << shell->get_name();
        }
        window.destroy();
    }
}

// Follows one pill through both outcomes of copying a link. The order matters: the first
// confirmation must be gone before the second copy, or the search by name could find the old
// label.
TEST(ViewLook, CopyLinkShowsItsConfirmationInTheAddressPill) {
    test::initGtk();
    auto browser = MacBrowser::create(scratch("flash"));
    browser->open(fixturePage(), std::nullopt, true);
    Shown shown(browser);
    auto* pill = named(*shown.root, "pad-url-pill");
    auto* text = labelWithClass(*shown.root, "pad-address-text");
    ASSERT_TRUE(pill && text);
    EXPECT_EQ(named(*pill, "pad-link-flash"), nullptr);
    EXPECT_TRUE(accessibleLabelIs(*pill, "Address"));  // a file address has no host

    browser->copyLink(Gdk::Display::get_default()->get_clipboard());
    // No main loop turn lies between the copy and this search, so the label must be in the tree
    // when copyLink returns. The cast of a null result is null too, so one assertion covers a
    // missing label and one of another type.
    auto* flash = dynamic_cast<PadLinkFlashLabel*>(named(*pill, "pad-link-flash"));
    ASSERT_NE(flash, nullptr);
    // Being in the tree is not yet being on screen; mapping may need the main loop to run.
    ASSERT_TRUE(test::runUntil([&] { return flash->get_mapped(); }, 20s));
    EXPECT_EQ(std::string(flash->title().get_text()), "Link copied");
    EXPECT_FALSE(text->get_visible());
    EXPECT_TRUE(pill->has_css_class("pad-flash-copied"));
    EXPECT_TRUE(accessibleLabelIs(*pill, "Link copied"));

    // The confirmation goes by itself, and the address comes back.
    ASSERT_TRUE(test::runUntil([&] { return named(*pill, "pad-link-flash") == nullptr; }, 20s));
    EXPECT_TRUE(text->get_visible());
    EXPECT_FALSE(pill->has_css_class("pad-flash-copied"));
    EXPECT_TRUE(accessibleLabelIs(*pill, "Address"));

    browser->open("https://www.example.test/a", std::nullopt, true);
    EXPECT_TRUE(accessibleLabelIs(*pill, "Address, example.test"));

    // Nothing to copy: the pill says so and swings sideways, then comes to rest where it was.
    browser->open("data:text/plain,x", std::nullopt, true);
    // Read before the copy, because the shake moves this margin and the later checks need the
    // value at rest.
    int rest = pill->get_margin_start();
    browser->copyLink(Gdk::Display::get_default()->get_clipboard());
    flash = dynamic_cast<PadLinkFlashLabel*>(named(*pill, "pad-link-flash"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(std::string(flash->title().get_text()), "No link to copy");
    EXPECT_TRUE(pill->has_css_class("pad-flash-nothing"));
    // The shake lasts 0.4 s by the frame clock and shows on the frames drawn in that time; each
    // frame's margin is read there, after the toolbar's own tick (it began first) has set it.
    struct Frames {
        Gtk::Widget* pill;
        std::vector<std::pair<gint64, int>> seen;  // frame time, margin
    } frames{pill, {}};
    const guint watch = gtk_widget_add_tick_callback(
        GTK_WIDGET(pill->gobj()),
        +[](GtkWidget*, GdkFrameClock* clock, gpointer data) -> gboolean {
            auto* f = static_cast<Frames*>(data);
            f->seen.emplace_back(gdk_frame_clock_get_frame_time(clock), f->pill->get_margin_start());
            // Keeps the callback running on each frame until it is removed below, which must
            // happen before frames goes out of scope.
            return G_SOURCE_CONTINUE;
        },
        &frames, nullptr);
    // Frame clock times are in microseconds.
    constexpr gint64 shakeTime = 400000;
    // Time counts from the first frame recorded, not from the copy. With a first frame at 1000000,
    // the wait can end at the first frame stamped 1400000 or later.
    const auto over = [&] { return !frames.seen.empty() && frames.seen.back().first >= frames.seen.front().first + shakeTime; };
    ASSERT_TRUE(test::runUntil([&] { return over() && pill->get_margin_start() == rest; }, 20s));
    gtk_widget_remove_tick_callback(GTK_WIDGET(pill->gobj()), watch);
    std::size_t during = 0;
    bool swung = false;
    for (const auto& [time, margin] : frames.seen) {
        // Both ends are left out, so the first frame, which may be drawn before the pill has
        // moved, doesn't count as one drawn during the shake.
        if (time > frames.seen.front().first && time < frames.seen.front().first + shakeTime) ++during;
        swung = swung || margin != rest;
    }
    // A machine too busy to draw two frames while it shakes shows the pill only at rest.
    EXPECT_TRUE(swung || during < 2) << during << " frames drawn while it shook";
    // The wait above ended with the start margin at rest, so this sum requires the end margin to
    // be back at the same value.
    EXPECT_EQ(pill->get_margin_start() + pill->get_margin_end(), 2 * rest);
}

// The backdrop draws its gradients small and scales them up; in both appearances and at an odd
// size it matches, within a few levels in every pixel, the full-size gradients and the grain
// under an opacity group, laid on with screen in the dark. There the grain only lights the
// wash, as an additive blend does; in the light it darkens some pixels too.
TEST(ViewLook, TheBackdropMatchesItsFullSizeGradients) {
    // Finds the first preset, with the system setting off and then on, whose theme comes out in
    // the wanted appearance. If none does, the first space's theme is returned, and the assertion
    // in the loop stops the test should that have the wrong appearance too.
    auto themeOf = [](bool dark) {
        for (const auto& preset : SpaceTheme::presets())
            for (bool system : {false, true})
                if (PadTheme theme(preset, system); theme.dark == dark) return theme;
        return PadTheme(PadTheme::firstSpace(), dark);
    };
    for (bool dark : {false, true}) {
        PadTheme theme = themeOf(dark);
        ASSERT_EQ(theme.dark, dark);
        Gtk::Window window;
        window.set_default_size(1037, 611);
        auto* backdrop = Gtk::make_managed<PadBackdrop>(theme);
        window.set_child(*backdrop);
        window.present();
        // Both dimensions must be exact, since the reference is drawn at this size and compared
        // byte by byte.
        ASSERT_TRUE(test::runUntil([&] { return backdrop->get_width() == 1037 && backdrop->get_height() == 611; }));
        Picture drawn = render(*backdrop);

        // The same look drawn at full size by the renderer, with and without its grain.
        const float w = 1037, h = 611;
        graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, w, h);
        // Builds the reference as render nodes and returns its pixels, four bytes each. Without
        // grain it gives the plain wash, which shows in which direction the grain moved a pixel.
        auto full = [&](bool grained) {
            GtkSnapshot* snapshot = gtk_snapshot_new();
            if (grained && dark) gtk_snapshot_push_blend(snapshot, GSK_BLEND_MODE_SCREEN);
            // Sets a 45 degree axis whose ends lie level with the top left and bottom right
            // corners. Here o is (1037 + 611) / 4 = 412, so the axis runs from (106.5, -106.5) to
            // (930.5, 717.5).
            float o = (w + h) * 0.25f;
            graphene_point_t start = GRAPHENE_POINT_INIT(w * 0.5f - o, h * 0.5f - o), end = GRAPHENE_POINT_INIT(w * 0.5f + o, h * 0.5f + o);
            std::vector<GskColorStop> stops;
            for (const auto& stop : theme.stops()) stops.push_back({float(stop.location), PadDraw::rgba(stop.color)});
            gtk_snapshot_append_linear_gradient(snapshot, &bounds, &start, &end, stops.data(), stops.size());
            StyleColor glow = dark ? StyleColor::white(0.07) : StyleColor::hex(0xFFF4E8, 0.75);
            // Fades to the same colour at zero opacity, so that the hue stays put while the glow
            // thins out.
            GskColorStop glowStops[] = {{0, PadDraw::rgba(glow)}, {1, PadDraw::rgba(glow.withOpacity(0))}};
            // The centre lies outside the top left corner, at about (-52, -61). Equal radii of
            // about 674 make the glow a circle that reaches to about x 622 along its centre line.
            graphene_point_t centre = GRAPHENE_POINT_INIT(-0.05f * w, -0.1f * h);
            gtk_snapshot_append_radial_gradient(snapshot, &bounds, &centre, 0.65f * w, 0.65f * w, 0, 1, glowStops, 2);
            // A blend takes two pops. This one closes the wash as the bottom layer, and what
            // follows becomes the top layer until the last pop; the pushes and pops must stay
            // paired under the same conditions.
            if (grained && dark) gtk_snapshot_pop(snapshot);
            if (grained) {
                // The opacity is capped at 1: a noise of 0.05 gives 0.08, while 0.7 would give
                // 1.12 and is held at 1.
                gtk_snapshot_push_opacity(snapshot, std::min(theme.theme.noise * 1.6, 1.0));
                graphene_rect_t tile = GRAPHENE_RECT_INIT(0, 0, 128, 128);
                // The 128 pixel tile is repeated over the bounds, 9 across and 5 down with the
                // last ones cut off. The two pops below close the repeat first and then the
                // opacity.
                gtk_snapshot_push_repeat(snapshot, &bounds, &tile);
                gtk_snapshot_append_texture(snapshot, PadBackdrop::grain()->gobj(), &tile);
                gtk_snapshot_pop(snapshot);
                gtk_snapshot_pop(snapshot);
            }
            if (grained && dark) gtk_snapshot_pop(snapshot);
            GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
            // Uses the window's own renderer, so the window must be on screen by now. Passing the
            // bounds fixes the texture at 1037 by 611, whatever area the nodes cover.
            GdkTexture* texture = gsk_renderer_render_texture(gtk_native_get_renderer(GTK_NATIVE(window.gobj())), node, &bounds);
            std::vector<guchar> bytes(std::size_t(w * h * 4));
            // The row length is 1037 * 4 = 4148 bytes with no padding, which matches the buffer's
            // size.
            gdk_texture_download(texture, bytes.data(), std::size_t(w) * 4);
            g_object_unref(texture);
            gsk_render_node_unref(node);
            return bytes;
        };
        ASSERT_GT(theme.theme.noise, 0.01);  // the grain is part of what is compared
        const auto grained = full(true), plain = full(false);

        // The loop below indexes all three buffers by the reference's length, so a difference in
        // size has to stop the test here.
        ASSERT_EQ(drawn.bytes.size(), grained.size());
        int worst = 0, darkest = 0;
        for (std::size_t i = 0; i < grained.size(); ++i) {
            worst = std::max(worst, std::abs(int(drawn.bytes[i]) - int(grained[i])));
            // Signed on purpose, and without the fourth byte of each pixel: only darkening counts.
            // A plain level of 200 drawn as 190 gives 10, while 200 drawn as 215 gives -15 and
            // leaves the maximum alone.
            if (i % 4 != 3) darkest = std::max(darkest, int(plain[i]) - int(drawn.bytes[i]));
        }
        // The backdrop is scaled up from a small drawing, so a few levels of rounding are allowed
        // where an exact match would fail.
        EXPECT_LE(worst, 4) << (dark ? "dark" : "light");
        if (dark) EXPECT_LE(darkest, 4) << "the dark grain darkens the wash";
        else EXPECT_GT(darkest, 6) << "the light grain only lights the wash";
        window.destroy();
    }
}

// Icons at sizes the theme has no picture for come from the bundle, rendered when the program was
// built; each must draw, pixel for pixel, what the theme draws by name from its SVG, in the
// image's own colour, centred in a larger image, and follow a pixel size changed afterwards.
TEST(ViewLook, BundledIconsDrawAsTheThemeDrawsThem) {
    struct Case {
        const char* icon;
        int size;
        int resized;  // a pixel size set after the icon, or 0
    };
    // Most cases keep their size. The last two set the icon at 9 and then ask for 14 or 20, so a
    // picture fixed at the first size would differ from the theme's.
    const Case cases[] = {
        {"list-add-symbolic", 14, 0},           {"view-more-horizontal-symbolic", 13, 0},
        {"window-close-symbolic", 11, 0},       {"dialog-warning-symbolic", 11, 0},  // a coloured symbolic
        {"morvane-globe-symbolic", 13, 0},      {"morvane-circle-fill-symbolic", 7, 0},
        {"morvane-globe-symbolic", 9, 14},      {"go-down-symbolic", 9, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.icon) + " at " + std::to_string(c.size));
        ASSERT_NE(PadDraw::renderedIcon(c.icon, c.size, 1), nullptr);
        Gtk::Window window;
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
        Gtk::Image bundled, themed;
        PadDraw::setIcon(bundled, c.icon, c.size);
        // An image set by icon name has another storage type. This makes sure that a picture is
        // compared with the theme's drawing, and not the theme with itself.
        EXPECT_EQ(bundled.get_storage_type(), Gtk::Image::Type::PAINTABLE);
        themed.set_from_icon_name(c.icon);
        themed.set_pixel_size(c.resized ? c.resized : c.size);
        // Set after setIcon, as a caller might do it, while the themed image gets its final size
        // directly.
        if (c.resized) bundled.set_pixel_size(c.resized);
        // The image is 2 * side + 1 wide and 2 * side tall, which leaves side + 1 spare pixels
        // across and side down. One of the two is always odd, so centring has to round just as the
        // theme's does: side 14 leaves 15 across.
        const int side = c.resized ? c.resized : c.size;
        for (auto* image : {&bundled, &themed}) {
            // Wider and taller than the icon, as images in rows often are: the icon stays centred at its size.
            image->set_size_request(2 * side + 1, 2 * side);
            // Keeps the row from stretching the images to the window's height, so both are drawn
            // at the height they asked for.
            image->set_valign(Gtk::Align::START);
            // A provider added to a widget's own style context reaches that widget alone. Both
            // images get the same colour, which the icons must take up instead of one fixed in the
            // picture.
            image->get_style_context()->add_provider(
                [] {
                    auto css = Gtk::CssProvider::create();
                    css->load_from_data("image { color: #1f6fd0; }");
                    return css;
                }(),
                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
            row->append(*image);
        }
        window.set_child(*row);
        window.present();
        ASSERT_TRUE(test::runUntil([&] { return bundled.get_width() == 2 * side + 1 && themed.get_width() == 2 * side + 1; }));
        Picture a = render(bundled), b = render(themed);
        ASSERT_EQ(a.bytes.size(), b.bytes.size());
        int worst = 0, inked = 0;
        for (std::size_t i = 0; i < a.bytes.size(); ++i) worst = std::max(worst, std::abs(int(a.bytes[i]) - int(b.bytes[i])));
        // Counts pixels with some opacity, from the fourth byte of each. Two blank pictures would
        // also match exactly, so the match means something only if the theme drew an icon.
        for (std::size_t i = 3; i < b.bytes.size(); i += 4) inked += b.bytes[i] > 0;
        EXPECT_EQ(worst, 0);
        EXPECT_GT(inked, 0);
        window.destroy();
    }
}
