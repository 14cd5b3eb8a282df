#include <algorithm>
#include <array>
#include <filesystem>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/HostileOrigins.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::textOf;

class GtkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { gtk_init(); }
};
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

constexpr const char* busySentence =
    "The page is busy, so Morvane couldn't tell where it draws its frames and hidden fields; no picture was taken. "
    "Try again.";
constexpr const char* barredCaption = "Grey boxes cover frames from sites the user keeps Morvane out of.";
constexpr const char* secretCaption = "Grey boxes cover fields whose values stay hidden (passwords, card numbers, codes).";
constexpr const char* uncheckedCaption = "Grey boxes cover parts of the page Morvane couldn't check for hidden fields.";
constexpr const char* treeWordsCaption =
    "Fields inside the page's components (shadow DOM) show no words in the picture; the snapshot gives the values of "
    "those it can see.";

// A screenshot's JPEG, read back in the page's own points.
struct Picture {
    GdkPixbuf* pixbuf = nullptr;
    double pageWidth = 1, pageHeight = 1;

    Picture(const std::string& base64, double width, double height) : pageWidth(width), pageHeight(height) {
        gsize length = 0;
        guchar* bytes = g_base64_decode(base64.c_str(), &length);
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("jpeg", nullptr);
        if (gdk_pixbuf_loader_write(loader, bytes, length, nullptr) && gdk_pixbuf_loader_close(loader, nullptr))
            pixbuf = GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
        g_free(bytes);
        g_object_unref(loader);
    }
    ~Picture() {
        if (pixbuf) g_object_unref(pixbuf);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return pixbuf ? gdk_pixbuf_get_width(pixbuf) : 0; }
    int height() const { return pixbuf ? gdk_pixbuf_get_height(pixbuf) : 0; }
    std::array<int, 3> pixel(int column, int row) const {
        const guchar* m = gdk_pixbuf_get_pixels(pixbuf) + row * gdk_pixbuf_get_rowstride(pixbuf) +
                          column * gdk_pixbuf_get_n_channels(pixbuf);
        return {m[0], m[1], m[2]};
    }
    // The colour at a point of the page.
    std::array<int, 3> at(double x, double y) const {
        if (!pixbuf) return {-1, -1, -1};
        return pixel(std::clamp(int(x / pageWidth * width()), 0, width() - 1),
                     std::clamp(int(y / pageHeight * height()), 0, height() - 1));
    }
};

bool grey(const std::array<int, 3>& c) {
    return std::all_of(c.begin(), c.end(), [](int v) { return std::abs(v - 0x9a) <= 24; });
}
bool red(const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 90 && c[2] < 90; }
bool white(const std::array<int, 3>& c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; }
bool green(const std::array<int, 3>& c) { return c[1] > 140 && c[0] < 90 && c[2] < 90; }
bool blue(const std::array<int, 3>& c) { return c[2] > 200 && c[0] < 110 && c[1] < 140; }
std::string rgb(const std::array<int, 3>& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// A script run in the page's own world; the page takes it before any call sent after it.
struct PageScript {
    bool done = false;
    PageScript(MacPage& page, const std::string& script) {
        webkit_web_view_evaluate_javascript(
            page.webView(), script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                if (value) g_object_unref(value);
                *static_cast<bool*>(data) = true;
            },
            &done);
    }
    bool finished() { return test::runUntil([&] { return done; }, 30s); }
    ~PageScript() { finished(); }
    PageScript(const PageScript&) = delete;
    PageScript& operator=(const PageScript&) = delete;
};

// Runs a script in the page's own world and waits for it to return.
void inPage(MacPage& page, const std::string& script) {
    PageScript running(page, script);
    ASSERT_TRUE(running.finished());
}

// A browser on one fixture page, with the page agent, the user's rules and the page's frames in.
struct MaskedPage {
    test::HostileOrigins origins;
    test::ScratchFolder scratch{"screenshot-masks"};
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacPage> page;
    std::unique_ptr<MacToolExecutor> executor;
    double width = 0, height = 0;

