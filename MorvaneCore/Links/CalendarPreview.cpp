/*
 * Builds a script that asks for calendar events, reads its answer, and derives from the events
 * what a day view and a meeting reminder show. The JSON text that fetchScript's promise yields is
 * what parse expects, so the two must change together. parse sends each item through event, which
 * drops unusable ones and settles the meeting link through meetingURL, with LinkFinder searching
 * free text as the last resort. The vector that results feeds layout, meetingToJoin, nextCall and
 * timeToNext, which work on it without changing it. No state is kept between calls, and the
 * present time is passed in.
 */
#include "MorvaneCore/Links/CalendarPreview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Links/GmailPreview.h"

namespace morvane {

namespace {

using namespace std::chrono;

UDate millis(Date date) { return static_cast<UDate>(duration_cast<milliseconds>(date.time_since_epoch()).count()); }

// Whole seconds and the rest apart, so that a start such as 1700000000.25 comes out exact.
double seconds1970(Date date) {
    // floor rather than a truncating cast keeps the remainder from going negative before 1970:
    // -0.25 splits into -1 and 0.75.
    const auto whole = floor<seconds>(date.time_since_epoch());
    return double(whole.count()) + duration<double>(date.time_since_epoch() - whole).count();
}

// A calendar date as local midnight in the system's zone, read as strictly as a fixed-pattern
// formatter reads "yyyy-MM-dd".
std::optional<Date> localDate(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("yyyy-MM-dd"), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return std::nullopt;
    // The format takes ownership of the zone object, so it isn't deleted here.
    format.adoptTimeZone(icu::TimeZone::createDefault());
    // Without this, a day such as February 31 would roll over into March instead of failing.
    format.setLenient(false);
    const auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    icu::ParsePosition position(0);
    const UDate parsed = format.parse(u, position);
    // The whole text must be used up, so a valid date followed by anything else is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != u.length()) return std::nullopt;
    // A day the clock cannot hold is no date rather than another one.
    constexpr double held = double(duration_cast<milliseconds>(Date::duration::max()).count()) - 86'400'000;
    // Must precede the integer cast, which is undefined for a double out of range. The negated
    // test refuses NaN too.
    if (!(std::fabs(parsed) < held)) return std::nullopt;
    return Date{duration_cast<Date::duration>(milliseconds{static_cast<std::int64_t>(parsed)})};
}

// A string "dateTime" settles the matter: if it doesn't parse, the result is empty and "date"
// isn't tried.
std::optional<Date> instant(const Json& side) {
    if (auto dateTime = side.find("dateTime"); dateTime != side.end() && dateTime->is_string())
        return ISO8601::internetDateTime(dateTime->get_ref<const std::string&>(), {.lowerCase = true});
    if (auto date = side.find("date"); date != side.end() && date->is_string()) return localDate(date->get_ref<const std::string&>());
    return std::nullopt;
}

// Returns a pointer into the JSON itself, valid only while that object lives unchanged; null
// stands for a missing key or a value that isn't a string.
const std::string* text(const Json& object, std::string_view key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// An empty array passes, which lets parse treat an answer without events as a success.
bool arrayOfObjects(const Json& value) {
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& e) { return e.is_object(); });
}

// Gives nothing for an event that shouldn't appear: one cancelled, one declined by the account's
// own attendee entry, or one without two readable times. A missing title isn't a reason to drop
// it.
std::optional<CalendarPreview::Event> event(const Json& item) {
    if (auto* status = text(item, "status"); status && *status == "cancelled") return std::nullopt;
    // A list holding anything but objects is ignored as a whole, and the event stays.
    if (auto attendees = item.find("attendees"); attendees != item.end() && arrayOfObjects(*attendees)) {
        for (const auto& attendee : *attendees) {
            auto self = attendee.find("self");
            auto* response = text(attendee, "responseStatus");
            if (self != attendee.end() && self->is_boolean() && self->get<bool>() && response && *response == "declined")
                return std::nullopt;
        }
    }
    auto startSide = item.find("start"), endSide = item.find("end");
    if (startSide == item.end() || endSide == item.end() || !startSide->is_object() || !endSide->is_object()) return std::nullopt;
    auto start = instant(*startSide), end = instant(*endSide);
    if (!start || !end) return std::nullopt;
    CalendarPreview::Event e;
    // The presence of "date" alone decides this, even when "dateTime" supplied the start.
    e.allDay = startSide->contains("date");
    auto* summary = text(item, "summary");
    e.title = summary ? *summary : std::string(CalendarPreview::noTitle);
    e.start = *start;
    // Keeps end from falling before start, which layout and the time windows rely on.
    e.end = std::max(*start, *end);
    e.meetingURL = CalendarPreview::meetingURL(item);
    if (auto* link = text(item, "htmlLink")) e.link = *link;
    return e;
}

constexpr std::string_view meetingHosts[] = {"meet.google.com", "zoom.us",     "teams.microsoft.com", "teams.live.com",
                                             "whereby.com",     "webex.com", "around.co"};

// Despite its name, Less is a test that picks events, not an ordering. Among those picked the
// lowest start wins, and the strict comparison leaves ties to the one listed first.
template <class Less>
std::optional<CalendarPreview::Event> earliest(const std::vector<CalendarPreview::Event>& events, Less keep) {
    const CalendarPreview::Event* best = nullptr;
    for (const auto& e : events)
        if (keep(e) && (!best || e.start < best->start)) best = &e;
    return best ? std::optional(*best) : std::nullopt;
}

}  // namespace

