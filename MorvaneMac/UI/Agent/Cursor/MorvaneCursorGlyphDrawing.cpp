#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorGlyphDrawing.h"

#include <cmath>
#include <functional>
#include <vector>

namespace morvane::MorvaneCursorGlyphDrawing {

namespace {

using Kind = CursorGlyph::Kind;
using Path = std::function<void(cairo_t*)>;

// A glyph is filled shapes and stroked lines in a unit square; each gets a white edge first.
struct Parts {
    struct Part {
        Path path;
        double width;  // 0: filled
    };
    std::vector<Part> list;
    void solid(Path p) { list.push_back({std::move(p), 0}); }
    void line(Path p, double width = 0.07) { list.push_back({std::move(p), width}); }
};

constexpr double edge = 0.05;

// The classic pointer arrow with its tip at (x, y), `s` the unit square's share it takes.
void arrow(Parts& parts, double x, double y, double s) {
    parts.solid([=](cairo_t* cr) {
        const double points[][2] = {{0, 0}, {0, 0.72}, {0.17, 0.56}, {0.29, 0.83}, {0.39, 0.79}, {0.27, 0.52}, {0.5, 0.52}};
        cairo_move_to(cr, x, y);
        for (const auto& p : points) cairo_line_to(cr, x + p[0] * s, y + p[1] * s);
        cairo_close_path(cr);
    });
}

// A line from one point to another with a filled head at each end.
void doubleArrow(Parts& parts, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length, head = 0.16, half = 0.12;
    parts.line([=](cairo_t* cr) {
        cairo_move_to(cr, x1 + ux * head, y1 + uy * head);
        cairo_line_to(cr, x2 - ux * head, y2 - uy * head);
    });
    for (int end = 0; end < 2; ++end) {
        const double tx = end ? x2 : x1, ty = end ? y2 : y1, d = end ? -1 : 1;
        parts.solid([=](cairo_t* cr) {
            cairo_move_to(cr, tx, ty);
            cairo_line_to(cr, tx + d * ux * head - uy * half, ty + d * uy * head + ux * half);
            cairo_line_to(cr, tx + d * ux * head + uy * half, ty + d * uy * head - ux * half);
            cairo_close_path(cr);
        });
    }
}

void rectangle(Parts& parts, double x, double y, double w, double h) {
    parts.solid([=](cairo_t* cr) { cairo_rectangle(cr, x, y, w, h); });
}

void rounded(Parts& parts, double x, double y, double w, double h, double r) {
    parts.solid([=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    });
}

void ring(Parts& parts, double x, double y, double r, double width = 0.07) {
    parts.line([=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    }, width);
}

void segment(Parts& parts, double x1, double y1, double x2, double y2, double width = 0.07) {
    parts.line([=](cairo_t* cr) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
    }, width);
}

// A small plus, for copy and zoom in.
void plus(Parts& parts, double x, double y, double r, double width = 0.07) {
    segment(parts, x - r, y, x + r, y, width);
    segment(parts, x, y - r, x, y + r, width);
}

// An I-beam about the centre, upright or lying.
void beam(Parts& parts, bool upright) {
    auto at = [upright](double along, double across, double& x, double& y) {
        x = upright ? 0.5 + across : 0.5 + along;
        y = upright ? 0.5 + along : 0.5 + across;
    };
    double x1, y1, x2, y2;
    at(-0.32, 0, x1, y1);
    at(0.32, 0, x2, y2);
    segment(parts, x1, y1, x2, y2);
    for (double end : {-0.32, 0.32}) {
        at(end, -0.12, x1, y1);
        at(end, 0.12, x2, y2);
        segment(parts, x1, y1, x2, y2);
    }
}

void hand(Parts& parts, bool open) {
    rounded(parts, 0.24, 0.42, 0.52, 0.46, 0.14);  // the palm
    if (open) {
        for (int i = 0; i < 4; ++i) rounded(parts, 0.25 + i * 0.13, 0.16 + (i == 0 || i == 3 ? 0.06 : 0), 0.11, 0.36, 0.05);
        rounded(parts, 0.1, 0.46, 0.2, 0.1, 0.05);  // the thumb
    } else {
        for (int i = 0; i < 4; ++i) rounded(parts, 0.25 + i * 0.13, 0.34, 0.11, 0.16, 0.05);
    }
}

Parts partsOf(const CursorGlyph& glyph) {
    Parts parts;
    switch (glyph.kind) {
    case Kind::arrow: arrow(parts, 0.12, 0.08, 1); break;
    case Kind::pointer:
        // The index finger's tip is the hot spot.
        rounded(parts, 0.31, 0.06, 0.14, 0.48, 0.07);
        rounded(parts, 0.22, 0.4, 0.56, 0.5, 0.14);
        break;
    case Kind::text: beam(parts, true); break;
    case Kind::verticalText: beam(parts, false); break;
    case Kind::grab: hand(parts, true); break;
    case Kind::grabbing: hand(parts, false); break;
    case Kind::move:
        doubleArrow(parts, 0.08, 0.5, 0.92, 0.5);
        doubleArrow(parts, 0.5, 0.08, 0.5, 0.92);
        break;
    case Kind::notAllowed:
        ring(parts, 0.5, 0.5, 0.32, 0.1);
        segment(parts, 0.27, 0.73, 0.73, 0.27, 0.1);
        break;
    case Kind::crosshair:
        segment(parts, 0.1, 0.5, 0.9, 0.5, 0.05);
        segment(parts, 0.5, 0.1, 0.5, 0.9, 0.05);
        break;
    case Kind::cell:
        rectangle(parts, 0.38, 0.14, 0.24, 0.72);
        rectangle(parts, 0.14, 0.38, 0.72, 0.24);
        break;
    case Kind::help:
        arrow(parts, 0.12, 0.08, 0.75);
        parts.line([](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.76, 0.6, 0.09, M_PI, 2.4 * M_PI);
            cairo_line_to(cr, 0.76, 0.78);
        }, 0.06);
        rectangle(parts, 0.73, 0.84, 0.06, 0.06);
        break;
    case Kind::wait:
        // The arrow with an hourglass beside it.
        arrow(parts, 0.12, 0.08, 0.75);
        parts.solid([](cairo_t* cr) {
            cairo_move_to(cr, 0.64, 0.56);
            cairo_line_to(cr, 0.9, 0.56);
            cairo_line_to(cr, 0.79, 0.74);
            cairo_line_to(cr, 0.9, 0.92);
            cairo_line_to(cr, 0.64, 0.92);
            cairo_line_to(cr, 0.75, 0.74);
            cairo_close_path(cr);
        });
        break;
    case Kind::progress:
        arrow(parts, 0.12, 0.08, 0.75);
        parts.line([](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.76, 0.74, 0.12, 0, 1.5 * M_PI);
        }, 0.06);
        break;
    case Kind::copy:
        arrow(parts, 0.12, 0.08, 0.75);
        plus(parts, 0.76, 0.74, 0.12);
        break;
    case Kind::alias:
        arrow(parts, 0.12, 0.08, 0.75);
        parts.line([](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.78, 0.84, 0.14, M_PI, 1.5 * M_PI);
        }, 0.06);
        parts.solid([](cairo_t* cr) {
            cairo_move_to(cr, 0.92, 0.7);
            cairo_line_to(cr, 0.8, 0.62);
            cairo_line_to(cr, 0.8, 0.78);
            cairo_close_path(cr);
        });
        break;
    case Kind::contextMenu:
        arrow(parts, 0.12, 0.08, 0.75);
        rectangle(parts, 0.6, 0.56, 0.3, 0.36);
        break;
    case Kind::zoomIn:
    case Kind::zoomOut:
        ring(parts, 0.5, 0.5, 0.24);
        segment(parts, 0.68, 0.68, 0.9, 0.9, 0.1);
        segment(parts, 0.38, 0.5, 0.62, 0.5);
        if (glyph.kind == Kind::zoomIn) segment(parts, 0.5, 0.38, 0.5, 0.62);
        break;
    case Kind::resizeHorizontal: doubleArrow(parts, 0.06, 0.5, 0.94, 0.5); break;
    case Kind::resizeVertical: doubleArrow(parts, 0.5, 0.06, 0.5, 0.94); break;
    case Kind::resizeDiagonalNESW: doubleArrow(parts, 0.14, 0.86, 0.86, 0.14); break;
    case Kind::resizeDiagonalNWSE: doubleArrow(parts, 0.14, 0.14, 0.86, 0.86); break;
    case Kind::resizeColumn:
        doubleArrow(parts, 0.06, 0.5, 0.94, 0.5);
        rectangle(parts, 0.42, 0.16, 0.06, 0.68);
        rectangle(parts, 0.52, 0.16, 0.06, 0.68);
        break;
    case Kind::resizeRow:
        doubleArrow(parts, 0.5, 0.06, 0.5, 0.94);
        rectangle(parts, 0.16, 0.42, 0.68, 0.06);
        rectangle(parts, 0.16, 0.52, 0.68, 0.06);
        break;
    case Kind::scroll: {
        // A ring with an arrow across it pointing the way the page scrolls.
        ring(parts, 0.5, 0.5, 0.36, 0.05);
        const auto d = glyph.direction;
        const double dx = d == CursorGlyph::Direction::left ? -1 : d == CursorGlyph::Direction::right ? 1 : 0;
        const double dy = d == CursorGlyph::Direction::up ? -1 : d == CursorGlyph::Direction::down ? 1 : 0;
        segment(parts, 0.5 - dx * 0.22, 0.5 - dy * 0.22, 0.5 + dx * 0.1, 0.5 + dy * 0.1, 0.08);
        parts.solid([dx, dy](cairo_t* cr) {
            cairo_move_to(cr, 0.5 + dx * 0.28, 0.5 + dy * 0.28);
            cairo_line_to(cr, 0.5 + dx * 0.08 - dy * 0.14, 0.5 + dy * 0.08 + dx * 0.14);
            cairo_line_to(cr, 0.5 + dx * 0.08 + dy * 0.14, 0.5 + dy * 0.08 - dx * 0.14);
            cairo_close_path(cr);
        });
        break;
    }
    }
    return parts;
}

}  // namespace

void draw(cairo_t* cr, const CursorGlyph& glyph, double size) {
    const Parts parts = partsOf(glyph);
    cairo_save(cr);
    cairo_scale(cr, size, size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The white edge of every part first, so no edge covers the black of another.
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (const auto& part : parts.list) {
        cairo_new_path(cr);
        part.path(cr);
        cairo_set_line_width(cr, part.width + 2 * edge);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const auto& part : parts.list) {
        cairo_new_path(cr);
        part.path(cr);
        if (part.width > 0) {
            cairo_set_line_width(cr, part.width);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void append(GtkSnapshot* snapshot, const CursorGlyph& glyph, double size) {
    // The edge reaches a little past the square.
    const float reach = float(size * 2 * edge);
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(-reach, -reach, float(size) + 2 * reach, float(size) + 2 * reach);
    cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &bounds);
    draw(cr, glyph, size);
    cairo_destroy(cr);
}

}  // namespace morvane::MorvaneCursorGlyphDrawing
