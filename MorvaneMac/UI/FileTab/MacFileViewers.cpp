/*
 * Builds the GTK widget that shows one file, picked from an ordered chain of viewers.
 * makeFileViewer asks viewerFor for each viewer in turn: a null answer moves on to the next, and
 * the no-preview notice ends the chain. Small helpers build the shared pieces, namely a grid, a
 * text view and the scroller around them. Office documents are read on a worker and swap their
 * result in later, while pages and scripts go to a web view that a MacSandboxPane shares with its
 * opening task. The widgets handed back are managed, so the parent they are added to owns them.
 */
#include "MorvaneMac/UI/FileTab/MacFileViewers.h"

#include <algorithm>


#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/FileTabs/FileTabTable.h"
#include "MorvaneCore/FileTabs/MobileFileViewers.h"
#include "MorvaneCore/FileTabs/QuickLookFont.h"
#include "MorvaneCore/FileTabs/SourceHighlight.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/UTF16.h"
#include "MorvaneKit/Attachments/MacAttachmentFiles.h"
#include "MorvaneKit/Browser/FileSandboxView.h"
#include "MorvaneKit/Platform/Worker.h"
#include "MorvaneMac/UI/FileTab/MacPDFView.h"
#include "MorvaneMac/UI/FileTab/MacPictureView.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

// Rows past this are left out of the grid; the file itself is whole.
constexpr std::size_t shownRows = 2000;

// Drops the reason for a failed read. Callers only need to know whether there are bytes, and an
// empty result makes viewerFor pass to the next viewer.
std::optional<std::string> bytesOf(const std::filesystem::path& url) {
    auto read = readFile(url);
    return read ? std::optional(std::move(*read)) : std::nullopt;
}

// The name goes on the scroller and not on the child, so a caller that wants the child named must
// do that itself.
Gtk::Widget* scrolled(Gtk::Widget& child, const char* name) {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_child(child);
    scroller->set_hexpand(true);
    scroller->set_vexpand(true);
    scroller->set_name(name);
    return scroller;
}

Gtk::Widget* tableView(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
    FileTabTable table(header, rows);
    auto widths = table.columnWidths();
    auto numeric = table.numericColumns();
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_name("pad-file-table-grid");
    grid->add_css_class("pad-file-table");
    grid->set_column_spacing(0);
    grid->set_row_spacing(0);
    grid->set_margin_start(12);
    grid->set_margin_top(8);
    // The size request is only a minimum, so the character limit and the ellipsis are what keep a
    // long text from widening its column. A width of 150 gives 150 / 7.2, cut to 20 characters.
    // Numeric columns align right, but their heading stays at the left.
    auto cell = [&](const std::string& text, std::size_t column, int row, bool head) {
        auto* label = Gtk::make_managed<Gtk::Label>(text);
        label->set_size_request(int(widths[column]), 28);
        label->set_max_width_chars(int(widths[column] / 7.2));
        label->set_ellipsize(Pango::EllipsizeMode::END);
        label->set_xalign(numeric[column] && !head ? 1 : 0);
        label->set_margin_start(8);
        label->set_margin_end(8);
        label->add_css_class(head ? "pad-file-table-head" : "pad-file-table-cell");
        grid->attach(*label, int(column), row);
    };
    // The header takes grid row 0, so data row r lands on grid row r + 1. Cells are read by the
    // table's column count, which relies on every row in FileTabTable having that many. A file of
    // 5000 rows fills grid rows 1 to 2000 and stops there.
    for (std::size_t c = 0; c < table.columns(); ++c) cell(table.header[c], c, 0, true);
    for (std::size_t r = 0; r < std::min(table.rows.size(), shownRows); ++r)
        for (std::size_t c = 0; c < table.columns(); ++c) cell(table.rows[r][c], c, int(r) + 1, false);
    // The table takes the keys when clicked, so the arrows and pages scroll it.
    auto* scroller = scrolled(*grid, "pad-file-table");
    scroller->set_focusable(true);
    return scroller;
}

// Returns the bare view without a scroller, so that callers can still name it or change its
// wrapping before they wrap it with scrolled. GTK text buffers take UTF-8, which is why file bytes
// are decoded before they come here.
Gtk::TextView* textView(const std::string& text) {
    auto* view = Gtk::make_managed<Gtk::TextView>();
    view->set_editable(false);
    view->set_cursor_visible(false);
    view->set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    view->set_left_margin(24);
    view->set_right_margin(24);
    view->set_top_margin(16);
    view->set_bottom_margin(24);
    view->get_buffer()->set_text(text);
    return view;
}