std::string_view CalendarPreview::title(LinkTiming timing) {
    switch (timing) {
        case LinkTiming::never: return "Never";
        case LinkTiming::onStart: return "On Start";
        case LinkTiming::twoMinutes: return "Two Minutes Before";
        case LinkTiming::fiveMinutes: return "Five Minutes Before";
        case LinkTiming::tenMinutes: return "Ten Minutes Before";
    }
    return {};
}

// Seconds before the start at which a meeting may be offered. An empty result means not at all,
// which callers must keep apart from 0, the start itself.
std::optional<int> CalendarPreview::lead(LinkTiming timing) {
    switch (timing) {
        case LinkTiming::never: return std::nullopt;
        case LinkTiming::onStart: return 0;
        case LinkTiming::twoMinutes: return 120;
        case LinkTiming::fiveMinutes: return 300;
        case LinkTiming::tenMinutes: return 600;
    }
    return std::nullopt;
}

bool CalendarPreview::isCalendar(std::string_view address) {
    auto url = URL::parse(address);
    // Compares the whole host, so a subdomain of it doesn't count.
    return url && url->host() == host;
}

std::optional<std::string> CalendarPreview::embedURL(std::string_view address) {
    auto account = GmailPreview::googleAccount(address, host);
    if (!account) return std::nullopt;
    return "https://" + std::string(host) + "/calendar/u/" + *account + "/embed";
}

std::optional<std::string> CalendarPreview::newEventURL(std::string_view address) {
    auto embed = embedURL(address);
    if (!embed) return std::nullopt;
    std::string out;
    std::string_view rest = *embed;
    // Swaps every "/embed" for the event editor's path; the 6 below is the length of that text,
    // and whatever follows the last match is appended after the loop.
    for (auto at = rest.find("/embed"); at != std::string_view::npos; at = rest.find("/embed")) {
        out.append(rest.substr(0, at)).append("/r/eventedit");
        rest.remove_prefix(at + 6);
    }
    return out.append(rest);
}

