#include <cairo-pdf.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/FileTabs/FileTabTable.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneMac/UI/FileTab/MacFileBar.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/UI/Artifact/PadArtifactPage.h"
#include "MorvaneMac/UI/FileTab/MacFileTabLayer.h"
#include "MorvaneMac/UI/FileTab/MacFileTabPage.h"
#include "MorvaneMac/UI/Page/PageCard.h"
#include "MorvaneMac/UI/FileTab/MacPDFView.h"
#include "MorvaneMac/UI/FileTab/MacPictureView.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = named(*child, name)) return found;
    return nullptr;
}

std::string labelText(Gtk::Widget& root, const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(named(root, name));
    return label ? std::string(label->get_text()) : "<none>";
}

}  // namespace

TEST(FileBarControls, VersionsThenShare) {
    FileTabContent one;
    one.versions = {{1, {}, true}};
    FileTabContent two;
    two.versions = {{2, {}, true}, {1, {}, false}};
    using C = MacFileBar::Control;
    EXPECT_TRUE(MacFileBar::controls(one, std::nullopt).empty());
    EXPECT_EQ(MacFileBar::controls(one, "/x"), std::vector<C>{C::shareGlyph});
    EXPECT_EQ(MacFileBar::controls(two, std::nullopt), std::vector<C>{C::versions});
    EXPECT_EQ(MacFileBar::controls(two, "/x"), (std::vector<C>{C::versions, C::shareGlyph}));
    FileTabContent named;
    named.name = "a.md";
    named.origin = "You attached";
    EXPECT_EQ(MacFileBar::accessibilityLabel(named), "Address, a.md, You attached");
    EXPECT_EQ(MacFileBar::accessibilityLabel(std::nullopt), "Address");
}

// The page shows a missing file as gone, a file with no viewer, or whose name is no single path
// component, as the no-preview block, and a Markdown file as its text; the bar names each.
TEST(FileTabPageViews, GoneNoPreviewAndText) {
    test::AgentHost host;
    const UUID chat = UUID::random();
    const auto root = host.agent->madeFiles().root() / chat.string();
    std::vector<MadeFile> files;
    auto add = [&](std::string name, std::string bytes) {
        MadeFile f;
        f.id = UUID::random();
        f.name = name;
        MadeFileVersion v;
        v.state = MadeFileState::done;
        v.size = std::int64_t(bytes.size());
        f.versions = {v};
        if (FileTabs::isSinglePathComponent(name)) {
            EXPECT_TRUE(writeFileAtomically(root / f.relativePath(v), bytes));
        }
        files.push_back(f);
        return FileTabAddress::made(f.id, chat);
    };
    auto notes = add("notes.md", "# Plan\n- [ ] water the beans\n");
    auto archive = add("photos.zip", "PK");
    auto escaping = add("../../outside.md", "never read");
    ASSERT_TRUE(writeFileAtomically(root / std::string(MobileMadeFiles::indexName), MobileMadeFiles(chat, files).encoded()));

    Gtk::Window window;
    Gtk::Box column(Gtk::Orientation::VERTICAL);
    auto* bar = Gtk::make_managed<MacFileBar>(host.browser, host.agent, [] {});
    auto* page = Gtk::make_managed<MacFileTabPage>(host.browser, host.agent);
    column.append(*bar);
    column.append(*page);
    window.set_child(column);
    window.set_default_size(900, 600);
    window.present();

    host.browser->openFileTab(notes, "notes.md");
    ASSERT_TRUE(test::runUntil([&] { return named(*page, "pad-file-markdown") != nullptr; }));
    auto* text = dynamic_cast<Gtk::TextView*>(named(*page, "pad-file-markdown"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->get_buffer()->get_text()), "# Plan\n- [ ] water the beans\n");
    EXPECT_EQ(labelText(*bar, "pad-file-name"), "notes");
    // The pill's tile: the artifact's kind, a plain file's own kind, or grey without content.
    EXPECT_EQ(bar->icon().tint(), tintValue(ArtifactKind::doc));
    EXPECT_EQ(bar->icon().symbol(), "text.alignleft");
    EXPECT_TRUE(named(*bar, "pad-file-share")->get_visible());
    EXPECT_FALSE(named(*bar, "pad-file-versions")->get_visible());

    // A file that is no artifact shows its own kind on the pill's tile.
    struct Case { FileTabAddress address; std::string name, line; std::uint32_t tint; std::string symbol; };
    for (const auto& c : std::vector<Case>{
             {archive, "photos.zip", "Morvane can\u2019t show a Zip file here. It is whole, and you can keep it or send it on.",
              tint(AttachmentKind::archive), "doc.zipper"},
         }) {
        host.browser->openFileTab(c.address, c.name);
        ASSERT_TRUE(test::runUntil([&] { return labelText(*page, "pad-file-no-preview-name") == c.name; })) << c.name;
        EXPECT_EQ(labelText(*page, "pad-file-no-preview-line"), c.line);
        EXPECT_EQ(bar->icon().tint(), c.tint) << c.name;
        EXPECT_EQ(bar->icon().symbol(), c.symbol) << c.name;
    }
    // A stored name that would lead out of the chat's folder is dropped from the index, so the
    // tab finds no such file.
    host.browser->openFileTab(escaping, "../../outside.md");
    ASSERT_TRUE(test::runUntil([&] { return labelText(*page, "pad-file-gone") == "This file is gone."; }));
    EXPECT_FALSE(named(*bar, "pad-file-share")->get_visible()) << "no path: nothing to save";

    host.browser->openFileTab(FileTabAddress::made(UUID::random(), chat), "gone.md");
    ASSERT_TRUE(test::runUntil([&] { return labelText(*page, "pad-file-gone") == "This file is gone."; }));
    EXPECT_EQ(labelText(*bar, "pad-file-name"), "File");
    EXPECT_EQ(bar->icon().tint(), 0x7E7788u);
    EXPECT_EQ(bar->icon().symbol(), "doc.fill");
    EXPECT_TRUE(page->get_visible());
}

