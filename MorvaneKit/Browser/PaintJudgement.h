#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// The judgement of the paint check, apart from how its pictures are taken (PagePaintCheck.h):
// from the areas of a step's target in its pictures, whether the user sees it and the words that
// name it. Pure work on pixels, so it may run anywhere.
namespace PagePaintCheck {

// Beyond covered: the target (or its words) is drawn too faintly, shows only a sliver of its
// words, draws none of the words that name it, or has those words under something else.
enum class PaintVerdict { seen, covered, unknown, faint, sliver, wordless, wordsCovered };
std::string_view rawValue(PaintVerdict);

// Device pixels of one area of a picture, as the texture gives them (0xAARRGGBB), row by row.
struct Area {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool operator==(const Area&) const = default;
};

// A box in an area's pixels.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Box&) const = default;
};

// Of the pixels where the target, laid over the page without it, would change what the user sees
// plainly, how many the screen shows as it would. The target's own paint and how much of what
// is behind it lets through come from two pictures of it alone, over black and over white.
// Beside that, how strongly it is drawn: of the middles of its shapes and strokes that would show
// plainly drawn whole, how many it draws at two fifths of its strength or more (`firmCover`), so that a target
// laid over the page faintly (its opacity, a see-through colour) is told from one smoothed at its
// edges or tinted behind its marks.
// With `marks`, the box of a control's icon (it has no words: inside its border), only middles
// there are counted, and not those of a see-through tint over most of that box: its strength is
// that of its icon, so a few solid pixels (a dot, a frame) do not make a faint icon seen.
constexpr int firmCover = 102;
struct Share {
    std::size_t visible = 0, reached = 0;
    std::size_t middles = 0, firm = 0;
    // Where it changes what the user sees only palely (a light grey frame on white, as a kit's
    // unticked box is drawn), and how many of those the screen shows nearer to it than to the page
    // without it: what it is judged by when it shows nothing plainly.
    std::size_t pale = 0, paleReached = 0;
    // Drawn in the engine's own look, see-through by design: its strength is not read from its paint.
    bool themed = false;
    // Judged by its icon's marks: most of what it draws must be firm, not a few pixels.
    bool byMarks = false;
    bool operator==(const Share&) const = default;
};
// Nothing when the four pictures are not of one size.
std::optional<Share> share(const Area& screen, const Area& bare, const Area& overBlack, const Area& overWhite,
                           std::optional<Box> marks = std::nullopt);
// The target alone over black and over white, from its picture over nothing (premultiplied, as
// the texture gives it): its paint, and that plus what it lets through of white.
struct Backed {
    Area overBlack, overWhite;
};
Backed overBlackAndWhite(const Area& alone);
// Seen when nearly all of what the target shows reaches the screen, or, showing nothing plainly,
// nearly all of what it shows palely; covered when less does, or when it shows nothing there at all; faint when it has middles but hardly any drawn firmly (or,
// judged by its marks, fewer than a third of them).
PaintVerdict judge(const Share&);

// Whether a target judged covered is seen all the same: its words show whole (`words` seen) and
// no more than a quarter of what it would show is under something else, as where a neighbour's
// padding on the line above meets a button's edge.
bool seenByItsWords(const Share&, PaintVerdict words);

// What words show the user, from the pictures of what draws them alone, as it is (`alone`) and
// with those words unwritten (`unwritten`), both over nothing: glyph pixels are where the two
// differ plainly, strong ones where they differ by a third of full contrast or more. With the page
// behind them (`bare`), a glyph is judged as laid over it; without, over black and over white,
// and only glyph pixels drawn opaque count towards what reaches the screen. Rows and columns are
// those holding a glyph pixel, inside `within`, the words' box.
struct Words {
    std::size_t glyphs = 0, strong = 0, counted = 0, reached = 0;
    int rows = 0, columns = 0, height = 0, width = 0;
    // One line a control draws itself (a list's choice, a button input's value), in a box placed
    // round it with room to spare: a short one ("1") fills little of its width, and is no sliver.
    bool line = false;
    bool operator==(const Words&) const = default;
};
// Nothing when the pictures are not of one size.
std::optional<Words> words(const Area& screen, const Area* bare, const Area& alone, const Area& unwritten, Box within);
// Wordless when no glyph of them is drawn in their box; a sliver when their glyphs fill less than
// a third of its height or (but for a control's own line) width; faint when almost none stands out plainly; covered when fewer
// than nine in ten reach the screen as drawn.
PaintVerdict judge(const Words&);

}  // namespace PagePaintCheck

}  // namespace morvane