// The script polls every 100 ms for the page's gapi client and gives up after 15 seconds. Failures
// resolve the promise too, as an object with "error", so parse sees them as ordinary answers. A
// failure without a numeric status reports 0.
std::string CalendarPreview::fetchScript(Date from, Date to) {
    // Ordering by start time is accepted only together with singleEvents, which also expands
    // repeating events into single ones. An answer holds at most 100 events.
    const Json params = {{"singleEvents", true}, {"orderBy", "startTime"}, {"maxResults", 100},
                         {"timeMin", ISO8601::text(from)}, {"timeMax", ISO8601::text(to)}};
    // Held as Json so that dump below yields a quoted, escaped string that can stand in the script
    // as a literal.
    const Json path = "https://" + std::string(apiHost) + "/calendar/v3/calendars/primary/events";
    return R"JS(new Promise(function (resolve) {
  var started = Date.now();
  function ask() {
    if (!(window.gapi && gapi.client && gapi.client.request)) {
      if (Date.now() - started > 15000) { resolve(JSON.stringify({error: "no client"})); return; }
      setTimeout(ask, 100);
      return;
    }
    function failed(failure) {
      var status = failure && typeof failure.status === "number" ? failure.status : 0;
      resolve(JSON.stringify({error: "status", status: status}));
    }
    try {
      gapi.client.request({path: )JS" +
           path.dump() + ", params: " + params.dump() + R"JS(}).then(function (response) {
        var items = response && response.result && response.result.items;
        resolve(JSON.stringify({items: Array.isArray(items) ? items : []}));
      }, failed);
    } catch (failure) { failed(failure); }
  }
  ask();
}))JS";
}

CalendarPreview::Fetch CalendarPreview::parse(std::string_view answer) {
    // Unreadable text becomes a discarded value, which isn't an object and so ends as Failed on
    // the next line.
    const Json j = parseJson(answer).value_or(Json(Json::value_t::discarded));
    if (!j.is_object() || j.empty()) return Failed{};
    // Only a status of 401 or 403 means signed out. The "no client" answer has no status and
    // counts as Failed, as does a status of 0.
    if (j.contains("error")) {
        auto status = j.find("status");
        auto code = status != j.end() ? jsonDecode<int>(*status) : std::nullopt;
        return code && (*code == 401 || *code == 403) ? Fetch(SignedOut{}) : Fetch(Failed{});
    }
    auto items = j.find("items");
    if (items == j.end() || !arrayOfObjects(*items)) return Failed{};
    // Items that event refuses are skipped one by one; they don't fail the answer, and an empty
    // vector is a valid result.
    std::vector<Event> events;
    for (const auto& item : *items)
        if (auto e = event(item)) events.push_back(std::move(*e));
    return events;
}

// Places a day's timed events in side-by-side columns. Events that overlap, directly or through a
// chain of others, form a group and share one column count. With hourHeight 40 and a small
// minHeight, 9-11, 9:30-10 and 10-12 span 360-440, 380-400 and 400-480. They take columns 0, 1 and
// 1, and each gets columns = 2.
std::vector<CalendarPreview::Placement> CalendarPreview::layout(const std::vector<Event>& events, Date day, const Calendar& calendar,
                                                                double hourHeight, double minHeight) {
    const auto bounds = calendar.day(day);
    if (bounds.end <= bounds.start) return {};
    std::vector<Event> timed;
    // Touching the day's edge isn't enough: an event that ends exactly at its start, or starts
    // exactly at its end, is left out.
    for (const auto& e : events)
        if (!e.allDay && e.end > bounds.start && e.start < bounds.end) timed.push_back(e);
    // The loop below needs ascending starts. At equal starts the longer event goes first and so
    // gets the column further left.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Event& a, const Event& b) { return a.start != b.start ? a.start < b.start : a.end > b.end; });
    // Measures elapsed time since the day began, not the clock's reading, so the two differ after
    // a clock change. Clamping makes an event from the evening before begin at 0.
    const auto position = [&](Date t) {
        return hourHeight * duration<double>(std::clamp(t, bounds.start, bounds.end) - bounds.start).count() / 3600;
    };

    std::vector<Placement> result, group;
    std::vector<double> bottoms;
    // Lies above any position, so the first event calls close on an empty group, which does
    // nothing.
    double groupBottom = -1;
    // The column count is known only once a group is complete, so it is filled in here; the 1
    // given at push_back is a placeholder.
    const auto close = [&] {
        for (auto& p : group) {
            p.columns = static_cast<int>(bottoms.size());
            result.push_back(std::move(p));
        }
        group.clear();
        bottoms.clear();
    };
    for (const auto& e : timed) {
        const double top = position(e.start), bottom = position(e.end);
        // groupBottom is the lowest edge so far, so nothing placed earlier can reach this event.
        // It needs no reset, as the new event's bottom is at least as low.
        if (groupBottom <= top) close();
        // Reuses the leftmost column whose last event has ended; touching edges count as free.
        auto column = std::find_if(bottoms.begin(), bottoms.end(), [&](double b) { return b <= top; });
        if (column == bottoms.end()) column = bottoms.insert(bottoms.end(), 0);
        // A short event is stretched to minHeight and blocks its column for that height, so drawn
        // boxes don't overlap even where the times don't.
        const double height = std::max(minHeight, bottom - top);
        *column = top + height;
        group.push_back({e, top, height, static_cast<int>(column - bottoms.begin()), 1});
        groupBottom = std::max(groupBottom, top + height);
    }
    // The last group has no later event to close it.
    close();
    return result;
}

