/*
 * Turns a performance report into JSON text and back through paired encoders and decoders that use
 * the same keys. Encoding builds the complete Json tree, searches it for a number that is not
 * finite and only then produces text. Reading parses the text and rebuilds the report part by
 * part; the first decoding error abandons the work, so the caller gets a full report or a message,
 * not a half-filled one. The keys are plain literals on both sides, so a required key that is
 * added or renamed must change in the encoder and its decoder together.
 */
#include "MorvaneCore/Perf/PerfReport.h"

#include <cmath>

namespace morvane {

using namespace PerfJson;

namespace {

// Only longestPassMode and slowPass may be left out. The other keys are written even when they are
// zero or empty, because decodeMainThread throws if one is missing.
Json mainThreadJson(const PerfReport::MainThread& m) {
    Json recent = Json::array();
    for (const auto& s : m.recent) recent.push_back(perfJson(s));
    Json j{{"passes", perfJson(m.passes)},
           {"freezes", m.freezes},
           {"longFreezes", m.longFreezes},
           {"hangs", m.hangs},
           {"outsideFreezes", m.outsideFreezes},
           {"longestFreezeMs", m.longestFreezeMs},
           {"longestPassMs", m.longestPassMs},
           {"recent", std::move(recent)}};
    jsonSetIfPresent(j, "longestPassMode", m.longestPassMode);
    if (m.slowPass) j["slowPass"] = perfJson(*m.slowPass);
    return j;
}

PerfReport::MainThread decodeMainThread(const Json& j) {
    PerfReport::MainThread m;
    m.passes = decodeLogHistogram(requireObject(j, "passes"));
    m.freezes = jsonRequire<std::int64_t>(j, "freezes");
    m.longFreezes = jsonRequire<std::int64_t>(j, "longFreezes");
    m.hangs = jsonRequire<std::int64_t>(j, "hangs");
    m.outsideFreezes = jsonRequire<std::int64_t>(j, "outsideFreezes");
    m.longestFreezeMs = jsonRequire<double>(j, "longestFreezeMs");
    m.longestPassMs = jsonRequire<double>(j, "longestPassMs");
    m.longestPassMode = jsonRequireIfPresent<std::string>(j, "longestPassMode");
    for (const auto& s : requireArray(j, "recent")) m.recent.push_back(decodePerfStall(s));
    // A missing key and an explicit null both leave slowPass empty. A value that is present must
    // decode in full, or the whole report is refused.
    if (const Json* slow = jsonMember(j, "slowPass"); slow && !slow->is_null()) m.slowPass = decodePerfHang(*slow);
    return m;
}

Json tabsJson(const PerfReport::Tabs& t) {
    Json j{{"longTasks", t.longTasks},     {"longTaskMs", t.longTaskMs},   {"longFrames", t.longFrames},
           {"longestFrameMs", t.longestFrameMs}, {"videoFrames", t.videoFrames}, {"droppedVideoFrames", t.droppedVideoFrames}};
    // Left out until tab counts exist; decodeTabs reads the missing key back as an empty optional.
    if (t.latest) j["latest"] = perfJson(*t.latest);
    return j;
}

PerfReport::Tabs decodeTabs(const Json& j) {
    PerfReport::Tabs t;
    if (const Json* latest = jsonMember(j, "latest"); latest && !latest->is_null()) t.latest = decodePerfTabCounts(*latest);
    t.longTasks = jsonRequire<std::int64_t>(j, "longTasks");
    t.longTaskMs = jsonRequire<double>(j, "longTaskMs");
    t.longFrames = jsonRequire<std::int64_t>(j, "longFrames");
    t.longestFrameMs = jsonRequire<double>(j, "longestFrameMs");
    t.videoFrames = jsonRequire<std::int64_t>(j, "videoFrames");
    t.droppedVideoFrames = jsonRequire<std::int64_t>(j, "droppedVideoFrames");
    return t;
}

// Counterpart of requireName for objects whose keys are themselves enum names. `map` is used only
// in the error text, to say which object held the unknown name.
template <HasRawNames E>
E requireKeyName(const std::string& key, std::string_view map) {
    auto value = enumFromRaw<E>(key);
    if (!value) throw JsonDecodingError("unknown name \"" + key + "\" in \"" + std::string(map) + "\"");
    return *value;
}

// Depth-first search in which all levels share one path buffer. Each step appends its key or index
// and cuts it off again on the way back, unless the number was found below. For a NaN in the time
// of the fourth event the buffer grows from "/events" through "/events/3" to "/events/3/at" and is
// left like that as the result.
void findNonFinite(const Json& j, std::string& path, bool& found) {
    if (found) return;
    // Integers cannot be NaN or infinite, so only floating-point values are tested.
    if (j.is_number_float() && !std::isfinite(j.get<double>())) {
        found = true;
        return;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end() && !found; ++it) {
            auto size = path.size();
            path += "/" + it.key();
            findNonFinite(it.value(), path, found);
            if (!found) path.resize(size);
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size() && !found; ++i) {
            auto size = path.size();
            path += "/" + std::to_string(i);
            findNonFinite(j[i], path, found);
            if (!found) path.resize(size);
        }
    }
}

}  // namespace

