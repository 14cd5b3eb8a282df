#pragma once
#include <optional>

#include <cairo.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Agent/MobileAgentCursor.h"
#include "MorvaneCore/Style/StyleColor.h"
#include "MorvaneKit/Agent/MorvaneCursorModel.h"

namespace morvane {

// The agent cursor's drawings, as pure functions of what they show and of the shared clock
// (`clock`: seconds since the reference date), so every copy on screen moves in step.
namespace MorvaneCursorDrawing {

inline constexpr double arrowFrame = 26;  // the arrowhead's square frame
inline constexpr double pressedScale = 0.82;
// Where the tag or key cap stands in the cursor group: 62 % and 92 % of the arrow frame.
inline constexpr double tagX = 16.12, tagY = 23.92;
// The group stands this far up and left of the tip, so the arrow's point meets it.
inline constexpr double tipInset = 2;

// The arrowhead's closed outline in the rectangle: four corners joined by tangent arcs.
void arrowheadPath(cairo_t* cr, double x0, double y0, double w, double h);
// The glow's turn in degrees at a moment: 150 degrees a second, once every 2.4 s.
double glowDegrees(double clock);

// The arrowhead in its frame at the origin: the turning rainbow glow (none when paused),
// the tint's gradient fill, the white outline and one soft shadow under them all, at `scale`
// pixels a point.
void appendArrowhead(GtkSnapshot* snapshot, const MobileAgentCursor::Phase& phase, double clock, int scale = 1);

struct Effect {
    MobileAgentCursor::Phase phase;
    CursorPoint tip, from;
    std::optional<CursorRect> target, dragOrigin;
};
// What marks the work of the moment near the cursor: trail dots, the typing caret, the drag
// origin, the scroll and reading bars. The target outline is drawn apart, as it fades in and out.
void appendEffect(GtkSnapshot* snapshot, const Effect& effect, double clock);
// Whether a phase outlines its target.
bool outlinesTarget(const MobileAgentCursor::Phase& phase);
// The tinted outline standing 4 points clear of the target, at an opacity.
void appendTargetOutline(GtkSnapshot* snapshot, const CursorRect& target, double opacity);
// A click's ring at `progress` (0 to 1) of its growth: from 0.3 to 1.5 times 34 points
// across while it fades from 0.9 to nothing.
void appendRipple(GtkSnapshot* snapshot, CursorPoint point, double progress);
// The three pulsing dots of the thinking tag, their top-left corner at the origin.
inline constexpr double dotsWidth = 4 * 3 + 2.5 * 2, dotsHeight = 4;
void appendThinkingDots(GtkSnapshot* snapshot, const StyleColor& colour, double clock);
// Opacity of thinking dot i at a moment.
double dotOpacity(int i, double clock);
// Whether the typing caret is lit at a moment: half a second on, half off.
bool caretLit(double clock);

// Ease-out over [0, 1].
double easeOut(double u);
// A spring's progress from 0 towards 1 after `t` seconds, given its response and damping fraction.
double springProgress(double t, double response, double damping);
// When a spring is settled enough to stop drawing it.
double springSettles(double response, double damping);

}  // namespace MorvaneCursorDrawing

}  // namespace morvane
