#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Links/CalendarPreview.h"
#include "MorvaneCore/Settings/AppSettings.h"
#include "Tests/Support/FixtureFile.h"

using namespace morvane;
using namespace std::chrono;
using CalendarPreview::Event;
using CalendarPreview::LinkTiming;

namespace {

Date at(const char* text) { return *ISO8601::date(text); }
Date unix(milliseconds ms) { return Date{ms}; }

Event timed(const char* title, Date start, Date end, std::optional<std::string> meeting = std::nullopt) {
    return Event{title, start, end, false, std::move(meeting), std::nullopt};
}

std::vector<Event> events(std::string_view answer) {
    auto fetch = CalendarPreview::parse(answer);
    auto* list = std::get_if<std::vector<Event>>(&fetch);
    EXPECT_TRUE(list) << answer;
    return list ? *list : std::vector<Event>{};
}

}  // namespace

TEST(CalendarPreview, AddressesOfTheAccount) {
    struct Case {
        const char* address;
        std::optional<std::string> embed;
    };
    for (const auto& c : std::vector<Case>{
             {"https://calendar.google.com/calendar/u/2/r/week?x=1#f", "https://calendar.google.com/calendar/u/2/embed"},
             {"https://calendar.google.com/calendar/r", "https://calendar.google.com/calendar/u/0/embed"},
             {"https://calendar.google.com/calendar/u", "https://calendar.google.com/calendar/u/0/embed"},
             {"http://calendar.google.com/", "https://calendar.google.com/calendar/u/0/embed"},
             {"https://Calendar.Google.com/calendar/r", std::nullopt},
             {"https://x.calendar.google.com/", std::nullopt},
             {"not an address", std::nullopt},
         }) {
        EXPECT_EQ(CalendarPreview::embedURL(c.address), c.embed) << c.address;
        EXPECT_EQ(CalendarPreview::isCalendar(c.address), c.embed.has_value()) << c.address;
    }
    EXPECT_EQ(CalendarPreview::newEventURL("https://calendar.google.com/calendar/u/1/r"),
              "https://calendar.google.com/calendar/u/1/r/eventedit");
    EXPECT_EQ(CalendarPreview::newEventURL("https://example.com/"), std::nullopt);
}

TEST(CalendarPreview, ReadsTheAnswerOfTheFetchScript) {
    using CalendarPreview::Failed;
    using CalendarPreview::SignedOut;
    for (auto [answer, fetch] : std::vector<std::pair<const char*, CalendarPreview::Fetch>>{
             {R"({"error":"status","status":401})", SignedOut{}},
             {R"({"error":"status","status":403})", SignedOut{}},
             {R"({"error":"status","status":404})", Failed{}},
             {R"({"error":"status","status":0})", Failed{}},
             {R"({"error":"status","status":"401"})", Failed{}},
             {R"({"error":"no client"})", Failed{}},
             {R"({"items":[]})", std::vector<Event>{}},
             {R"({})", Failed{}},
             {R"([])", Failed{}},
             {R"({"items":[1]})", Failed{}},
             {R"({"items":{}})", Failed{}},
             {"<html>", Failed{}},
             {"", Failed{}},
         })
        EXPECT_EQ(CalendarPreview::parse(answer), fetch) << answer;
}

// The fixture is an events list in the shape the calendar service publishes.
TEST(CalendarPreview, ReadsEventsInTheOrderSent) {
    const Json list = Json::parse(test::fixtureFile("calendar/google-events.json"));
    const auto read = events(Json{{"items", list["items"]}}.dump());
    ASSERT_EQ(read.size(), 5u);
    const auto local = Calendar::current();

    EXPECT_EQ(read[0], (Event{"Standup", at("2024-05-01T07:00:00Z"), at("2024-05-01T07:15:00Z"), false,
                              "https://meet.google.com/abc-defg-hij", "https://www.google.com/calendar/event?eid=c3RhbmR1cDIwMjQwNTAx"}));
    // An all-day event starts at local midnight; the cancelled and declined ones are gone.
    EXPECT_EQ(read[1].title, "Offsite");
    EXPECT_TRUE(read[1].allDay);
    EXPECT_EQ(read[1].start, local.day(read[1].start).start);
    EXPECT_EQ(local.components(read[1].start), (Calendar::Components{2024, 5, 1}));
    EXPECT_EQ(read[1].end, local.adding(1, read[1].start));
    // The Zoom address in the location, without the sentence's bracket and stop.
    EXPECT_EQ(read[2].title, "Design review");
    EXPECT_EQ(read[2].meetingURL, "https://us02web.zoom.us/j/81234567890?pwd=QWxhZGRpbg");
    EXPECT_EQ(read[3].title, "(No title)");
    EXPECT_EQ(read[3].meetingURL, std::nullopt);
    EXPECT_EQ(read[3].link, std::nullopt);
    // A time with a fraction drops its event even beside a date; one ending early ends at its start.
    EXPECT_EQ(read[4].title, "Ends before it starts");
    EXPECT_EQ(read[4].end, read[4].start);
}

