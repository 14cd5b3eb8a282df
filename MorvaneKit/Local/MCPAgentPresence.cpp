/*
 * Turns an agent's tool calls, labels and distances into the words and numbers that are drawn, and
 * keeps no state between calls. The text side meets in `activity`, which picks a phrase by tool
 * name and gets its variable parts from `quote`, `keys` and `site`. Those three return nothing
 * when their input cannot be shown, and `activity` then falls back to a plainer phrase. The motion
 * rules work on plain numbers and stand apart from the text, with `watchedGlide` taking its
 * duration from `glideDuration`.
 */
#include "MorvaneKit/Local/MCPAgentPresence.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <unicode/uchar.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Skills/SkillText.h"

namespace morvane::MCPAgentPresence {

double seconds(Linger linger) { return static_cast<double>(static_cast<int>(linger)); }

std::string title(Linger linger) {
    // Without this case the last choice would read "60 seconds".
    if (linger == Linger::minute) return "1 minute";
    return std::to_string(static_cast<int>(linger)) + " seconds";
}

std::optional<Linger> lingerFromRaw(std::int64_t raw) {
    // The enum value is widened for the comparison, so a huge `raw` matches nothing instead of
    // being cut down to a valid choice.
    for (Linger l : allLingers)
        if (static_cast<int>(l) == raw) return l;
    return std::nullopt;
}

Linger lingerSaved(std::optional<std::int64_t> saved) {
    // The list must stay within the raw values of `allLingers`, because the result of
    // `lingerFromRaw` is dereferenced unchecked. A saved 10 needs no entry, since the fallback
    // gives the same choice.
    if (saved && (*saved == 5 || *saved == 30 || *saved == 60)) return *lingerFromRaw(*saved);
    return Linger::ten;
}

namespace {

bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Null both when the argument is missing and when `stringValue` yields no string, so callers need
// one check. The pointer leads into `arguments` and must not outlive it.
const std::string* stringArgument(const JSONValue::Object& arguments, std::string_view name) {
    auto it = arguments.find(name);
    return it == arguments.end() ? nullptr : it->second.stringValue();
}

}  // namespace

std::optional<std::string> quote(std::string_view label) {
    std::u32string kept;
    for (char32_t c : SkillText::scalars(label)) {
        // This must come before the control character test: a newline is a control character and
        // would be dropped there, turning "Save\nall" into "Saveall" instead of "Save all".
        if (isLineBreak(c)) c = U' ';
        const auto type = u_charType(static_cast<UChar32>(c));
        if (type == U_CONTROL_CHAR && c != U'\t') continue;
        // Format characters are invisible, and the direction controls among them could reorder the
        // sentence around the label.
        if (type == U_FORMAT_CHAR || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) continue;
        kept.push_back(c);
    }
    // Collapse white space runs and trim the ends.
    std::u32string joined;
    bool pendingSpace = false;
    for (char32_t c : kept) {
        if (u_isUWhiteSpace(static_cast<UChar32>(c))) {
            // A space is owed only once something has been written, which trims the start; a space
            // still owed when the loop ends is never written, which trims the end.
            pendingSpace = !joined.empty();
            continue;
        }
        if (pendingSpace) joined.push_back(U' ');
        pendingSpace = false;
        joined.push_back(c);
    }
    if (joined.empty()) return std::nullopt;
    std::string text = SkillText::utf8(joined);
    // Counts graphemes, not bytes, so an accented letter or emoji is not cut in half. A label of
    // 40 keeps its first 31 and gets the ellipsis, 32 in all; one of exactly 32 stays whole.
    if (Text::graphemeCount(text) > targetLimit)
        text = Text::trimmingWhitespaceAndNewlines(Text::graphemePrefix(text, targetLimit - 1)) + "…";
    return "“" + text + "”";
}

std::optional<std::string> keys(std::string_view key, std::optional<std::string_view> modifiers) {
    // A key name is shown whole or not at all: one over 12 graphemes is refused, not shortened.
    if (key.empty() || Text::graphemeCount(key) > 12) return std::nullopt;
    for (char32_t c : SkillText::scalars(key))
        if (isLineBreak(c)) return std::nullopt;
    bool control = false, alt = false, shift = false, meta = false;
    std::string_view rest = modifiers.value_or("");
    // Each turn takes the piece before the next plus sign. Unknown pieces set no flag, and repeats
    // change nothing.
    while (!rest.empty()) {
        const auto plus = rest.find('+');
        const std::string piece = Text::lowercased(Text::trimmingWhitespace(rest.substr(0, plus)));
        rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
        control |= piece == "control";
        alt |= piece == "alt";
        shift |= piece == "shift";
        meta |= piece == "meta";
    }
    // The flags fix the order whatever the input had: "Meta+Shift" with "a" gives "Shift+Super+A".
    // Only a key of one grapheme is put in upper case, so "Enter" stays as it is.
    std::string out;
    // Written as this desktop writes chords.
    if (control) out += "Ctrl+";
    if (alt) out += "Alt+";
    if (shift) out += "Shift+";
    if (meta) out += "Super+";
    out += Text::graphemeCount(key) == 1 ? Text::uppercased(key) : std::string(key);
    return out;
}

std::optional<std::string> site(std::string_view address) {
    auto url = URL::parse(address);
    // Addresses of other schemes name no site, so the caller falls back to its general wording.
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    std::string lower = Text::lowercased(*host);
    if (lower.empty()) return std::nullopt;
    return std::string(withoutLeadingWWW(lower));
}

std::string activity(std::string_view agent, std::string_view tool, const JSONValue::Object& arguments,
                     std::optional<std::string_view> target, std::optional<std::string_view> pageSite) {
    const std::optional<std::string> q = target ? quote(*target) : std::nullopt;
    const std::string on = pageSite ? " on " + std::string(*pageSite) : "";
    // A label wins over the site: with "Save" a click reads "is clicking “Save”", without a label
    // but with a site "is clicking on example.org". `with` therefore ends in a space and `without`
    // does not.
    auto targeted = [&](const char* with, const char* without) {
        return q ? std::string(with) + *q : std::string(without) + on;
    };
    auto sited = [&](const std::string& with, const char* without) { return pageSite ? with : std::string(without); };
    // Empty without a site. The phrases built from it below are then discarded by `sited`, so the
    // gap never shows.
    const std::string s(pageSite.value_or(""));
    std::string phrase;
    if (tool == "page_click") phrase = targeted("is clicking ", "is clicking");
    else if (tool == "page_hover") phrase = targeted("is pointing at ", "is moving the pointer");
    else if (tool == "page_type" || tool == "page_fill") phrase = targeted("is typing in ", "is typing");
    else if (tool == "page_select") phrase = targeted("is choosing in ", "is choosing an option");
    else if (tool == "page_drag") phrase = targeted("is dragging ", "is dragging");
    else if (tool == "page_press") {
        std::optional<std::string> shown;
        if (const auto* key = stringArgument(arguments, "key")) {
            const auto* mods = stringArgument(arguments, "modifiers");
            shown = keys(*key, mods ? std::optional<std::string_view>(*mods) : std::nullopt);
        }
        // A key that is missing or that `keys` refuses still gives a sentence, without naming it.
        phrase = shown ? "is pressing " + *shown : "is pressing a key";
    } else if (tool == "page_scroll") phrase = sited("is scrolling " + s, "is scrolling");
    else if (tool == "page_upload") phrase = sited("is uploading a file to " + s, "is uploading a file");
    else if (tool == "page_navigate" || tool == "tab_open") {
        const auto* url = stringArgument(arguments, "url");
        auto host = url ? site(*url) : std::nullopt;
        phrase = host ? "is opening " + *host : "is opening a page";
    } else if (tool == "page_history") {
        const auto* action = stringArgument(arguments, "action");
        if (action && *action == "back") phrase = "is going back";
        else if (action && *action == "forward") phrase = "is going forward";
        else phrase = sited("is reloading " + s, "is reloading the page");
    } else if (tool == "tab_close") phrase = "is closing a tab";
    else if (tool == "page_evaluate") phrase = sited("is running a script on " + s, "is running a script");
    else if (tool == "page_download") phrase = sited("is downloading from " + s, "is downloading a file");
    else if (tool == "download_cancel") phrase = "is cancelling a download";
    else if (tool == "page_pdf") phrase = sited("is saving " + s + " as a PDF", "is saving a PDF");
    else phrase = "is using Qor";
    return std::string(agent) + " " + phrase;
}

PillLook pillLook(bool tabWatched, bool opened) { return tabWatched || opened ? PillLook::full : PillLook::face; }

double pillWait(double shownFor) {
    // A time that is negative or not a number counts as not shown yet and gets the full hold.
    // Otherwise the rest is returned: after 0.5 seconds 0.2 remain, and after 0.7 none.
    if (std::isnan(shownFor) || shownFor < 0) return pillHold;
    return std::max(pillHold - shownFor, 0.0);
}

bool isTakeOverKey(std::uint16_t keyCode, std::optional<std::string_view> characters, bool command, bool shift,
                   bool option, bool control) {
    // Command has to be held alone; with a further modifier the chord is left to others. After
    // that either the key code or the typed character is enough.
    if (!command || shift || option || control) return false;
    return keyCode == 47 || (characters && *characters == ".");
}

// The lower bound holds up to a distance of 176 and the upper one from 836; between them 440 gives
// 0.42 seconds.
double glideDuration(double distance) { return std::clamp(distance / 2200 + 0.22, 0.3, 0.6); }

std::vector<MCPInputPlan::Move> watchedGlide(MCPInputPlan::Point from, MCPInputPlan::Point to, double variation) {
    const double d = std::hypot(to.x - from.x, to.y - from.y);
    // Over so short a way a curve would show nothing, so one move lands on the target itself.
    if (d < 2) return {{to, 0}};
    return MCPInputPlan::movement(from, to, variation, glideDuration(d));
}

std::optional<Vector> revealDirection(Rect e, Vector view) {
    // Written as negated comparisons so that a value that is not a number is refused along with
    // zero and negative sizes.
    if (!(view.x > 0) || !(view.y > 0)) return std::nullopt;
    // An element with one side of zero still has a place to scroll to; one with both has none.
    if (!(e.width > 0) && !(e.height > 0)) return std::nullopt;
    auto inView = [](double start, double size, double limit) {
        const double end = start + size;
        // Half a unit of overhang is forgiven for rounding. An element larger than the view can
        // never fit, so it counts as in view once it covers the view from edge to edge; otherwise
        // it would be scrolled for ever.
        return (start >= -0.5 && end <= limit + 0.5) || (size > limit && start <= 0 && end >= limit);
    };
    const bool h = inView(e.x, e.width, view.x), v = inView(e.y, e.height, view.y);
    if (h && v) return std::nullopt;
    // The offset from the view's centre to the element's, zero on an axis already in view. In a
    // view 600 high, an element at y 900 with height 100 gives 900 + 50 - 300 = 650.
    return Vector{h ? 0 : e.x + e.width / 2 - view.x / 2, v ? 0 : e.y + e.height / 2 - view.y / 2};
}

Wheel wheel(std::int64_t dx, std::int64_t dy, bool watched) {
    // The larger of the two distances sets the count for both axes, so they share the same steps.
    const std::int64_t m = std::max(std::llabs(dx), std::llabs(dy));
    const int base = m >= 40 ? static_cast<int>(m / 40) : 1;
    // Unwatched scrolling has no gaps and at most 8 steps, since nobody sees it move.
    if (!watched) return {m < 320 ? base : 8, 0};
    const int steps = m < 640 ? base : 16;
    const double duration = std::clamp(static_cast<double>(m) / 4000 + 0.2, 0.25, 0.6);
    // The duration is spread over the steps: a watched 600 makes 15 steps over 0.35 seconds, about
    // 0.023 seconds apart.
    return {steps, duration / steps};
}

Vector gaze(double dx, double dy, double reach) {
    const double e = std::hypot(dx, dy);
    // Scales the direction to length `reach`: (3, 4) with a reach of 10 gives (6, 8). Below half a
    // unit the direction means little, and the test also keeps the division away from zero.
    if (e >= 0.5 && reach > 0) return {reach * dx / e, reach * dy / e};
    return {0, 0};
}

}  // namespace morvane::MCPAgentPresence
