#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <gtkmm.h>
#include <poppler.h>

namespace morvane {

// A PDF shown page under page: a bar with the page label, zoom and search over the pages,
// which are drawn by poppler at the chosen scale.
class MacPDFView : public Gtk::Box {
public:
    explicit MacPDFView(const std::filesystem::path& file);
    ~MacPDFView() override;

    bool opened() const { return document_ != nullptr; }
    int pageCount() const { return document_ ? poppler_document_get_n_pages(document_) : 0; }
    double scale() const { return scale_; }
    int currentPage() const { return current_; }
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    // Goes to the next page holding the text, from the page shown; false when none does.
    bool find(const std::string& text);
    void goTo(int index);

protected:
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void layoutPages();
    void showLabels();
    double fit() const;
    void draw(int index, const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height);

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
    Gtk::ScrolledWindow scroller_;
    Gtk::Box pages_{Gtk::Orientation::VERTICAL, 12};
    std::vector<Gtk::DrawingArea*> areas_;
    sigc::connection fitting_, scrolling_;
};

}  // namespace morvane