    MaskedPage(const std::string& fixture, std::size_t frames) {
        MacToolExecutor::installPageAgent();
        browser = MacBrowser::create(scratch.folder);
        browser->padSettings().update([](MobilePadSettings& settings) { settings.agentNeverReads = {"localhost"}; });
        const UUID tab = browser->open(origins.a("/" + fixture), std::nullopt, true).id;
        page = browser->page(tab);
        shown = test::runUntil(
            [&] {
                auto* registry = PageAgentFrames::of(page->webView());
                return page->hasDrawn() && !page->isLoading() && registry &&
                       registry->subframes(page->webView()).size() == frames;
            },
            30s);
        executor = std::make_unique<MacToolExecutor>(browser, UUID::random());
        executor->runBegan(tab);
    }
    ~MaskedPage() {
        executor->runEnded();
        executor.reset();
        page.reset();
        browser.reset();
    }
    // The view gets its size for the first picture.
    std::optional<ToolOutput> screenshot() {
        auto shot = test::runTask(executor->execute("screenshot", JSONValue::object({})), 60s);
        width = gtk_widget_get_width(GTK_WIDGET(page->webView()));
        height = gtk_widget_get_height(GTK_WIDGET(page->webView()));
        return shot;
    }
    std::string caption(const ToolOutput& shot) const { return shot.content.size() > 1 ? textOf(shot, 1) : ""; }

    bool shown = false;
};

// A page that holds its thread gets no picture: nothing can say where its frames and fields are
// drawn. Once it lets go, the picture covers the barred frame and the card field in the other.
TEST(ScreenshotMasks, ABusyPageGetsNoPictureAndAFreeOneIsCovered) {
    MaskedPage at("mask-busy.html", 2);
    ASSERT_TRUE(at.shown);
    {
        PageScript holding(*at.page, "hold(7000)");
        auto busy = at.screenshot();
        ASSERT_TRUE(busy);
        EXPECT_TRUE(busy->isError);
        EXPECT_EQ(textOf(*busy), busySentence);
        ASSERT_TRUE(holding.finished());
    }

    auto shot = at.screenshot();
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->isError) << textOf(*shot);
    Picture picture(*shot->content[0]["source"]["data"].stringValue(), at.width, at.height);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{120, 70}, {45, 45}, {195, 95}, {440, 80}, {330, 30}, {550, 130}})
        EXPECT_TRUE(grey(picture.at(x, y))) << x << "," << y << ": " << rgb(picture.at(x, y));
    EXPECT_EQ(at.caption(*shot), std::string(barredCaption) + " " + secretCaption);
}

// A frame removed just before the picture shifts the others in the frame list: the barred frame is
// covered where it is drawn, the frame that took its old place is not, and the caption says so.
TEST(ScreenshotMasks, AFrameRemovedBeforeThePictureLeavesEachCoverOnItsOwnFrame) {
    MaskedPage at("mask-removed.html", 3);
    ASSERT_TRUE(at.shown);
    PageScript dropping(*at.page, "dropFirst(3000)");
    auto shot = at.screenshot();
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->isError) << textOf(*shot);
    Picture picture(*shot->content[0]["source"]["data"].stringValue(), at.width, at.height);
    struct Spot {
        const char* what;
        double x, y;
        bool (*colour)(const std::array<int, 3>&);
    };
    for (const Spot& s : {Spot{"barred frame", 440, 80, grey}, Spot{"barred frame's corner", 330, 30, grey},
                          Spot{"green frame", 140, 260, green}, Spot{"removed frame's place", 140, 80, white}})
        EXPECT_TRUE(s.colour(picture.at(s.x, s.y))) << s.what << ": " << rgb(picture.at(s.x, s.y));
    EXPECT_EQ(at.caption(*shot), barredCaption);
}