// A made sheet opens in the artifact page, with the artifact bar in the toolbar (bringing its
// own ask button) and the floats over the page; its page stays in place as an edit becomes a
// new version. A made document keeps the file bar and its viewer, with no floats.
TEST(FileTabArtifact, AMadeSheetOpensInTheArtifactPageWithItsBarAndFloats) {
    test::AgentHost host;
    const UUID chat = UUID::random();
    auto write = [&](const std::string& name, const std::string& text) {
        auto made = test::runTask(host.agent->madeFiles().write(chat, name, text, "made", std::nullopt, {}, false,
                                                                std::chrono::system_clock::now()));
        return FileTabAddress::made(made->write.fileID, chat);
    };
    auto sheet = write("Budget.csv", "item,cost\nseeds,12\n");
    auto notes = write("notes.md", "# Plan\n");

    MacWindowState state;
    Gtk::Window window;
    auto* card = Gtk::make_managed<PageCard>(host.browser, state, [] { return false; });
    MacFileTabLayer::install(*card, host.browser, host.agent);
    window.set_child(*card);
    window.set_default_size(1100, 700);
    window.present();
    auto shown = [&](const std::string& name) {
        auto* w = named(*card, name);
        return w && w->get_mapped();
    };

    host.browser->openFileTab(sheet, "Budget.csv");
    ASSERT_TRUE(test::runUntil([&] { return shown("pad-artifact-sheet"); }));
    auto* page = dynamic_cast<PadArtifactPage*>(named(*card, "pad-artifact-page")->get_parent());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shown("pad-artifact-bar"));
    EXPECT_FALSE(shown("pad-file-name")) << "the file bar gives way";
    EXPECT_FALSE(shown("pad-file-table"));
    EXPECT_TRUE(named(*card, "pad-artifact-floats") != nullptr);
    int asks = 0;
    std::function<void(Gtk::Widget&)> countAsks = [&](Gtk::Widget& w) {
        if (w.get_mapped() && std::string(w.get_name()) == "pad-ask-morvane") ++asks;
        for (auto* c = w.get_first_child(); c; c = c->get_next_sibling()) countAsks(*c);
    };
    countAsks(card->toolbar());
    EXPECT_EQ(asks, 1) << "the bar's own ask button stands in for the toolbar's";

    auto session = page->session();
    ASSERT_TRUE(test::runUntil([&] { return session->isEditable(); }));
    session->edit("item,cost\nseeds,15\n", "Typing");
    session->flush();
    ASSERT_TRUE(test::runUntil([&] { return session->version.peek() == 2; }));
    EXPECT_EQ(named(*card, "pad-artifact-page")->get_parent(), page) << "the page keeps its place across versions";
    EXPECT_EQ(session->text.peek(), "item,cost\nseeds,15\n");

    host.browser->openFileTab(notes, "notes.md");
    ASSERT_TRUE(test::runUntil([&] { return shown("pad-file-markdown"); }));
    EXPECT_EQ(labelText(*card, "pad-file-name"), "notes");
    EXPECT_FALSE(shown("pad-artifact-bar"));
    EXPECT_FALSE(shown("pad-artifact-floats"));
    window.destroy();
}