// Source text with the highlighter's spans as tags.
Gtk::Widget* sourceView(const std::string& text, SourceHighlight::Language language) {
    auto* view = textView(text);
    view->set_name("pad-file-source");
    view->set_monospace(true);
    // Undoes the word wrap that textView set, so long source lines scroll sideways and keep their
    // layout.
    view->set_wrap_mode(Gtk::WrapMode::NONE);
    auto buffer = view->get_buffer();
    struct Look { SourceHighlight::Kind kind; const char* colour; };
    for (auto [kind, colour] : std::vector<Look>{{SourceHighlight::Kind::comment, "#8a8294"}, {SourceHighlight::Kind::string, "#c2410c"},
                                                 {SourceHighlight::Kind::keyword, "#9d27b0"}, {SourceHighlight::Kind::number, "#1d4ed8"},
                                                 {SourceHighlight::Kind::tag, "#0f766e"}, {SourceHighlight::Kind::attribute, "#b45309"}}) {
        // Spans find their tag by this name further down, so a kind that the highlighter can
        // return needs an entry in the list above.
        auto tag = buffer->create_tag(std::string(SourceHighlight::rawValue(kind)));
        tag->property_foreground() = colour;
    }
    for (const auto& span : SourceHighlight::spans(text, language)) {
        // Spans count UTF-16 units while buffer offsets count code points. After one emoji, which
        // is two units but one code point, a span at unit 5 starts at offset 4. The end is
        // converted as a position of its own, because the length alone does not tell how many such
        // pairs lie inside the span.
        auto from = buffer->get_iter_at_offset(int(UTF16::toCodePoints(text, span.start)));
        auto to = buffer->get_iter_at_offset(int(UTF16::toCodePoints(text, span.start + span.length)));
        buffer->apply_tag_by_name(std::string(SourceHighlight::rawValue(span.kind)), from, to);
    }
    return scrolled(*view, "pad-file-source-scroll");
}

// What an office document shows in place of the platform's own preview: its text as the
// attachment readers read it (a workbook from its preview copy), tables as tables.
struct DocumentText {
    // The header row comes first in the pair, then the data rows. At most one of the two fields is
    // set, and neither is set when nothing could be read.
    std::optional<std::pair<std::vector<std::string>, std::vector<std::vector<std::string>>>> table;
    std::optional<std::string> text;
};

// Runs on the worker, so it must stay clear of widgets and hand back plain values. Name and format
// stay those of the file itself even when the bytes come from a preview copy.
DocumentText readDocument(const std::filesystem::path& url, const std::filesystem::path& cache, const std::string& name,
                          AttachmentFormat format) {
    std::filesystem::path source = QuickLookFont::previewURL(url, cache);
    auto bytes = bytesOf(source);
    if (!bytes) return {};
    AttachmentContent content = MacAttachmentFiles::readers().read(*bytes, name, format);
    if (content.sections.empty()) return {};
    // The first section with a non-empty table decides the whole view, and the text of the other
    // sections is then not shown. The table's first row becomes the header, so a table of one row
    // gives a header and no data rows.
    for (const auto& section : content.sections)
        if (section.table && !section.table->rows.empty()) {
            auto rows = section.table->rows;
            auto header = rows.front();
            rows.erase(rows.begin());
            return {std::pair(std::move(header), std::move(rows)), std::nullopt};
        }
    std::string text;
    for (const auto& section : content.sections) {
        if (!text.empty()) text += "\n\n";
        // Section names serve as headings only when there is more than one section. Sections A
        // with "x" and B with "y" become "A", "x", a blank line, "B", "y".
        if (!section.name.empty() && content.sections.size() > 1) text += section.name + "\n";
        text += section.text;
    }
    return {std::nullopt, std::move(text)};
}