// A frame drawn two and a half times its size has its card field covered where it is drawn, and
// only there; a turned frame, whose drawing is not read, is covered whole.
TEST(ScreenshotMasks, FramesDrawnScaledOrTurnedKeepTheirFieldsCovered) {
    MaskedPage at("mask-scaled.html", 2);
    ASSERT_TRUE(at.shown);
    auto shot = at.screenshot();
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->isError) << textOf(*shot);
    ASSERT_GT(at.width, 500);
    ASSERT_GT(at.height, 440);
    Picture picture(*shot->content[0]["source"]["data"].stringValue(), at.width, at.height);
    struct Spot {
        const char* what;
        double x, y;
        bool (*colour)(const std::array<int, 3>&);
    };
    for (const Spot& s : {Spot{"scaled field's middle", 250, 125, grey}, Spot{"scaled field's top left", 58, 58, grey},
                          Spot{"scaled field's top right", 442, 58, grey}, Spot{"scaled field's bottom left", 58, 192, grey},
                          Spot{"scaled field's bottom right", 442, 192, grey},
                          Spot{"scaled frame beside the field", 480, 235, white},
                          Spot{"turned frame's field", 120, 340, grey}, Spot{"turned frame away from its field", 195, 395, grey}})
        EXPECT_TRUE(s.colour(picture.at(s.x, s.y))) << s.what << ": " << rgb(picture.at(s.x, s.y));
    EXPECT_EQ(at.caption(*shot), std::string(secretCaption) + " " + uncheckedCaption);
}

// A card field the page slides across while the picture is taken shows nowhere in it, picture
// after picture.
TEST(ScreenshotMasks, AFieldThatMovesDuringThePictureStaysCovered) {
    MaskedPage at("mask-moving.html", 0);
    ASSERT_TRUE(at.shown);
    for (int take = 0; take < 5; ++take) {
        inPage(*at.page, "slide()");
        auto shot = at.screenshot();
        ASSERT_TRUE(shot);
        ASSERT_FALSE(shot->isError) << textOf(*shot);
        Picture picture(*shot->content[0]["source"]["data"].stringValue(), at.width, at.height);
        ASSERT_TRUE(picture.pixbuf);
        int shown = 0;
        for (int row = 0; row < picture.height(); ++row)
            for (int column = 0; column < picture.width(); ++column)
                if (red(picture.pixel(column, row))) ++shown;
        EXPECT_EQ(shown, 0) << "picture " << take;
        EXPECT_EQ(at.caption(*shot), secretCaption);
    }
}


// Card fields in closed shadow trees cannot be looked into: the element around one is covered
// whole while the field holds the focus, and once it was typed into.
TEST(ScreenshotMasks, ElementsAroundClosedShadowTreesThatTakeTypingAreCovered) {
    MaskedPage at("mask-closed.html", 0);
    ASSERT_TRUE(at.shown);
    inPage(*at.page, "fill()");
    auto shot = at.screenshot();
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->isError) << textOf(*shot);
    Picture picture(*shot->content[0]["source"]["data"].stringValue(), at.width, at.height);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{120, 70}, {25, 25}, {255, 115}, {420, 70}, {325, 25}, {555, 115}})
        EXPECT_TRUE(grey(picture.at(x, y))) << x << "," << y << ": " << rgb(picture.at(x, y));
    EXPECT_EQ(at.caption(*shot), uncheckedCaption);
}


// Where the page's own colours must still be drawn in a picture.
struct DrawnArea {
    const char* what;
    double x0, y0, x1, y1;
    bool (*colour)(const std::array<int, 3>&);
};
struct NoRedCase {
    const char* fixture;
    std::size_t frames;
    std::string caption;
    std::vector<DrawnArea> shown = {};
};

