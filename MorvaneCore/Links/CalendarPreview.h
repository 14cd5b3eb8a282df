#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Links/LinkRoute.h"

namespace morvane {

// A Google Calendar tab's day: events read through the page's own API client, laid out in
// hour rows, and the meeting to offer shortly before it starts.
namespace CalendarPreview {
inline constexpr std::string_view host = "calendar.google.com";
inline constexpr std::string_view apiHost = "www.googleapis.com";
inline constexpr std::string_view noTitle = "(No title)";

struct Event {
    std::string title;
    Date start;
    Date end;
    bool allDay = false;
    std::optional<std::string> meetingURL;
    std::optional<std::string> link;  // the event's own page
    bool operator==(const Event&) const = default;
};

struct SignedOut {
    bool operator==(const SignedOut&) const = default;
};
struct Failed {
    bool operator==(const Failed&) const = default;
};
// The events in the order the service sent them, or why there are none.
using Fetch = std::variant<std::vector<Event>, SignedOut, Failed>;

struct Placement {
    Event event;
    double top = 0;  // points below the start of the day
    double height = 0;
    int column = 0;
    int columns = 1;  // of the overlap group the box belongs to
    bool operator==(const Placement&) const = default;
};

// "Never", "On Start", "Two Minutes Before"…
std::string_view title(LinkTiming timing);
// Seconds before the start at which the meeting is offered; none for `never`.
std::optional<int> lead(LinkTiming timing);

// The host is the Google Calendar web host, exactly.
bool isCalendar(std::string_view address);
std::optional<std::string> embedURL(std::string_view address);
std::optional<std::string> newEventURL(std::string_view address);

// A JavaScript expression whose promise resolves to the JSON text `parse` reads.
std::string fetchScript(Date from, Date to);
Fetch parse(std::string_view answer);

// Timed events of the day that holds `day`, in layout order.
std::vector<Placement> layout(const std::vector<Event>& events, Date day, const Calendar& calendar, double hourHeight,
                              double minHeight);
// "12 AM", "9 AM", "12 PM".
std::string hourLabel(int hour);
double initialScroll(Date now, const Calendar& calendar, double hourHeight);

// "<title>|<start in seconds since 1970>", the number as the shortest text that reads back the
// same, whole ones ending in ".0".
std::string key(const Event& event);
std::optional<Event> meetingToJoin(const std::vector<Event>& events, Date now, LinkTiming timing,
                                   const std::set<std::string>& dismissed);
std::optional<Event> nextCall(const std::vector<Event>& events, Date now, const Calendar& calendar);
// "now", "5m", or none beyond an hour.
std::optional<std::string> timeToNext(const std::vector<Event>& events, Date now);
// The locale's short times, "9:00 AM – 10:00 AM"; in the system's time zone.
std::string timeRange(const Event& event, std::string_view localeID);
std::string lastFetch(std::optional<Date> fetched, Date now);

// The meeting address of one event object of the calendar service.
std::optional<std::string> meetingURL(const Json& event);
// The first address in free text that joins a video meeting.
std::optional<std::string> meetingAddress(std::string_view text);
}  // namespace CalendarPreview

// Addresses written in free text, as a reader would take them: with a scheme ("https://a.b/c"),
// or a bare host with a dot ("zoom.us/j/1", given the scheme "http://"). Brackets, quotes and
// sentence punctuation around an address are not part of it.
namespace LinkFinder {
std::vector<std::string> links(std::string_view text);
}

}  // namespace morvane
