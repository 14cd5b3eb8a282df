#pragma once
#include <chrono>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// The live child frames of the pages made from one user content manager, as their agent
// scripts announced them ("hello"/"gone" on the "morvaneFrame" channel of the agent world).
// callback-safe: owned by its bridge and awaited only by the bridge's calls, which hold the bridge
class PageAgentFrames {
public:
    struct Frame {
        std::string doc;   // the document identity the frame's script gave
        std::string path;  // child-frame indexes from the main document down, joined by "."
        FrameHandle info;  // where to evaluate a script in exactly this frame
        std::string host;  // the host of the frame's security origin; empty for an opaque one
        // Every host the user's site rules weigh for this frame: its origin's, its address's (a
        // sandboxed frame's origin has none) and those of the documents around it.
        std::vector<std::string> hosts;
        bool operator==(const Frame&) const = default;
    };

    // Where a child frame's viewport sits in the main document, and the main visual viewport.
    struct Offset {
        double x = 0, y = 0, vvx = 0, vvy = 0, vw = 0, vh = 0;
        double w = 0, h = 0;  // the innermost frame's box, in the main viewport's scale
        bool operator==(const Offset&) const = default;
    };

    // Why `call` failed: its deadline, the platform's script call, or the JSON writer.
    struct CallError {
        enum class Kind { deadline, script, json } kind = Kind::script;
        std::string message;
        GQuark domain = 0;
        int code = 0;
    };

    static constexpr const char* messageName = "morvaneFrame";

    // Adds the agent script (all frames, document end, `world`), the upload hook (all frames,
    // document start, `world`), the frame channel and the page-script guard. Twice is harmless.
    static void install(WebKitUserContentManager* manager, const std::string& world);
    static PageAgentFrames* of(WebKitWebView* view);
    static PageAgentFrames* of(WebKitUserContentManager* manager);

    const std::string& world() const { return world_; }

    // A frame message body, as posted by a frame's agent script.
    void didReceive(const JSONValue& body);

    std::optional<Frame> frame(const std::string& doc) const;
    std::vector<Frame> subframes(WebKitWebView* view) const;
    std::optional<Frame> frameAtPath(const std::string& path, WebKitWebView* view) const;

    // Asks each registered frame of the view which document it shows now.
    Task<void> refresh(WebKitWebView* view);
    Task<std::optional<Offset>> offset(std::string path, WebKitWebView* view, bool reveal);

    // One call of the agent script's `call` in a frame; every failure inside the page is nothing.
    static Task<std::expected<std::optional<JSONValue>, CallError>> call(WebKitWebView* view,
                                                                         std::optional<FrameHandle> frame,
                                                                         std::string world, std::string method,
                                                                         JSONValue arguments,
                                                                         std::chrono::milliseconds timeout);

    // How the documents around the frame at `path` show it, nearest first: each one's "frameSight"
    // answer after it brought the given rectangles of the frame into view. Nothing when a level
    // cannot be asked.
    Task<std::optional<JSONValue>> sight(std::string path, JSONValue rects, WebKitWebView* view);
    // While an act runs in one child frame, its agent script may ask for `sight` on the
    // "morvaneSight" channel with this token; the token names the view and the frame's document.
    static std::string openSight(WebKitWebView* view, const std::string& doc);
    static void closeSight(const std::string& token);
    static constexpr const char* sightMessageName = "morvaneSight";

    // A cursor point reported by a child frame, in main-frame viewport coordinates.
    static Task<JSONValue> toMainFrame(JSONValue body, WebKitWebView* view);

    // Paths in frame-tree order: runs of digits compare by value (0.2 before 0.10).
    static bool pathLess(const std::string& a, const std::string& b);

    explicit PageAgentFrames(std::string world) : world_(std::move(world)) {}

private:
    std::string world_;
    std::map<std::string, Frame> frames_;
};

}  // namespace morvane