TEST(CalendarPreview, ReadsEachEventLeniently) {
    const auto one = [](const std::string& fields) {
        auto read = events(R"({"items":[{"start":{"dateTime":"2024-05-01T08:00:00Z"},"end":{"dateTime":"2024-05-01T09:00:00Z"})" +
                           fields + "}]}");
        return read.empty() ? std::optional<Event>() : read[0];
    };
    EXPECT_EQ(one(R"(,"summary":"")")->title, "");
    EXPECT_EQ(one(R"(,"summary":7)")->title, "(No title)");
    EXPECT_EQ(one(R"(,"attendees":[{"self":"true","responseStatus":"declined"}])")->title, "(No title)");
    EXPECT_EQ(one(R"(,"htmlLink":3)")->link, std::nullopt);
    EXPECT_EQ(events(R"({"items":[{"start":{"date":"2024-05-32"},"end":{"date":"2024-06-02"}}]})").size(), 0u);
    // Beyond what the clock holds: dropped, not wrapped round to another date.
    EXPECT_EQ(events(R"({"items":[{"start":{"dateTime":"4000-05-01T08:00:00Z"},"end":{"dateTime":"4000-05-01T09:00:00Z"}}]})").size(), 0u);
    EXPECT_EQ(events(R"({"items":[{"start":{"dateTime":"1600-05-01T08:00:00+01:00"},"end":{"dateTime":"2024-05-01T09:00:00Z"}}]})").size(), 0u);
    EXPECT_EQ(events(R"({"items":[{"start":{"date":"2024-05-01"},"end":{"date":"3000-01-01"}}]})").size(), 0u);
    EXPECT_EQ(events(R"({"items":[{"start":{"date":"2024-05-01 "},"end":{"date":"2024-05-02"}}]})").size(), 0u);
    EXPECT_EQ(events(R"({"items":[{"start":"2024-05-01","end":{"date":"2024-05-02"}}]})").size(), 0u);
    // allDay follows the key, whatever its value.
    EXPECT_TRUE(events(R"({"items":[{"start":{"date":null,"dateTime":"2024-05-01T08:00:00Z"},"end":{"dateTime":"2024-05-01T09:00:00Z"}}]})")[0].allDay);
}

TEST(CalendarPreview, FindsTheMeetingAddress) {
    struct Case {
        const char* event;
        std::optional<std::string> meeting;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"hangoutLink":"https://meet.google.com/a","conferenceData":{"entryPoints":[{"entryPointType":"video","uri":"https://v/"}]}})",
              "https://meet.google.com/a"},
             {R"({"conferenceData":{"entryPoints":[{"entryPointType":"phone","uri":"tel:1"},{"entryPointType":"video","uri":"https://v.test/x"}]}})",
              "https://v.test/x"},
             {R"({"conferenceData":{"entryPoints":[{"entryPointType":"video"}]},"location":"https://whereby.com/room"})",
              "https://whereby.com/room"},
             {R"({"conferenceData":{"entryPoints":[{"entryPointType":"phone","uri":"tel:1"}]}})", std::nullopt},
             {R"({"location":"Room 4","description":"Dial in: <a href=\"https://acme.webex.com/meet/ana\">join</a>"})",
              "https://acme.webex.com/meet/ana"},
             {R"({"location":"zoom.us/j/55 or call"})", "http://zoom.us/j/55"},
             {R"({"location":"https://notzoom.us/j/1 then https://teams.live.com/meet/9"})", "https://teams.live.com/meet/9"},
             {R"({"description":"Write to ana@zoom.us, or ftp://zoom.us/x, or see https://example.com/zoom.us"})", std::nullopt},
             {R"({"description":"Link: HTTPS://AROUND.CO/r/ab, thanks!"})", "HTTPS://AROUND.CO/r/ab"},
             {R"({"location":5})", std::nullopt},
         })
        EXPECT_EQ(CalendarPreview::meetingURL(Json::parse(c.event)), c.meeting) << c.event;
}

TEST(LinkFinder, TakesAddressesOutOfSentences) {
    struct Case {
        const char* text;
        std::vector<std::string> links;
    };
    for (const auto& c : std::vector<Case>{
             {"See (https://a.test/x_(y)) and https://b.test/p?q=1.", {"https://a.test/x_(y)", "https://b.test/p?q=1"}},
             {"<https://a.test/>\"https://b.test\"", {"https://a.test/", "https://b.test"}},
             {"www.example.com, example.org/a; v1.2 and 3.14", {"http://www.example.com", "http://example.org/a"}},
             {"((see https://a.test/(x)))] now", {"https://a.test/(x)"}},
             {"mail bob.smith@example.com now", {}},
             {"https:// nothing", {}},
             {"", {}},
         })
        EXPECT_EQ(LinkFinder::links(c.text), c.links) << c.text;
}

