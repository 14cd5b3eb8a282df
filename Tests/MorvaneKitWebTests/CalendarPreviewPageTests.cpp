// The calendar preview's fetch script run in a real web view on loopback pages whose stand-in
// `gapi` answers as the calendar page's API client does, its answer read as the front end reads it.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Links/CalendarPreview.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/MorvaneKitWebTests/PreviewPageView.h"
#include "Tests/Support/FixtureFile.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

// `mode` picks how the stand-in client behaves; every request it is given is kept in `asked`.
constexpr const char* calendarPage = R"(<!doctype html><title>Calendar</title><script>
const mode = new URLSearchParams(location.search).get("mode");
window.asked = [];
const client = {request(args) {
  asked.push(args);
  if (mode === "throws") throw new TypeError("client gone");
  if (mode === "denied") return Promise.reject({status: 403, result: {error: {code: 403, message: "Forbidden"}}});
  if (mode === "offline") return Promise.reject({result: {error: {message: "network"}}});
  return fetch("/events.json").then(r => r.json()).then(result => ({result, status: 200, body: JSON.stringify(result)}));
}};
if (mode === "late") setTimeout(() => { window.gapi = {client}; }, 300);
else if (mode === "none") { let calls = 0; const real = Date.now; Date.now = () => real() + 6000 * calls++; }
else window.gapi = {client};
</script>)";

class CalendarPage : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::move(*LoopbackServer::start());
        server->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, calendarPage, "text/html"); });
        server->handle("/events.json", [](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, test::fixtureFile("calendar/google-events.json"), "application/json");
        });
    }

    // The script's answer on the page in `mode`.
    std::string fetch(const std::string& mode) {
        EXPECT_TRUE(page.load(server->url("/?mode=" + mode)));
        return page.inPage("return await " + CalendarPreview::fetchScript(from, to) + ";");
    }

    const Date from = *ISO8601::date("2024-05-01T00:00:00Z");
    const Date to = *ISO8601::date("2024-05-02T00:00:00Z");
    std::unique_ptr<LoopbackServer> server;
    test::PreviewPageView page;
};

}  // namespace

TEST_F(CalendarPage, AsksThePagesClientForTheDaysEvents) {
    const std::string answer = fetch("ready");
    const auto read = CalendarPreview::parse(answer);
    const auto* events = std::get_if<std::vector<CalendarPreview::Event>>(&read);
    ASSERT_TRUE(events) << answer;
    ASSERT_EQ(events->size(), 5u);
    EXPECT_EQ((*events)[0].title, "Standup");
    EXPECT_EQ((*events)[0].meetingURL, "https://meet.google.com/abc-defg-hij");

    const Json asked = Json::parse(page.inPage("return JSON.stringify(asked);"));
    ASSERT_EQ(asked.size(), 1u) << asked.dump();
    EXPECT_EQ(asked[0], (Json{{"path", "https://www.googleapis.com/calendar/v3/calendars/primary/events"},
                              {"params",
                               {{"singleEvents", true},
                                {"orderBy", "startTime"},
                                {"maxResults", 100},
                                {"timeMin", "2024-05-01T00:00:00Z"},
                                {"timeMax", "2024-05-02T00:00:00Z"}}}}));
}

TEST_F(CalendarPage, WaitsForTheClientAndTellsFailuresApart) {
    EXPECT_TRUE(std::holds_alternative<std::vector<CalendarPreview::Event>>(CalendarPreview::parse(fetch("late"))));
    EXPECT_EQ(CalendarPreview::parse(fetch("denied")), CalendarPreview::Fetch(CalendarPreview::SignedOut{}));
    for (const char* mode : {"offline", "throws"}) EXPECT_EQ(Json::parse(fetch(mode)), (Json{{"error", "status"}, {"status", 0}})) << mode;
    // The page's clock runs six seconds a look here, so the wait gives up after a few.
    const std::string none = fetch("none");
    EXPECT_EQ(Json::parse(none), (Json{{"error", "no client"}}));
    EXPECT_EQ(CalendarPreview::parse(none), CalendarPreview::Fetch(CalendarPreview::Failed{}));
}
