#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <webkit/webkit.h>

namespace morvane {

// Whether a step's target paints anything the user sees where it lies, judged from the view's
// own pictures of the target's box: one with the target shown, one with it hidden. A cover the
// agent's script cannot look into (a closed shadow root's) still shows, since the pictures are
// what is painted. While an act runs, the agent script of any frame of the view asks on the
// "morvanePaint" channel of its world with the act's token: "shown" first, then "hidden" once
// it has hidden the target; the second answer says whether the two pictures differ.
namespace PagePaintCheck {

constexpr const char* messageName = "morvanePaint";

// Registers the channel for `world`; twice is harmless only through PageAgentFrames::install.
void install(WebKitUserContentManager* manager, const std::string& world);
// Lets the view's agent scripts ask for as long as one act runs there.
std::string open(WebKitWebView* view);
void close(const std::string& token);

// Device pixels of one area of a picture, as the texture gives them, row by row.
struct Area {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool operator==(const Area&) const = default;
};
// How many pixels differ between two pictures of the same area; nothing when their sizes differ.
std::optional<std::size_t> differing(const Area& a, const Area& b);

}  // namespace PagePaintCheck

}  // namespace morvane
