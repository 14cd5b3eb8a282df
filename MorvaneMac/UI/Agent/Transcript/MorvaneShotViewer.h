#pragma once
#include <memory>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/PadLook/PadSpringAnimator.h"

namespace morvane {

// The full-window screenshot viewer: the picture grows out of its thumbnail over a dark
// backdrop, with a top bar (title, detail, Copy, Share, Close) and a pager. Double click
// zooms to 2 and back; Escape, the backdrop or Close shrink it back; the arrow keys page.
class MorvaneShotViewer : public Gtk::Widget {
public:
    MorvaneShotViewer(std::shared_ptr<MacAgent> agent, MacShotViewerState state);
    ~MorvaneShotViewer() override;
    void setState(const MacShotViewerState& state);
    UUID id() const { return state_.id; }

    // For tests and the layout report.
    MacShotViewer::Rect pictureRect() const { return rect_; }
    double zoom() const { return zoom_.value(); }
    double shown() const { return shown_.value(); }
    void toggleZoom();

protected:
    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int&, int&) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_map() override;

private:
    class Picture;
    void release();
    void changed();
    void frame();
    Gtk::Button* barButton(const char* symbol, const char* label, const char* id, std::function<void()> action);
    Gtk::Button* pagerButton(const char* symbol, const char* label, const char* id, std::function<void()> action);

    std::shared_ptr<MacAgent> agent_;
    MacShotViewerState state_;
    bool reduceMotion_;
    Picture* picture_;
    Gtk::Box* bar_;
    Gtk::Label* title_;
    Gtk::Label* detail_;
    Gtk::Label* note_;  // what Share did, until the viewer shows another shot
    Gtk::Box* pager_;
    Gtk::Label* pagerLabel_;
    Gtk::Button* previous_;
    Gtk::Button* next_;
    PadSpringAnimator shown_;
    PadSpringAnimator zoom_;
    MacShotViewer::Rect rect_;
    bool finished_ = false;
};

// Lays the viewer over the window while the controller has one open, a new viewer for each
// opening, and takes it away once its close has played.
class MorvaneShotViewerHost {
public:
    MorvaneShotViewerHost(std::shared_ptr<MacAgent> agent, Gtk::Overlay& layers);
    ~MorvaneShotViewerHost();
    MorvaneShotViewer* viewer() const { return viewer_; }

private:
    std::shared_ptr<MacAgent> agent_;
    Gtk::Overlay& layers_;
    MorvaneShotViewer* viewer_ = nullptr;
    ObservationToken observation_;
};

}  // namespace morvane
