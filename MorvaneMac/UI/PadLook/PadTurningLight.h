#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <cairo.h>
#include <gtk/gtk.h>

namespace morvane {

// Light whose colour turns about a centre, seen through a fixed shape: the shape's coverage
// (blurred or not), a fixed picture over it and a shadow under both are rasterised once per
// size and scale and kept; a frame only recolours the kept pixels by their angle. So a turning
// glow costs no blur, shadow or offscreen per frame on any renderer.
class PadTurningLight {
public:
    using Draw = std::function<void(cairo_t*)>;  // draws in points, in the picture's coordinates
    struct Shadow {
        double dx = 0, dy = 0, blur = 0, alpha = 0;
        bool operator==(const Shadow&) const = default;
    };
    struct Picture {
        double x = 0, y = 0, width = 0, height = 0;  // the area drawn, in points
        int scale = 1;                               // pixels per point
        Draw light;                                  // the shape the light shows through: only its alpha counts
        double blur = 0;                             // that shape's softness (a Gaussian of deviation blur / 2)
        double lightOpacity = 1;
        double centreX = 0, centreY = 0;             // where the colour turns about
        double zeroTurn = 0;  // where the colour's start lies, in turns clockwise from the right (0.25: straight down)
        Draw over;            // a fixed picture over the light (may be empty)
        std::optional<Shadow> shadow;  // one black shadow of light and picture together, under both
    };
    // The colours of a whole turn from its start, evenly spaced, the last meeting the first.
    static constexpr int steps = 1024;
    using Colours = std::array<std::array<float, 3>, steps>;

    // Rasterises the picture; the caller keeps the result while its picture stays the same.
    void prepare(const Picture& picture, const Colours& colours);
    bool prepared() const { return width_ > 0; }
    // The raster's place and size, in points.
    graphene_rect_t bounds() const;
    // One frame: the colour turned by `turn` (in turns, clockwise), the light at `opacity`.
    // Additive light adds to what lies beneath without covering it (the light's own alpha is 0).
    void append(GtkSnapshot* snapshot, double turn, double opacity, bool additive);
    // The pixels of a frame, in the raster's size (a new reference; never changed afterwards).
    cairo_surface_t* surface(double turn, double opacity, bool additive);
    PadTurningLight() = default;
    PadTurningLight(const PadTurningLight&) = delete;
    PadTurningLight& operator=(const PadTurningLight&) = delete;
    ~PadTurningLight();

private:
    // Pixels of light alone, and pixels with a shadow or picture too; `at` is the byte offset.
    struct Pixel {
        std::uint32_t at;
        std::uint16_t angle;
        std::uint16_t light;  // 0 to 65535
    };
    struct Layered {
        std::uint32_t at;
        std::uint16_t angle;
        float light, under;           // the shadow's alpha under the light
        std::array<float, 4> over;  // premultiplied
    };
    double x_ = 0, y_ = 0;
    int scale_ = 1, width_ = 0, height_ = 0;
    std::vector<Pixel> pixels_;
    std::vector<Layered> layered_;
    int stride_ = 0;
    Colours colours_{};
    std::array<std::array<std::uint32_t, 3>, steps> bytes_{};
    // The last frame, kept while nothing changes.
    cairo_surface_t* last_ = nullptr;
    int lastTurn_ = -1, lastOpacity_ = -1;
    bool lastAdditive_ = false;
};

// Gaussian blur of one plane of floats, in place, by three box blurs each way.
void padGaussianBlur(std::vector<float>& plane, int width, int height, double deviation);

}  // namespace morvane
