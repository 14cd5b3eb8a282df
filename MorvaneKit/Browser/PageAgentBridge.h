#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneCore/Agent/MobileAgentPageReads.h"
#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// The native end of the in-page agent for one web view: calls into the agent script of the main
// frame or of one child frame, racing the answer against navigation and a time-out.
// callback-safe: callers hold the bridge (a shared_ptr) across each call; the page's own answers reach only the shared state
class PageAgentBridge {
public:
    // The script's answer, or the page navigated away before it came.
    struct Outcome {
        enum class Kind { result, navigated } kind = Kind::result;
        JSONValue value;  // with `result`

        static Outcome result(JSONValue value) { return Outcome{Kind::result, std::move(value)}; }
        static Outcome navigated() { return Outcome{Kind::navigated, JSONValue()}; }
        static Outcome error(std::string message) {
            return result(JSONValue::object({{"error", JSONValue(std::move(message))}}));
        }
        bool isNavigated() const { return kind == Kind::navigated; }
        // The `error` text of a result object, when it has one.
        const std::string* errorText() const { return kind == Kind::result ? value["error"].stringValue() : nullptr; }
        bool operator==(const Outcome&) const = default;
    };

    // A failed call: the time-out (with the model's text), the platform's script call, or the
    // JSON writer.
    struct BridgeError {
        enum class Kind { timeout, script, json } kind = Kind::timeout;
        std::string method;
        std::int64_t seconds = 0;
        std::string message;  // script and json failures
        GQuark domain = 0;
        int code = 0;

        std::string description() const;
        static BridgeError timeout(std::string method, std::int64_t seconds) {
            return BridgeError{Kind::timeout, std::move(method), seconds, {}, 0, 0};
        }
    };

    using Result = std::expected<Outcome, BridgeError>;

    // Where a call naming an element ref goes.
    struct Route {
        enum class Kind { frame, stale, main } kind = Kind::main;
        PageAgentFrames::Frame frame;  // with `frame`
        std::string local;             // with `frame`: the ref as that frame knows it
        std::string message;           // with `stale`
    };

    // One run of consecutive steps acting in the same frame.
    struct ActGroup {
        Route target;
        std::size_t start = 0;
        std::vector<JSONValue> actions;
    };

    struct ActOutcome {
        std::optional<JSONValue> result;
        bool navigated = false;
        std::optional<std::string> url;
        // Of the submissions allowed, how many steps used one; a page that left before answering
        // counts as having used what it was allowed.
        std::int64_t submitted = 0;
        // Sends held in Ask first mode ("POST host"): to the page's own sites, and to others.
        std::vector<std::string> held, stopped;
        // Form posts away from the page's site, refused even with an approval.
        std::vector<std::string> elsewhere;
        // The sends that went on approvals, as PageSendShape lines, as far as they were read.
        std::vector<std::string> spent;
        // The page's tries again of what a hold stopped in an earlier step ("POST host").
        std::vector<std::string> retried;
        // Held in Ask first mode, and the page never said what it held or sent (its process went):
        // nothing can be told as done.
        bool unknown = false;
        // On an approved act, the address of the first load the view began while the steps ran
        // (the form post a step sent, where one led away): the view lets one go only on the approval.
        std::optional<std::string> loadBegun;
    };

    // What the user's site rules let the agent do on one site: everything, read but not act, or
    // nothing; with the site key and the sentence the model gets when it is refused.
    struct SiteLimit {
        enum class Kind { none, noActing, noReading } kind = Kind::none;
        std::string site;
        std::string refusal;
        bool operator==(const SiteLimit&) const = default;
    };
    // The limit on a host, asked afresh at every call.
    using SiteRules = std::function<SiteLimit(const std::string& host)>;

    static constexpr std::chrono::milliseconds lateNavigationWindow{2000};

    PageAgentBridge(WebKitWebView* webView, std::string world);
    ~PageAgentBridge();
    PageAgentBridge(const PageAgentBridge&) = delete;
    PageAgentBridge& operator=(const PageAgentBridge&) = delete;

    WebKitWebView* webView() const;
    const std::string& world() const;
    // Loads the view has started since the bridge was made.
    std::uint64_t navigationGeneration() const;
    PageAgentFrames* frames() const;

    // The general entry point: "snapshot" and "find" cover every frame; other methods go where
    // their `ref` argument leads, or to the main frame.
    Task<Result> call(std::string method, JSONValue arguments, std::chrono::milliseconds timeout);
    // With `submits`, a step that sends a form that posts goes on only while fewer steps than that
    // have sent one; the others fail without sending it.
    Task<std::expected<ActOutcome, BridgeError>> act(std::vector<JSONValue> steps, std::chrono::milliseconds timeout,
                                                     std::optional<std::int64_t> submits = std::nullopt);
    // Waits while the view is loading, up to the time-out.
    Task<void> waitForLoad(std::chrono::milliseconds timeout);
    // Before a page is read: waits while the view is loading, then for the loaded page to stop
    // changing (`cap` at most), up to the time-out; a page already quiet answers at once. A load
    // that a step has asked for but that has not started yet is not seen: after steps, use
    // `waitForLoad`.
    static constexpr std::chrono::milliseconds settleCap{150};
    Task<void> waitUntilSettled(std::chrono::milliseconds timeout, std::chrono::milliseconds cap = settleCap);
    // `waitUntilSettled` and a main-frame snapshot in one call to the page, which saves a round
    // trip. Nothing when they must be taken apart: the view is loading, the page leaves or starts
    // a load meanwhile, its reader is not there yet, the ref leads into a frame, or the page could
    // not be asked.
    Task<std::optional<Result>> settledSnapshot(JSONValue arguments, std::chrono::milliseconds timeout,
                                                std::chrono::milliseconds cap = settleCap);