// Reads the document on a worker thread, so a large file does not hold the window still; the
// text, the table or the no-preview block replaces the spinner when the reading is done.
class MacDocumentPane : public Gtk::Box {
public:
    explicit MacDocumentPane(const MacFileViewerInputs& in) : Gtk::Box(Gtk::Orientation::VERTICAL, 0) {
        set_name("pad-file-document-loading");
        set_hexpand(true);
        set_vexpand(true);
        spinner_.set_halign(Gtk::Align::CENTER);
        spinner_.set_valign(Gtk::Align::CENTER);
        spinner_.set_vexpand(true);
        spinner_.set_size_request(24, 24);
        spinner_.start();
        append(spinner_);
        // The coroutine takes its arguments by value because the inputs are only borrowed for this
        // call and the reading goes on after it. The no-preview sentence is worked out now for the
        // same reason.
        reading_ = spawn(read(this, in.url, in.previewCache, in.content.name, in.content.format,
                              FileTabs::noPreviewLine(in.content.format, in.content.name)));
    }

private:
    // The raw pane pointer holds only as long as the task is not cancelled, so the pane must not
    // be touched between the wait and the check of its result.
    static Task<> read(MacDocumentPane* pane, std::filesystem::path url, std::filesystem::path cache, std::string name,
                           AttachmentFormat format, std::string noPreview) {
        // The worker gets its own copies and no pane pointer, so it can run to its end even if the
        // pane is closed meanwhile.
        auto work = [url, cache, name, format] { return readDocument(url, cache, name, format); };
        auto done = co_await runOnWorker(std::move(work));
        // Cancelled: the pane is gone.
        if (!done) co_return;
        pane->show(*done, name, noPreview);
    }
    // Meant to run once per pane, since the spinner is a child only until the first call. A text
    // that was read but is empty still gets a text view, and only a failed read gives the notice.
    void show(const DocumentText& read, const std::string& name, const std::string& noPreview) {
        remove(spinner_);
        if (read.table) {
            append(*tableView(read.table->first, read.table->second));
        } else if (read.text) {
            auto* view = textView(*read.text);
            view->set_name("pad-file-document");
            append(*scrolled(*view, "pad-file-document-scroll"));
        } else {
            append(*makeNoPreview(name, noPreview));
        }
        // The name changes last, so it tells that the content is in place.
        set_name("pad-file-document-pane");
    }

    Gtk::Spinner spinner_;
    // Declared after the spinner so that it is destroyed first, which ends the reading before the
    // widgets it would touch are gone.
    ScopedTask reading_;
};

// A made page, with a switch to its source.
Gtk::Widget* pageView(const MacFileViewerInputs& in) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    box->set_name("pad-file-html");
    auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    bar->set_margin_start(12);
    bar->set_margin_end(12);
    bar->set_margin_top(4);
    bar->set_margin_bottom(4);
    bar->set_halign(Gtk::Align::END);
    auto* stack = Gtk::make_managed<Gtk::Stack>();
    stack->set_hexpand(true);
    stack->set_vexpand(true);
    stack->add(*Gtk::make_managed<MacSandboxPane>(in.chat, in.resolve, in.content.name, false), "page");
    auto* source = Gtk::make_managed<Gtk::ToggleButton>("Source");
    source->add_css_class("flat");
    PadDraw::identify(*source, "pad-file-html-source", "Show Source");
    // The source is read when first asked for, from the version shown.
    source->signal_toggled().connect([stack, source, url = in.url] {
        // The source view is built on the first switch and kept, so later toggles only change the
        // visible child. The url is captured by value because the inputs do not last until a
        // click. An unreadable file gives an empty source view.
        if (source->get_active() && !stack->get_child_by_name("source")) {
            auto bytes = bytesOf(url);
            stack->add(*sourceView(bytes ? AttachmentText::decode(*bytes) : std::string(), SourceHighlight::Language::html), "source");
        }
        // The child must already be in the stack when it is made visible by name, so this comes
        // after the adding.
        stack->set_visible_child(source->get_active() ? "source" : "page");
    });
    bar->append(*source);
    box->append(*bar);
    box->append(*stack);
    return box;
}

// A null result means this viewer cannot show the file and the next one should be tried. Table,
// markdown and script give null when the bytes cannot be read, picture and PDF when their view did
// not open.
Gtk::Widget* viewerFor(MadeFileViewer viewer, const MacFileViewerInputs& in) {
    const auto& name = in.content.name;
    switch (viewer) {
        case MadeFileViewer::table: {
            auto bytes = bytesOf(in.url);
            if (!bytes) return nullptr;
            auto table = FileTabTable::fromData(*bytes, in.content.format);
            return tableView(table.header, table.rows);
        }
        case MadeFileViewer::image: {
            auto* picture = Gtk::make_managed<MacPictureView>(in.url);
            return picture->opened() ? picture : nullptr;
        }
        case MadeFileViewer::pdf: {
            auto* pdf = Gtk::make_managed<MacPDFView>(in.url);
            return pdf->opened() ? pdf : nullptr;
        }
        case MadeFileViewer::markdown: {
            auto bytes = bytesOf(in.url);
            if (!bytes) return nullptr;
            auto* view = textView(AttachmentText::decode(*bytes));
            view->set_name("pad-file-markdown");
            return scrolled(*view, "pad-file-markdown-scroll");
        }
        case MadeFileViewer::html: return pageView(in);
        case MadeFileViewer::script: {
            auto bytes = bytesOf(in.url);
            if (!bytes) return nullptr;
            auto* paned = Gtk::make_managed<Gtk::Paned>(Gtk::Orientation::VERTICAL);
            paned->set_name("pad-file-script");
            paned->set_start_child(*sourceView(AttachmentText::decode(*bytes), SourceHighlight::Language::javascript));
            paned->set_end_child(*Gtk::make_managed<MacSandboxPane>(in.chat, in.resolve, name, true));
            paned->set_position(320);
            return paned;
        }
        // Always gives a widget, because the reading has not finished yet. A failure shows up
        // later as a notice inside the pane, and viewers after this one in the chain are not
        // tried.
        case MadeFileViewer::quickLook: return Gtk::make_managed<MacDocumentPane>(in);
        case MadeFileViewer::none: return nullptr;
    }
    return nullptr;
}

}  // namespace

