/*
 * Shows a PDF through Poppler, with zoom, search, a page field and a sidebar of thumbnails and
 * contents. The constructor opens the document, makes one drawing area per page and sizes them,
 * and GTK then asks for each page to be drawn at the shared scale_. Zooming changes scale_ and
 * lays the pages out again, while navigation sets current_ and scrolls from an idle callback. The
 * per-page vectors share one zero-based page index. A file that does not open leaves document_
 * null, and the view then hides its sidebar and says so in the page label.
 */
#include "MorvaneMac/UI/FileTab/MacPDFView.h"

#include <cmath>

#include <cairo.h>

#include "MorvaneCore/FileTabs/FileTabTable.h"
#include "MorvaneCore/FileTabs/MobilePDFViewer.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {
// Used for the space above and below the pages, for the fit and for the scroll position in goTo,
// so these stay in step.
constexpr double margin = 24;
// A thumbnail fills the sidebar less its own margins.
constexpr double thumbnailWidth = PDFViewer::sidebarWidth - 24;

// Poppler counts pages from 1 and this view from 0, so a page_num of 5 gives 4. A missing
// destination or an unknown name gives -1. The looked-up destination belongs to the caller, so its
// page is read before it is freed.
int destinationPage(const PDFLibrary& pdf, PopplerDocument* document, PopplerDest* dest) {
    if (!dest) return -1;
    if (dest->type != POPPLER_DEST_NAMED) return dest->page_num - 1;
    PopplerDest* named = pdf.poppler_document_find_dest(document, dest->named_dest);
    int page = named ? named->page_num - 1 : -1;
    if (named) pdf.poppler_dest_free(named);
    return page;
}
}  // namespace

