#pragma once
#include <memory>
#include <optional>

#include <gtkmm.h>

namespace morvane {

// A thin ring of turning rainbow colour along a view's rounded edge: once round every 4 s,
// breathing between two opacities every 2.6 s, both phased by the shared clock so every
// ring on screen moves in step. It never takes pointer input.
struct PadRainbowRingSpec {
    enum class Edge { inside, centered };
    std::optional<double> cornerRadius;  // none: half the shorter side
    double lineWidth = 1;
    double blur = 0;
    Edge edge = Edge::inside;
    double opacityLow = 1, opacityHigh = 1;
    bool addsLight = false;
    bool running = true;
    bool operator==(const PadRainbowRingSpec&) const = default;
};

namespace PadRainbowRingGeometry {
struct Outline {
    double margin;                // how far the drawing reaches past the view on every side
    double x, y, width, height;  // the stroke's centre line, in the view's coordinates
    double radius;
};
Outline outline(const PadRainbowRingSpec& spec, double width, double height);
// The gradient's turn in degrees at a moment of the shared clock.
double turnDegrees(double clock);
// The ring's opacity at a moment: breathing while running, the middle of the range at rest.
double opacity(const PadRainbowRingSpec& spec, double clock, bool moving);
}  // namespace PadRainbowRingGeometry

class PadTurningLight;

class PadRainbowRing : public Gtk::Widget {
public:
    explicit PadRainbowRing(PadRainbowRingSpec spec = {});
    ~PadRainbowRing() override;
    // Applying an equal description changes nothing.
    void configure(const PadRainbowRingSpec& spec);
    const PadRainbowRingSpec& spec() const { return spec_; }
    bool ticking() const { return tick_ != 0; }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_map() override;
    void on_unmap() override;

private:
    void restart();
    PadRainbowRingSpec spec_;
    guint tick_ = 0;
    // The ring's pixels, kept while its size, scale and shape stay the same.
    std::unique_ptr<PadTurningLight> light_;
    struct Drawn {
        int width, height, scale;
        std::optional<double> cornerRadius;
        double lineWidth, blur;
        PadRainbowRingSpec::Edge edge;
        bool operator==(const Drawn&) const = default;
    };
    std::optional<Drawn> drawnFor_;
};

}  // namespace morvane
