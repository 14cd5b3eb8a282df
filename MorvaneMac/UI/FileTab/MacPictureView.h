#pragma once
#include <filesystem>

#include <gtkmm.h>

namespace morvane {

// A picture in a file tab: fitted to the tab at first, zoomed by pinching, Ctrl and the
// scroll wheel, Ctrl with plus or minus, or the bar's buttons; Ctrl+0 and Fit show it whole again.
class MacPictureView : public Gtk::Box {
public:
    explicit MacPictureView(const std::filesystem::path& file);
    ~MacPictureView() override;

    bool opened() const { return texture_ != nullptr; }
    double scale() const { return scale_; }
    bool fitted() const { return fitting_; }
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    void zoomTo(double factor);

private:
    double fit() const;
    void apply();

    Glib::RefPtr<Gdk::Texture> texture_;
    int width_ = 0, height_ = 0;
    double scale_ = 1;
    bool fitting_ = true;
    double pinchStart_ = 1;
    Gtk::Box bar_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label sizeLabel_, zoomLabel_;
    Gtk::Button zoomOut_, zoomIn_, fitButton_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Picture picture_;
    sigc::connection refit_;
};

}  // namespace morvane