TEST(CalendarPreview, LaysOutOverlapsInColumns) {
    const auto calendar = Calendar::inTimeZone("UTC");
    const Date day = at("2024-05-01T00:00:00Z");
    const auto hour = [&](double h) { return day + duration_cast<Date::duration>(duration<double>(h * 3600)); };
    const auto shape = [](const std::vector<CalendarPreview::Placement>& placed) {
        std::vector<std::tuple<std::string, double, double, int, int>> out;
        for (const auto& p : placed) out.emplace_back(p.event.title, p.top, p.height, p.column, p.columns);
        return out;
    };
    using Row = std::tuple<std::string, double, double, int, int>;

    EXPECT_EQ(shape(CalendarPreview::layout({timed("a", hour(9), hour(10)), timed("b", hour(9.5), hour(10.5)), timed("c", hour(10.5), hour(11))},
                                            day + hours(5), calendar, 60, 10)),
              (std::vector<Row>{{"a", 540, 60, 0, 2}, {"b", 570, 60, 1, 2}, {"c", 630, 30, 0, 1}}));
    EXPECT_EQ(shape(CalendarPreview::layout({timed("short", hour(9), hour(9.5)), timed("long", hour(9), hour(11))}, day, calendar, 60, 10)),
              (std::vector<Row>{{"long", 540, 120, 0, 2}, {"short", 540, 30, 1, 2}}));
    // A box stretched to the minimum height pushes the next event into a new column.
    EXPECT_EQ(shape(CalendarPreview::layout({timed("a", hour(9), hour(9.1)), timed("b", hour(9.2), hour(10))}, day, calendar, 60, 20)),
              (std::vector<Row>{{"a", 540, 20, 0, 2}, {"b", 552, 48, 1, 2}}));
    Event allDay = timed("all", day, hour(24));
    allDay.allDay = true;
    EXPECT_EQ(shape(CalendarPreview::layout({timed("night", hour(-1), hour(1)), allDay, timed("yesterday", hour(-3), hour(-1)),
                                             timed("late", hour(23.5), hour(25))},
                                            day, calendar, 60, 10)),
              (std::vector<Row>{{"night", 0, 60, 0, 1}, {"late", 1410, 30, 0, 1}}));
}

TEST(CalendarPreview, HourLabelsAndOpeningScroll) {
    for (auto [hour, label] : std::vector<std::pair<int, const char*>>{{0, "12 AM"}, {9, "9 AM"}, {12, "12 PM"}, {13, "1 PM"}, {23, "11 PM"}, {24, "12 AM"}})
        EXPECT_EQ(CalendarPreview::hourLabel(hour), label) << hour;
    const auto berlin = Calendar::inTimeZone("Europe/Berlin");
    EXPECT_EQ(CalendarPreview::initialScroll(at("2024-05-01T07:45:00Z"), berlin, 50), 9 * 50 - 13);
    EXPECT_EQ(CalendarPreview::initialScroll(at("2024-04-30T22:10:00Z"), berlin, 50), 0);
}

