#pragma once
#include <cairo.h>
#include <gtk/gtk.h>

#include "MorvaneKit/Agent/CursorGlyph.h"

namespace morvane {

// How each cursor glyph kind looks: drawn shapes in black with a white edge, as desktop
// pointers are, in a square whose hot spot falls where the glyph points or centres.
namespace MorvaneCursorGlyphDrawing {

// The glyph in a square of `size` points at the origin.
void draw(cairo_t* cr, const CursorGlyph& glyph, double size);
// The same into a snapshot, at the origin.
void append(GtkSnapshot* snapshot, const CursorGlyph& glyph, double size);

}  // namespace MorvaneCursorGlyphDrawing

}  // namespace morvane