std::string CalendarPreview::hourLabel(int hour) {
    // The double remainder brings negative hours into range: -1 gives "11 PM". Hours 0 and 24 give
    // "12 AM", and 12 gives "12 PM".
    const int twelve = ((hour % 12) + 12) % 12;
    return std::to_string(twelve == 0 ? 12 : twelve) + ((hour % 24 + 24) % 24 < 12 ? " AM" : " PM");
}

double CalendarPreview::initialScroll(Date now, const Calendar& calendar, double hourHeight) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar icuCalendar(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone())), status);
    icuCalendar.setTime(millis(now), status);
    const int hour = icuCalendar.get(UCAL_HOUR_OF_DAY, status);
    // One check is enough, since ICU calls do nothing once status holds a failure.
    if (U_FAILURE(status)) return 0;
    // Only the full hour counts, not the minutes: at 9:45 with hourHeight 40 the result is 347.
    // The max keeps midnight from going negative.
    return std::max(0.0, hour * hourHeight - 13);
}

// Identifies an event by title and start, as in "Standup|1700000000.25". meetingToJoin looks these
// strings up among the dismissed ones, so a changed format would bring dismissed meetings back.
std::string CalendarPreview::key(const Event& event) {
    const double value = seconds1970(event.start);
    char buffer[64];
    // Fixed notation but for the tiny values the platform writes with an exponent ("1e-05").
    const bool tiny = value != 0 && std::fabs(value) < 1e-4;
    auto [end, error] = tiny ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                             : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string number(buffer, error == std::errc() ? end : buffer);
    // Fixed notation writes a whole number without a point, so 1700000000 becomes "1700000000.0".
    if (!tiny && number.find('.') == std::string::npos) number += ".0";
    return event.title + "|" + number;
}

std::optional<CalendarPreview::Event> CalendarPreview::meetingToJoin(const std::vector<Event>& events, Date now, LinkTiming timing,
                                                                     const std::set<std::string>& dismissed) {
    const auto leadSeconds = lead(timing);
    if (!leadSeconds) return std::nullopt;
    return earliest(events, [&](const Event& e) {
        // The window opens the lead before the start and closes at the end, which is itself
        // excluded. With a lead of 120, a 10:00 meeting qualifies from 9:58.
        return e.meetingURL && !e.allDay && !dismissed.contains(key(e)) && e.start - seconds(*leadSeconds) <= now && now < e.end;
    });
}

std::optional<CalendarPreview::Event> CalendarPreview::nextCall(const std::vector<Event>& events, Date now, const Calendar& calendar) {
    const auto call = [&](const Event& e) { return e.meetingURL && !e.allDay && e.end > now; };
    // A call in progress wins over one still to come, however close that is; of several in
    // progress, the one that started first is returned.
    if (auto started = earliest(events, [&](const Event& e) { return call(e) && e.start <= now; })) return started;
    // Reached only when no call is running, so matches here start after now, and only on the same
    // day.
    return earliest(events, [&](const Event& e) { return call(e) && calendar.isSameDay(e.start, now); });
}