// The order of the steps counts. The document is opened first because the rest asks for its page
// count, and layoutPages comes last because it sizes the areas and marks the current thumbnail.
MacPDFView::MacPDFView(const std::filesystem::path& file) : Glib::ObjectBase("MacPDFView"), Gtk::Box(Gtk::Orientation::VERTICAL, 0) {
    set_name("pad-file-pdf");
    GError* error = nullptr;
    GFile* gfile = g_file_new_for_path(file.c_str());
    // No password is given, so a PDF that needs one to open ends up as a null document_, as does a
    // missing Poppler library. That null is the only sign of failure kept, and the error itself is
    // freed.
    document_ = pdf_ ? pdf_->poppler_document_new_from_gfile(gfile, nullptr, nullptr, &error) : nullptr;
    g_object_unref(gfile);
    if (error) g_error_free(error);

    bar_.set_margin_start(12);
    bar_.set_margin_end(12);
    bar_.set_margin_top(6);
    bar_.set_margin_bottom(6);
    pageLabel_.set_name("pad-file-pdf-page");
    zoomLabel_.set_name("pad-file-pdf-zoom");
    zoomOut_.set_child(*PadDraw::symbolImage("minus.magnifyingglass", 14));
    zoomIn_.set_child(*PadDraw::symbolImage("plus.magnifyingglass", 14));
    fitButton_.set_label(std::string(PDFViewer::title(PDFViewer::Layout::fitWidth)));
    for (auto* b : {&zoomOut_, &zoomIn_, &fitButton_}) b->add_css_class("flat");
    PadDraw::identify(zoomOut_, "pad-file-pdf-zoom-out", "Zoom Out");
    PadDraw::identify(zoomIn_, "pad-file-pdf-zoom-in", "Zoom In");
    PadDraw::identify(fitButton_, "pad-file-pdf-fit", "Zoom to Fit");
    search_.set_name("pad-file-pdf-search");
    search_.property_placeholder_text() = "Find in PDF";
    PadDraw::label(search_, "Find in PDF");
    search_.set_hexpand(true);
    search_.set_halign(Gtk::Align::END);
    zoomOut_.signal_clicked().connect([this] { zoomOut(); });
    zoomIn_.signal_clicked().connect([this] { zoomIn(); });
    fitButton_.signal_clicked().connect([this] { zoomToFit(); });
    // Searches on Enter and not at each keystroke. Pressing Enter again with the same word moves
    // on to the next page that has it.
    search_.signal_activate().connect([this] { find(search_.get_text()); });
    goTo_.set_name("pad-file-pdf-go-to");
    goTo_.set_placeholder_text("Page");
    goTo_.set_width_chars(5);
    goTo_.set_max_width_chars(6);
    // This is only a hint to the input method and other characters can still be entered, so the
    // text is checked when it is submitted.
    goTo_.set_input_purpose(Gtk::InputPurpose::DIGITS);
    PadDraw::label(goTo_, "Go to Page");
    goTo_.signal_activate().connect([this] {
        // A page that was reached empties the field for the next one. A refused entry stays in
        // place, marked, until the text is edited.
        if (goTo(std::string(goTo_.get_text()))) {
            goTo_.set_text("");
            goTo_.remove_css_class("error");
        } else {
            goTo_.add_css_class("error");
        }
    });
    goTo_.signal_changed().connect([this] { goTo_.remove_css_class("error"); });
    bar_.append(pageLabel_);
    bar_.append(goTo_);
    bar_.append(zoomOut_);
    bar_.append(zoomLabel_);
    bar_.append(zoomIn_);
    bar_.append(fitButton_);
    bar_.append(search_);
    append(bar_);

    pages_.set_margin_top(int(margin));
    pages_.set_margin_bottom(int(margin));
    pages_.set_halign(Gtk::Align::CENTER);
    scroller_.set_child(pages_);
    scroller_.set_vexpand(true);
    scroller_.set_hexpand(true);
    body_.set_vexpand(true);
    body_.append(sidebar_);
    body_.append(scroller_);
    append(body_);
    for (int i = 0; i < pageCount(); ++i) {
        auto* area = Gtk::make_managed<Gtk::DrawingArea>();
        // The index is captured by value and ties this area to its page for good, so areas_ must
        // keep page order.
        area->set_draw_func([this, i](const Cairo::RefPtr<Cairo::Context>& cairo, int w, int h) { draw(i, cairo, w, h); });
        pages_.append(*area);
        areas_.push_back(area);
    }
    // The draw function reads its page's marks without a bounds check, so the vector needs its
    // full size before the first draw.
    marks_.resize(std::size_t(pageCount()));
    buildSidebar();
    // The viewer's own key for the page field.
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            // Keeps only the three modifiers that matter, so Caps Lock does not block the
            // shortcut. It does turn the key into a capital, which is why both letters are
            // accepted. Shift is in the mask so that the shortcut with Shift added does not match.
            auto held = state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK | Gdk::ModifierType::SHIFT_MASK);
            if ((key == GDK_KEY_g || key == GDK_KEY_G) && held == (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK)) {
                goTo_.grab_focus();
                return true;
            }
            return false;
        },
        false);
    add_controller(keys);
    scroller_.get_vadjustment()->signal_value_changed().connect([this] {
        // The current page is the last one whose top is at or above a line a third of the way down
        // the view. With a height of 900 and a scroll value of 1000 the line is at 1300, so for
        // page tops at 0, 820 and 1640 it is index 1.
        double y = scroller_.get_vadjustment()->get_value() + scroller_.get_height() / 3.0;
        int page = 0;
        for (std::size_t i = 0; i < areas_.size(); ++i) {
            double ax = 0, ay = 0;
            if (areas_[i]->translate_coordinates(pages_, 0, 0, ax, ay) && ay <= y) page = int(i);
        }
        // The value changes many times in one scroll, so the labels and thumbnails are updated
        // only when the page differs.
        if (page != current_) {
            current_ = page;
            showLabels();
        }
    });
    layoutPages();
}

// Both idle callbacks hold a raw pointer to this view and must not run after it is gone.
MacPDFView::~MacPDFView() {
    fitting_.disconnect();
    scrolling_.disconnect();
    if (document_) g_object_unref(document_);
}

// fitting_ keeps a second allocation from queueing another fit before the first has run, and
// fitted_ keeps later window changes from undoing the reader's own zoom.
void MacPDFView::size_allocate_vfunc(int width, int height, int baseline) {
    Gtk::Box::size_allocate_vfunc(width, height, baseline);
    // The first width known fits the pages to it; sizes change after this allocation, not in it.
    if (!fitted_ && width > 0 && document_ && !fitting_.connected())
        fitting_ = Glib::signal_idle().connect([this] {
            fitted_ = true;
            zoomToFit();
            return false;
        });
}

// Measures the first page only, and the result serves for the whole document. It is capped at 2
// and falls back to 1 when it is not positive, so 2.6 becomes 2 and 0 becomes 1.
double MacPDFView::fit() const {
    if (!document_ || pageCount() < 1) return 1;
    PopplerPage* page = pdf_->poppler_document_get_page(document_, 0);
    double w = 0, h = 0;
    pdf_->poppler_page_get_size(page, &w, &h);
    g_object_unref(page);
    int width = scroller_.get_width() > 0 ? scroller_.get_width() : 800;
    int height = scroller_.get_height() > 0 ? scroller_.get_height() : 600;
    double scale = PDFViewer::fitScale(PDFViewer::Layout::fitWidth, w, h, width, height, margin);
    return scale > 0 ? std::min(scale, 2.0) : 1;
}

