// The Outlook preview's fetch run in a real web view: on a page at an Outlook address it asks a
// loopback stand-in of the mail service, with the copied sign-in, for the unread mail and the day;
// on any other page it sends nothing.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Links/OutlookPreviewFetch.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/MorvaneKitWebTests/PreviewPageView.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/TestCertificates.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

constexpr const char* outlookOrigin = "https://outlook.office.com";

// The page's own fetch is wrapped, as a page could: the preview's requests must not pass through it.
constexpr const char* outlookPage = R"(<!doctype html><title>Mail</title><script>
window.wrapped = 0;
const pageFetch = window.fetch;
window.fetch = function () { wrapped++; return pageFetch.apply(this, arguments); };
</script>)";

struct Asked {
    std::string action;
    HTTPHeaders headers;
    Json body;
};

class OutlookPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificates.ok());
        const auto pem = certificates.selfSigned("127.0.0.1", "IP:127.0.0.1");
        ASSERT_TRUE(pem);
        GError* error = nullptr;
        auto certificate = GObjectRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(pem->c_str(), -1, &error));
        ASSERT_TRUE(certificate) << (error ? error->message : "");
        server = std::move(*LoopbackServer::startTLS(certificate.get()));
        server->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, "<title>elsewhere</title>", "text/html"); });
        server->handle("/owa/service.svc", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            ++reached;
            // The page's origin is another one: the stand-in allows it, as the real service allows its own page.
            responder.setHeader("Access-Control-Allow-Origin", outlookOrigin);
            responder.setHeader("Access-Control-Allow-Credentials", "true");
            if (request.method == "OPTIONS") {
                responder.setHeader("Access-Control-Allow-Methods", "POST");
                responder.setHeader("Access-Control-Allow-Headers", "action, content-type, prefer, authorization, x-owa-canary");
                responder.send(204, "");
                return;
            }
            asked.push_back({request.headers.get("Action").value_or(""), request.headers, Json::parse(request.body, nullptr, false)});
            if (answer == 302) return responder.redirect(302, "https://login.microsoftonline.com/");
            if (answer != 200) return responder.send(answer, "{}", "application/json");
            const char* fixture = asked.back().action == "FindItem" ? "mail/outlook-finditem.json" : "mail/outlook-calendarview.json";
            responder.send(200, test::fixtureFile(fixture), "application/json; charset=utf-8");
        });
        service = {server->url("/owa/service.svc"),
                   {{{"authorization", "Bearer t0ken"}, {"x-owa-canary", "canary-1"}}}};
    }
    // The page as Outlook's own, at its address.
    void openOutlook() {
        const std::string address = std::string(outlookOrigin) + "/mail/";
        ASSERT_TRUE(page.load([&] { webkit_web_view_load_alternate_html(page.view, outlookPage, address.c_str(), address.c_str()); }));
    }
    OutlookPreview::Fetch fetch() {
        auto answered = test::runTask(OutlookPreviewFetch::run(page.view, service, from, to), 30s);
        EXPECT_TRUE(answered);
        return answered.value_or(CalendarPreview::Failed{});
    }
    test::TestCertificates certificates;
    std::unique_ptr<LoopbackServer> server;
    // Its own session, which loads past the stand-in's self-signed certificate.
    GObjectRef<WebKitNetworkSession> session = [] {
        auto s = GObjectRef<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
        webkit_network_session_set_tls_errors_policy(s.get(), WEBKIT_TLS_ERRORS_POLICY_IGNORE);
        return s;
    }();
    test::PreviewPageView page{session.get()};
    int answer = 200;
    int reached = 0;  // requests of any method
    std::vector<Asked> asked;
    OutlookPreview::Service service;
    const Date from = *ISO8601::date("2024-05-01T00:00:00Z");
    const Date to = *ISO8601::date("2024-05-02T00:00:00Z");
};

}  // namespace

