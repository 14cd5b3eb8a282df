#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneKit/Platform/PDFLibrary.h"

namespace morvane {

// A PDF shown page under page: a bar with the page label, a go-to-page field, zoom and search
// over the pages, which are drawn by poppler at the chosen scale, beside a sidebar of page
// thumbnails and, when the document has an outline, its contents.
class MacPDFView : public Gtk::Box {
public:
    // One line of the document's outline, flattened in reading order.
    struct OutlineEntry {
        std::string title;
        int page = 0;  // index, from 0
        int depth = 0;
    };

    explicit MacPDFView(const std::filesystem::path& file);
    ~MacPDFView() override;

    bool opened() const { return document_ != nullptr; }
    int pageCount() const { return document_ ? pdf_->poppler_document_get_n_pages(document_) : 0; }
    double scale() const { return scale_; }
    int currentPage() const { return current_; }
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    // Goes to the next page holding the text, from the page shown; false when none does.
    bool find(const std::string& text);
    void goTo(int index);
    // Goes to the page a typed number names; false when the text names none.
    bool goTo(const std::string& typed);
    const std::vector<OutlineEntry>& outline() const { return outline_; }

protected:
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void layoutPages();
    void showLabels();
    double fit() const;
    void draw(int index, const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height);
    void drawThumbnail(int index, const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height);
    void buildSidebar();
    void readOutline(PopplerIndexIter* iter, int depth);

    const PDFLibrary* pdf_ = PDFLibrary::loaded();  // null when the PDF library is missing
    PopplerDocument* document_ = nullptr;
    double scale_ = 1;
    bool fitted_ = false;
    int current_ = 0;
    std::string found_;
    std::vector<std::vector<PopplerRectangle>> marks_;
    Gtk::Box bar_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label pageLabel_, zoomLabel_;
    Gtk::Button zoomOut_, zoomIn_, fitButton_;
    Gtk::SearchEntry search_;
    Gtk::Entry goTo_;
    Gtk::Box body_{Gtk::Orientation::HORIZONTAL, 0};
    Gtk::Box sidebar_{Gtk::Orientation::VERTICAL, 0};
    Gtk::StackSwitcher switcher_;
    Gtk::Stack sidebarStack_;
    Gtk::ScrolledWindow thumbnailScroller_, contentsScroller_;
    Gtk::Box thumbnails_{Gtk::Orientation::VERTICAL, 8}, contents_{Gtk::Orientation::VERTICAL, 0};
    std::vector<Gtk::Button*> thumbnailButtons_;
    std::vector<Cairo::RefPtr<Cairo::ImageSurface>> thumbnailCache_;
    std::vector<OutlineEntry> outline_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Box pages_{Gtk::Orientation::VERTICAL, 12};
    std::vector<Gtk::DrawingArea*> areas_;
    sigc::connection fitting_, scrolling_;
};

}  // namespace morvane