void MacPDFView::layoutPages() {
    // There is no document check here, so the loop relies on pageCount() being 0 when nothing is
    // open. Each page is measured by itself, as sizes can differ within a PDF. At a scale of 1.25
    // a page of 612 by 792 points becomes 765 by 990 pixels.
    for (int i = 0; i < pageCount(); ++i) {
        PopplerPage* page = pdf_->poppler_document_get_page(document_, i);
        double w = 0, h = 0;
        pdf_->poppler_page_get_size(page, &w, &h);
        g_object_unref(page);
        areas_[std::size_t(i)]->set_content_width(int(std::lround(w * scale_)));
        areas_[std::size_t(i)]->set_content_height(int(std::lround(h * scale_)));
        areas_[std::size_t(i)]->queue_draw();
    }
    showLabels();
}

// Brings the labels and the thumbnail highlight in line with current_ and scale_, so it must run
// after either one changes. The loop visits all the buttons, which also takes the highlight off
// the previous page.
void MacPDFView::showLabels() {
    pageLabel_.set_text(document_ ? PDFViewer::pageLabel(current_, pageCount()) : "This PDF can\u2019t be opened.");
    PadDraw::label(pageLabel_, PDFViewer::pageAccessibilityLabel(current_, pageCount()));
    zoomLabel_.set_text(FileTabZoom::percent(scale_));
    for (std::size_t i = 0; i < thumbnailButtons_.size(); ++i) {
        if (int(i) == current_) thumbnailButtons_[i]->add_css_class("pad-file-pdf-thumbnail-current");
        else thumbnailButtons_[i]->remove_css_class("pad-file-pdf-thumbnail-current");
    }
}

// Walks the outline depth first and adds an entry before its children, so outline_ ends up in
// reading order with the depth kept for the indent. The iterator already stands on an item when it
// arrives, hence the check at the end of the loop.
void MacPDFView::readOutline(PopplerIndexIter* iter, int depth) {
    do {
        PopplerAction* action = pdf_->poppler_index_iter_get_action(iter);
        // Only titled entries that lead to a place in a document are kept. The type is checked
        // first because the action is a union. The entry is stored before the action is freed,
        // since the title belongs to the action.
        if (action && action->type == POPPLER_ACTION_GOTO_DEST && action->goto_dest.title) {
            int page = destinationPage(*pdf_, document_, action->goto_dest.dest);
            if (page >= 0 && page < pageCount()) outline_.push_back({action->goto_dest.title, page, depth});
        }
        if (action) pdf_->poppler_action_free(action);
        // Children are read even when their parent was skipped. The child iterator is a separate
        // object and is freed here, not by the nested call.
        if (PopplerIndexIter* child = pdf_->poppler_index_iter_get_child(iter)) {
            readOutline(child, depth + 1);
            pdf_->poppler_index_iter_free(child);
        }
    } while (pdf_->poppler_index_iter_next(iter));
}