    // The rules every call into a child frame obeys; without them every frame is open.
    void setSiteRules(SiteRules rules);
    // Whether the page still loads, where the view's own flag says more: the engine goes on
    // showing a navigation the user stayed from as loading until the next one.
    void setLoading(std::function<bool()> stillLoading);
    // The strongest limit over the hosts of a frame and the documents around it.
    SiteLimit limit(const PageAgentFrames::Frame& frame) const;
    // The strongest limit over the page's child frames as they are now.
    Task<SiteLimit> framesLimit();
    // What a picture of the view must have painted over, as the page placed it at one moment, in
    // the main viewport: frames the agent may not read, fields whose values it reads as dots
    // (passwords, card numbers and codes), and, each whole as drawn, frames that gave no account
    // of their fields and elements around closed shadow trees that take typing or hold focus. `key` names the frame or field, so that two reads can be joined.
    struct Masks {
        enum class Why { barred, secret, unchecked };
        struct Cover {
            Why why = Why::secret;
            std::string key;
            PageAgentFrames::Offset at;
            bool operator==(const Cover&) const = default;
        };
        std::vector<Cover> covers;
        // The fields whose words the picture blanks, by document: the media query that keeps a
        // style sheet to that document (empty for the main one) and each field's place in it, the
        // element index (from 1) of each box from the root's child down to the field; and, placed
        // so too, the elements whose ::before and ::after boxes draw a card number.
        struct Blank {
            std::string media;
            std::vector<std::vector<int>> places;
            std::vector<std::vector<int>> generated = {};
            bool operator==(const Blank&) const = default;
        };
        std::vector<Blank> blanks;
        // Whether a field in sight in an open shadow tree has words, which the picture blanks
        // with those of every field in a shadow tree.
        bool treeWords = false;
        bool operator==(const Masks&) const = default;
    };
    // The masks, or the sentence for the model when a place could not be told: the page gave no
    // answer in time, or it holds a frame whose place it cannot say.
    Task<std::expected<Masks, std::string>> masks();
    // The covers of a read before a picture and one after it, with each frame or field found in
    // both also covered over the box spanning its two places.
    static Masks around(const Masks& before, const Masks& after);
    // The sentence for the model when the read after a picture blanks a field where the sheets the
    // picture was taken under did not: the page filled or moved it meanwhile, and copies of it
    // drawn away from its box may show.
    static std::optional<std::string> unblanked(const Masks& before, const Masks& after);

    Route route(const std::string& ref) const;
    std::vector<ActGroup> groups(const std::vector<JSONValue>& steps) const;
    // Main-frame handles stay as they are; a child frame's [ref=eN] become [ref=f<frame>eN].
    static std::string qualify(const std::string& text, std::int64_t frame);
    // Adds the `names` of a frame's snapshot answer (the agent's own refs, eN, with the names it
    // printed for them) to `into`, qualified as `qualify` does; without a frame, as they are.
    static void gatherNames(const JSONValue& answer, std::optional<std::int64_t> frame, JSONValue::Object& into);
    static std::expected<std::string, JSONError> js(const std::string& text);
    static bool isUnsupportedResult(const BridgeError& error);
    static bool mayNavigate(const std::vector<JSONValue>& actions);
    // The script evaluated for every call (its texts spliced as JSON literals).
    static std::string callScript();
    // The settle wait (argument capMs) and then `callScript`; {"leaving": true} when the page
    // began to leave during the wait.
    static std::string settledCallScript();

    // Lower layers, also used by the upload and paste operations.
    Task<Result> callMain(std::string method, JSONValue arguments, std::chrono::milliseconds timeout);
    Task<Result> callOnce(std::string method, JSONValue arguments, std::chrono::milliseconds timeout,
                          std::optional<FrameHandle> frame, std::optional<std::string> doc,
                          std::optional<std::chrono::milliseconds> settleFirst = std::nullopt);
    Task<void> reveal(PageAgentFrames::Frame frame);

    // One file handed to the page.
    struct UploadFile {
        std::string name;
        std::string mediaType;
        std::string data;
    };
    // Hands files to the page as if the user had chosen, dropped or pasted them on the element
    // (PageAgentUpload.cpp).
    Task<Result> setFiles(std::optional<std::string> ref, std::vector<UploadFile> files);
    // Pastes rows into the cell the ref names (or what has focus) as a clipboard paste would.
    Task<Result> pasteRows(std::optional<std::string> ref, std::string tsv, std::string html);
    // The host of the child frame the ref leads to; nothing for the main frame, a stale ref or a
    // frame whose origin has no host.
    std::optional<std::string> frameHost(const std::string& ref) const;

    // The frame number of a document, handed out on first sight and never reused.
    std::int64_t number(const std::string& doc);
    // The same for a frame, remembering where it stood.
    std::int64_t number(const PageAgentFrames::Frame& frame);

    struct State;

private:
    Task<Result> snapshot(JSONValue arguments, std::chrono::milliseconds timeout);
    Task<Result> withFrames(Result answer, JSONValue arguments);
    Task<Result> find(JSONValue arguments, std::chrono::milliseconds timeout);
    struct Level;
    struct Placing;
    Task<std::optional<std::string>> placeLevel(JSONValue answer, Level level, int depth, std::shared_ptr<Placing> into);
    Task<std::string> fillFrames(std::string tree, JSONValue arguments, int depth,
                                 std::shared_ptr<JSONValue::Object> names = nullptr);

    std::shared_ptr<State> state_;
};

}  // namespace morvane