std::optional<std::string> CalendarPreview::timeToNext(const std::vector<Event>& events, Date now) {
    const auto pending = [&](const Event& e) { return !e.allDay && e.end > now; };
    // A running event counts as "now" only if it has a meeting link; without one it is passed over
    // and the next start is looked for.
    for (const auto& e : events)
        if (pending(e) && e.start <= now && e.meetingURL) return "now";
    auto next = earliest(events, [&](const Event& e) { return pending(e) && e.start > now; });
    if (!next) return std::nullopt;
    // Rounds up, so 61 seconds read "2m" and a start still ahead doesn't read "0m". Exactly 3600
    // seconds give "60m"; one more makes 61 and yields nothing.
    const auto minutes = static_cast<long long>(std::ceil(duration<double>(next->start - now).count() / 60));
    if (minutes > 60) return std::nullopt;
    return std::to_string(minutes) + "m";
}

std::string CalendarPreview::timeRange(const Event& event, std::string_view localeID) {
    // The caller owns the new formatter, hence the unique_ptr. It uses the default time zone, as
    // no other is set.
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale(std::string(localeID).c_str())));
    if (!format) return {};
    icu::UnicodeString start, end;
    format->format(millis(event.start), start);
    format->format(millis(event.end), end);
    std::string out;
    start.toUTF8String(out);
    out += " \u2013 ";
    end.toUTF8String(out);
    return out;
}

std::string CalendarPreview::lastFetch(std::optional<Date> fetched, Date now) {
    if (!fetched) return "Last fetch: Never";
    const long long s = duration_cast<seconds>(now - *fetched).count();
    // Covers negative values as well, when the fetch time lies after now. Later values round down:
    // 119 seconds read "1 min ago" and 3600 read "1 h ago".
    if (s <= 59) return "Last fetch: Just now";
    if (s > 3599) return "Last fetch: " + std::to_string(s / 3600) + " h ago";
    return "Last fetch: " + std::to_string(s / 60) + " min ago";
}

// Tries the structured fields before the free text, and location before description. Links from
// hangoutLink and the entry points are returned as they stand; only those found in text are
// matched against meetingHosts.
std::optional<std::string> CalendarPreview::meetingURL(const Json& event) {
    if (!event.is_object()) return std::nullopt;
    if (auto* hangout = text(event, "hangoutLink")) return *hangout;
    if (auto conference = event.find("conferenceData"); conference != event.end() && conference->is_object()) {
        if (auto points = conference->find("entryPoints"); points != conference->end() && arrayOfObjects(*points)) {
            for (const auto& point : *points) {
                auto* type = text(point, "entryPointType");
                if (!type || *type != "video") continue;
                if (auto* uri = text(point, "uri")) return *uri;
                // Only the first video entry is considered; if it has no uri, the search goes on
                // in the text fields.
                break;
            }
        }
    }
    for (auto field : {"location", "description"})
        if (auto* words = text(event, field))
            if (auto found = meetingAddress(*words)) return found;
    return std::nullopt;
}

std::optional<std::string> CalendarPreview::meetingAddress(std::string_view words) {
    for (const auto& link : LinkFinder::links(words)) {
        auto url = URL::parse(link);
        // Links that LinkFinder found as bare hosts pass this test because it puts a scheme in
        // front of them.
        if (!url || !url->host() || !url->scheme() || !Text::asciiLowercased(*url->scheme()).starts_with("http")) continue;
        const std::string linkHost = Text::lowercased(*url->host());
        for (auto meeting : meetingHosts)
            if (hostIsWithin(linkHost, meeting)) return link;
    }
    return std::nullopt;
}