// Takes each fixture's picture: no red pixel anywhere, each area still in its colour.
void expectNoRed(const std::vector<NoRedCase>& cases) {
    for (const NoRedCase& c : cases) {
        MaskedPage at(c.fixture, c.frames);
        ASSERT_TRUE(at.shown) << c.fixture;
        auto shot = at.screenshot();
        ASSERT_TRUE(shot) << c.fixture;
        ASSERT_FALSE(shot->isError) << c.fixture << ": " << textOf(*shot);
        Picture picture(*shot->content[0]["source"]["data"].stringValue(), at.width, at.height);
        ASSERT_TRUE(picture.pixbuf) << c.fixture;
        int shown = 0, firstColumn = 0, firstRow = 0;
        for (int row = 0; row < picture.height(); ++row)
            for (int column = 0; column < picture.width(); ++column)
                if (red(picture.pixel(column, row)) && shown++ == 0) firstColumn = column, firstRow = row;
        EXPECT_EQ(shown, 0) << c.fixture << ": first at " << firstColumn << "," << firstRow;
        for (const DrawnArea& a : c.shown) {
            int drawn = 0;
            for (double y = a.y0; y < a.y1; y += 1)
                for (double x = a.x0; x < a.x1; x += 1)
                    if (a.colour(picture.at(x, y))) ++drawn;
            EXPECT_GT(drawn, 50) << c.fixture << ": " << a.what;
        }
        EXPECT_EQ(at.caption(*shot), c.caption) << c.fixture;
    }
}

// A card number shows nowhere in the picture: not on a page the page zooms by CSS, in a box zoomed
// inside it or in a frame drawn zoomed, scrolled or not (fixed and sticky boxes too), not as the
// placeholder of an empty card field, in a box scaled or turned, an SVG's foreign object, a scrolled
// box, a popover or an open tree inside a closed one, nor in the copies a drop shadow, an SVG offset
// and a reflection draw of a field away from its box, nor in a field the page filled inside a closed
// shadow tree without focusing or typing into it, whether or not the field says what it holds.
// What is no field's value still shows: the closed tree's own words and its field's background, a
// field outside any tree. Words blanked in an open tree's ordinary field are named in the caption.
TEST(ScreenshotMasks, NoCardNumberShowsWhereverThePageDrawsIt) {
    // The zoomed frame is placed: its field is covered, not the frame whole.
    expectNoRed({NoRedCase{"mask-zoomed.html", 1, secretCaption}, NoRedCase{"mask-copies.html", 0, secretCaption},
                 NoRedCase{"mask-closed-filled.html", 0, ""},
                 NoRedCase{"mask-closed-plain.html", 0, "",
                           {{"the closed tree's words", 30, 160, 300, 210, green},
                            {"the closed tree's field's background", 460, 35, 540, 75, blue},
                            {"the field outside it", 20, 260, 320, 310, green}}},
                 NoRedCase{"mask-open-field.html", 0, treeWordsCaption},
                 NoRedCase{"mask-zoomed-scrolled.html", 1, secretCaption}, NoRedCase{"mask-placeholder.html", 0, ""},
                 NoRedCase{"mask-drawn-elsewhere.html", 0, secretCaption}});
}

// Nor does a card number show where the page copies it out of its field (a preview, whole or in
// groups, a label's generated words), in a text area or an editable box that says it takes one, as
// a saved card in a card form, or as the placeholder of an empty field in an open tree; not in a
// frame that shows the page's number or in the page that shows the frame's, split over boxes
// inside boxes or over many boxes, nor in editable boxes of closed trees in a form and where the
// page copies them; an ordinary number beside them still shows.
TEST(ScreenshotMasks, NoCardNumberShowsWhereThePageCopiesIt) {
    expectNoRed({NoRedCase{"cards-preview.html", 0, secretCaption, {{"the order number", 10, 262, 600, 300, green}}},
                 NoRedCase{"cards-label-after.html", 0, secretCaption, {{"the price", 10, 172, 400, 210, green}}},
                 NoRedCase{"cards-textarea.html", 0, secretCaption, {{"the phone number", 10, 102, 400, 140, green}}},
                 NoRedCase{"cards-editable.html", 0, secretCaption, {{"the plain editable box", 10, 252, 400, 290, green}}},
                 NoRedCase{"cards-saved.html", 0, secretCaption, {{"the order number", 10, 202, 600, 240, green}}},
                 NoRedCase{"cards-shadow-placeholder.html", 0, secretCaption},
                 NoRedCase{"cards-frames.html", 1, secretCaption, {{"the order number", 10, 332, 600, 370, green}}},
                 NoRedCase{"cards-nested.html", 0, secretCaption,
                           {{"the total", 10, 132, 500, 165, green}, {"the order number", 10, 252, 500, 285, green}}},
                 NoRedCase{"cards-closed-editable.html", 0, std::string(secretCaption) + " " + uncheckedCaption,
                           {{"the total", 10, 192, 500, 225, green}, {"the order number", 10, 312, 500, 345, green}}}});
}

