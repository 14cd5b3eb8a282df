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

// Whether the pages around a frame show the user what the frame draws where a step aims in it,
// judged from the view's own pictures of the target's box (and of the labels that name it): the
// screen as it is, the page without the frame, and the frame alone (everything of the documents
// around it but it and what holds it made transparent, over no background at all, so that one
// picture gives what it paints and how much it lets through). What the frame would show the user
// there must reach the screen over nearly all of it, drawn firmly. The pictures come from user
// style sheets the view adds and takes away around its snapshots, which no page selector or
// observer sees, with a calm sheet after that holds the page's transitions back as its looks come
// back. A cover the agent's script cannot look into (a closed shadow root's, another site's frame)
// is still made transparent. Inside one document a cover gives its page nothing: only the pages
// around a frame are judged. While an act runs, the agent script of a frame asks on the
// "morvanePaint" channel of its world with the act's token, and gets "seen", "unknown", or why the
// user does not see it; only "seen" lets the act go on.
namespace PagePaintCheck {

constexpr const char* messageName = "morvanePaint";


// Registers the channel for `world`; twice is harmless only through PageAgentFrames::install.
void install(WebKitUserContentManager* manager, const std::string& world);
// Lets the view's agent scripts ask for as long as one act runs there.
std::string open(WebKitWebView* view);
void close(const std::string& token);

// Which picture a style sheet is for: the page without the frame, the frame alone over no
// background, and the calm after (what was changed comes back at once, with no transition for the
// page to see).
enum class Stage { bare, alone, calm };
// A user style sheet for one document, from a kept box's place in it: the element index (from 1)
// of each box from the root's child down to it. Without it, it alone is made transparent; for it
// alone, everything else of the document is, and what holds it paints no background of its own.
// `media`, when given, is a media query the sheet is kept to, so that in a view of many frames it
// acts in one only.
std::string isolationSheet(const std::vector<int>& chain, Stage stage, const std::string& media = {});

// A box kept: its chain, and, when given, each box of the chain named by its tag as well (empty
// where the page's tag is not a plain one), so that the engine tries each rule on boxes of that tag
// only. Where a box there has another tag, no rule keeps or hides it: the page without it still
// shows it, and the step is refused.
struct Kept {
    std::vector<int> chain;
    std::vector<std::string> tags;
    bool operator==(const Kept&) const = default;
};
std::string isolationSheetKeeping(const std::vector<Kept>& kept, Stage stage, const std::string& media = {});

}  // namespace PagePaintCheck

}  // namespace morvane
