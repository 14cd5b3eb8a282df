#include <gtest/gtest.h>

#include <sstream>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Links/OutlookPreview.h"
#include "Tests/Support/FixtureFile.h"

using namespace morvane;
using OutlookPreview::Kind;

namespace {

Date at(const char* text) { return *ISO8601::date(text); }

// The two fixtures are replies in the shapes the mail service publishes.
std::string answer() {
    return Json{{"mail", Json::parse(test::fixtureFile("mail/outlook-finditem.json"))},
                {"calendar", Json::parse(test::fixtureFile("mail/outlook-calendarview.json"))}}
        .dump();
}

}  // namespace

TEST(OutlookPreview, KnowsTheAccountsPages) {
    struct Case {
        const char* address;
        std::optional<Kind> kind;
        std::optional<std::string> account, compose, newEvent;
    };
    for (const auto& c : std::vector<Case>{
             {"https://outlook.office.com/calendar/view/day", Kind::calendar, "outlook.office.com/",
              "https://outlook.office.com/mail/deeplink/compose", "https://outlook.office.com/calendar/deeplink/compose"},
             {"https://Outlook.Office365.com/mail/1/inbox", Kind::mail, "outlook.office365.com/1",
              "https://outlook.office365.com/mail/1/deeplink/compose", "https://outlook.office365.com/calendar/1/deeplink/compose"},
             {"https://outlook.live.com/mail/inbox", Kind::mail, "outlook.live.com/0", "https://outlook.live.com/mail/0/deeplink/compose",
              "https://outlook.live.com/calendar/0/deeplink/compose"},
             {"https://outlook.live.com/calendar/+2/view", Kind::calendar, "outlook.live.com/+2",
              "https://outlook.live.com/mail/+2/deeplink/compose", "https://outlook.live.com/calendar/+2/deeplink/compose"},
             {"https://outlook.cloud.microsoft/owa/", Kind::mail, "outlook.cloud.microsoft/",
              "https://outlook.cloud.microsoft/mail/deeplink/compose", "https://outlook.cloud.microsoft/calendar/deeplink/compose"},
             {"https://outlook.live.com", Kind::mail, "outlook.live.com/0", "https://outlook.live.com/mail/0/deeplink/compose",
              "https://outlook.live.com/calendar/0/deeplink/compose"},
             // Not a page with a preview, yet still the account's host for the addresses.
             {"https://outlook.live.com/people", std::nullopt, std::nullopt, "https://outlook.live.com/mail/0/deeplink/compose",
              "https://outlook.live.com/calendar/0/deeplink/compose"},
             {"http://outlook.office.com/mail/2/", std::nullopt, std::nullopt, "https://outlook.office.com/mail/2/deeplink/compose",
              "https://outlook.office.com/calendar/2/deeplink/compose"},
             {"https://mail.example.com/mail/", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
             {"no address", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         }) {
        EXPECT_EQ(OutlookPreview::kind(c.address), c.kind) << c.address;
        EXPECT_EQ(OutlookPreview::account(c.address), c.account) << c.address;
        EXPECT_EQ(OutlookPreview::composeURL(c.address), c.compose) << c.address;
        EXPECT_EQ(OutlookPreview::newEventURL(c.address), c.newEvent) << c.address;
    }
    EXPECT_EQ(OutlookPreview::pageURL("https://outlook.office.com/calendar/"), "https://outlook.office.com/mail/");
    EXPECT_EQ(OutlookPreview::pageURL("https://outlook.live.com/calendar/"), "https://outlook.live.com/mail/0/");

    EXPECT_TRUE(OutlookPreview::isSignIn("https://login.microsoftonline.com/common/oauth2"));
    EXPECT_TRUE(OutlookPreview::isSignIn("https://Login.Live.com/"));
    EXPECT_FALSE(OutlookPreview::isSignIn("https://outlook.live.com/"));
    EXPECT_TRUE(NotionCalendarPreview::isNotionCalendar("http://Calendar.Notion.so/anything"));
    EXPECT_FALSE(NotionCalendarPreview::isNotionCalendar("https://notion.so/"));
}

TEST(OutlookPreview, FindsTheServiceAndItsSignIn) {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    const Headers signIn{{"Authorization", "Bearer t0ken"}, {"Cookie", "c=1"}, {"X-OWA-Canary", "can"}, {"Accept", "*/*"}};
    struct Case {
        const char* request;
        Headers headers;
        std::optional<std::string> address;
    };
    for (const auto& c : std::vector<Case>{
             {"https://outlook.office.com/owa/0/service.svc?action=GetAccessTokenforResource&n=3#x", signIn,
              "https://outlook.office.com/owa/0/service.svc"},
             {"https://outlook.office.com/owa/startupdata.ashx?app=Mail", signIn, "https://outlook.office.com/owa/service.svc"},
             {"https://OUTLOOK.LIVE.COM/owa/0/Service.svc/s/GetFileAttachment", signIn, "https://OUTLOOK.LIVE.COM/owa/0/service.svc"},
             {"https://outlook.office.com/mail/service.svc", signIn, std::nullopt},
             {"https://outlook.office.com/owa/0/lang.ashx", signIn, std::nullopt},
             {"http://outlook.office.com/owa/service.svc", signIn, std::nullopt},
             {"https://attacker.example/owa/service.svc", signIn, std::nullopt},
             {"https://outlook.office.com/owa/service.svc", {{"x-anchormailbox", "ana@example.com"}}, std::nullopt},
             {"https://outlook.office.com/owa/service.svc", {{"x-owa-canary", "c"}}, "https://outlook.office.com/owa/service.svc"},
         }) {
        auto found = OutlookPreview::service(c.request, c.headers);
        EXPECT_EQ(found ? std::optional(found->address) : std::nullopt, c.address) << c.request;
    }
    const auto found = OutlookPreview::service("https://outlook.office.com/owa/service.svc", signIn);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->headers.values, (std::map<std::string, std::string>{{"authorization", "Bearer t0ken"}, {"x-owa-canary", "can"}}));
    // Written to a stream (a log line, a test failure) the sign-in shows only its size.
    std::ostringstream out;
    out << found->headers;
    EXPECT_EQ(out.str(), "2 sign-in headers");
}

TEST(OutlookPreview, TheScriptCarriesItsInputsAsData) {
    OutlookPreview::Service service{R"(https://outlook.office.com/owa/"];alert(1);//service.svc)",
                                    {{{"x-owa-canary", "a\"b"}, {"authorization", "Bearer </script>"}}}};
    const std::string script = OutlookPreview::fetchScript(service, at("2024-05-01T00:00:00Z"), at("2024-05-02T00:00:00Z"));
    EXPECT_NE(script.find(R"(["https://outlook.office.com/owa/\"];alert(1);//service.svc"][0])"), std::string::npos);
    EXPECT_NE(script.find(R"({"authorization":"Bearer </script>","x-owa-canary":"a\"b"})"), std::string::npos);
    EXPECT_NE(script.find(R"(RangeStart: "2024-05-01T00:00:00Z", RangeEnd: "2024-05-02T00:00:00Z")"), std::string::npos);
    // Text that is not UTF-8 cannot be written as JSON: the script gets empty stand-ins.
    service.address = "https://outlook.office.com/owa/\xff";
    service.headers.values["authorization"] = "\xfe";
    const std::string fallback = OutlookPreview::fetchScript(service, at("2024-05-01T00:00:00Z"), at("2024-05-02T00:00:00Z"));
    EXPECT_NE(fallback.find(R"(const service = [""][0];)"), std::string::npos);
    EXPECT_NE(fallback.find("const signIn = {};"), std::string::npos);

    EXPECT_TRUE(OutlookPreview::confirmsOrigin("https://Outlook.Office.com/mail/"));
    for (const char* elsewhere : {"http://outlook.office.com/mail/", "https://outlook.office.com.evil.example/", "https://evil.example/outlook.office.com",
                                  "about:blank", ""})
        EXPECT_FALSE(OutlookPreview::confirmsOrigin(elsewhere)) << elsewhere;
}

TEST(OutlookPreview, ReadsTheInboxAndTheDay) {
    const auto fetch = OutlookPreview::parse(answer(), "outlook.office.com");
    const auto* read = std::get_if<OutlookPreview::Read>(&fetch);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->inbox.unread, 25);
    ASSERT_EQ(read->inbox.mails.size(), 2u);
    EXPECT_EQ(read->inbox.mails[0],
              (GmailPreview::Mail{"Ben Okafor", "Quarterly numbers", "Hi Ana, the numbers are in. See the sheet.", at("2024-05-01T07:41:12Z"),
                                  "https://outlook.office.com/owa/?ItemID=AAMkAGI2%2BTG%2F93AAA%3D&exvsurl=1&viewmodel=ReadMessageItem"}));
    EXPECT_EQ(read->inbox.mails[1].from, "ci@example.com");
    EXPECT_EQ(read->inbox.mails[1].received, at("2024-05-01T06:02:55Z") + std::chrono::milliseconds(120));
    EXPECT_EQ(read->inbox.mails[1].snippet, "");

    // By start; the cancelled one and the one without times are gone.
    ASSERT_EQ(read->events.size(), 3u);
    EXPECT_EQ(read->events[0].title, "Labour Day");
    EXPECT_TRUE(read->events[0].allDay);
    EXPECT_EQ(read->events[1], (CalendarPreview::Event{"(No title)", at("2024-05-01T08:00:00Z"), at("2024-05-01T08:30:00Z"), false,
                                                       "https://teams.microsoft.com/l/meetup-join/early",
                                                       "https://outlook.office.com/owa/?itemid=AAMkADcal-early&exvsurl=1&path=/calendar/item"}));
    EXPECT_EQ(read->events[2].title, "Planning");
    EXPECT_EQ(read->events[2].meetingURL, "https://teams.microsoft.com/l/meetup-join/19%3ameeting_abc%40thread.v2/0");
    EXPECT_EQ(read->events[2].link, "https://outlook.office.com/owa/?itemid=AAMkADcal%2Flater%2B1&exvsurl=1&path=/calendar/item");
}

TEST(OutlookPreview, ReadsFailuresAndOddItems) {
    using CalendarPreview::Failed;
    using CalendarPreview::SignedOut;
    const std::string ok = R"("Body":{"ResponseMessages":{"Items":[{"ResponseClass":"Success"}]}})";
    for (auto [text, fetch] : std::vector<std::pair<std::string, OutlookPreview::Fetch>>{
             {R"({"status":440})", SignedOut{}},
             {R"({"status":401})", SignedOut{}},
             {R"({"status":403})", SignedOut{}},
             {R"({"status":500})", Failed{}},
             {R"({"status":0})", Failed{}},
             {"not json", Failed{}},
             {R"({"mail":{},"calendar":{}})", Failed{}},
             {"{\"mail\":{" + ok + "}}", Failed{}},
             {R"({"mail":{"Body":{"ResponseMessages":{"Items":[]}}},"calendar":{}})", Failed{}},
             {R"({"mail":{"Body":{"ResponseMessages":{"Items":[{"ResponseClass":"Error"}]}}},"calendar":{}})", Failed{}},
             {"{\"mail\":{" + ok + "},\"calendar\":{}}", OutlookPreview::Read{}},
             {"{\"mail\":{" + ok + R"(},"calendar":{"Body":{"Items":[7,{"Start":"2024-05-01T10:00:00Z","End":"2024-05-01T09:00:00Z"}]}}})",
              OutlookPreview::Read{{}, {{"(No title)", at("2024-05-01T10:00:00Z"), at("2024-05-01T09:00:00Z"), false, std::nullopt, std::nullopt}}}},
         })
        EXPECT_EQ(OutlookPreview::parse(text, "outlook.live.com"), fetch) << text;

    // A plain location text and the mail's preview are searched for the meeting; a sender without a mailbox object is read as one.
    const auto fetch = OutlookPreview::parse(
        "{\"mail\":{\"Body\":{\"ResponseMessages\":{\"Items\":[{\"RootFolder\":{\"TotalItemsInView\":\"9\",\"Items\":[{\"From\":{\"Name\":\"Ana\"}}]}}]}}}," +
            std::string(R"("calendar":{"Body":{"Items":[{"Start":"2024-05-01T10:00:00.250Z","End":"2024-05-01T11:00:00Z","Location":"Room 2",)") +
            R"("Preview":"Join: https://zoom.us/j/7","IsAllDayEvent":"yes"}]}}})",
        "outlook.live.com");
    const auto* read = std::get_if<OutlookPreview::Read>(&fetch);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->inbox.unread, 1);
    EXPECT_EQ(read->inbox.mails[0].from, "Ana");
    ASSERT_EQ(read->events.size(), 1u);
    EXPECT_EQ(read->events[0].meetingURL, "https://zoom.us/j/7");
    EXPECT_FALSE(read->events[0].allDay);
}
