/*
 * Checks which reports SharingReporter sends, when, and in what form. A fixture runs an https
 * server on the loopback address, makes the HTTP client trust its certificate authority, and
 * records each request. The tests pass in a sharing state, settings and a fixed time, and the
 * outcome's state is what the next call has to be given, since it holds the installation id and
 * the times of the last sends. Crash reports take a separate call, and a last test reads the facts
 * of the real machine.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

#include "MorvaneCore/Diagnostics/CrashReports.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Sharing/SharingReporter.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/TestCertificates.h"

using namespace morvane;
using morvane::test::runTask;
using namespace std::chrono_literals;

namespace {

// The text must be a valid date, as the result is dereferenced unchecked.
Date at(const char* text) { return *ISO8601::date(text); }

// The site's endpoints on a loopback https server whose CA the client trusts.
class SharingSite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificates.ok());
        // The client connects by IP address, so the certificate has to name that address as an IP.
        auto leaf = certificates.signedLeaf("127.0.0.1", "IP:127.0.0.1", 30);
        ASSERT_TRUE(leaf);
        GError* error = nullptr;
        auto certificate = GObjectRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(leaf->c_str(), -1, &error));
        ASSERT_TRUE(certificate) << (error ? error->message : "");
        auto started = LoopbackServer::startTLS(certificate.get());
        ASSERT_TRUE(started) << started.error().message;
        server = std::move(*started);
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            received.push_back(request);
            // The lookup goes through contains because indexing a missing path would insert a
            // status of 0 instead of giving 200.
            responder.send(statusFor.contains(request.path) ? statusFor[request.path] : 200, "");
        });
        anchorFile = std::filesystem::temp_directory_path() / ("morvane-sharing-ca-" + std::to_string(getpid()) + ".pem");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when the database is loaded from it below.
        std::ofstream(anchorFile) << certificates.caPEM();
        auto anchors = GObjectRef<GTlsDatabase>::adopt(g_tls_file_database_new(anchorFile.c_str(), &error));
        ASSERT_TRUE(anchors) << (error ? error->message : "");
        // The session takes its own reference to the database, so the local one may go at the end
        // of SetUp.
        g_object_set(client.session(), "tls-database", anchors.get(), nullptr);
    }
    void TearDown() override { std::filesystem::remove(anchorFile); }

    SharingReporter::Outcome sendDue(const SharingState& state, const AppSettings& settings, Date now) {
        SharingReporter reporter(client, server->baseURL());
        // The four counts show up in the statistics as spaces, profiles, tabs and extensions. Ids
        // are handed out in order through made, which keeps counting over several calls in one
        // test, and at() throws if a fourth is asked for.
        auto outcome = runTask(reporter.sendDue(state, settings, true, facts, {2, 1, 120, 0}, now, [this] { return ids.at(made++); }));
        EXPECT_TRUE(outcome);
        return outcome ? *outcome : SharingReporter::Outcome{};
    }

    test::TestCertificates certificates;
    std::unique_ptr<LoopbackServer> server;
    std::filesystem::path anchorFile;
    HTTPClient client;
    std::vector<LoopbackRequest> received;
    std::map<std::string, int> statusFor;
    // The slash in the version is there for the check that the JSON leaves it unescaped.
    SharingFacts facts{"1.4/beta", "140", "x86_64", {12, 4, 0}, 16ull << 30};
    std::vector<UUID> ids{*UUID::fromString("11111111-1111-4111-8111-111111111111"), *UUID::fromString("22222222-2222-4222-8222-222222222222"),
                          *UUID::fromString("33333333-3333-4333-8333-333333333333")};
    std::size_t made = 0;
};

}  // namespace

TEST_F(SharingSite, NothingGoesWithoutTheUsersOptIn) {
    AppSettings settings;
    auto outcome = sendDue({}, settings, at("2026-03-04T09:00:00Z"));
    EXPECT_EQ(outcome.state, SharingState{});  // not even an installation id is made
    EXPECT_TRUE(outcome.sent.empty());
    EXPECT_TRUE(received.empty());

    settings.shareUsageStats = true;
    SharingReporter reporter(client, server->baseURL());
    // The user has opted in here, but the third argument is false, and that alone stops both
    // reports.
    auto refused = runTask(reporter.sendDue({}, settings, false, facts, {}, at("2026-03-04T09:00:00Z")));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->sent.empty());
    EXPECT_TRUE(received.empty());
}

TEST_F(SharingSite, TheCheckInAndTheStatisticsGoOncePerDayAsSortedJSON) {
    AppSettings settings;
    settings.shareUsageStats = true;
    settings.soundEffects = false;
    auto first = sendDue({}, settings, at("2026-03-04T09:00:00Z"));
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(first.errors.empty()) << first.errors.front();
    EXPECT_EQ(first.sent, (std::vector<std::string>{"api/checkin", "api/stats"}));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/api/checkin");
    EXPECT_EQ(received[0].headers.get("Content-Type"), "application/json");
    // The exact body: sorted keys, an indent of two spaces and no final line break.
    EXPECT_EQ(received[0].body, "{\n  \"arch\": \"x86_64\",\n  \"id\": \"11111111-1111-4111-8111-111111111111\",\n  \"version\": \"1.4/beta\"\n}");
    EXPECT_EQ(received[1].path, "/api/stats");
    auto stats = parseJson(received[1].body);
    ASSERT_TRUE(stats);
    // The id is a new one, not that of the check-in. Larger counts go out as ranges, so 2 spaces
    // become "2–3" and 120 tabs "101+"; 16 << 30 bytes become 16. Of the two changed settings only
    // soundEffects is listed.
    EXPECT_EQ(*stats, (Json{{"id", "22222222-2222-4222-8222-222222222222"},
                            {"version", "1.4/beta"},
                            {"build", "140"},
                            {"macOS", "12.4"},
                            {"arch", "x86_64"},
                            {"memoryGB", 16},
                            {"spaces", "2–3"},
                            {"profiles", "1"},
                            {"tabs", "101+"},
                            {"extensions", "0"},
                            {"settings", {{"soundEffects", "false"}}}}));
    EXPECT_EQ(received[1].body.find("\\/"), std::string::npos);
    EXPECT_EQ(first.state.installID, "11111111-1111-4111-8111-111111111111");
    EXPECT_EQ(first.state.checkInSentAt, at("2026-03-04T09:00:00Z"));
    EXPECT_EQ(first.state.statsSentAt, at("2026-03-04T09:00:00Z"));

    // What counts is the date, not 24 hours: at 23:59:59 nothing is due, and one second later,
    // only 15 hours after the first send, both reports are.
    auto sameDay = sendDue(first.state, settings, at("2026-03-04T23:59:59Z"));
    EXPECT_TRUE(sameDay.sent.empty());
    EXPECT_EQ(received.size(), 2u);

    auto nextDay = sendDue(first.state, settings, at("2026-03-05T00:00:00Z"));
    EXPECT_EQ(nextDay.sent.size(), 2u);
    ASSERT_EQ(received.size(), 4u);
    EXPECT_NE(received[2].body.find("11111111-1111-4111-8111-111111111111"), std::string::npos);  // the same installation
}

TEST_F(SharingSite, ARefusedReportStaysDueAndAnHttpSiteIsNeverContacted) {
    AppSettings settings;
    settings.shareUsageStats = true;
    // Only the statistics are refused. The check-in still goes through and gets its time, while
    // statsSentAt stays unset, which keeps that report due.
    statusFor["/api/stats"] = 503;
    auto outcome = sendDue({}, settings, at("2026-03-04T09:00:00Z"));
    EXPECT_EQ(outcome.sent, std::vector<std::string>{"api/checkin"});
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(outcome.errors[0], "The report was refused by " + server->url("/api/stats") + " (status 503).");
    EXPECT_TRUE(outcome.state.checkInSentAt);
    EXPECT_FALSE(outcome.state.statsSentAt);

    auto plain = LoopbackServer::start();
    ASSERT_TRUE(plain);
    int reached = 0;
    (*plain)->handle("/", [&](const LoopbackRequest&, LoopbackResponder responder) {
        ++reached;
        responder.send(200, "");
    });
    SharingReporter overHttp(client, (*plain)->baseURL());
    auto refused = runTask(overHttp.sendCrashReport("{}"));
    // There are two layers: the outer value says that the task finished, the inner one whether the
    // report was accepted.
    ASSERT_TRUE(refused);
    ASSERT_FALSE(refused->has_value());
    EXPECT_EQ(refused->error(), "Reports go only to an https address, not to “" + (*plain)->baseURL() + "”.");
    // The address is turned down before any connection is made, even on the loopback interface.
    EXPECT_EQ(reached, 0);
}

TEST_F(SharingSite, AReducedCrashReportGoesToTheCrashEndpoint) {
    Json header{{"app_name", "Qor"}, {"secret", "x"}};
    Json body{{"procName", "Qor"}, {"threads", Json::array({{{"triggered", true}, {"frames", Json::array()}}})}};
    // The input is two JSON documents, a header and a body, separated by a line break.
    auto report = CrashReports::reduce(header.dump() + "\n" + body.dump(), ids[0], "/home/someone");
    ASSERT_TRUE(report);
    // The base address ends in a slash here, and the path must still come out as /api/crash
    // without a doubled one.
    SharingReporter reporter(client, server->baseURL() + "/");
    auto sent = runTask(reporter.sendCrashReport(*report));
    ASSERT_TRUE(sent && sent->has_value()) << (sent ? sent->error() : "timed out");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/api/crash");
    // The reduced report is sent byte for byte.
    EXPECT_EQ(received[0].body, *report);
}

TEST(SharingFacts, ReadThisMachine) {
    auto facts = SharingFacts::ofThisMachine("1.0", "100");
    EXPECT_FALSE(facts.arch.empty());
    // The floor is 64 MiB in bytes. A figure left in kilobytes, about 8 million on a machine with
    // 8 GB, would fall below it.
    EXPECT_GT(facts.memoryBytes, 1ull << 26);
    EXPECT_GT(facts.os.major, 0);  // the test machines carry an os-release VERSION_ID
}