std::optional<std::string> firstNonFiniteNumber(const Json& j) {
    std::string path;
    bool found = false;
    findNonFinite(j, path, found);
    if (!found) return std::nullopt;
    // An empty path with `found` set means that `j` itself is the number, with no key above it to
    // name.
    return path.empty() ? std::string("/") : path;
}

// Entries without a site are skipped, and the set merges repeats: a site named by two stalls and
// one event appears once.
std::set<std::string> PerfReport::sites() const {
    std::set<std::string> out;
    for (const auto& s : mainThread.recent)
        if (s.site) out.insert(*s.site);
    for (const auto& e : events)
        if (e.site) out.insert(*e.site);
    if (mainThread.slowPass && mainThread.slowPass->site) out.insert(*mainThread.slowPass->site);
    return out;
}

Json perfJson(const PerfReport& r) {
    Json processes = Json::array();
    for (const auto& p : r.processes) processes.push_back(perfJson(p));
    // Created as an object rather than a default Json, which would be null: a report without
    // timings must still write {}, since the decoder requires an object here. The same holds for
    // counters and storage.
    Json timings = Json::object();
    for (const auto& [metric, histogram] : r.timings) timings[std::string(rawValue(metric))] = perfJson(histogram);
    Json counters = Json::object();
    for (const auto& [counter, counts] : r.counters) counters[std::string(rawValue(counter))] = counts;
    Json storage = Json::object();
    jsonSetIfPresent(storage, "profileBytes", r.storage.profileBytes);
    jsonSetIfPresent(storage, "cacheBytes", r.storage.cacheBytes);
    jsonSetIfPresent(storage, "freeDiskBytes", r.storage.freeDiskBytes);
    Json events = Json::array();
    for (const auto& e : r.events) events.push_back(perfJson(e));
    Json insights = Json::array();
    for (const auto& i : r.insights) insights.push_back(perfJson(i));

    Json j{{"schema", r.schema},
           {"generatedAt", dateText(r.generatedAt)},
           {"session", perfJson(r.session)},
           {"selfCost", perfJson(r.selfCost)},
           {"mainThread", mainThreadJson(r.mainThread)},
           {"processes", std::move(processes)},
           {"tabs", tabsJson(r.tabs)},
           {"timings", std::move(timings)},
           {"counters", std::move(counters)},
           {"startup", r.startup},
           {"storage", std::move(storage)},
           {"events", std::move(events)},
           {"idle", Json{{"samples", r.idle.samples}, {"cpuPct", r.idle.cpuPct}}},
           {"insights", std::move(insights)}};
    if (r.system) j["system"] = perfJson(*r.system);
    // decodePerfReport requires an object under this key, so a run without startup values has to
    // write {}.
    if (r.startup.empty()) j["startup"] = Json::object();
    return j;
}

