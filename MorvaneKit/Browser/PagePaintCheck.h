#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneKit/Browser/PaintJudgement.h"

namespace morvane {

// Whether the user sees a step's target where it lies, judged from the view's own pictures of the
// target's box: the screen as it is, the page without the target, and the target alone
// (everything of its document but it and what holds it made transparent, over no background at
// all, so that one picture gives what it paints and how much it lets through). What the target
// would show the user must reach the screen over nearly all of it. The isolated pictures of a
// target in the main document come from the view's one user style sheet (`markSheet`), whose rules
// act only on boxes the agent's script marks for each picture once the screen is pictured; a page
// that changes a mark or what is kept meanwhile leaves its pictures unchecked. Those of a target in
// a frame come from user style sheets the view adds and takes away around its snapshots. Either
// way a cover the agent's script cannot look into (a closed shadow root's, another site's frame)
// is still made transparent. What names the target must be seen as well:
// its own words, and the words of the labels that name it, must reach the screen as drawn glyphs:
// those that stand out from what most of their box shows in the picture of them alone, or, where
// a box generates words of its own (::before, ::after) or paints more than its words (a picture, or
// a box that may lie over them), those that go when its own are unwritten in one picture more.
// While an act runs, the
// agent script of any frame asks on the "morvanePaint" channel of its world with the act's token,
// and gets "seen", "unknown", or why the user does not see it; only "seen" lets the act go on.
namespace PagePaintCheck {

constexpr const char* messageName = "morvanePaint";


// Registers the channel for `world`; twice is harmless only through PageAgentFrames::install.
void install(WebKitUserContentManager* manager, const std::string& world);
// Lets the view's agent scripts ask for as long as one act runs there.
std::string open(WebKitWebView* view);
void close(const std::string& token);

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

// The one sheet a view keeps for the pictures of targets in its main document, added once: its
// rules act only on boxes the agent's script marks with the attribute `name` for a picture (see
// page-paint-check.js), each mark and the root naming which ("bare", "alone", "unwritten",
// "emptied", "calm") beside the box's part, so that a picture restyles what it changes, and the
// engine looks at no box but the marked ones and those they hold next to find it. Empty for a name
// a selector could not hold bare.
std::string markSheet(const std::string& name);

}  // namespace PagePaintCheck

}  // namespace morvane
