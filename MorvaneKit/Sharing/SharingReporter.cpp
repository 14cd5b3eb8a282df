/*
 * Gathers facts about the machine and posts usage and crash reports as JSON. sendDue picks the
 * usage reports that are due and passes each to deliver, which sends it through post and records
 * the result in one Outcome; sendCrashReport calls post directly. The stamps live only in the
 * returned state, so the caller must keep it.
 */
#include "MorvaneKit/Sharing/SharingReporter.h"

#include <charconv>
#include <sys/utsname.h>
#include <unistd.h>

#include <fmt/format.h>
#include <glib.h>

#include "MorvaneCore/Diagnostics/InstallCheckIn.h"

namespace morvane {

namespace {

// "12" -> 12.0, "24.04" -> 24.4; the patch is kept when there is one.
UsageStats::OSVersion versionNumbers(std::string_view text) {
    // Parts start at zero and a failed parse leaves its part alone, so "12" gives 12, 0, 0 and
    // "rolling" gives 0, 0, 0.
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3 && !text.empty(); ++i) {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parts[i]);
        if (error != std::errc()) break;
        text.remove_prefix(end - text.data());
        if (!text.starts_with('.')) break;
        text.remove_prefix(1);
    }
    return {parts[0], parts[1], parts[2]};
}

}  // namespace

SharingFacts SharingFacts::ofThisMachine(std::string version, std::string build) {
    SharingFacts facts{std::move(version), std::move(build), {}, {}, 0};
    if (utsname name{}; uname(&name) == 0) facts.arch = name.machine;
    if (char* id = g_get_os_info(G_OS_INFO_KEY_VERSION_ID)) {
        facts.os = versionNumbers(id);
        g_free(id);
    }
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 when it cannot tell, and memoryBytes then stays 0. Both factors are widened
    // before multiplying: 4194304 pages of 4096 bytes make 17179869184, too much for 32 bits.
    if (pages > 0 && pageSize > 0) facts.memoryBytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return facts;
}

Task<std::expected<void, std::string>> SharingReporter::post(Sharing::Endpoint endpoint, std::string body) {
    auto address = Sharing::url(endpoint, base_ ? std::optional<std::string_view>(*base_) : std::nullopt);
    if (!address) co_return std::unexpected(address.error());
    HTTPRequest request = HTTPRequest::post(*address, std::move(body), "application/json");
    // A redirect could carry the report elsewhere, even off https.
    request.followRedirects = false;
    auto result = co_await client_.fetch(std::move(request), 64 << 10);
    if (!result) co_return std::unexpected(fmt::format("The report could not be sent to {}: {}", *address, result.error().message));
    if (result->status < 200 || result->status > 299)
        co_return std::unexpected(fmt::format("The report was refused by {} (status {}).", *address, result->status));
    co_return std::expected<void, std::string>();
}

// `out` refers into sendDue's frame, which stays alive because sendDue awaits this task. The
// pointer to member lets the same steps stamp either date.
Task<void> SharingReporter::deliver(Outcome& out, Sharing::Endpoint endpoint, std::optional<std::string> body,
                                    std::optional<Date> SharingState::*stamp, Date now) {
    // Starts as an error so that a missing body, which skips the post, is recorded like a failed
    // one.
    std::expected<void, std::string> sent = std::unexpected(std::string("The report could not be written."));
    // No co_await inside a conditional expression: g++ 12 miscompiles it.
    if (body) sent = co_await post(endpoint, std::move(*body));
    if (!sent) {
        out.errors.push_back(sent.error());
        co_return;
    }
    // Stamped only after success: a failed report keeps its old date, and the next sendDue judges
    // it by that date again.
    out.state.*stamp = now;
    out.sent.emplace_back(Sharing::path(endpoint));
}

Task<SharingReporter::Outcome> SharingReporter::sendDue(SharingState state, AppSettings settings, bool mayReport, SharingFacts facts,
                                                        UsageStats::Counts counts, Date now, std::function<UUID()> makeID) {
    Outcome out{std::move(state), {}, {}};
    if (!Sharing::sharesUsage(mayReport, settings)) co_return out;
    if (InstallCheckIn::isDue(out.state.checkInSentAt, now)) {
        InstallCheckIn checkIn{InstallCheckIn::installID(out.state, makeID), facts.version, facts.arch};
        co_await deliver(out, Sharing::Endpoint::checkIn, checkIn.json(), &SharingState::checkInSentAt, now);
    }
    // Reached even when the check-in failed, since deliver only adds an error to the outcome.
    if (UsageStats::isDue(out.state.statsSentAt, now)) {
        UsageStats stats(makeID(), facts.version, facts.build, facts.os, facts.arch, facts.memoryBytes, counts, settings);
        co_await deliver(out, Sharing::Endpoint::stats, stats.json(), &SharingState::statsSentAt, now);
    }
    co_return out;
}

Task<std::expected<void, std::string>> SharingReporter::sendCrashReport(std::string report) {
    co_return co_await post(Sharing::Endpoint::crash, std::move(report));
}

}  // namespace morvane
