#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Diagnostics/Sharing.h"
#include "MorvaneCore/Diagnostics/UsageStats.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// What the reports say about this installation and machine.
struct SharingFacts {
    std::string version;
    std::string build;
    std::string arch;
    UsageStats::OSVersion os;
    std::uint64_t memoryBytes = 0;

    // The processor from uname, the system's version from os-release, the physical memory.
    static SharingFacts ofThisMachine(std::string version, std::string build);
};

// Sends the reports to the product's site over the given client; the caller keeps the state.
// callback-safe: its owner awaits each post in the frame that holds it
class SharingReporter {
public:
    // `base` overrides the site's address (an https address); none uses the build's.
    SharingReporter(HTTPClient& client, std::optional<std::string> base = std::nullopt) : client_(client), base_(std::move(base)) {}

    struct Outcome {
        SharingState state;               // stamped for each report the site took
        std::vector<std::string> sent;    // the endpoints' paths, in order
        std::vector<std::string> errors;  // one sentence per report that did not go
    };

    // The install check-in, then the usage statistics, each when due and the user shares usage.
    // A usage report carries a fresh identifier each time, so reports cannot be tied together.
    Task<Outcome> sendDue(SharingState state, AppSettings settings, bool mayReport, SharingFacts facts, UsageStats::Counts counts,
                          Date now, std::function<UUID()> makeID = &UUID::random);

    // One reduced crash report (CrashReports::reduce) to the crash endpoint.
    Task<std::expected<void, std::string>> sendCrashReport(std::string report);

private:
    Task<std::expected<void, std::string>> post(Sharing::Endpoint endpoint, std::string body);
    // Posts `body` and stamps the state's `stamp` with `now` when the site took it.
    Task<void> deliver(Outcome& out, Sharing::Endpoint endpoint, std::optional<std::string> body, std::optional<Date> SharingState::*stamp,
                       Date now);
    HTTPClient& client_;
    std::optional<std::string> base_;
};

}  // namespace morvane
