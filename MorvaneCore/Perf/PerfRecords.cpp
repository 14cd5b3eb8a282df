/*
 * Converts the performance records to and from JSON. Each record has a perfJson that writes it and
 * a decode function that checks for an object and then reads the same keys back, so a key renamed
 * on one side must be renamed on the other. Problems surface as JsonDecodingError, and no
 * half-read record is returned. The PerfJson helpers at the top carry the shared rules for dates,
 * objects and lists.
 */
#include "MorvaneCore/Perf/PerfRecords.h"

#include "MorvaneCore/Foundation/ISO8601.h"

namespace morvane {

using namespace PerfJson;

std::string PerfJson::dateText(Date date) { return ISO8601::text(date); }

// The value must be a string that ISO8601::date can parse; otherwise the error names the key, so a
// bad file can be traced to its field.
Date PerfJson::requireDate(const Json& j, std::string_view key) {
    auto date = ISO8601::date(jsonRequire<std::string>(j, key));
    if (!date) throw JsonDecodingError("key \"" + std::string(key) + "\" is not a whole-second UTC date");
    return *date;
}

// A missing key and an explicit null both mean no date. A value that is there but malformed still
// throws, because it goes through requireDate.
std::optional<Date> PerfJson::dateIfPresent(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    if (!member || member->is_null()) return std::nullopt;
    return requireDate(j, key);
}

// what becomes the start of the message: "an event" gives "an event must be an object". Callers
// that pass a key put quotes around it.
void PerfJson::expectObject(const Json& j, std::string_view what) {
    if (!j.is_object()) throw JsonDecodingError(std::string(what) + " must be an object");
}

// Returns a reference into j, so j must outlive it. A null member counts as present and fails as
// not being an object, not as missing.
const Json& PerfJson::requireObject(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    if (!member) throw JsonDecodingError("missing key \"" + std::string(key) + "\"");
    expectObject(*member, "\"" + std::string(key) + "\"");
    return *member;
}

// Checks only that the member is a list; the elements are left to the caller. The reference points
// into j here too.
const Json& PerfJson::requireArray(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    if (!member) throw JsonDecodingError("missing key \"" + std::string(key) + "\"");
    if (!member->is_array()) throw JsonDecodingError("\"" + std::string(key) + "\" must be a list");
    return *member;
}

namespace {
// An absent date leaves the key out instead of writing null; dateIfPresent reads either form as no
// date.
void setDateIfPresent(Json& j, const char* key, const std::optional<Date>& date) {
    if (date) j[key] = dateText(*date);
}
}  // namespace

Json perfJson(const PerfSessionMarker& m) {
    return Json{{"id", m.id}, {"launch", m.launch}, {"startedAt", dateText(m.startedAt)}, {"pid", m.pid}, {"qorVersion", m.qorVersion}};
}

// The braces take values by position, so their order must follow the record's own, not that of the
// JSON. Braced values are evaluated left to right, so with several bad keys the first one listed
// here is the one reported.
PerfSessionMarker decodePerfSessionMarker(const Json& j) {
    expectObject(j, "a session marker");
    return {jsonRequire<std::string>(j, "id"), jsonRequire<std::int64_t>(j, "launch"), requireDate(j, "startedAt"),
            jsonRequire<std::int32_t>(j, "pid"), jsonRequire<std::string>(j, "qorVersion")};
}

Json perfJson(const PerfPreviousSession& p) {
    Json j{{"id", p.id}, {"launch", p.launch}, {"startedAt", dateText(p.startedAt)}, {"qorVersion", p.qorVersion}, {"abnormal", p.abnormal}};
    // Only the end date is optional, so a session without one is written with no "endedAt" key.
    setDateIfPresent(j, "endedAt", p.endedAt);
    return j;
}

PerfPreviousSession decodePerfPreviousSession(const Json& j) {
    expectObject(j, "a previous session");
    return {jsonRequire<std::string>(j, "id"), jsonRequire<std::int64_t>(j, "launch"), requireDate(j, "startedAt"),
            jsonRequire<std::string>(j, "qorVersion"), jsonRequire<bool>(j, "abnormal"), dateIfPresent(j, "endedAt")};
}

Json perfJson(const PerfSessionInfo& s) {
    Json j{{"id", s.id},
           {"launch", s.launch},
           {"startedAt", dateText(s.startedAt)},
           {"uptimeSeconds", s.uptimeSeconds},
           {"asleepSeconds", s.asleepSeconds},
           {"qorVersion", s.qorVersion},
           {"chromiumVersion", s.chromiumVersion},
           {"onboarding", s.onboarding},
           {"writesFiles", s.writesFiles}};
    setDateIfPresent(j, "firstLaunchAt", s.firstLaunchAt);
    // The earlier session is nested as an object of its own and left out when there is none.
    if (s.previous) j["previous"] = perfJson(*s.previous);
    return j;
}

// Fills the record field by field, so unlike the braced decoders it does not depend on the order
// in which the members are declared.
PerfSessionInfo decodePerfSessionInfo(const Json& j) {
    expectObject(j, "\"session\"");
    PerfSessionInfo s;
    s.id = jsonRequire<std::string>(j, "id");
    s.launch = jsonRequire<std::int64_t>(j, "launch");
    s.startedAt = requireDate(j, "startedAt");
    s.uptimeSeconds = jsonRequire<double>(j, "uptimeSeconds");
    s.asleepSeconds = jsonRequire<double>(j, "asleepSeconds");
    s.qorVersion = jsonRequire<std::string>(j, "qorVersion");
    s.chromiumVersion = jsonRequire<std::string>(j, "chromiumVersion");
    s.onboarding = jsonRequire<bool>(j, "onboarding");
    s.firstLaunchAt = dateIfPresent(j, "firstLaunchAt");
    // Null is treated like a missing key. Anything else goes to decodePerfPreviousSession, and a
    // fault in there fails the whole session.
    if (const Json* previous = jsonMember(j, "previous"); previous && !previous->is_null())
        s.previous = decodePerfPreviousSession(*previous);
    s.writesFiles = jsonRequire<bool>(j, "writesFiles");
    return s;
}

Json perfJson(const PerfSelfCost& c) {
    return Json{{"cpuMs", c.cpuMs},
                {"cpuPct", c.cpuPct},
                {"observerCallbacks", c.observerCallbacks},
                {"observerMs", c.observerMs},
                {"watchdogMs", c.watchdogMs},
                {"processSampleMs", c.processSampleMs},
                {"systemSampleMs", c.systemSampleMs},
                {"filesMs", c.filesMs},
                {"mainSamplerMs", c.mainSamplerMs},
                {"bytesWritten", c.bytesWritten},
                {"writes", c.writes},
                {"memoryBytes", c.memoryBytes}};
}

// Six doubles in a row, from observerMs to mainSamplerMs, are matched by position alone. Swapping
// two of them would still compile and put the costs under the wrong names.
PerfSelfCost decodePerfSelfCost(const Json& j) {
    expectObject(j, "\"selfCost\"");
    return {jsonRequire<double>(j, "cpuMs"),           jsonRequire<double>(j, "cpuPct"),
            jsonRequire<std::int64_t>(j, "observerCallbacks"), jsonRequire<double>(j, "observerMs"),
            jsonRequire<double>(j, "watchdogMs"),      jsonRequire<double>(j, "processSampleMs"),
            jsonRequire<double>(j, "systemSampleMs"),  jsonRequire<double>(j, "filesMs"),
            jsonRequire<double>(j, "mainSamplerMs"),   jsonRequire<std::int64_t>(j, "bytesWritten"),
            jsonRequire<std::int64_t>(j, "writes"),    jsonRequire<std::int64_t>(j, "memoryBytes")};
}

// kind is written through rawValue and read back through requireName, so both sides have to agree
// on the same set of names.
Json perfJson(const PerfProcessGroup& g) {
    return Json{{"kind", rawValue(g.kind)},
                {"count", g.count},
                {"cpuPct", g.cpuPct},
                {"footprintBytes", g.footprintBytes},
                {"diskReadBytes", g.diskReadBytes},
                {"diskWriteBytes", g.diskWriteBytes},
                {"wakeups", g.wakeups},
                {"started", g.started},
                {"ended", g.ended},
                {"available", g.available}};
}

// Apart from kind, cpuPct and available the values are all 64-bit integers, so the compiler cannot
// catch a wrong order here.
PerfProcessGroup decodePerfProcessGroup(const Json& j) {
    expectObject(j, "a process group");
    return {requireName<PerfProcessKind>(j, "kind"),        jsonRequire<std::int64_t>(j, "count"),
            jsonRequire<double>(j, "cpuPct"),               jsonRequire<std::int64_t>(j, "footprintBytes"),
            jsonRequire<std::int64_t>(j, "diskReadBytes"),  jsonRequire<std::int64_t>(j, "diskWriteBytes"),
            jsonRequire<std::int64_t>(j, "wakeups"),        jsonRequire<std::int64_t>(j, "started"),
            jsonRequire<std::int64_t>(j, "ended"),          jsonRequire<bool>(j, "available")};
}

// Maps the system's numeric level to a name. The levels are 1, 2 and 4, not consecutive, so 3
// falls to unknown like any other value and like an absent level. PerfInsights::evaluate reports
// only warning and critical, which means an unrecognised level raises no alarm.
PerfSystemSample::Pressure PerfSystemSample::pressure(std::optional<std::int32_t> level) {
    if (!level) return Pressure::unknown;
    switch (*level) {
    case 1: return Pressure::normal;
    case 2: return Pressure::warning;
    case 4: return Pressure::critical;
    default: return Pressure::unknown;
    }
}

// cpuPct and freeDiskBytes are the two figures that may be absent; the digest then prints "CPU
// n/a" for the first.
Json perfJson(const PerfSystemSample& s) {
    Json j{{"memoryPressure", rawValue(s.memoryPressure)}, {"thermalState", s.thermalState}, {"lowPowerMode", s.lowPowerMode}};
    jsonSetIfPresent(j, "cpuPct", s.cpuPct);
    jsonSetIfPresent(j, "freeDiskBytes", s.freeDiskBytes);
    return j;
}

// The optional cpuPct comes first here although it is written last, because the braces follow the
// record and not the JSON.
PerfSystemSample decodePerfSystemSample(const Json& j) {
    expectObject(j, "\"system\"");
    return {jsonRequireIfPresent<double>(j, "cpuPct"), requireName<PerfSystemSample::Pressure>(j, "memoryPressure"),
            jsonRequire<std::string>(j, "thermalState"), jsonRequire<bool>(j, "lowPowerMode"),
            jsonRequireIfPresent<std::int64_t>(j, "freeDiskBytes")};
}

Json perfJson(const PerfTabCounts& t) {
    return Json{{"tabs", t.tabs}, {"live", t.live}, {"visible", t.visible}, {"slept", t.slept}, {"incognito", t.incognito}, {"windows", t.windows}};
}

// The message says "latest", the name under which the report's tab data holds these counts.
PerfTabCounts decodePerfTabCounts(const Json& j) {
    expectObject(j, "\"latest\"");
    return {jsonRequire<std::int64_t>(j, "tabs"),  jsonRequire<std::int64_t>(j, "live"),      jsonRequire<std::int64_t>(j, "visible"),
            jsonRequire<std::int64_t>(j, "slept"), jsonRequire<std::int64_t>(j, "incognito"), jsonRequire<std::int64_t>(j, "windows")};
}

// kind is free text, not an enumeration. PerfInsights::evaluate looks for the exact word
// "runaway", so changing that word where events are made would silence its finding.
Json perfJson(const PerfEvent& e) {
    Json j{{"at", e.at}, {"kind", e.kind}, {"detail", e.detail}};
    jsonSetIfPresent(j, "ms", e.ms);
    jsonSetIfPresent(j, "site", e.site);
    return j;
}

// The two optional values, ms and site, come last; the other three are required.
PerfEvent decodePerfEvent(const Json& j) {
    expectObject(j, "an event");
    return {jsonRequire<double>(j, "at"), jsonRequire<std::string>(j, "kind"), jsonRequire<std::string>(j, "detail"),
            jsonRequireIfPresent<double>(j, "ms"), jsonRequireIfPresent<std::string>(j, "site")};
}

// stack is written even when empty. The optional stackNote can then stand in for it, and
// PerfSummary::text uses it in just that case.
Json perfJson(const PerfHang& h) {
    Json j{{"session", h.session}, {"number", h.number}, {"at", h.at},       {"stalledMs", h.stalledMs},
           {"mode", h.mode},       {"marks", h.marks},   {"stack", h.stack}};
    jsonSetIfPresent(j, "endedMs", h.endedMs);
    jsonSetIfPresent(j, "site", h.site);
    jsonSetIfPresent(j, "stackNote", h.stackNote);
    return j;
}

// marks and stack must be present as lists of strings, even if empty, while endedMs, site and
// stackNote may be missing.
PerfHang decodePerfHang(const Json& j) {
    expectObject(j, "\"slowPass\"");
    PerfHang h;
    h.session = jsonRequire<std::string>(j, "session");
    h.number = jsonRequire<std::int64_t>(j, "number");
    h.at = jsonRequire<double>(j, "at");
    h.stalledMs = jsonRequire<double>(j, "stalledMs");
    h.endedMs = jsonRequireIfPresent<double>(j, "endedMs");
    h.mode = jsonRequire<std::string>(j, "mode");
    h.marks = jsonRequire<std::vector<std::string>>(j, "marks");
    h.site = jsonRequireIfPresent<std::string>(j, "site");
    h.stack = jsonRequire<std::vector<std::string>>(j, "stack");
    h.stackNote = jsonRequireIfPresent<std::string>(j, "stackNote");
    return h;
}

// Only the severity needs translating, through rawValue; the other fields are stored as they are,
// with titles and details already worded for the user.
Json perfJson(const PerfInsight& i) {
    return Json{{"id", i.id}, {"severity", rawValue(i.severity)}, {"title", i.title}, {"detail", i.detail}};
}

// Takes title and detail as stored, so a report read back shows the wording it was saved with, and
// evaluate is not run again.
PerfInsight decodePerfInsight(const Json& j) {
    expectObject(j, "an insight");
    return {jsonRequire<std::string>(j, "id"), requireName<PerfInsight::Severity>(j, "severity"), jsonRequire<std::string>(j, "title"),
            jsonRequire<std::string>(j, "detail")};
}

}  // namespace morvane