PerfReport decodePerfReport(const Json& j) {
    // Checked before any key is looked up, so that text such as a bare array is reported as the
    // wrong shape and not as a missing key.
    expectObject(j, "the report");
    PerfReport r;
    r.schema = jsonRequire<std::int64_t>(j, "schema");
    r.generatedAt = requireDate(j, "generatedAt");
    r.session = decodePerfSessionInfo(requireObject(j, "session"));
    r.selfCost = decodePerfSelfCost(requireObject(j, "selfCost"));
    r.mainThread = decodeMainThread(requireObject(j, "mainThread"));
    for (const auto& p : requireArray(j, "processes")) r.processes.push_back(decodePerfProcessGroup(p));
    if (const Json* system = jsonMember(j, "system"); system && !system->is_null()) r.system = decodePerfSystemSample(*system);
    r.tabs = decodeTabs(requireObject(j, "tabs"));
    // One metric name that PerfMetric does not know fails the whole report; it is not skipped as
    // an unknown record key would be.
    for (const auto& [name, histogram] : requireObject(j, "timings").items())
        r.timings[requireKeyName<PerfMetric>(name, "timings")] = decodeLogHistogram(histogram);
    for (const auto& [name, counts] : requireObject(j, "counters").items()) {
        // The counts are decoded before the counter name is checked, so if both are wrong the
        // error speaks of the counts.
        auto decoded = jsonDecode<std::map<std::string, std::int64_t>>(counts);
        if (!decoded) throw JsonDecodingError("unreadable counts for \"" + name + "\"");
        r.counters[requireKeyName<PerfCounter>(name, "counters")] = std::move(*decoded);
    }
    auto startup = jsonDecode<std::map<std::string, double>>(requireObject(j, "startup"));
    if (!startup) throw JsonDecodingError("unreadable value for key \"startup\"");
    r.startup = std::move(*startup);
    const Json& storage = requireObject(j, "storage");
    // Filled by position: the values must stay in the order in which Storage declares its fields.
    // All three have the same type, so a swap would compile and silently mix up the sizes.
    r.storage = {jsonRequireIfPresent<std::int64_t>(storage, "profileBytes"), jsonRequireIfPresent<std::int64_t>(storage, "cacheBytes"),
                 jsonRequireIfPresent<std::int64_t>(storage, "freeDiskBytes")};
    for (const auto& e : requireArray(j, "events")) r.events.push_back(decodePerfEvent(e));
    const Json& idle = requireObject(j, "idle");
    r.idle = {jsonRequire<std::int64_t>(idle, "samples"), jsonRequire<double>(idle, "cpuPct")};
    for (const auto& i : requireArray(j, "insights")) r.insights.push_back(decodePerfInsight(i));
    return r;
}

std::expected<std::string, std::string> encodePerfReport(const PerfReport& report, bool pretty) {
    Json j = perfJson(report);
    // Has to run on the tree, before it becomes text: JSON has no notation for NaN or infinity, so
    // the path could no longer be found afterwards.
    if (auto path = firstNonFiniteNumber(j)) return std::unexpected("The report holds a number that is not finite at " + *path + ".");
    return pretty ? encodeJsonPretty(j) : encodeJson(j);
}

std::expected<PerfReport, std::string> readPerfReport(std::string_view text) {
    auto j = parseJson(text);
    if (!j) return std::unexpected(std::string("The performance report is not JSON."));
    try {
        // Only JsonDecodingError becomes a message; an exception of another type passes through to
        // the caller.
        return decodePerfReport(*j);
    } catch (const JsonDecodingError& e) {
        return std::unexpected("The performance report cannot be read: " + std::string(e.what()) + ".");
    }
}

}  // namespace morvane
