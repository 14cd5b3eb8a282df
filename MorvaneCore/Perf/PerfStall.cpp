/*
 * Classifies main-loop stalls by length and run loop mode, shortens breadcrumb labels, and
 * converts both records to and from JSON. PerfStallPolicy::stall ties the policy together: it
 * picks the kind, shortens the mode, derives the freeze flag from the short name and attaches the
 * breadcrumbs. Decoding throws at the first bad field, so no partly filled record is returned.
 */
#include "MorvaneCore/Perf/PerfStall.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {
constexpr std::size_t markCharacters = 120;

// A carriage return disqualifies the text as well, because CR LF must be treated as one character
// and the byte path would cut at its line feed.
bool isPlainAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80 || c == '\r') return false;
    return true;
}
}  // namespace

// Keeps the label up to the first "?" or line feed, and at most 120 characters: "open?tab=3"
// becomes "open".
std::string PerfMark::clean(std::string_view label) {
    // Characters, not bytes: CR LF is one character and no line feed, "?" with an accent is no "?".
    if (isPlainAscii(label)) {
        std::string_view kept = label.substr(0, std::min(label.find_first_of("?\n"), label.size()));
        return std::string(kept.substr(0, markCharacters));
    }
    std::string out;
    std::size_t taken = 0;
    for (const std::string& g : Text::graphemes(label)) {
        // The whole cluster is compared, so CR LF or a "?" with a combining accent does not end
        // the label.
        if (g == "?" || g == "\n" || taken == markCharacters) break;
        out += g;
        ++taken;
    }
    return out;
}

Json perfJson(const PerfMark& mark) { return Json{{"at", mark.at}, {"label", mark.label}}; }

PerfMark decodePerfMark(const Json& j) {
    if (!j.is_object()) throw JsonDecodingError("a breadcrumb must be an object");
    PerfMark mark;
    mark.at = jsonRequire<double>(j, "at");
    mark.label = jsonRequire<std::string>(j, "label");
    return mark;
}

Json perfJson(const PerfStall& s) {
    Json j{{"at", s.at}, {"ms", s.ms}, {"kind", rawValue(s.kind)}, {"mode", s.mode}, {"freeze", s.freeze}, {"marks", s.marks}};
    jsonSetIfPresent(j, "site", s.site);
    jsonSetIfPresent(j, "active", s.active);
    jsonSetIfPresent(j, "onScreen", s.onScreen);
    return j;
}

PerfStall decodePerfStall(const Json& j) {
    if (!j.is_object()) throw JsonDecodingError("a stall must be an object");
    PerfStall s;
    s.at = jsonRequire<double>(j, "at");
    s.ms = jsonRequire<double>(j, "ms");
    auto kind = enumFromRaw<PerfStall::Kind>(jsonRequire<std::string>(j, "kind"));
    // An unknown name is an error and does not fall back to a default kind.
    if (!kind) throw JsonDecodingError("unknown stall kind");
    s.kind = *kind;
    s.mode = jsonRequire<std::string>(j, "mode");
    s.freeze = jsonRequire<bool>(j, "freeze");
    s.marks = jsonRequire<std::vector<std::string>>(j, "marks");
    s.site = jsonRequireIfPresent<std::string>(j, "site");
    s.active = jsonRequireIfPresent<bool>(j, "active");
    s.onScreen = jsonRequireIfPresent<bool>(j, "onScreen");
    return s;
}

// Tests the longest threshold first, which relies on hangMs >= longMs >= stallMs; in another order
// a hang would be returned as a mere stall. A length equal to a threshold belongs to the higher
// kind, and NaN fails every test and gives none.
std::optional<PerfStall::Kind> PerfStallPolicy::kind(double ms) const {
    if (ms >= hangMs) return PerfStall::Kind::hang;
    if (ms >= longMs) return PerfStall::Kind::long_;
    if (ms >= stallMs) return PerfStall::Kind::stall;
    return std::nullopt;
}

// Names not listed here, including ones already short such as "launch", come back unchanged.
std::string PerfStallPolicy::shortMode(std::string_view name) {
    if (name == "kCFRunLoopDefaultMode") return "default";
    if (name == "NSEventTrackingRunLoopMode") return "tracking";
    if (name == "NSModalPanelRunLoopMode") return "modal";
    if (name == "kCFRunLoopCommonModes") return "common";
    return std::string(name);
}

// Expects the short name: the full "NSEventTrackingRunLoopMode" would wrongly count as a freeze.
bool PerfStallPolicy::isFreeze(std::string_view mode) { return mode != "tracking" && mode != "modal" && mode != "launch"; }

std::optional<PerfStall> PerfStallPolicy::stall(double at, double ms, std::string_view mode, const std::vector<PerfMark>& marks,
                                                std::optional<std::string> site, std::optional<bool> active,
                                                std::optional<bool> onScreen) const {
    auto k = kind(ms);
    // Below the lowest threshold there is no record, and the breadcrumbs are not gathered.
    if (!k) return std::nullopt;
    std::string shortName = shortMode(mode);
    // Worked out before the return statement, which moves shortName away.
    bool freeze = isFreeze(shortName);
    return PerfStall{at, ms, *k, std::move(shortName), freeze, breadcrumbs(at, ms, marks), std::move(site), active, onScreen};
}

}  // namespace morvane
