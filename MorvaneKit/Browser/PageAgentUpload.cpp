// Files and pasted rows from the agent into a page: staged in base64 chunks in the frame that
// takes them, then pasted, dropped or put into the file input that waits for them.
#include <set>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Agent/UploadCheck.h"
#include "MorvaneKit/Browser/PageAgentBridge.h"

namespace morvane {

namespace {

using namespace std::chrono_literals;
using Result = PageAgentBridge::Result;
using Outcome = PageAgentBridge::Outcome;
using Route = PageAgentBridge::Route;

// These limits apply to single calls, not to a whole upload: a file sent in three chunks may take
// up to 3 × 30 s to stage.
constexpr auto resolveLimit = 25s;
constexpr auto stageLimit = 30s;
constexpr auto deliverLimit = 25s;
constexpr auto commitLimit = 25s;
constexpr auto inputsLimit = 3s;
constexpr auto pasteLimit = 25s;
constexpr auto loadWait = 12s;

// The state of one setFiles call. Entry i of ids and descriptions belongs to files[i], so the
// three lists must keep the same order and length. The random id ties the staged chunks to the
// later delivery or commit.
struct Upload {
    std::string id = UUID::random().string();
    std::vector<PageAgentBridge::UploadFile> files;
    std::vector<std::string> ids;
    std::vector<UploadCheck::File> descriptions;
    // Keys of the frames that already hold all the bytes; a key is added only after the last chunk
    // went through.
    std::set<std::string> stagedFrames;
};

bool holds(const Outcome& outcome, std::string_view key) {
    return outcome.kind == Outcome::Kind::result && outcome.value.isObject() && outcome.value[key];
}
bool isTrue(const Outcome& outcome, std::string_view key) {
    return outcome.kind == Outcome::Kind::result && outcome.value[key].boolValue() == true;
}
bool isTrue(const JSONValue& value, std::string_view key) { return value[key].boolValue() == true; }

JSONValue idList(const Upload& upload) {
    JSONValue list = JSONValue::array();
    for (const auto& id : upload.ids) list.push(JSONValue(id));
    return list;
}

// GLib allocates the encoded text, so it is copied into a string and released here. Each chunk is
// encoded by itself and carries its own padding: 10 bytes become 16 characters.
std::string base64(std::string_view bytes) {
    if (bytes.empty()) return {};
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text = encoded;
    g_free(encoded);
    return text;
}

// One call in the target's frame: the main frame, or a child frame by its handle and document.
Task<Result> callIn(PageAgentBridge& bridge, Route target, std::string method, JSONValue arguments,
                    std::chrono::milliseconds timeout) {
    // Any route that is not a child frame goes to the main frame. A child call passes the document
    // along with the handle, since the handle alone does not say which document was meant.
    if (target.kind != Route::Kind::frame) co_return co_await bridge.callMain(std::move(method), std::move(arguments), timeout);
    std::optional<FrameHandle> handle = target.frame.info;
    std::optional<std::string> doc = target.frame.doc;
    co_return co_await bridge.callOnce(std::move(method), std::move(arguments), timeout, handle, doc);
}

// The flags say which attempt this is: paste is set only for the first try, lone only after a drop
// on the element went unhandled. Without a ref the page script gets no element to start from.
Task<Result> resolve(PageAgentBridge& bridge, Route target, std::optional<std::string> ref, bool paste, bool lone) {
    JSONValue arguments = JSONValue::object({{"paste", paste}, {"lone", lone}});
    if (ref) arguments.set("ref", *ref);
    if (target.kind == Route::Kind::frame) co_await bridge.reveal(target.frame);
    co_return co_await callIn(bridge, std::move(target), "resolveUpload", std::move(arguments), resolveLimit);
}

// Sends every file's bytes to the target's frame once per upload; an outcome when staging ended it.
Task<std::expected<std::optional<Outcome>, PageAgentBridge::BridgeError>> stage(PageAgentBridge& bridge, Upload& upload,
                                                                                 Route target) {
    // A child frame is keyed by its document, so a new document in the same frame gets the bytes
    // again, while the main frame has one fixed key.
    const std::string key = target.kind == Route::Kind::frame ? target.frame.doc : std::string("main");
    if (upload.stagedFrames.contains(key)) co_return std::optional<Outcome>();
    for (std::size_t i = 0; i < upload.files.size(); ++i) {
        const auto& file = upload.files[i];
        // Each pair is a half-open byte range: from 10 to 25 sends the 15 bytes starting at offset
        // 10. Chunks go one after another, each awaited before the next.
        for (const auto& [from, to] : UploadCheck::chunks(std::int64_t(file.data.size()), UploadCheck::chunkBytes)) {
            JSONValue arguments = JSONValue::object({{"upload", upload.id},
                                                     {"id", upload.ids[i]},
                                                     {"name", file.name},
                                                     {"type", file.mediaType},
                                                     {"base64", base64(std::string_view(file.data).substr(std::size_t(from), std::size_t(to - from)))}});
            auto answer = co_await callIn(bridge, target, "stageFile", std::move(arguments), stageLimit);
            if (!answer) co_return std::unexpected(answer.error());
            // A navigation or a reported error ends staging at once and is handed to the caller as
            // the outcome. The key stays out of stagedFrames, so a later attempt starts again from
            // the first file.
            if (answer->isNavigated() || holds(*answer, "error")) co_return std::optional<Outcome>(*answer);
        }
    }
    upload.stagedFrames.insert(key);
    co_return std::optional<Outcome>();
}

// The result is navigated whatever the wait brings; waiting first gives the new page up to
// loadWait before the caller hears of it.
Task<Result> navigatedAfterLoad(PageAgentBridge& bridge) {
    co_await bridge.waitForLoad(loadWait);
    co_return Outcome::navigated();
}

// Stages, then paste or drop on the element.
Task<Result> deliver(PageAgentBridge& bridge, Upload& upload, Route target, std::string ref, std::string how) {
    auto staged = co_await stage(bridge, upload, target);
    if (!staged) co_return std::unexpected(staged.error());
    // An outcome from staging replaces the delivery, because the frame does not hold the complete
    // files.
    if (*staged) co_return **staged;
    JSONValue arguments = JSONValue::object({{"ref", ref}, {"upload", upload.id}, {"ids", idList(upload)}, {"how", how}});
    co_return co_await callIn(bridge, std::move(target), "deliverFiles", std::move(arguments), deliverLimit);
}

// A file input waits: the upload check, then the bytes and the commit.
Task<Result> commit(PageAgentBridge& bridge, Upload& upload, Route target, JSONValue answer) {
    // The check runs on names and media types alone, before any bytes are sent, so a refused
    // upload costs no staging. A missing accept leaves the default in place.
    UploadCheck::Input input;
    if (const std::string* accept = answer["accept"].stringValue()) input.accept = *accept;
    input.multiple = isTrue(answer, "multiple");
    input.folder = isTrue(answer, "folder");
    input.disabled = isTrue(answer, "disabled");
    if (auto refusal = UploadCheck::refusal(input, upload.descriptions)) {
        JSONValue cancel = JSONValue::object({{"cancel", true}});
        // The page still has an input pending, so it is told to cancel before the refusal is
        // returned. The answer is dropped because the refusal is what the caller has to see.
        auto cancelled = co_await callIn(bridge, target, "commitUpload", std::move(cancel), commitLimit);
        (void)cancelled;
        co_return Outcome::error(*refusal);
    }
    if (target.kind == Route::Kind::frame) co_await bridge.reveal(target.frame);
    auto staged = co_await stage(bridge, upload, target);
    if (!staged) co_return std::unexpected(staged.error());
    if (*staged) {
        if ((*staged)->isNavigated()) co_return co_await navigatedAfterLoad(bridge);
        co_return **staged;
    }
    JSONValue arguments = JSONValue::object({{"upload", upload.id}, {"ids", idList(upload)}});
    auto committed = co_await callIn(bridge, std::move(target), "commitUpload", std::move(arguments), commitLimit);
    if (committed && committed->isNavigated()) co_return co_await navigatedAfterLoad(bridge);
    co_return committed;
}

// Nothing took the files where the ref led: a waiting file input in another frame, if any.
Task<Result> search(PageAgentBridge& bridge, Upload& upload, Route route, std::optional<JSONValue> fallback) {
    std::vector<Route> candidates;
    // The frame the ref led to has been tried already and is left out. From a child frame the main
    // frame comes first, then the other children; from the main frame only children are
    // candidates.
    if (route.kind == Route::Kind::frame) candidates.push_back(Route{});
    if (PageAgentFrames* frames = bridge.frames()) {
        // The frame list is refreshed first, so that candidates are built from the documents the
        // frames show now. Frames barred by a site limit are never asked.
        co_await frames->refresh(bridge.webView());
        for (const auto& frame : frames->subframes(bridge.webView()))
            if ((route.kind != Route::Kind::frame || frame.doc != route.frame.doc) &&
                bridge.limit(frame).kind == PageAgentBridge::SiteLimit::Kind::none)
                candidates.push_back(Route{Route::Kind::frame, frame, {}, {}});
    }
    for (const Route& candidate : candidates) {
        std::optional<FrameHandle> handle;
        if (candidate.kind == Route::Kind::frame) handle = candidate.frame.info;
        JSONValue none = JSONValue::object({});
        // A cheap count with a short limit comes before the full resolution. Candidates are asked
        // in turn, so ten silent ones could take 10 × 3 s.
        auto counting = PageAgentFrames::call(bridge.webView(), handle, bridge.world(), "fileInputs", std::move(none),
                                              inputsLimit);
        auto counted = co_await std::move(counting);
        const auto number = counted && *counted ? (**counted)["count"].numberValue() : std::nullopt;
        // A failed call, an empty answer or a count below one only rules out this candidate.
        if (!number || *number < 1) continue;
        // No ref goes along, since refs of the first frame mean nothing here. The first candidate
        // that reports a pending input takes the upload; one that does not lets the loop go on.
        auto answer = co_await resolve(bridge, candidate, std::nullopt, false, false);
        if (!answer) co_return answer;
        if (answer->isNavigated()) co_return co_await navigatedAfterLoad(bridge);
        if (answer->value.isObject() && isTrue(answer->value, "pending"))
            co_return co_await commit(bridge, upload, candidate, answer->value);
    }
    // The fallback is the answer to an unhandled drop; it is absent when the caller gave no ref
    // and nothing was dropped.
    if (!fallback) co_return Outcome::error("No file input on this page. Pass the ref of the upload button or drop area.");
    if (fallback->isObject() && isTrue(*fallback, "prevented")) {
        JSONValue noted = *fallback;
        noted.set("note", "Only the page as a whole took the drop; check with a snapshot that the file arrived.");
        co_return Outcome::result(std::move(noted));
    }
    // One file is named in the message; with two or more the text says "the files".
    const std::string file = upload.files.size() == 1 ? upload.files.front().name : std::string("the files");
    const std::string* input = (*fallback)["input"].stringValue();
    co_return Outcome::error(UploadCheck::noWayIn(file, input ? *input : std::string("the element")));
}

// Steps after a resolution that reported no paste target.
Task<Result> decide(PageAgentBridge& bridge, Upload& upload, Route route, std::optional<std::string> local, Outcome answer) {
    // The order matters: an error ends the upload, a pending input takes the files through commit,
    // and only then is a drop tried, which needs an element to land on.
    if (holds(answer, "error")) co_return answer;
    if (isTrue(answer, "pending")) co_return co_await commit(bridge, upload, route, answer.value);
    if (!local) co_return co_await search(bridge, upload, route, std::nullopt);
    auto dropped = co_await deliver(bridge, upload, route, *local, "drop");
    if (!dropped) co_return dropped;
    if (dropped->isNavigated()) co_return co_await navigatedAfterLoad(bridge);
    if (holds(*dropped, "error") || isTrue(*dropped, "handled")) co_return dropped;
    // The drop was not handled, so the same element is resolved once more with lone set, before
    // other frames are searched.
    auto lone = co_await resolve(bridge, route, local, false, true);
    if (!lone) co_return lone;
    if (lone->kind == Outcome::Kind::result && isTrue(*lone, "pending"))
        co_return co_await commit(bridge, upload, route, lone->value);
    // The drop's answer goes along so that search can tell a drop the page prevented from one that
    // had no effect.
    co_return co_await search(bridge, upload, route, dropped->value);
}

}  // namespace

// Tries the ways in from the most specific to the widest: paste, a waiting file input, a drop on
// the element, then file inputs in other frames. The first that takes the files ends the call.
Task<PageAgentBridge::Result> PageAgentBridge::setFiles(std::optional<std::string> ref, std::vector<UploadFile> files) {
    Route routed;
    std::optional<std::string> local;
    if (ref) {
        routed = route(*ref);
        // Stale refs and barred frames are turned away before any script runs for the upload.
        if (routed.kind == Route::Kind::stale) co_return Outcome::error(routed.message);
        if (routed.kind == Route::Kind::frame)
            if (SiteLimit barred = limit(routed.frame); barred.kind != SiteLimit::Kind::none)
                co_return Outcome::error(barred.refusal);
        // Inside a child frame the script knows only the frame's own part of the ref; the main
        // frame gets the ref unchanged.
        local = routed.kind == Route::Kind::frame ? routed.local : *ref;
    }
    // The helpers hold this object by reference across their suspensions. That works because each
    // of them is awaited here or by another awaited helper, so none may be started and left
    // running.
    Upload upload;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Ids follow the position, so two files with the same name stay apart: f0, f1.
        upload.ids.push_back("f" + std::to_string(i));
        upload.descriptions.push_back({files[i].name, files[i].mediaType});
    }
    // Moved only after the loop, which still reads names and types from the parameter.
    upload.files = std::move(files);

