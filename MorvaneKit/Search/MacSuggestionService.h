#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Search/MobileSearch.h"
#include "MorvaneKit/Platform/HTTPClient.h"

namespace morvane {

// Fetches the web completions the command bar lists for the text being typed. At most one
// request runs: each call cancels the one before, a cancelled request delivers nothing, and
// every failure delivers an empty list. Used from the main thread; handlers run there.
class MacSuggestionService {
public:
    using Handler = std::function<void(std::vector<std::string>)>;

    struct Options {
        // Made-up completions in place of requests (the "MorvaneFakeSuggestions" switch).
        bool fake = false;
        std::chrono::milliseconds timeout{4000};
        // The address asked for a query; the engine's suggestion address unless replaced
        // (tests point it at a loopback server).
        std::function<std::optional<std::string>(const MobileSearch&, std::string_view)> address;
    };

    MacSuggestionService();
    explicit MacSuggestionService(Options options);
    ~MacSuggestionService();
    MacSuggestionService(const MacSuggestionService&) = delete;
    MacSuggestionService& operator=(const MacSuggestionService&) = delete;

    // Calls `done` at most once: at once when there is nothing to ask, later with the answer,
    // never when the request is cancelled.
    void completions(std::string_view query, const MobileSearch& engine, Handler done);
    // Cancels the running request, if any.
    void cancel();
    bool fake() const { return options_.fake; }
    bool hasRunningRequest() const;

    // Whether the launch switch asks for made-up completions: the text "YES" exactly.
    static bool fakeSwitch(const std::optional<std::string>& value) { return value && *value == "YES"; }

    struct Request;

private:
    Options options_;
    // Its own client: a session that stores nothing and keeps no cookies either way.
    HTTPClient client_;
    std::shared_ptr<Request> task_;
};

}  // namespace morvane
