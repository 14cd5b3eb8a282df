#include "MorvaneCore/Diagnostics/CrashReports.h"

#include <algorithm>
#include <array>

#include "MorvaneCore/Diagnostics/DiagnosticsRedaction.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Regex.h"

namespace morvane {

namespace {

constexpr std::array<std::string_view, 9> headerKeys{"app_name", "app_version", "build_version", "slice_uuid", "bundleID",
                                                      "bug_type", "os_version",  "name",          "platform"};
constexpr std::array<std::string_view, 19> bodyKeys{
    "bug_type", "cpuType", "translated", "procName", "procRole", "modelCode", "osVersion", "bundleInfo", "exception", "termination",
    "asi", "ktriageinfo", "faultingThread", "threads", "lastExceptionBacktrace", "usedImages", "legacyInfo", "sharedCache", "uptime"};
constexpr std::array<std::string_view, 5> threadKeys{"triggered", "id", "name", "queue", "frames"};
constexpr std::array<std::string_view, 9> imageKeys{"source", "arch", "base", "size", "uuid", "name", "CFBundleIdentifier",
                                                     "CFBundleShortVersionString", "CFBundleVersion"};

template <std::size_t N>
Json kept(const Json& object, const std::array<std::string_view, N>& keys) {
    Json out = Json::object();
    for (auto key : keys)
        if (auto it = object.find(key); it != object.end()) out[std::string(key)] = *it;
    return out;
}

bool isListOfObjects(const Json* j) {
    return j && j->is_array() && std::ranges::all_of(*j, [](const Json& e) { return e.is_object(); });
}

template <std::size_t N>
void cutElements(Json& body, const char* key, const std::array<std::string_view, N>& keys) {
    Json* list = body.contains(key) ? &body[key] : nullptr;
    if (!isListOfObjects(list)) return;
    for (auto& element : *list) element = kept(element, keys);
}

// The first line feed that is a character of its own: CR LF is one character, not a line feed.
std::optional<std::size_t> firstLineFeed(std::string_view text) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        if (at == 0 || text[at - 1] != '\r') return at;
    return std::nullopt;
}

std::string written(const UUID& id, const Json& header, const Json& body, std::string_view home) {
    static const Regex macHomes = *Regex::compile(R"(/Users/[^/\s"']+)");
    std::string text = encodeJsonPretty(Json{{"id", id.string()}, {"header", header}, {"body", body}});
    return macHomes.replacingMatches(DiagnosticsRedaction::redact(text, home), "~");
}

}  // namespace

CrashReports::Pending CrashReports::pending(const std::vector<File>& files, std::optional<Date> seenUntil, Date now) {
    if (!seenUntil) return {{}, now};
    std::vector<const File*> fresh;
    for (const auto& f : files)
        if (f.name.ends_with(".ips") && DiagnosticsRedaction::isQorCrashReport(f.name) && f.modified > *seenUntil) fresh.push_back(&f);
    std::ranges::stable_sort(fresh, [](const File* a, const File* b) { return a->modified > b->modified; });
    Pending out{{}, std::max(*seenUntil, now)};
    for (std::size_t i = 0; i < fresh.size() && i < maxPerLaunch; ++i) out.send.push_back(fresh[i]->name);
    return out;
}

std::vector<std::string> CrashReports::pending(const std::vector<File>& files, SharingState& state, Date now) {
    auto chosen = pending(files, state.crashesSeenUntil, now);
    state.crashesSeenUntil = chosen.seenUntil;
    return std::move(chosen.send);
}

bool CrashReports::isAppQuit(std::string_view fileName) { return fileName.starts_with("Qor-"); }

std::optional<std::string> CrashReports::reduce(std::string_view ips, const UUID& id, std::string_view home) {
    auto split = firstLineFeed(ips);
    if (!split) return std::nullopt;
    auto header = parseJson(ips.substr(0, *split));
    auto body = parseJson(ips.substr(*split + 1));
    if (!header || !header->is_object() || !body || !body->is_object()) return std::nullopt;

    Json reducedBody = kept(*body, bodyKeys);
    cutElements(reducedBody, "threads", threadKeys);
    cutElements(reducedBody, "usedImages", imageKeys);
    Json reducedHeader = kept(*header, headerKeys);

    std::string report = written(id, reducedHeader, reducedBody, home);
    if (report.size() > maxBytes) {
        Json* threads = reducedBody.contains("threads") ? &reducedBody["threads"] : nullptr;
        if (!isListOfObjects(threads)) return std::nullopt;
        Json triggered = Json::array();
        for (const auto& t : *threads)
            if (auto it = t.find("triggered"); it != t.end() && it->is_boolean() && it->get<bool>()) triggered.push_back(t);
        *threads = std::move(triggered);
        report = written(id, reducedHeader, reducedBody, home);
    }
    if (report.size() > maxBytes) return std::nullopt;
    return report;
}

}  // namespace morvane