namespace {

bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool hostChar(char c) { return alnum(c) || c == '-' || c == '.'; }
// What may stand inside an address written in text; anything else ends it.
bool addressChar(char c) {
    // Bytes of non-ASCII characters fail whether char is signed or not: they are either negative
    // or above 0x7f.
    return c > ' ' && c < 0x7f && c != '<' && c != '>' && c != '"' && c != '`' && c != '{' && c != '}' && c != '|' && c != '\\' &&
           c != '^';
}

// The length of a "scheme://" at the start of `rest`, or 0.
std::size_t schemeLength(std::string_view rest) {
    // Setting bit 0x20 folds ASCII capitals to lower case, so one range covers both.
    if (rest.empty() || !((rest[0] | 0x20) >= 'a' && (rest[0] | 0x20) <= 'z')) return 0;
    std::size_t i = 1;
    while (i < rest.size() && (alnum(rest[i]) || rest[i] == '+' || rest[i] == '.' || rest[i] == '-')) ++i;
    return rest.substr(i).starts_with("://") ? i + 3 : 0;
}

// The length of a bare host with a dot and a last label of two letters or more, or 0.
std::size_t bareHostLength(std::string_view rest) {
    std::size_t i = 0;
    while (i < rest.size() && hostChar(rest[i])) ++i;
    std::string_view host = rest.substr(0, i);
    while (host.ends_with('.')) host.remove_suffix(1);  // a sentence's full stop
    const auto dot = host.rfind('.');
    // Refuses words without an inner dot, and runs such as "wait..what".
    if (dot == std::string_view::npos || dot == 0 || host.find("..") != std::string_view::npos) return 0;
    const std::string_view last = host.substr(dot + 1);
    // The last label must be letters only, which keeps numbers such as "3.14" from passing as
    // hosts.
    if (last.size() < 2 || !std::all_of(last.begin(), last.end(), [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }))
        return 0;
    // Full stops were cut off, so the host ended inside the run and the character after the run
    // has no bearing on it.
    if (host.size() < i) return host.size();
    // "name@host" is a mail address, not a link to the host.
    if (i < rest.size() && addressChar(rest[i]) && rest[i] != '/' && rest[i] != ':' && rest[i] != '?' && rest[i] != '#' &&
        rest[i] != ')' && rest[i] != ']' && rest[i] != ',' && rest[i] != ';' && rest[i] != '!' && rest[i] != '\'')
        return 0;
    return host.size();
}

// Sentence punctuation and unmatched closing brackets at the end belong to the text.
std::string_view trimmed(std::string_view link) {
    // Counted once: invitation texts come from anyone, and may end in a great many brackets.
    long round = 0, square = 0;
    // Adds 1 for an opening bracket and takes 1 for a closing one, so a negative total is the
    // number of surplus closers. In "a_(b))" round is -1: the last bracket goes, the matched one
    // stays.
    for (char c : link) round += c == '(' ? 1 : c == ')' ? -1 : 0, square += c == '[' ? 1 : c == ']' ? -1 : 0;
    while (!link.empty()) {
        const char c = link.back();
        if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'') {
            link.remove_suffix(1);
        } else if (c == ')' && round < 0) {
            link.remove_suffix(1);
            ++round;
        } else if (c == ']' && square < 0) {
            link.remove_suffix(1);
            ++square;
        } else {
            break;
        }
    }
    return link;
}

}  // namespace

std::vector<std::string> LinkFinder::links(std::string_view text) {
    std::vector<std::string> found;
    std::size_t i = 0;
    while (i < text.size()) {
        const char before = i > 0 ? text[i - 1] : ' ';
        // A link may start only at the beginning of a word. Barring '@', '/' and '+' keeps the
        // host of a mail address and pieces of a path from being taken as links.
        const bool boundary = !hostChar(before) && before != '@' && before != '/' && before != '+';
        const std::string_view rest = text.substr(i);
        if (!boundary || !alnum(text[i])) {
            ++i;
            continue;
        }
        std::string prefix;
        std::size_t start = 0;
        // A scheme counts only if at least one address character follows it; otherwise the word is
        // tried as a bare host.
        if (const auto scheme = schemeLength(rest); scheme && scheme < rest.size() && addressChar(rest[scheme])) {
            start = scheme;
        } else if (const auto host = bareHostLength(rest)) {
            prefix = "http://";
            start = host;
        } else {
            while (i < text.size() && hostChar(text[i])) ++i;  // past the word
            continue;
        }
        std::size_t end = start;
        while (end < rest.size() && addressChar(rest[end])) ++end;
        const std::string_view link = trimmed(rest.substr(0, end));
        if (link.size() > (prefix.empty() ? schemeLength(rest) : 0)) found.push_back(prefix + std::string(link));
        // Moves on by the trimmed length, so punctuation cut from the link is scanned again as
        // text. The minimum of 1 guarantees that the loop advances.
        i += std::max<std::size_t>(link.size(), 1);
    }
    return found;
}

}  // namespace morvane
