#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"

namespace morvane {

class MacAgent;
class MacChatRun;
class MorvaneOrb;
class PadRainbowRing;
class PadSpringAnimator;

// The dark pill at the bottom of the page card while a run works on the shown tab and the
// agent panel is closed: what the agent does in one or two lines, an orb that spins while it
// works, Allow while it waits for the user's OK, and Stop.
class MacAgentPill : public Gtk::Widget {
public:
    MacAgentPill(std::shared_ptr<MacAgent> agent, std::shared_ptr<MacChatRun> run);
    ~MacAgentPill() override;
    const std::shared_ptr<MacChatRun>& run() const { return run_; }
    // The headline and the detail.
    static std::pair<std::string, std::string> lines(const MacAgent& agent, const MacChatRun& run);
    std::string headline() const { return std::string(headline_.get_text()); }
    std::string detail() const { return std::string(detail_.get_text()); }
    bool allowShown() const { return allowWanted_; }
    // Allow's scale and fade, 0 gone to 1 in place.
    double allowAppearance() const;
    // Whether the old headline is still fading out under the new one.
    bool crossFading() const;
    bool orbSpins() const { return spinning_; }

    // Slides up from the card's bottom edge as it fades in, from `from` (0: out of sight, 1:
    // in place), on a spring; and back down as it fades out, calling `gone` once out of sight
    // (later, from the main loop). With animations off or off screen it jumps.
    void enter(double from = 0);
    void leave(sigc::slot<void()> gone);
    bool leaving() const { return leaving_; }
    // 0 out of sight to 1 in place.
    double presence() const;

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_unmap() override;

private:
    void update();
    void slid();
    void release();
    void placeOrb(bool spinning);
    void allowMoved();
    void faded();

    std::weak_ptr<MacAgent> agent_;
    std::shared_ptr<MacChatRun> run_;
    PadRainbowRing* glow_;
    PadRainbowRing* rim_;
    Gtk::Box content_{Gtk::Orientation::HORIZONTAL, 12};
    Gtk::Box orbBox_;
    MorvaneOrb* orb_ = nullptr;
    bool spinning_ = false;
    class Lines;
    Lines* lines_ = nullptr;
    Gtk::Label headline_, detail_;
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Button allow_, stop_;
    std::function<void(double)> setAllowAppearance_;
    bool allowWanted_ = false;
    bool resizing_ = false;
    Glib::RefPtr<Gdk::Paintable> oldHeadline_;
    std::unique_ptr<PadSpringAnimator> allowIn_, width_, fade_;
    ObservationToken observation_;
    std::unique_ptr<PadSpringAnimator> slide_;
    sigc::slot<void()> gone_;
    bool leaving_ = false;
    sigc::connection disposed_;
};

}  // namespace morvane
