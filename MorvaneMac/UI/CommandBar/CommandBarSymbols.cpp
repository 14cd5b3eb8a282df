/*
 * Maps symbol names to themed icon names, and paints the orb with Cairo from the colour list of
 * MacCommandBarView. The two functions share no state.
 */
#include "MorvaneMac/UI/CommandBar/CommandBarSymbols.h"

#include <cmath>

#include "MorvaneMac/UI/CommandBar/MacCommandBarView.h"

namespace morvane {

std::string commandBarIconName(std::string_view symbol) {
    if (symbol == "globe") return "network-workgroup-symbolic";
    if (symbol == "magnifyingglass") return "system-search-symbolic";
    if (symbol == "checkmark.shield") return "security-high-symbolic";
    if (symbol == "arrow.turn.down.left") return "mail-reply-sender-symbolic";
    if (symbol == "arrow.up") return "go-up-symbolic";
    if (symbol == "sparkles") return "starred-symbolic";
    if (symbol == "wand.and.stars") return "semi-starred-symbolic";
    // An unknown symbol gets the search icon, so the result is never empty.
    return "system-search-symbolic";
}

void drawAgentOrb(const Cairo::RefPtr<Cairo::Context>& cr, double size) {
    const auto& colors = MacCommandBarView::rainbow();
    const double r = size / 2;
    // An angular gradient from the top, around once, built from thin wedges.
    const int steps = 90;
    for (int i = 0; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        // With 6 colours, wedge 20 of 90 gives position 1.33: colour 1 blended a third of the way
        // to colour 2. The modulo leads the last colour back to the first, and needs a list that
        // is not empty.
        const double position = t * colors.size();
        const auto& a = colors[static_cast<std::size_t>(position) % colors.size()];
        const auto& b = colors[(static_cast<std::size_t>(position) + 1) % colors.size()];
        const double f = position - std::floor(position);
        cr->set_source_rgb(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f);
        const double start = -M_PI / 2 + t * 2 * M_PI;
        cr->move_to(r, r);
        // A wedge spans about 0.07 radians; the extra 0.02 overlaps the next one and hides the
        // seams.
        cr->arc(r, r, r, start, start + 2 * M_PI / steps + 0.02);
        cr->close_path();
        cr->fill();
    }
    auto shine = Cairo::RadialGradient::create(size * 0.3, size * 0.25, 0, size * 0.3, size * 0.25, size * 0.75);
    shine->add_color_stop_rgba(0, 1, 1, 1, 0.85);
    shine->add_color_stop_rgba(1, 1, 1, 1, 0);
    // The same circle bounds the highlight, whose gradient reaches beyond the disc.
    cr->arc(r, r, r, 0, 2 * M_PI);
    cr->set_source(shine);
    cr->fill();
}

}  // namespace morvane
