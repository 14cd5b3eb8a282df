/*
 * Draws a glow whose colour turns about a centre without repeating the costly work for each frame.
 * The slow part, prepare, rasterises the light, picture and shadow once, blurs them as asked, and
 * keeps a list of the pixels that show, each with its angle as a step from 0 to 1023. A frame from
 * surface only shifts those angles into the colour table, and append paints that frame into a
 * snapshot. The last frame is cached under its rounded inputs, so a new picture has to drop it.
 * Until prepare has run, nothing is drawn.
 */
#include "MorvaneMac/UI/PadLook/PadTurningLight.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace morvane {

namespace {

// One box blur of size 2r + 1 along rows or columns, outside pixels counting as clear.
void boxBlur(std::vector<float>& plane, int width, int height, int r, bool rows) {
    if (r <= 0) return;
    const int lines = rows ? height : width, length = rows ? width : height;
    const int step = rows ? 1 : width;
    // The copy has r clear entries before the pixels and r + 1 after them. The extra one is read
    // by the last slide of the window, at index length + 2r.
    std::vector<float> line(std::size_t(length) + 2 * std::size_t(r) + 1, 0.f);
    const float scale = 1.f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        float* at = plane.data() + (rows ? std::size_t(l) * std::size_t(width) : std::size_t(l));
        for (int i = 0; i < length; ++i) line[std::size_t(i + r)] = at[std::size_t(i) * std::size_t(step)];
        // A running sum makes the cost per pixel independent of r. With r = 1, the values 0, 3, 0
        // become 1, 1, 1.
        double sum = 0;
        for (int i = 0; i < 2 * r + 1; ++i) sum += line[std::size_t(i)];
        for (int i = 0; i < length; ++i) {
            at[std::size_t(i) * std::size_t(step)] = float(sum) * scale;
            sum += line[std::size_t(i + 2 * r + 1)] - line[std::size_t(i)];
        }
        std::fill(line.begin(), line.end(), 0.f);
    }
}

std::vector<float> alphaPlane(cairo_surface_t* surface, int width, int height) {
    std::vector<float> plane(std::size_t(width) * std::size_t(height));
    // Cairo may still hold pending drawing, so it is flushed before the bytes are read. Rows are
    // stepped by the stride, which can be wider than the width.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) plane[std::size_t(y) * std::size_t(width) + std::size_t(x)] = float(data[y * stride + x]) / 255.f;
    return plane;
}

// Maps points to pixels so that the picture's corner (x, y) lands on pixel (0, 0). The translation
// comes after the scale because it is given in points. The caller destroys the context.
cairo_t* drawingOn(cairo_surface_t* surface, const PadTurningLight::Picture& p) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, p.scale, p.scale);
    cairo_translate(cr, -p.x, -p.y);
    return cr;
}

