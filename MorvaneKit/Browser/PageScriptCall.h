#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// One frame of a web view as the web-process extension knows it: the page (the view's page id)
// and the frame's id. The main frame is addressed by its absence (WebKit's own call) or by frame
// id 0 (the extension).
struct FrameHandle {
    std::uint64_t pageId = 0;
    std::uint64_t frameId = 0;
    bool operator==(const FrameHandle&) const = default;
};

// A failure of the platform's script call, as WebKit reported it.
struct ScriptCallError {
    GQuark domain = 0;
    int code = 0;
    std::string message;
};

// Evaluates `body` as the body of an async function whose parameters are the given names, in
// one frame (the main frame when none) and one script world, and hands back what it returned
// when that is a string. Arguments are strings and cross as values, never as source text.
// Frames are reached through the web-process extension, in the agent world, one of the
// page-script guard's worlds (where a frame named by a handle without its guard fails the call
// rather than run the script unwatched) or, named by the empty text, the page's own world; no
// handle means the main frame. No call lends the page a gesture: the engine's own calls would run
// the script as the user's, handing the page their activation.
namespace PageScriptCall {
using Arguments = std::vector<std::pair<std::string, std::string>>;
Task<std::expected<std::optional<std::string>, ScriptCallError>> evaluate(WebKitWebView* view,
                                                                           std::optional<FrameHandle> frame,
                                                                           std::string world, std::string body,
                                                                           Arguments arguments);
// A script evaluated whole in the view's main frame and one world, as the engine's own evaluation
// takes it, but lending no gesture; what it ends on, as JSON (none for a value JSON cannot hold).
Task<std::expected<std::optional<std::string>, ScriptCallError>> evaluateProgram(WebKitWebView* view, std::string world,
                                                                                  std::string script);
// The view's main frame, reached through the extension. WebKit's own call runs its script as a
// user gesture, so every handler it sets off could open windows, write the clipboard or go full
// screen; the extension's call lends the page nothing, as in child frames.
inline FrameHandle mainFrame(WebKitWebView* view) { return FrameHandle{view ? webkit_web_view_get_page_id(view) : 0, 0}; }
// The folder holding the web-process extension, for `webkit_web_context_set_web_process_extensions_directory`.
std::string extensionsDirectory();
// Points a web context at the extension and hands it the guard's worlds and token (once per
// context; before its first web view loads).
void prepareContext(WebKitWebContext* context);
}  // namespace PageScriptCall

}  // namespace morvane
