#pragma once
#include <span>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <gtkmm.h>

#include "MorvaneCore/Style/StyleColor.h"

namespace morvane::PadDraw {

GdkRGBA rgba(const StyleColor& c);
// A conic gradient over `colors`, evenly spaced, starting at `startDegrees` (0 = right, clockwise).
void appendConic(GtkSnapshot* snapshot, const graphene_rect_t& bounds, std::span<const StyleColor> colors, double startDegrees);
void appendRoundedFill(GtkSnapshot* snapshot, const graphene_rect_t& bounds, float radius, const StyleColor& colour);
// The white highlight of the orbs: 0.85 to 0 from the unit point (0.3, 0.25), out to 0.75 × size.
void appendOrbHighlight(GtkSnapshot* snapshot, float size);
// A themed icon by name at a pixel size. Where the program bundles the theme's picture of it at
// that size, rendered when it was built, the image shows that, so no SVG is drawn at run time.
void setIcon(Gtk::Image& image, const std::string& icon, int pixelSize);
// The bundled picture of `icon` at `size` pixels for a widget drawn at `scale`, or null where the
// theme draws it itself (no picture at that size, another scale, direction or theme).
GtkIconPaintable* renderedIcon(std::string_view icon, int size, int scale);
// A symbol image from the symbol table, at a pixel size.
Gtk::Image* symbolImage(std::string_view symbol, int pixelSize);
void setSymbol(Gtk::Image& image, std::string_view symbol, int pixelSize);
// A symbol drawn in one colour into a square of `size` at the snapshot's origin.
void appendSymbol(GtkSnapshot* snapshot, Gtk::Widget& on, std::string_view symbol, double size, const StyleColor& colour);
// Widget name and accessible label together, so tests and assistive tools find the control.
void identify(Gtk::Widget& widget, const char* identifier, const char* label = nullptr);
void label(Gtk::Widget& widget, const std::string& label);

}  // namespace morvane::PadDraw
