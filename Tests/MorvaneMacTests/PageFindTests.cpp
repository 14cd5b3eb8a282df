#include <filesystem>
#include <optional>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>

#include "MorvaneCore/Find/MobileFind.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "MorvaneMac/UI/Find/PadFind.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/UI/Find/PadFindBar.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"

namespace morvane::test {
namespace {

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

struct FindPage {
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    std::shared_ptr<MacPage> page;
    Gtk::Window window;
    explicit FindPage(const char* fixture, const char* title) {
        page = browser->addTab(fixtureURL(fixture));
        window.set_default_size(800, 600);
        window.set_child(*page->widget());
        window.present();
        EXPECT_TRUE(waitForTitle(*page, title));
    }
    ~FindPage() { window.unset_child(); }
};

// Waits for the latest answer: the count settles on the expected values.
bool counts(PadFind& find, int current, int total) {
    bool ok = runUntil([&] { return find.current() == current && find.total() == total; });
    if (!ok) ADD_FAILURE() << "count is " << find.current() << " of " << find.total();
    return ok;
}

// As the search's own world sees them: the page's world keeps its own view of the registry.
int highlightCount(MacPage& page, const char* name) {
    auto n = run(page, std::string("CSS.highlights.has('") + name + "') ? CSS.highlights.get('" + name + "').size : 0",
                 MacPageScript::world);
    return n && n->is_number() ? n->get<int>() : -1;
}

TEST(PadFind, CountsRenderedMatchesStepsWithWrapAndClearsTheMarks) {
    FindPage p("find.html", "Find fixture");
    auto has = run(*p.page, "!!(window.CSS && CSS.highlights && typeof Highlight !== 'undefined')");
    ASSERT_EQ(has.value_or(false), true) << "the engine's highlight feature is off";

    PadFind find;
    find.open(nullptr);
    EXPECT_FALSE(find.isOpen());
    find.open(p.page);
    EXPECT_TRUE(find.isOpen());
    EXPECT_EQ(find.focusRequests(), 1);
    // Case-insensitive, never inside form controls, scripts, styles or unrendered text; occurrences
    // do not overlap ("appleapple" is two).
    find.setQuery("apple");
    ASSERT_TRUE(counts(find, 1, 6));
    EXPECT_EQ(highlightCount(*p.page, "morvane-find"), 6);
    EXPECT_EQ(highlightCount(*p.page, "morvane-find-current"), 1);
    auto style = run(*p.page, "document.getElementById('morvane-find-style').textContent");
    EXPECT_EQ(style.value_or(""),
              "::highlight(morvane-find){background-color:rgba(255,204,0,.42);color:inherit}"
              "::highlight(morvane-find-current){background-color:#ff9f0a;color:#000}");

    find.step(-1, p.page);
    ASSERT_TRUE(counts(find, 6, 6));  // previous on the first goes to the last, scrolled into view
    auto scrolled = run(*p.page, "window.scrollY > 1000");
    EXPECT_EQ(scrolled.value_or(false), true);
    find.step(+1, p.page);
    ASSERT_TRUE(counts(find, 1, 6));

    // Searching afresh with the page scrolled down: the first match not scrolled past is current.
    // (Scrolling again until it holds: the scroll to the first match may still be under way.)
    ASSERT_TRUE(runUntil([&] {
        auto at = run(*p.page,
                      "(() => { const y = Math.min(document.getElementById('bottom').offsetTop - 100,"
                      " document.documentElement.scrollHeight - window.innerHeight); window.scrollTo(0, y);"
                      " return Math.abs(window.scrollY - y) < 2; })()");
        return at.value_or(false) == true;
    }));
    find.open(p.page);
    EXPECT_EQ(find.focusRequests(), 2);
    ASSERT_TRUE(counts(find, 4, 6));

    // Typing quickly: only the latest answer counts.
    find.setQuery("a");
    find.setQuery("ap");
    find.setQuery("app");
    find.setQuery("appl");
    find.setQuery("apple at");
    ASSERT_TRUE(counts(find, 1, 1));

    // An empty query searches once with the empty text, which removes the marks.
    find.setQuery("");
    ASSERT_TRUE(counts(find, 0, 0));
    EXPECT_EQ(highlightCount(*p.page, "morvane-find"), 0);

    // "apple at" scrolled its match at the top into view: the first match is current again.
    find.setQuery("apple");
    ASSERT_TRUE(counts(find, 1, 6));
    find.close();
    EXPECT_FALSE(find.isOpen());
    EXPECT_EQ(find.total(), 0);
    EXPECT_EQ(find.query(), "apple");
    ASSERT_TRUE(runUntil([&] { return highlightCount(*p.page, "morvane-find") == 0; }));
    EXPECT_EQ(gtk_root_get_focus(GTK_ROOT(p.window.gobj())), GTK_WIDGET(p.page->webView()));

    // Find Next on a closed bar opens it, collects afresh and moves one further.
    find.step(+1, p.page);
    EXPECT_TRUE(find.isOpen());
    ASSERT_TRUE(counts(find, 2, 6));
}

// How much of an element's box the page shows in a find mark's colours, as the window is on
// screen: the yellow of a match or the orange of the current one, over white.
struct Marks {
    int yellow = 0, orange = 0;
};
std::optional<Marks> marksOver(FindPage& p, const std::string& id, const std::filesystem::path& picture) {
    auto box = run(*p.page, "(() => { const r = document.getElementById('" + id + "').getBoundingClientRect();"
                            " return [r.left, r.top, r.right, r.bottom]; })()");
    if (!box || !box->is_array() || !writeWidgetSnapshot(p.window, picture)) return std::nullopt;
    GdkPixbuf* image = gdk_pixbuf_new_from_file(picture.c_str(), nullptr);
    if (!image) return std::nullopt;
    const double scale = double(gdk_pixbuf_get_width(image)) / p.window.get_width();
    const int channels = gdk_pixbuf_get_n_channels(image), stride = gdk_pixbuf_get_rowstride(image);
    const guchar* pixels = gdk_pixbuf_get_pixels(image);
    Marks marks;
    for (int y = int((*box)[1].get<double>() * scale); y < int((*box)[3].get<double>() * scale) && y < gdk_pixbuf_get_height(image); ++y)
        for (int x = int((*box)[0].get<double>() * scale); x < int((*box)[2].get<double>() * scale) && x < gdk_pixbuf_get_width(image); ++x) {
            const guchar* px = pixels + y * stride + x * channels;
            if (px[0] < 230 || px[2] > 200) continue;  // white, black or a grey edge of a letter
            if (px[1] > 200) ++marks.yellow;
            else if (px[1] > 120 && px[1] < 190) ++marks.orange;
        }
    g_object_unref(image);
    return marks;
}

// Typing on past a word's end takes its mark away on screen, not only in the registry.
TEST(PadFind, ANarrowerQueryLeavesNoOldMarkOnScreen) {
    FindPage p("find-repaint.html", "Find repaint");
    const auto folder = std::filesystem::path(MORVANE_ARTIFACTS_DIR);
    std::filesystem::create_directories(folder);
    PadFind find;
    find.open(p.page);
    find.setQuery("Pri");
    ASSERT_TRUE(counts(find, 1, 2));
    std::optional<Marks> pride, price;
    ASSERT_TRUE(runUntil([&] {
        pride = marksOver(p, "pride", folder / "find-two-marks.png");
        price = marksOver(p, "price", folder / "find-two-marks.png");
        return pride && price && pride->orange > 50 && price->yellow > 50;
    })) << "no marks drawn";

    find.setQuery("Pric");
    ASSERT_TRUE(counts(find, 1, 1));
    ASSERT_TRUE(runUntil([&] {
        price = marksOver(p, "price", folder / "find-one-mark.png");
        return price && price->orange > 50;
    })) << "the new current match is not drawn";
    pride = marksOver(p, "pride", folder / "find-one-mark.png");
    ASSERT_TRUE(pride);
    EXPECT_EQ(pride->yellow + pride->orange, 0) << "yellow " << pride->yellow << ", orange " << pride->orange;
}

TEST(PadFind, StopsCollectingAtAThousandMatches) {
    FindPage p("many.html", "Many");
    PadFind find;
    find.open(p.page);
    find.setQuery("x");
    ASSERT_TRUE(counts(find, 1, 1000));
    find.step(-1, p.page);
    ASSERT_TRUE(counts(find, 1000, 1000));
    find.step(+1, p.page);
    ASSERT_TRUE(counts(find, 1, 1000));
    // Spaces are searched as typed.
    find.setQuery(" ");
    ASSERT_TRUE(runUntil([&] { return find.total() == 1000; }));
}

TEST(PadFind, OpeningAnotherPageClearsTheFirstAndAClosedPageIsLeftQuietly) {
    FindPage first("find.html", "Find fixture");
    PadFind find;
    find.open(first.page);
    find.setQuery("apple");
    ASSERT_TRUE(counts(find, 1, 6));
    auto other = first.browser->addTab(fixtureURL("hello.html"));
    ASSERT_TRUE(waitForTitle(*other, "Hello fixture"));
    find.open(other);
    EXPECT_EQ(find.page(), other);
    ASSERT_TRUE(counts(find, 0, 0));
    ASSERT_TRUE(runUntil([&] { return highlightCount(*first.page, "morvane-find") == 0; }));
    other->close();
    first.browser->pages.erase(other->tabID().string());
    other.reset();
    find.step(+1, nullptr);
    find.close();
    EXPECT_FALSE(find.isOpen());
}

TEST(PadFind, ThePageHearsNothingOfTheSearch) {
    FindPage p("find-spy.html", "Find spy");
    ASSERT_TRUE(run(*p.page, "window.heard = []; true").value_or(false) == true);
    PadFind find;
    find.open(p.page);
    find.setQuery("apple");
    EXPECT_TRUE(counts(find, 1, 2));
    find.step(+1, p.page);
    EXPECT_TRUE(counts(find, 2, 2));
    find.close();
    EXPECT_TRUE(runUntil([&] { return highlightCount(*p.page, "morvane-find") == 0; }));
    // The page's hooks on strings, walkers, ranges and the search's state heard nothing.
    EXPECT_EQ(run(*p.page, "JSON.stringify(window.heard)").value_or(""), "[]");
}

// Words inside the page's frames are on screen too: found in page order, marked in the frame
// that holds them, and cleared there; a hidden frame's are not.
TEST(PadFind, FindsWordsInsideTheFramesOfThePage) {
    FindPage p("find-frames.html", "Find frames");
    // Ready once the frame a frame deeper has its text.
    ASSERT_TRUE(runUntil([&] {
        auto ready = run(*p.page, "(() => { const o = document.getElementById('outer').contentDocument;"
                                  " const i = o && o.getElementById('inner'); return !!(i && i.contentDocument &&"
                                  " i.contentDocument.body && i.contentDocument.body.textContent.includes('deeper')); })()");
        return ready.value_or(false) == true;
    }));
    PadFind find;
    find.open(p.page);
    find.setQuery("KIWI");
    ASSERT_TRUE(counts(find, 1, 4));
    const std::string outer = "document.getElementById('outer').contentWindow";
    const std::string inner = outer + ".document.getElementById('inner').contentWindow";
    auto marks = [&](const std::string& win, const char* name) {
        auto n = run(*p.page, "(() => { const h = " + win + ".CSS.highlights.get('" + name + "'); return h ? h.size : 0; })()",
                     MacPageScript::world);
        return n && n->is_number() ? n->get<int>() : -1;
    };
    EXPECT_EQ(marks(outer, "morvane-find"), 2);
    EXPECT_EQ(marks(inner, "morvane-find"), 1);
    find.step(+1, p.page);
    ASSERT_TRUE(counts(find, 2, 4));
    EXPECT_EQ(marks(outer, "morvane-find-current"), 1);
    find.step(-1, p.page);
    find.step(-1, p.page);
    ASSERT_TRUE(counts(find, 4, 4));
    EXPECT_EQ(marks(inner, "morvane-find-current"), 1);
    find.close();
    ASSERT_TRUE(runUntil([&] { return marks(outer, "morvane-find") == 0 && marks(inner, "morvane-find") == 0; }));
}

// Only frames of the page's origin are searched: the same host on another port, or another name
// for the same address, is another origin, whose document the search cannot read.
TEST(PadFind, LeavesOutFramesOfAnotherOrigin) {
    auto site = std::move(*LoopbackServer::start());
    auto other = std::move(*LoopbackServer::start());
    const std::string frame = "<body>KIWI in a frame</body>";
    int framesServed = 0;
    other->handle("/", [&](const LoopbackRequest&, LoopbackResponder out) {
        ++framesServed;
        out.send(200, frame, "text/html");
    });
    const std::string page =
        "<title>Loading</title><p>KIWI</p><iframe src=\"/frame\"></iframe><iframe src=\"" + other->url("/frame") +
        "\"></iframe><iframe src=\"http://localhost:" + std::to_string(site->port()) + "/frame\"></iframe>"
        "<script>onload = () => { document.title = 'Origins'; };</script>";
    site->handle("/", [&](const LoopbackRequest& request, LoopbackResponder out) {
        if (request.path == "/frame") ++framesServed;
        out.send(200, request.path == "/frame" ? frame : page, "text/html");
    });
    auto browser = std::make_shared<FakeBrowser>();
    auto tab = browser->addTab(site->url("/"));
    Gtk::Window window;
    window.set_default_size(800, 600);
    window.set_child(*tab->widget());
    window.present();
    // The title is set once every frame has loaded.
    ASSERT_TRUE(waitForTitle(*tab, "Origins"));
    ASSERT_EQ(framesServed, 3);
    PadFind find;
    find.open(tab);
    find.setQuery("KIWI");
    EXPECT_TRUE(counts(find, 1, 2));
    find.close();
    window.unset_child();
}

TEST(MobileFind, CountLabelOfferAndPrompt) {
    EXPECT_EQ(MobileFind::countLabel("", 0, 0), std::nullopt);
    EXPECT_EQ(MobileFind::countLabel("a", 0, 0), "No matches");
    EXPECT_EQ(MobileFind::countLabel("a", 3, 12), "3 of 12");
    EXPECT_FALSE(MobileFind::offersAgent(" \t "));
    EXPECT_TRUE(MobileFind::offersAgent(" a "));
    EXPECT_EQ(MobileFind::meaningPrompt(" red car"),
              "On this page, find what matches \" red car\" by meaning, even where the exact words differ, and "
              "scroll to it.");
}

TEST(PadFindBar, ShowsTheCountAndTheOfferAndTakesTheKeys) {
    FindPage p("find.html", "Find fixture");
    PadFind find;
    std::vector<std::string> asked;
    PadFindBar bar(find, [&](const std::string& q) { asked.push_back(q); });
    Gtk::Window window;
    window.set_child(bar);
    window.present();
    find.open(p.page);
    ASSERT_TRUE(runUntil([&] { return bar.field().has_focus() || gtk_widget_get_focus_child(GTK_WIDGET(bar.field().gobj())); }));
    EXPECT_EQ(std::string(bar.field().get_placeholder_text()), "Find on page");
    EXPECT_FALSE(bar.count().get_visible());
    EXPECT_FALSE(bar.offerRow().get_visible());
    EXPECT_FALSE(bar.next().get_sensitive());

    bar.field().set_text("apple");
    ASSERT_TRUE(runUntil([&] { return std::string(bar.count().get_text()) == "1 of 6"; }));
    EXPECT_TRUE(bar.offerRow().get_visible());
    EXPECT_TRUE(bar.next().get_sensitive());
    g_signal_emit_by_name(bar.next().gobj(), "clicked");
    ASSERT_TRUE(runUntil([&] { return std::string(bar.count().get_text()) == "2 of 6"; }));
    g_signal_emit_by_name(bar.offer().gobj(), "clicked");
    EXPECT_EQ(asked, std::vector<std::string>{"apple"});

    bar.field().set_text("zebra");
    ASSERT_TRUE(runUntil([&] { return std::string(bar.count().get_text()) == "No matches"; }));
    EXPECT_FALSE(bar.previous().get_sensitive());
    g_signal_emit_by_name(bar.done().gobj(), "clicked");
    EXPECT_FALSE(find.isOpen());
    window.unset_child();
}

}  // namespace
}  // namespace morvane::test