namespace {

// Three pages with an outline of two entries, the second under the first.
void writeOutlinedPDF(const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 400, 560);
    cairo_t* cr = cairo_create(surface);
    for (const char* line : {"Summary", "Details", "Totals"}) {
        cairo_set_font_size(cr, 30);
        cairo_move_to(cr, 40, 80);
        cairo_show_text(cr, line);
        cairo_show_page(cr);
    }
    int summary = cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, "Summary", "page=1", CAIRO_PDF_OUTLINE_FLAG_OPEN);
    cairo_pdf_surface_add_outline(surface, summary, "Totals", "page=3", cairo_pdf_outline_flags_t(0));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

// The PDF view shows a thumbnail of every page and the outline as contents beside the pages,
// and its page field goes to the page typed; a document without an outline has thumbnails only.
TEST(FileTabViewers, APDFHasThumbnailsContentsAndAPageField) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    const test::ScratchFolder folderScratch("viewers");
    const std::filesystem::path& folder = folderScratch.folder;
    writeOutlinedPDF(folder / "report.pdf");
    Gtk::Window window;
    auto* pdf = Gtk::make_managed<MacPDFView>(folder / "report.pdf");
    window.set_child(*pdf);
    window.set_default_size(900, 600);
    window.present();
    ASSERT_TRUE(pdf->opened());
    ASSERT_TRUE(test::runUntil([&] { return pdf->get_mapped() && pdf->get_width() > 0; }));
    // The search field says what it searches.
    auto* search = dynamic_cast<Gtk::SearchEntry*>(named(*pdf, "pad-file-pdf-search"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->property_placeholder_text().get_value(), "Find in PDF");

    ASSERT_EQ(pdf->outline().size(), 2u);
    EXPECT_EQ(pdf->outline()[0].title, "Summary");
    EXPECT_EQ(pdf->outline()[0].page, 0);
    EXPECT_EQ(pdf->outline()[1].title, "Totals");
    EXPECT_EQ(pdf->outline()[1].page, 2);
    EXPECT_EQ(pdf->outline()[1].depth, 1);
    auto* tabs = dynamic_cast<Gtk::StackSwitcher*>(named(*pdf, "pad-file-pdf-sidebar-tabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->get_visible());
    auto stack = tabs->get_stack();
    ASSERT_TRUE(stack);
    EXPECT_NE(stack->get_child_by_name("Thumbnails"), nullptr);
    EXPECT_NE(stack->get_child_by_name("Contents"), nullptr);
    for (int page = 1; page <= 3; ++page) EXPECT_NE(named(*pdf, "pad-file-pdf-thumbnail-" + std::to_string(page)), nullptr) << page;

    // A thumbnail goes to its page; so does a contents entry; so does a typed number.
    auto* third = dynamic_cast<Gtk::Button*>(named(*pdf, "pad-file-pdf-thumbnail-3"));
    ASSERT_NE(third, nullptr);
    third->activate();
    EXPECT_TRUE(test::runUntil([&] { return pdf->currentPage() == 2 && labelText(*pdf, "pad-file-pdf-page") == "3 of 3"; }));
    stack->set_visible_child("Contents");
    auto* entry = dynamic_cast<Gtk::Button*>(named(*stack->get_child_by_name("Contents"), "pad-file-pdf-contents-entry"));
    ASSERT_NE(entry, nullptr);
    entry->activate();
    EXPECT_TRUE(test::runUntil([&] { return pdf->currentPage() == 0; }));
    auto* field = dynamic_cast<Gtk::Entry*>(named(*pdf, "pad-file-pdf-go-to"));
    ASSERT_NE(field, nullptr);
    for (const char* refused : {"-2", "2a", "+3", ""}) EXPECT_FALSE(pdf->goTo(std::string(refused))) << refused;
    field->set_text(" 2 ");
    g_signal_emit_by_name(field->gobj(), "activate");  // Return in the field
    EXPECT_TRUE(test::runUntil([&] { return pdf->currentPage() == 1; }));
    EXPECT_EQ(std::string(field->get_text()), "");
    field->set_text("12");
    g_signal_emit_by_name(field->gobj(), "activate");
    EXPECT_TRUE(test::runUntil([&] { return pdf->currentPage() == 2; }));
    field->set_text("two");
    g_signal_emit_by_name(field->gobj(), "activate");
    EXPECT_TRUE(field->has_css_class("error"));
    EXPECT_EQ(pdf->currentPage(), 2);

    // No outline: thumbnails, and no switch to contents.
    cairo_surface_t* plain = cairo_pdf_surface_create((folder / "plain.pdf").c_str(), 200, 200);
    cairo_surface_destroy(plain);
    auto* single = Gtk::make_managed<MacPDFView>(folder / "plain.pdf");
    window.set_child(*single);
    ASSERT_TRUE(test::runUntil([&] { return single->get_mapped(); }));
    EXPECT_TRUE(single->outline().empty());
    EXPECT_FALSE(named(*single, "pad-file-pdf-sidebar-tabs")->get_visible());
    EXPECT_NE(named(*single, "pad-file-pdf-thumbnail-1"), nullptr);
    window.destroy();
}

// A picture opens fitted to the tab; zooming steps through the zoom factors (by the buttons,
// Ctrl with plus and minus, and a pinch), never past 5 or under a quarter, and Fit shows it
// whole again.
TEST(FileTabViewers, APictureZoomsAndFits) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    const test::ScratchFolder folderScratch("viewers");
    const std::filesystem::path& folder = folderScratch.folder;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1600, 1000);
    gdk_pixbuf_fill(pixbuf, 0x3366aaff);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, (folder / "wide.png").c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    Gtk::Window window;
    auto* picture = Gtk::make_managed<MacPictureView>(folder / "wide.png");
    ASSERT_TRUE(picture->opened());
    window.set_child(*picture);
    window.set_default_size(800, 600);
    window.present();
    ASSERT_TRUE(test::runUntil([&] { return picture->get_mapped() && picture->scale() < 0.6; }))
        << picture->scale() << " " << picture->get_width() << "x" << picture->get_height() << " "
        << named(*picture, "pad-file-image-scroll")->get_width() << "x" << named(*picture, "pad-file-image-scroll")->get_height();
    EXPECT_TRUE(picture->fitted());
    const double fit = picture->scale();
    EXPECT_NEAR(fit, 0.5, 0.05);
    EXPECT_EQ(labelText(*picture, "pad-file-image-zoom"), FileTabZoom::percent(fit));
    EXPECT_EQ(labelText(*picture, "pad-file-image-size"), "1600 \u00d7 1000");

    picture->zoomIn();
    EXPECT_FALSE(picture->fitted());
    EXPECT_EQ(picture->scale(), FileTabZoom::zoomIn(fit));
    // Ctrl+plus and Ctrl+minus, through the view's own key handling.
    auto key = [&](guint keyval) {
        auto controllers = picture->observe_controllers();
        for (guint i = 0; i < controllers->get_n_items(); ++i) {
            auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers->gobj(), i));
            if (GTK_IS_EVENT_CONTROLLER_KEY(controller)) {
                gboolean handled = FALSE;
                g_signal_emit_by_name(controller, "key-pressed", keyval, 0u, GDK_CONTROL_MASK, &handled);
                g_object_unref(controller);
                return bool(handled);
            }
            g_object_unref(controller);
        }
        return false;
    };
    EXPECT_TRUE(key(GDK_KEY_plus));
    EXPECT_EQ(picture->scale(), FileTabZoom::zoomIn(FileTabZoom::zoomIn(fit)));
    EXPECT_TRUE(key(GDK_KEY_minus));
    EXPECT_EQ(picture->scale(), FileTabZoom::zoomIn(fit));
    for (int i = 0; i < 30; ++i) picture->zoomIn();
    EXPECT_EQ(picture->scale(), FileTabZoom::maximum);
    picture->zoomTo(0.01);  // a pinch far in
    EXPECT_EQ(picture->scale(), FileTabZoom::minimum);
    EXPECT_TRUE(test::runUntil([&] { return named(*picture, "pad-file-image-scroll")->get_width() > 0; }));
    EXPECT_TRUE(key(GDK_KEY_0));
    EXPECT_TRUE(picture->fitted());
    EXPECT_EQ(picture->scale(), fit);
    window.destroy();
}