TEST_F(OutlookPage, AsksTheServiceForUnreadMailAndTheDay) {
    openOutlook();
    const auto result = fetch();
    const auto* read = std::get_if<OutlookPreview::Read>(&result);
    ASSERT_TRUE(read) << asked.size();
    EXPECT_EQ(read->inbox.unread, 25);
    ASSERT_EQ(read->inbox.mails.size(), 2u);
    EXPECT_EQ(read->inbox.mails[0].link,
              "https://outlook.office.com/owa/?ItemID=AAMkAGI2%2BTG%2F93AAA%3D&exvsurl=1&viewmodel=ReadMessageItem");
    ASSERT_EQ(read->events.size(), 3u);
    EXPECT_EQ(read->events[2].title, "Planning");

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].action, "FindItem");
    EXPECT_EQ(asked[1].action, "GetCalendarView");
    for (const auto& a : asked) {
        EXPECT_EQ(a.headers.get("Authorization"), "Bearer t0ken");
        EXPECT_EQ(a.headers.get("X-OWA-Canary"), "canary-1");
        EXPECT_EQ(a.headers.get("Prefer"), R"(IdType="ImmutableId", exchange.behavior="IncludeThirdPartyOnlineMeetingProviders")");
        EXPECT_TRUE(Text::asciiLowercased(a.headers.get("Content-Type").value_or("")).starts_with("application/json")) << a.action;
        EXPECT_EQ(a.body["__type"], a.action + "JsonRequest:#Exchange");
        EXPECT_EQ(a.body["Body"]["__type"], a.action + "Request:#Exchange");
        EXPECT_EQ(a.body["Header"], Json::parse(R"({"__type":"JsonRequestHeaders:#Exchange","RequestServerVersion":"V2018_01_08",
            "TimeZoneContext":{"__type":"TimeZoneContext:#Exchange","TimeZoneDefinition":{"__type":"TimeZoneDefinitionType:#Exchange","Id":"UTC"}}})"));
    }
    const Json& find = asked[0].body["Body"];
    EXPECT_EQ(find["ViewFilter"], "Unread");
    EXPECT_EQ(find["Paging"]["MaxEntriesReturned"], 20);
    EXPECT_EQ(find["ParentFolderIds"][0]["Id"], "inbox");
    EXPECT_EQ(find["ItemShape"]["AdditionalProperties"].size(), 5u);
    EXPECT_EQ(find["SortOrder"][0]["Path"]["FieldURI"], "item:DateTimeReceived");
    const Json& view = asked[1].body["Body"];
    EXPECT_EQ(view["CalendarId"]["BaseFolderId"]["Id"], "calendar");
    EXPECT_EQ(view["RangeStart"], "2024-05-01T00:00:00Z");
    EXPECT_EQ(view["RangeEnd"], "2024-05-02T00:00:00Z");
    // The page's own wrapper never saw the requests or their sign-in.
    EXPECT_EQ(page.inPage("return String(wrapped);"), "0");
}

TEST_F(OutlookPage, TellsSignedOutFromFailed) {
    openOutlook();
    for (auto [status, expected] : std::vector<std::pair<int, OutlookPreview::Fetch>>{
             {440, CalendarPreview::SignedOut{}}, {302, CalendarPreview::SignedOut{}}, {500, CalendarPreview::Failed{}}}) {
        answer = status;
        asked.clear();
        EXPECT_EQ(fetch(), expected) << status;
        EXPECT_EQ(asked.size(), 1u) << status;
    }
}

TEST_F(OutlookPage, SendsNothingFromAnotherPage) {
    ASSERT_TRUE(page.load(server->url("/")));
    EXPECT_EQ(fetch(), OutlookPreview::Fetch(CalendarPreview::Failed{}));

    // Should the page have moved on after the check above, the page's own check stops the script.
    auto moved = test::runTask(PageScriptCall::evaluate(page.view, std::nullopt, OutlookPreviewFetch::world,
                                                        OutlookPreviewFetch::guardedScript("outlook.office.com", service, from, to), {}),
                               30s);
    ASSERT_TRUE(moved && *moved);
    EXPECT_EQ(moved->value(), std::nullopt);
    EXPECT_EQ(reached, 0);
}