    auto first = co_await resolve(*this, routed, local, true, false);
    if (!first) co_return first;
    if (first->isNavigated()) co_return co_await navigatedAfterLoad(*this);
    if (first->kind == Outcome::Kind::result && first->value["route"].stringValue() &&
        *first->value["route"].stringValue() == "paste") {
        auto pasted = co_await deliver(*this, upload, routed, local.value_or(""), "paste");
        if (!pasted) co_return pasted;
        if (pasted->isNavigated()) co_return co_await navigatedAfterLoad(*this);
        if (holds(*pasted, "error") || isTrue(*pasted, "handled")) co_return pasted;
        // The paste was not handled, so the element is resolved again with paste off, which leads
        // on to an input or a drop. The bytes staged for the paste are reused if the frame's
        // document is the same.
        auto again = co_await resolve(*this, routed, local, false, false);
        if (!again) co_return again;
        if (again->isNavigated()) co_return co_await navigatedAfterLoad(*this);
        co_return co_await decide(*this, upload, routed, local, *again);
    }
    co_return co_await decide(*this, upload, routed, local, *first);
}

// Rows travel as text in a single call, so there is no staging. The ref is passed on whole,
// without the routing setFiles does itself.
Task<PageAgentBridge::Result> PageAgentBridge::pasteRows(std::optional<std::string> ref, std::string tsv, std::string html) {
    JSONValue arguments = JSONValue::object({{"tsv", tsv}, {"html", html}});
    if (ref) arguments.set("ref", *ref);
    co_return co_await call("pasteRows", std::move(arguments), pasteLimit);
}

std::optional<std::string> PageAgentBridge::frameHost(const std::string& ref) const {
    const Route target = route(ref);
    // Nothing for a main-frame or stale ref, and nothing for a frame whose origin is opaque, as
    // its host is empty.
    if (target.kind != Route::Kind::frame || target.frame.host.empty()) return std::nullopt;
    return target.frame.host;
}

}  // namespace morvane
