#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include <webkit/webkit.h>

#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// One download of a web view claimed for the agent. It runs in the view's own network session
// (the page's cookies and sign-in), its bytes go to a private temporary file, never to the
// user's Downloads, and it is cut off once it passes its size limit. Nothing of it is kept
// unless it arrived whole; the temporary file goes with this object. Main thread only.
// callback-safe: the download step holds it (a shared_ptr) across each wait
class MacPageDownload {
public:
    struct Arrived {
        std::string bytes;
        std::string address;  // where the bytes finally came from
        std::optional<std::string> suggestedName;
        std::optional<std::string> mimeType;
    };
    struct Failure {
        enum class Kind { tooBig, timedOut, failed };
        Kind kind = Kind::failed;
        std::int64_t size = 0;  // how much it was, or was going to be, when too big
        std::string message;    // the engine's words, when it failed
    };

    // Claims the next download the view starts from now on, such as one a click sets off.
    static std::shared_ptr<MacPageDownload> watch(WebKitWebView* view, std::int64_t maxBytes);
    // Starts a download of the address in the view's session.
    static std::shared_ptr<MacPageDownload> start(WebKitWebView* view, const std::string& address,
                                                  std::int64_t maxBytes);
    ~MacPageDownload();
    MacPageDownload(const MacPageDownload&) = delete;
    MacPageDownload& operator=(const MacPageDownload&) = delete;

    // True once a download is claimed and its server answered; false when none began within the limit.
    Task<bool> started(std::chrono::milliseconds limit);
    // The whole file, or why there is none. A download still running at the limit is cancelled.
    Task<std::expected<Arrived, Failure>> finished(std::chrono::milliseconds limit);

    struct State;

private:
    explicit MacPageDownload(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace morvane
