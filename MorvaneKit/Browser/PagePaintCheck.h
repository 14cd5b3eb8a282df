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
// another site's frame) is still made transparent. While an act runs, the agent script of any
// frame asks on the "morvanePaint" channel of its world with the act's token, and gets "seen",
// "covered" or "unknown"; only "seen" lets the act go on.
namespace PagePaintCheck {

constexpr const char* messageName = "morvanePaint";

enum class PaintVerdict { seen, covered, unknown };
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

// Of the pixels where the target, laid over the page without it, would change what the user sees
// plainly, how many the screen shows as it would. The target's own paint and how much of what
// is behind it lets through come from two pictures of it alone, over black and over white.
struct Share {
    std::size_t visible = 0, reached = 0;
    bool operator==(const Share&) const = default;
};
// Nothing when the four pictures are not of one size.
std::optional<Share> share(const Area& screen, const Area& bare, const Area& overBlack, const Area& overWhite);
// The target alone over black and over white, from its picture over nothing (premultiplied, as
// the texture gives it): its paint, and that plus what it lets through of white.
struct Backed {
    Area overBlack, overWhite;
};
Backed overBlackAndWhite(const Area& alone);
// Seen when nearly all of what the target shows reaches the screen; covered when less does, or
// when it shows nothing there at all.
PaintVerdict judge(const Share&);

// Which picture a style sheet is for: the page without the target, the target alone over no
// background, and the calm after (what was changed comes back at once, with no transition for
// the page to see).
enum class Stage { bare, alone, calm };
// A user style sheet for one document, from the target's place in it: the element index (from 1)
// of each box from the root's child down to the target. Without the target, it alone is made
// transparent; for the target alone, everything else of the document is, and what holds it paints
// no background of its own. `media`, when given,
// is a media query the sheet is kept to, so that in a view of many frames it acts in one only.
std::string isolationSheet(const std::vector<int>& chain, Stage stage, const std::string& media = {});

}  // namespace PagePaintCheck

}  // namespace morvane
