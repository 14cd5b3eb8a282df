/*
 * Produces the texts, badges and small choices the library overlay shows for agent runs, from tab
 * names and search to durations, dates and hosts. ICU does the locale-aware work: matches
 * lower-cases both sides before comparing, and timeLabel takes its formatters from a per-thread
 * cache. siteLine and host share one host reader and differ only in their fallback.
 * MacLibraryRun::firstLine cleans an answer down to one summary line.
 */
#include "MorvaneCore/Library/MacLibrary.h"

#include <glib.h>
#include <fmt/format.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <string>

#include "MorvaneCore/Foundation/URL.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane::MacLibrary {

std::string_view rawValue(Tab tab) { return tab == Tab::agents ? "Agents" : "Archive"; }

const std::vector<Tab>& allTabs() {
    static const std::vector<Tab> tabs{Tab::agents, Tab::archive};
    return tabs;
}

Tab tabMatchingIgnoringCase(std::string_view text) {
    std::string wanted(text);
    // g_utf8_strdown returns memory the caller must release, so the text is copied out before
    // g_free.
    char* lower = g_utf8_strdown(wanted.c_str(), -1);
    wanted = lower;
    g_free(lower);
    for (auto tab : allTabs()) {
        std::string raw(rawValue(tab));
        char* l = g_utf8_strdown(raw.c_str(), -1);
        bool same = wanted == l;
        g_free(l);
        if (same) return tab;
    }
    return Tab::agents;
}

std::vector<UUID> finished(const std::vector<MobileAgentChats::Summary>& history, const std::set<UUID>& running) {
    std::vector<UUID> ids;
    for (const auto& summary : history)
        if (!running.contains(summary.id)) ids.push_back(summary.id);
    return ids;
}

namespace {
icu::UnicodeString unicode(std::string_view s) {
    // Malformed UTF-8 becomes replacement characters here and does not fail.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size())));
}

// Line breaks are control characters, not space separators, so they stay in a query.
bool isTrimmed(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// Steps by whole code points, so a surrogate pair is never cut in half.
icu::UnicodeString trimmedQuery(std::string_view query) {
    icu::UnicodeString q = unicode(query);
    int32_t start = 0, end = q.length();
    while (start < end && isTrimmed(q.char32At(start))) start = q.moveIndex32(start, 1);
    while (end > start && isTrimmed(q.char32At(q.moveIndex32(end, -1)))) end = q.moveIndex32(end, -1);
    // An owning copy: an alias of `q` would outlive it.
    return icu::UnicodeString(q, start, end - start);
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::Locale localeOf(std::string_view id) {
    // ICU wants a null-terminated name, which a string_view does not promise; hence the temporary
    // string.
    return id.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(id).c_str());
}

UDate udate(Date date) {
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}
}  // namespace

bool matches(std::string_view query, const std::vector<std::string_view>& fields) {
    icu::UnicodeString needle = trimmedQuery(query);
    if (needle.isEmpty()) return true;
    const icu::Locale& locale = icu::Locale::getDefault();
    needle.toLower(locale);
    // Each field is searched by itself, so a query cannot match across the end of one and the
    // start of the next.
    for (auto field : fields)
        if (unicode(field).toLower(locale).indexOf(needle) >= 0) return true;
    return false;
}

std::optional<std::string> needsYouBadge(long count) {
    if (count < 1) return std::nullopt;
    return fmt::format("{} need{} you", count, count == 1 ? "s" : "");
}

std::optional<std::string> todayBadge(const std::vector<Date>& dates, Date now, const Calendar& calendar) {
    // The whole calendar day counts, including dates later today than now.
    const auto today = calendar.day(now);
    const auto count = std::count_if(dates.begin(), dates.end(), [&](Date d) { return today.contains(d); });
    if (count == 0) return std::nullopt;
    return fmt::format("{} today", count);
}

std::string durationLabel(double seconds) {
    // NaN and infinities count as zero. The clamp below keeps llround within range, and negative
    // values end at 0.
    if (!std::isfinite(seconds)) seconds = 0;
    const long long whole = std::max(0LL, std::llround(std::clamp(seconds, -1e15, 1e15)));
    // Rounding comes before this split, so 59.5 reads "1m 00s" and never "60s". Minutes do not
    // roll into hours: 3725 gives "62m 05s".
    if (whole < 60) return fmt::format("{}s", whole);
    return fmt::format("{}m {:02}s", whole / 60, whole % 60);
}

std::string clockLabel(double seconds) {
    std::string text = durationLabel(seconds);
    // The leading space is part of the search, so "10m 00s" becomes "10m" while a plain "0s"
    // stays.
    for (auto at = text.find(" 00s"); at != std::string::npos; at = text.find(" 00s")) text.erase(at, 4);
    return text;
}

namespace {
// Making formatters costs far more than using them; each thread keeps the last pair made.
struct DayFormats {
    std::string key;
    std::unique_ptr<icu::DateFormat> time;
    std::unique_ptr<icu::DateFormat> day;
};

// The result points into this thread's cache: use it before the next call, which may replace both
// formatters, and do not hand it to another thread. Null means ICU could not build them.
DayFormats* dayFormats(std::string_view localeID, const std::string& zoneID) {
    thread_local DayFormats formats;
    const std::string key = std::string(localeID) + '\n' + zoneID;
    if (formats.key == key && formats.time && formats.day) return &formats;
    formats = DayFormats{};
    const icu::Locale locale = localeOf(localeID);
    // An unknown zone name gives ICU's GMT-like unknown zone, not null, so the dereferences below
    // hold.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicode(zoneID)));
    formats.time.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !formats.time) return nullptr;
    // The skeleton names only the fields; the locale picks their order, as in "Mar 5" or "5 Mar".
    icu::UnicodeString pattern = generator->getBestPattern(u"dMMM", status);
    auto day = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) return nullptr;
    formats.day = std::move(day);
    // Both must use the calendar's zone, or the printed hour could disagree with the day timeLabel
    // chose.
    formats.time->setTimeZone(*zone);
    formats.day->setTimeZone(*zone);
    // Set last, so a failed build leaves the key empty. Lookup keys contain a newline and cannot
    // equal it, so the next call builds again.
    formats.key = key;
    return &formats;
}
}  // namespace