void MacPDFView::buildSidebar() {
    sidebar_.set_name("pad-file-pdf-sidebar");
    sidebar_.set_size_request(int(PDFViewer::sidebarWidth), -1);
    sidebar_.add_css_class("pad-file-pdf-sidebar");
    if (!document_) {
        sidebar_.set_visible(false);
        return;
    }
    // Poppler gives null for a PDF without an outline. The outline is read before the tabs are
    // made because its size decides them.
    if (PopplerIndexIter* iter = pdf_->poppler_index_iter_new(document_)) {
        readOutline(iter, 0);
        pdf_->poppler_index_iter_free(iter);
    }

    thumbnails_.set_margin_top(12);
    thumbnails_.set_margin_bottom(12);
    thumbnails_.set_halign(Gtk::Align::CENTER);
    // Sized before a thumbnail can be drawn, because drawThumbnail indexes it directly. The
    // surfaces stay empty until then, so building the sidebar renders no page.
    thumbnailCache_.resize(std::size_t(pageCount()));
    for (int i = 0; i < pageCount(); ++i) {
        PopplerPage* page = pdf_->poppler_document_get_page(document_, i);
        double w = 0, h = 0;
        pdf_->poppler_page_get_size(page, &w, &h);
        g_object_unref(page);
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->add_css_class("flat");
        button->add_css_class("pad-file-pdf-thumbnail");
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
        auto* picture = Gtk::make_managed<Gtk::DrawingArea>();
        picture->set_content_width(int(thumbnailWidth));
        // Keeps the page's proportions: at a thumbnail width of 150, a page of 600 by 800 would
        // get a height of 200. A page without a width gets a square, which avoids dividing by
        // zero.
        picture->set_content_height(w > 0 ? int(std::lround(thumbnailWidth * h / w)) : int(thumbnailWidth));
        picture->set_draw_func([this, i](const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height) { drawThumbnail(i, cairo, width, height); });
        auto* number = Gtk::make_managed<Gtk::Label>(std::to_string(i + 1));
        number->add_css_class("pad-file-pdf-thumbnail-number");
        column->append(*picture);
        column->append(*number);
        button->set_child(*column);
        const std::string name = "pad-file-pdf-thumbnail-" + std::to_string(i + 1);
        PadDraw::identify(*button, name.c_str());
        PadDraw::label(*button, PDFViewer::pageAccessibilityLabel(i, pageCount()));
        button->signal_clicked().connect([this, i] { goTo(i); });
        thumbnails_.append(*button);
        thumbnailButtons_.push_back(button);
    }
    thumbnailScroller_.set_child(thumbnails_);
    thumbnailScroller_.set_name("pad-file-pdf-thumbnails");
    thumbnailScroller_.set_vexpand(true);
    thumbnailScroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);

    for (const auto& entry : outline_) {
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->add_css_class("flat");
        auto* title = Gtk::make_managed<Gtk::Label>(entry.title);
        title->set_xalign(0);
        title->set_ellipsize(Pango::EllipsizeMode::END);
        // Each outline level moves the title 12 pixels in, so an entry at depth 2 starts at 24.
        title->set_margin_start(entry.depth * 12);
        button->set_child(*title);
        button->set_tooltip_text(entry.title);
        button->set_name("pad-file-pdf-contents-entry");
        button->signal_clicked().connect([this, page = entry.page] { goTo(page); });
        contents_.append(*button);
    }
    contents_.set_margin_top(8);
    contentsScroller_.set_child(contents_);
    contentsScroller_.set_name("pad-file-pdf-contents");
    contentsScroller_.set_vexpand(true);
    contentsScroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);

    for (PDFViewer::SidebarTab tab : PDFViewer::sidebarTabs(long(outline_.size()))) {
        // Both scrollers are filled by now, but only those in the tab list enter the stack. The
        // raw value serves as child name and as the title on the switcher.
        auto& child = tab == PDFViewer::SidebarTab::thumbnails ? thumbnailScroller_ : contentsScroller_;
        sidebarStack_.add(child, std::string(PDFViewer::rawValue(tab)), std::string(PDFViewer::rawValue(tab)));
    }
    switcher_.set_stack(sidebarStack_);
    switcher_.set_name("pad-file-pdf-sidebar-tabs");
    switcher_.set_margin_top(6);
    switcher_.set_margin_start(4);
    switcher_.set_margin_end(4);
    switcher_.set_halign(Gtk::Align::CENTER);
    // One tab needs no switch.
    switcher_.set_visible(!outline_.empty());
    sidebar_.append(switcher_);
    sidebar_.append(sidebarStack_);
    sidebarStack_.set_vexpand(true);
}

void MacPDFView::drawThumbnail(int index, const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height) {
    auto& cached = thumbnailCache_[std::size_t(index)];
    // Rendering a page is costly, so the picture is kept and made again only when the size asked
    // for changes. Scrolling the sidebar then just paints the stored surface.
    if (!cached || cached->get_width() != width || cached->get_height() != height) {
        cached = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, width, height);
        auto paint = Cairo::Context::create(cached);
        // A new surface is transparent and a PDF page brings no background of its own, so the
        // paper is painted first.
        paint->set_source_rgb(1, 1, 1);
        paint->paint();
        PopplerPage* page = pdf_->poppler_document_get_page(document_, index);
        double w = 0;
        pdf_->poppler_page_get_size(page, &w, nullptr);
        // One factor for both directions keeps the page undistorted. A page 600 points wide in a
        // 150 pixel thumbnail is drawn at 0.25.
        if (w > 0) paint->scale(width / w, width / w);
        pdf_->poppler_page_render(page, paint->cobj());
        g_object_unref(page);
    }
    cairo->set_source(cached, 0, 0);
    cairo->paint();
    cairo->set_source_rgba(0, 0, 0, 0.18);
    cairo->set_line_width(1);
    // The half pixel puts a line of width 1 exactly on a row of pixels, where whole numbers would
    // blur it over two.
    cairo->rectangle(0.5, 0.5, width - 1, height - 1);
    cairo->stroke();
}