// Clamps first, then rounds to the nearest byte: 0.5 gives 128, and 1.2 gives 255.
std::uint8_t byte(float v) { return std::uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

// Works in pixels, so callers multiply by the scale first. A deviation of 4 gives d = 8 and r = 4,
// a box of 9 pixels. Below about 0.8, r is 0 and the plane stays as it was.
void padGaussianBlur(std::vector<float>& plane, int width, int height, double deviation) {
    if (deviation <= 0 || width <= 0 || height <= 0) return;
    // Three boxes of this size come close to a Gaussian of the deviation.
    const int d = int(std::floor(deviation * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
    const int r = d / 2;
    for (int pass = 0; pass < 3; ++pass) boxBlur(plane, width, height, r, true);
    for (int pass = 0; pass < 3; ++pass) boxBlur(plane, width, height, r, false);
}

PadTurningLight::~PadTurningLight() {
    if (last_) cairo_surface_destroy(last_);
}

// Replaces everything kept from the previous picture. The cached frame goes first, since surface
// compares only turn, opacity and additive and would otherwise hand out the old picture.
void PadTurningLight::prepare(const Picture& p, const Colours& colours) {
    if (last_) cairo_surface_destroy(last_);
    last_ = nullptr;
    lastTurn_ = -1;
    colours_ = colours;
    // The same colours are kept as bytes for the whole-number path in surface; the layered path
    // uses the floats.
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (int k = 0; k < 3; ++k) bytes_[i][std::size_t(k)] = byte(colours[i][std::size_t(k)]);
    x_ = p.x;
    y_ = p.y;
    scale_ = std::max(p.scale, 1);
    // Rounded up so that a fractional size keeps its last partial pixel: 10.5 points at scale 1
    // take 11 pixels.
    width_ = std::max(int(std::ceil(p.width * scale_)), 0);
    height_ = std::max(int(std::ceil(p.height * scale_)), 0);
    pixels_.clear();
    layered_.clear();
    // An empty area leaves both pixel lists empty and the width or height at 0, so surface returns
    // null and append draws nothing.
    if (width_ == 0 || height_ == 0) return;
    stride_ = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width_);
    const std::size_t count = std::size_t(width_) * std::size_t(height_);

    std::vector<float> light(count, 0.f);
    if (p.light) {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
        cairo_t* cr = drawingOn(mask, p);
        p.light(cr);
        cairo_destroy(cr);
        light = alphaPlane(mask, width_, height_);
        cairo_surface_destroy(mask);
        padGaussianBlur(light, width_, height_, p.blur / 2 * scale_);
        // Opacity is applied after the blur and the clamp, so the shadow below is also cast by the
        // already dimmed light.
        for (auto& v : light) v = std::min(v, 1.f) * float(p.lightOpacity);
    }
    std::vector<std::array<float, 4>> over(count, {0, 0, 0, 0});
    if (p.over) {
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
        cairo_t* cr = drawingOn(picture, p);
        p.over(cr);
        cairo_destroy(cr);
        cairo_surface_flush(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                std::uint32_t v;
                // ARGB32 is a native-endian 32-bit word, so reading it whole makes the shifts
                // right on either byte order. The colours are already premultiplied and stay so.
                std::memcpy(&v, data + y * stride + x * 4, 4);
                over[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f,
                                                                                float(v & 255) / 255.f, float(v >> 24) / 255.f};
            }
        cairo_surface_destroy(picture);
    }
    std::vector<float> shadow(count, 0.f);
    if (p.shadow && p.shadow->alpha > 0) {
        // The offset is rounded to whole pixels, so the shadow is a plain copy of coverage without
        // resampling.
        const int dx = int(std::lround(p.shadow->dx * scale_)), dy = int(std::lround(p.shadow->dy * scale_));
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const int sx = x - dx, sy = y - dy;
                if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
                const std::size_t from = std::size_t(sy) * std::size_t(width_) + std::size_t(sx);
                // Joint coverage of light and picture: two halves give 0.5 + 0.5 * 0.5 = 0.75, so
                // overlaps never pass 1.
                shadow[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = light[from] + over[from][3] * (1 - light[from]);
            }
        padGaussianBlur(shadow, width_, height_, p.shadow->blur / 2 * scale_);
        for (auto& v : shadow) v = std::min(v, 1.f) * float(p.shadow->alpha);
    }
    // Only pixels that show anything are kept, so a thin ring costs its own pixels.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width_) + std::size_t(x);
            // 1/512 of full coverage is just under half a byte step, so light or shadow below it
            // would round to 0.
            if (light[i] < 1.f / 512 && over[i][3] <= 0 && shadow[i] < 1.f / 512) continue;
            // Taken at the pixel's centre and in points, the units of the turning centre.
            const double px = p.x + (x + 0.5) / scale_, py = p.y + (y + 0.5) / scale_;
            // With y pointing down, atan2 grows clockwise from the right. For a zeroTurn of 0.25,
            // a pixel straight down gets 0 and one straight left gets 0.5 - 0.25 = 0.25, which is
            // step 256.
            double turn = std::atan2(py - p.centreY, px - p.centreX) / (2 * M_PI) - p.zeroTurn;
            turn -= std::floor(turn);
            // A tiny negative turn can wrap to exactly 1 in rounding, so the index is held at the
            // last step.
            const auto angle = std::uint16_t(std::min(int(turn * steps), steps - 1));
            const auto at = std::uint32_t(y * stride_ + x * 4);
            // Light alone takes the cheaper whole-number path; a pixel with a picture or a visible
            // shadow needs the float blend.
            if (over[i][3] <= 0 && shadow[i] < 1.f / 512) pixels_.push_back({at, angle, std::uint16_t(std::lround(std::min(light[i], 1.f) * 65535))});
            else layered_.push_back({at, angle, light[i], shadow[i], over[i]});
        }
}

graphene_rect_t PadTurningLight::bounds() const {
    return GRAPHENE_RECT_INIT(float(x_), float(y_), float(double(width_) / scale_), float(double(height_) / scale_));
}

// The caller owns one reference to the result and must destroy it, whether the frame is new or
// cached. Turn and opacity are rounded to 1024ths before the comparison, so changes too small to
// alter those steps reuse the last frame.
cairo_surface_t* PadTurningLight::surface(double turn, double opacity, bool additive) {
    if (width_ == 0 || height_ == 0) return nullptr;
    turn -= std::floor(turn);
    // A turn just under 1 can round up to 1024, which the remainder brings back to 0. Negative
    // turns were wrapped above: -0.25 becomes 0.75, or step 768.
    const int shift = int(std::lround(turn * steps)) % steps;
    const int opacityStep = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 1024));
    if (last_ && shift == lastTurn_ && opacityStep == lastOpacity_ && additive == lastAdditive_) return cairo_surface_reference(last_);
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_surface_flush(made);
    unsigned char* data = cairo_image_surface_get_data(made);
    // Light alone, in whole numbers: the colour's bytes times the light's coverage.
    const std::uint32_t o = std::uint32_t(opacityStep);
    // A new image surface starts clear, so only the kept pixels need writing.
    for (const auto& px : pixels_) {
        // The mask wraps negative differences and relies on steps being a power of two: angle 10
        // with shift 20 gives -10, which becomes 1014.
        const auto& c = bytes_[std::size_t((px.angle - shift) & (steps - 1))];
        // The largest product, 65535 * 1024, fits in 32 bits and shifts down to 255.
        const std::uint32_t la = (std::uint32_t(px.light) * o) >> 18;  // 0 to 255
        const std::uint32_t r = (c[0] * la + 127) / 255, g = (c[1] * la + 127) / 255, b = (c[2] * la + 127) / 255;
        // Additive light keeps its colour but has alpha 0, so compositing adds it without dimming
        // what lies beneath.
        const std::uint32_t v = (additive ? 0u : la) << 24 | r << 16 | g << 8 | b;
        std::memcpy(data + px.at, &v, 4);
    }
    const float of = float(opacityStep) / 1024.f;
    for (const auto& px : layered_) {
        const auto& c = colours_[std::size_t((px.angle - shift) & (steps - 1))];
        const float la = px.light * of;
        float r = c[0] * la, g = c[1] * la, b = c[2] * la, a = additive ? 0.f : la;
        // The shadow beneath, then the picture over.
        a += px.under * (1 - a);
        const float keep = 1 - px.over[3];
        r = px.over[0] + r * keep;
        g = px.over[1] + g * keep;
        b = px.over[2] + b * keep;
        a = px.over[3] + a * keep;
        const std::uint32_t v = std::uint32_t(byte(a)) << 24 | std::uint32_t(byte(r)) << 16 | std::uint32_t(byte(g)) << 8 | byte(b);
        std::memcpy(data + px.at, &v, 4);
    }
    // The bytes were written behind cairo's back, so it must be told before the surface is used as
    // a source.
    cairo_surface_mark_dirty(made);
    if (last_) cairo_surface_destroy(last_);
    // The cache holds its own reference beside the caller's, so either can let go first.
    last_ = cairo_surface_reference(made);
    lastTurn_ = shift;
    lastOpacity_ = opacityStep;
    lastAdditive_ = additive;
    return made;
}

void PadTurningLight::append(GtkSnapshot* snapshot, double turn, double opacity, bool additive) {
    if (pixels_.empty() && layered_.empty()) return;
    cairo_surface_t* frame = surface(turn, opacity, additive);
    if (!frame) return;
    // A picture node paints the pixels straight onto the target on the cairo renderer, with
    // no format conversion; pixels whose colour passes their alpha add light.
    const graphene_rect_t where = bounds();
    cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &where);
    // Undoes the raster's scale, so that one raster pixel covers 1 / scale_ points from the
    // picture's corner.
    cairo_translate(cr, x_, y_);
    cairo_scale(cr, 1.0 / scale_, 1.0 / scale_);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Releases only this call's reference; the cache keeps the frame for the next call.
    cairo_surface_destroy(frame);
}

}  // namespace morvane