Gtk::Widget* makeNoPreview(const std::string& name, const std::string& line) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    box->set_name("pad-file-no-preview");
    box->set_halign(Gtk::Align::CENTER);
    box->set_valign(Gtk::Align::CENTER);
    for (auto side : {&Gtk::Widget::set_margin_start, &Gtk::Widget::set_margin_end, &Gtk::Widget::set_margin_top, &Gtk::Widget::set_margin_bottom})
        (box->*side)(40);
    auto* title = Gtk::make_managed<Gtk::Label>(name);
    title->set_name("pad-file-no-preview-name");
    title->add_css_class("pad-file-notice-title");
    auto* words = Gtk::make_managed<Gtk::Label>(line);
    words->set_name("pad-file-no-preview-line");
    words->add_css_class("pad-file-notice-line");
    words->set_wrap(true);
    words->set_justify(Gtk::Justification::CENTER);
    words->set_max_width_chars(60);
    box->append(*title);
    box->append(*words);
    return box;
}

// The order of the chain matters, as the first viewer that gives a widget wins. The result is
// never null, since the notice stands in when the chain runs out.
Gtk::Widget* makeFileViewer(const MacFileViewerInputs& in) {
    for (MadeFileViewer viewer : FileViewers::order(in.content.format, in.content.name))
        if (auto* widget = viewerFor(viewer, in)) return widget;
    return makeNoPreview(in.content.name, FileTabs::noPreviewLine(in.content.format, in.content.name));
}

MacSandboxPane::MacSandboxPane(UUID chat, std::function<std::optional<std::string>(const std::string&)> resolve, std::string name, bool run)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), sandbox_(std::make_shared<FileSandboxView>(chat, std::move(resolve))) {
    // Named once the file has loaded, so a reader knows the page is there to see.
    set_name("pad-file-loading");
    g_signal_connect(sandbox_->webView(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer pane) {
                         // WebKit reports several stages of a load through this signal, and only
                         // the last one may change the name.
                         if (event != WEBKIT_LOAD_FINISHED) return;
                         auto* self = static_cast<MacSandboxPane*>(pane);
                         self->set_name(self->loadedName_);
                     }),
                     this);
    // The page's title shows on hover, as a web page's does in its tab.
    g_signal_connect(sandbox_->webView(), "notify::title", G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer pane) {
                         const char* title = webkit_web_view_get_title(view);
                         static_cast<MacSandboxPane*>(pane)->set_tooltip_text(title ? title : "");
                     }),
                     this);
    // Must be set before the opening starts, because the load handler above reads it when the page
    // has finished.
    loadedName_ = run ? "pad-file-run" : "pad-file-web";
    GtkWidget* web = GTK_WIDGET(sandbox_->webView());
    gtk_widget_set_hexpand(web, TRUE);
    gtk_widget_set_vexpand(web, TRUE);
    gtk_box_append(gobj(), web);
    // The opening keeps the sandbox alive until it is done, even when the pane goes first.
    opening_ = spawn([sandbox = sandbox_, name = std::move(name), run]() -> Task<bool> {
        auto opening = sandbox->open(name, run);
        co_return co_await std::move(opening);
    });
}

// The opening task may keep the sandbox and its web view alive after the pane. The handlers hold a
// raw pointer to the pane, so they are cut off here, or a late load or title change would reach a
// destroyed object.
MacSandboxPane::~MacSandboxPane() {
    g_signal_handlers_disconnect_by_data(sandbox_->webView(), this);
    opening_.cancel();
}

}  // namespace morvane
