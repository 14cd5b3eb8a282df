#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <webkit/webkit.h>

namespace morvane {

// Whether the user sees a step's target where it lies, judged from the view's own pictures of the
// target's box: the screen as it is, the page without the target, and the target alone
// (everything of its document but it and what holds it made transparent, over no background at
// all, so that one picture gives what it paints and how much it lets through). What the target
// would show the user must reach the screen over nearly all of it. The two isolated pictures come
// from user style sheets the view adds and takes away around its snapshots, so no page script or
// selector sees a change, and a cover the agent's script cannot look into (a closed shadow root's,
// another site's frame) is still made transparent. What names the target must be seen as well:
// its own words, and the words of the labels that name it, must reach the screen as drawn glyphs:
// those that stand out from what most of their box shows in the picture of them alone, or, where
// a box generates words of its own (::before, ::after) or paints more than its words (a picture, or
// a box that may lie over them), those that go when its own are unwritten in one picture more.
// While an act runs, the
// agent script of any frame asks on the "morvanePaint" channel of its world with the act's token,
// and gets "seen", "unknown", or why the user does not see it; only "seen" lets the act go on.
namespace PagePaintCheck {

constexpr const char* messageName = "morvanePaint";

// Beyond covered: the target (or its words) is drawn too faintly, shows only a sliver of its
// words, draws none of the words that name it, or has those words under something else.
enum class PaintVerdict { seen, covered, unknown, faint, sliver, wordless, wordsCovered };
std::string_view rawValue(PaintVerdict);

// Registers the channel for `world`; twice is harmless only through PageAgentFrames::install.
void install(WebKitUserContentManager* manager, const std::string& world);
// Lets the view's agent scripts ask for as long as one act runs there.
std::string open(WebKitWebView* view);
void close(const std::string& token);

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
// Seen when nearly all of what the target shows reaches the screen; covered when less does, or
// when it shows nothing there at all; faint when it has middles but hardly any drawn firmly (or,
// judged by its marks, fewer than a third of them).
PaintVerdict judge(const Share&);

// What words show the user, from the pictures of what draws them alone, as it is (`alone`) and
// with those words unwritten (`unwritten`), both over nothing: glyph pixels are where the two
// differ plainly, strong ones where they differ by a third of full contrast or more. With the page
// behind them (`bare`), a glyph is judged as laid over it; without, over black and over white,
// and only glyph pixels drawn opaque count towards what reaches the screen. Rows and columns are
// those holding a glyph pixel, inside `within`, the words' box.
struct Words {
    std::size_t glyphs = 0, strong = 0, counted = 0, reached = 0;
    int rows = 0, columns = 0, height = 0, width = 0;
    bool operator==(const Words&) const = default;
};
// Nothing when the pictures are not of one size.
std::optional<Words> words(const Area& screen, const Area* bare, const Area& alone, const Area& unwritten, Box within);
// Wordless when no glyph of them is drawn in their box; a sliver when their glyphs fill less than
// a third of its height or width; faint when almost none stands out plainly; covered when fewer
// than nine in ten reach the screen as drawn.
PaintVerdict judge(const Words&);

// Which picture a style sheet is for: the page without the target, the target alone over no
// background, the same with the words of what is kept unwritten, and the calm after (what was
// changed comes back at once, with no transition for the page to see).
// `emptied` is the target alone with it too hidden: where boxes beside it are hidden only from sight
// (see `Kept::crowd`), anything that still paints there slipped out of the rules.
enum class Stage { bare, alone, unwritten, emptied, calm };
// A user style sheet for one document, from the target's place in it: the element index (from 1)
// of each box from the root's child down to the target. Without the target, it alone is made
// transparent; for the target alone, everything else of the document is, and what holds it paints
// no background of its own. `media`, when given,
// is a media query the sheet is kept to, so that in a view of many frames it acts in one only.
std::string isolationSheet(const std::vector<int>& chain, Stage stage, const std::string& media = {});

// Generated words inside a kept box keep the fill they are drawn with when the box's own words are
// unwritten: `chain` leads from the kept box (empty for itself) to the element they belong to.
struct Generated {
    std::vector<int> chain;
    bool after = false;
    std::string fill;  // rgb() or rgba(), as the page computes it
    bool operator==(const Generated&) const = default;
};
// Several boxes kept at once, the target first: the others (labels) are only kept in the pictures
// of it alone, never in the one without it.
// `crowd` gives, for each step of the chain, how many boxes the box above holds: where that is
// many, those beside the way are hidden from sight (visibility, with all they hold) rather than made
// transparent each, which would give each a layer of its own and lay out a long table again.
// `tags`, when given, names each box of the chain by its tag as well (empty where the page's tag
// is not a plain one), so that the engine tries each rule on boxes of that tag only. Where a box
// there has another tag, no rule keeps or hides the target: the page without it still shows it,
// and the step is refused.
struct Kept {
    std::vector<int> chain;
    std::vector<Generated> generated;
    std::vector<int> crowd;
    std::vector<std::string> tags;
    bool operator==(const Kept&) const = default;
};
constexpr int crowded = 24;
// Whether some box on the way to one kept is hidden from sight only, so `emptied` must be pictured.
bool hidesFromSightOnly(const std::vector<Kept>& kept);
std::string isolationSheetKeeping(const std::vector<Kept>& kept, Stage stage, const std::string& media = {});

}  // namespace PagePaintCheck

}  // namespace morvane