std::string timeLabel(Date date, Date now, const Calendar& calendar, std::string_view localeID) {
    const bool today = calendar.isSameDay(date, now);
    // Calendar days decide, not hours passed: 23:50 seen at 00:10 is already "Yesterday". A date
    // after today falls through to day and month.
    if (!today && calendar.isSameDay(date, calendar.adding(-1, now))) return "Yesterday";
    auto* formats = dayFormats(localeID, calendar.timeZone());
    // Without formatters the label is empty.
    if (!formats) return {};
    icu::UnicodeString out;
    (today ? formats->time : formats->day)->format(udate(date), out);
    return utf8(out);
}

std::string stepsLabel(long count) { return Text::plural(count, "step"); }

namespace {
// Gives nothing when the text does not parse or its host is absent or empty, which lets each
// caller choose its own fallback.
std::optional<std::string> shownHost(std::string_view url) {
    auto parsed = URL::parse(url);
    if (!parsed) return std::nullopt;
    auto h = parsed->encodedHost();
    if (!h || h->empty()) return std::nullopt;
    std::string_view view = *h;
    if (view.starts_with("www.")) view.remove_prefix(4);
    // The view points into h, a local, so the host must be copied out.
    return std::string(view);
}
}  // namespace

std::string siteLine(const std::optional<std::string>& url) {
    if (!url) return "No tab yet";
    return shownHost(*url).value_or("No tab yet");
}

std::string host(std::string_view url) { return shownHost(url).value_or(std::string(url)); }

double railWidth(double libraryWidth) { return libraryWidth > 1000 ? 340 : 300; }

std::string modelDetail(bool selected, std::string_view name, bool hasKey) {
    // Selection comes first, so a default model without a key does not mention the missing key
    // here.
    if (selected) return "Default for every task";
    return hasKey ? std::string(name) : std::string(name) + " \u00B7 no key";
}

std::string_view permissionLabel(bool askFirst) { return askFirst ? "Ask first" : "Auto"; }

std::string_view permissionNote(bool askFirst) {
    // Static because the function returns a view: a local string would be gone by the time the
    // caller reads it.
    static const std::string goesAhead = "Morvane goes ahead without asking. Take over any time with " + PlatformWords::chord(".") + ".";
    return askFirst ? "Payments, sign-ins, sending and deleting always ask first, on every site." : std::string_view(goesAhead);
}

std::uint32_t runTint(UUID run) {
    static constexpr std::uint32_t palette[6] = {0x2563EB, 0xC2532F, 0x4F46E5, 0x0E9F9A, 0xE0482E, 0x3B82F6};
    // A first byte of 16 picks index 4, and the same run gets the same colour each time.
    return palette[run.bytes()[0] % 6];
}

}  // namespace morvane::MacLibrary

namespace morvane {

std::string_view MacLibraryRun::label(Status status) {
    switch (status) {
    case Status::done: return "Done";
    case Status::failed: return "Failed";
    case Status::stopped: return "Stopped";
    case Status::unfinished: return "Unfinished";
    }
    // Reached only by a value outside the enum.
    return "Unfinished";
}

namespace {
// mark must not be empty: find would keep matching at the same place and the loop would not end.
void eraseAll(std::string& line, std::string_view mark) {
    for (auto at = line.find(mark); at != std::string::npos; at = line.find(mark, at)) line.erase(at, mark.size());
}
}  // namespace

std::optional<std::string> MacLibraryRun::firstLine(std::string_view text) {
    std::size_t start = 0;
    // Allows start to equal the size, where substr still gives an empty line. After the last line,
    // start becomes size + 1 and ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = Text::trimmingWhitespace(text.substr(start, end - start));
        // Marks can be nested, so they come off one at a time with the spaces between them: "> ##
        // **Done**" is down to "Done**" here, and eraseAll takes the rest. A line of marks alone
        // ends up empty and is passed over.
        while (!line.empty() && std::string_view("#>-*").find(line.front()) != std::string_view::npos)
            line = Text::trimmingWhitespace(std::string_view(line).substr(1));
        eraseAll(line, "**");
        eraseAll(line, "`");
        if (!line.empty()) return line;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace morvane