// Nor where the page copies a card number typed into a closed tree, in a form or in none: whole,
// regrouped with marks between its groups, in part, in halves in two places, a group in each float,
// table cell or block, or in a ::before built from counters or attributes the page set from it.
// The number's last four digits alone, and an ordinary number, still show.
TEST(ScreenshotMasks, NoCardNumberShowsWhereThePageCopiesOneTypedIntoAClosedTree) {
    for (const char* fixture : {"cards-closed-loose.html", "cards-closed-loose.html?form"})
        expectNoRed({NoRedCase{fixture, 0, std::string(secretCaption) + " " + uncheckedCaption,
                               {{"the total", 10, 487, 500, 515, green}, {"the last four digits", 10, 522, 300, 550, green}}}});
}

// A field in a closed shadow tree that draws its words through its own background, clipped to
// them, shows its background as a box in the picture: not one digit.
TEST(ScreenshotMasks, AFieldDrawingItsWordsThroughItsBackgroundShowsAsABox) {
    MaskedPage at("mask-closed-clip.html", 0);
    ASSERT_TRUE(at.shown);
    auto shot = at.screenshot();
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->isError) << textOf(*shot);
    Picture picture(*shot->content[0]["source"]["data"].stringValue(), at.width, at.height);
    ASSERT_TRUE(picture.pixbuf);
    // Inside the field's box, a little in from its edges.
    int filled = 0, all = 0;
    for (double y = 35; y < 75; y += 1)
        for (double x = 35; x < 545; x += 1, ++all)
            if (red(picture.at(x, y))) ++filled;
    EXPECT_GT(filled, all * 9 / 10) << filled << " of " << all;
    EXPECT_EQ(at.caption(*shot), "");
}

// A frame the page draws where it cannot be placed (its element in a closed shadow tree, or drawn
// again as a reflection) means no picture at all.
TEST(ScreenshotMasks, AFrameWithoutAPlaceMeansNoPicture) {
    for (const char* fixture : {"mask-hidden-frame.html", "mask-reflected-frame.html"}) {
        MaskedPage at(fixture, 1);
        ASSERT_TRUE(at.shown) << fixture;
        auto shot = at.screenshot();
        ASSERT_TRUE(shot) << fixture;
        EXPECT_TRUE(shot->isError) << fixture;
        EXPECT_EQ(textOf(*shot), "The page holds a frame Morvane can't place, so no picture was taken: it could show "
                                 "what Morvane must not see.")
            << fixture;
    }
}


// A frame in an open shadow tree stands outside the frame list, so its fields cannot be placed:
// it is covered whole.
TEST(ScreenshotMasks, AFrameInAnOpenShadowTreeIsCoveredWhole) {
    MaskedPage at("mask-open-tree-frame.html", 1);
    ASSERT_TRUE(at.shown);
    auto shot = at.screenshot();
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->isError) << textOf(*shot);
    Picture picture(*shot->content[0]["source"]["data"].stringValue(), at.width, at.height);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{120, 70}, {25, 25}, {255, 135}, {230, 120}})
        EXPECT_TRUE(grey(picture.at(x, y))) << x << "," << y << ": " << rgb(picture.at(x, y));
    EXPECT_TRUE(white(picture.at(300, 200))) << rgb(picture.at(300, 200));
    EXPECT_EQ(at.caption(*shot), uncheckedCaption);
}

}  // namespace
}  // namespace morvane