TEST(CalendarPreview, OffersTheMeetingInTime) {
    const Date nine = at("2024-05-01T09:00:00Z");
    const Event standup = timed("Standup", nine, nine + minutes(15), "https://meet.google.com/a");
    const Event later = timed("Later", nine + minutes(10), nine + hours(1), "https://zoom.us/j/1");
    const Event noLink = timed("Focus", nine - minutes(30), nine + hours(2));
    const std::vector<Event> day{later, noLink, standup};
    const auto join = [&](Date now, LinkTiming timing, std::set<std::string> dismissed = {}) {
        auto e = CalendarPreview::meetingToJoin(day, now, timing, dismissed);
        return e ? e->title : "";
    };
    EXPECT_EQ(join(nine - minutes(5), LinkTiming::fiveMinutes), "Standup");
    EXPECT_EQ(join(nine - minutes(5) - 1s, LinkTiming::fiveMinutes), "");
    EXPECT_EQ(join(nine - 1s, LinkTiming::onStart), "");
    EXPECT_EQ(join(nine, LinkTiming::never), "");
    EXPECT_EQ(join(nine + minutes(12), LinkTiming::twoMinutes), "Standup");
    EXPECT_EQ(join(nine + minutes(15), LinkTiming::twoMinutes), "Later");
    EXPECT_EQ(join(nine + minutes(12), LinkTiming::twoMinutes, {CalendarPreview::key(standup)}), "Later");

    EXPECT_EQ(CalendarPreview::key(timed("Standup", unix(1700000000s), unix(1700000001s))), "Standup|1700000000.0");
    EXPECT_EQ(CalendarPreview::key(timed("a|b", unix(1700000000s + 250ms), unix(1700000001s))), "a|b|1700000000.25");
    EXPECT_EQ(CalendarPreview::key(timed("", unix(-1500ms), unix(0s))), "|-1.5");
    EXPECT_EQ(CalendarPreview::key(timed("", unix(0s), unix(0s))), "|0.0");

    for (auto [timing, raw, title, lead] : std::vector<std::tuple<LinkTiming, const char*, const char*, std::optional<int>>>{
             {LinkTiming::never, "never", "Never", std::nullopt},
             {LinkTiming::onStart, "onStart", "On Start", 0},
             {LinkTiming::twoMinutes, "twoMinutes", "Two Minutes Before", 120},
             {LinkTiming::fiveMinutes, "fiveMinutes", "Five Minutes Before", 300},
             {LinkTiming::tenMinutes, "tenMinutes", "Ten Minutes Before", 600}}) {
        EXPECT_EQ(CalendarPreview::title(timing), title);
        EXPECT_EQ(CalendarPreview::lead(timing), lead);
        EXPECT_EQ(AppSettings::decode(Json{{"calendarMeetingLink", raw}}.dump())->calendarMeetingLink, timing) << raw;
        AppSettings s;
        s.calendarMeetingLink = timing;
        EXPECT_EQ(s.toJSON()["calendarMeetingLink"], raw);
    }
    for (const char* stored : {R"({"calendarMeetingLink":"TwoMinutes"})", R"({"calendarMeetingLink":5})", "{}"})
        EXPECT_EQ(AppSettings::decode(stored)->calendarMeetingLink, LinkTiming::twoMinutes) << stored;
}

TEST(CalendarPreview, NextCallAndTimeToIt) {
    const auto utc = Calendar::inTimeZone("UTC");
    const Date now = at("2024-05-01T12:00:00Z");
    const Event started = timed("Started", now - minutes(20), now + minutes(10), "https://meet.google.com/s");
    const Event soon = timed("Soon", now + minutes(30), now + hours(1), "https://meet.google.com/o");
    const Event tomorrow = timed("Tomorrow", now + hours(13), now + hours(14), "https://meet.google.com/t");
    const Event quiet = timed("Quiet", now - minutes(5), now + hours(3));
    const Event ended = timed("Ended", now - hours(2), now - hours(1), "https://meet.google.com/e");

    const auto call = [&](std::vector<Event> events) {
        auto e = CalendarPreview::nextCall(events, now, utc);
        return e ? e->title : "";
    };
    EXPECT_EQ(call({soon, started, ended}), "Started");
    EXPECT_EQ(call({tomorrow, soon, quiet}), "Soon");
    EXPECT_EQ(call({tomorrow, ended}), "");

    EXPECT_EQ(CalendarPreview::timeToNext({soon, started}, now), "now");
    EXPECT_EQ(CalendarPreview::timeToNext({quiet, soon}, now), "30m");
    EXPECT_EQ(CalendarPreview::timeToNext({timed("x", now + minutes(59) + 1s, now + hours(2))}, now), "60m");
    EXPECT_EQ(CalendarPreview::timeToNext({timed("x", now + minutes(60) + 1s, now + hours(2))}, now), std::nullopt);
    EXPECT_EQ(CalendarPreview::timeToNext({quiet, ended}, now), std::nullopt);
}

TEST(CalendarPreview, TimesAndLastFetch) {
    const Date now = at("2024-05-01T12:00:00Z");
    const Date nine = Calendar::current().day(now).start + hours(9);
    EXPECT_EQ(CalendarPreview::timeRange(timed("x", nine, nine + minutes(30)), "de_DE"), "09:00 \u2013 09:30");
    const auto ago = [&](double s) {
        return CalendarPreview::lastFetch(now - duration_cast<Date::duration>(duration<double>(s)), now);
    };
    EXPECT_EQ(CalendarPreview::lastFetch(std::nullopt, now), "Last fetch: Never");
    EXPECT_EQ(ago(59.9), "Last fetch: Just now");
    EXPECT_EQ(ago(-30), "Last fetch: Just now");
    EXPECT_EQ(ago(60), "Last fetch: 1 min ago");
    EXPECT_EQ(ago(3599), "Last fetch: 59 min ago");
    EXPECT_EQ(ago(3600), "Last fetch: 1 h ago");
    EXPECT_EQ(ago(7 * 3600 + 59), "Last fetch: 7 h ago");
}