// False means that the typed text names no page of this document, and nothing moves then. The page
// field uses the result to show its error mark.
bool MacPDFView::goTo(const std::string& typed) {
    auto index = PDFViewer::goTo(typed, pageCount());
    if (!index) return false;
    goTo(int(*index));
    return true;
}

void MacPDFView::draw(int index, const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height) {
    cairo->set_source_rgb(1, 1, 1);
    cairo->rectangle(0, 0, width, height);
    cairo->fill();
    if (!document_) return;
    PopplerPage* page = pdf_->poppler_document_get_page(document_, index);
    // The scale is meant for Poppler's rendering alone. The marks below are drawn after the
    // restore and multiply by scale_ themselves.
    cairo->save();
    cairo->scale(scale_, scale_);
    pdf_->poppler_page_render(page, cairo->cobj());
    cairo->restore();
    double h = 0;
    pdf_->poppler_page_get_size(page, nullptr, &h);
    g_object_unref(page);
    // Search matches are in PDF points from the bottom edge.
    cairo->set_source_rgba(1, 0.8, 0, 0.35);
    // Cairo measures from the top, so the upper edge of a match is h - y2. On a page 792 high at
    // scale 1.5, a match from y 700 to 712 starts at 80 * 1.5 = 120 and is 18 tall.
    for (const auto& r : marks_[std::size_t(index)]) {
        cairo->rectangle(r.x1 * scale_, (h - r.y2) * scale_, (r.x2 - r.x1) * scale_, (r.y2 - r.y1) * scale_);
        cairo->fill();
    }
}

void MacPDFView::zoomIn() {
    // The fit is measured anew at each step, so the zoom follows the present size of the window.
    scale_ = PDFViewer::zoomIn(scale_, fit());
    layoutPages();
}

void MacPDFView::zoomOut() {
    scale_ = PDFViewer::zoomOut(scale_, fit());
    layoutPages();
}

void MacPDFView::zoomToFit() {
    scale_ = fit();
    layoutPages();
}

// An index outside the document is ignored. The labels change at once, while the scrolling waits
// for the idle callback.
void MacPDFView::goTo(int index) {
    if (index < 0 || index >= pageCount()) return;
    current_ = index;
    showLabels();
    // Placed once the pages have their new sizes.
    scrolling_.disconnect();
    // A newer call replaces a scroll still pending, so the last page asked for wins. Returning
    // false makes the callback run once.
    scrolling_ = Glib::signal_idle().connect([this, index] {
        double ax = 0, ay = 0;
        // The position is relative to pages_, whose own top margin lies above it, so a page at
        // 1640 is scrolled to 1664. Setting the value also runs the scroll handler, which works
        // out current_ again.
        if (areas_[std::size_t(index)]->translate_coordinates(pages_, 0, 0, ax, ay)) scroller_.get_vadjustment()->set_value(ay + margin);
        return false;
    });
}

// Stops at the first page with a match and marks only that page. Emptying the field removes the
// marks and redraws all pages.
bool MacPDFView::find(const std::string& text) {
    for (auto& marks : marks_) marks.clear();
    if (!document_ || text.empty()) {
        for (auto* a : areas_) a->queue_draw();
        return false;
    }
    int count = pageCount();
    // A new word starts at the page shown; the same word again goes on to the next page.
    int start = text == found_ ? current_ + 1 : current_;
    found_ = text;
    for (int step = 0; step < count; ++step) {
        // Wraps past the last page. With 10 pages and the same word searched again at index 9, the
        // start is 10 and the search goes on at index 0, ending on index 9 itself. Without pages
        // the loop does not run, so the remainder is never taken by zero.
        int index = (start + step) % count;
        PopplerPage* page = pdf_->poppler_document_get_page(document_, index);
        GList* matches = pdf_->poppler_page_find_text(page, text.c_str());
        g_object_unref(page);
        if (!matches) continue;
        // The list and its rectangles belong to the caller, so each rectangle is copied before it
        // is freed and the list goes last.
        for (GList* m = matches; m; m = m->next) {
            marks_[std::size_t(index)].push_back(*static_cast<PopplerRectangle*>(m->data));
            pdf_->poppler_rectangle_free(static_cast<PopplerRectangle*>(m->data));
        }
        g_list_free(matches);
        areas_[std::size_t(index)]->queue_draw();
        // This also sets current_, from which the next search for the same word carries on.
        goTo(index);
        return true;
    }
    return false;
}

}  // namespace morvane
