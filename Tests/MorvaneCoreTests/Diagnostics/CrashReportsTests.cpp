#include <gtest/gtest.h>

#include "MorvaneCore/Diagnostics/CrashReports.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

Date at(const char* text) { return *ISO8601::date(text); }
const UUID reportID = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

std::string ips(const Json& header, const Json& body, const char* newline = "\n") { return header.dump() + newline + body.dump(2); }

}  // namespace

TEST(CrashReports, PendingChoosesTheNewestFiveAfterTheMark) {
    Date mark = at("2026-03-04T09:00:00Z");
    Date now = at("2026-03-04T10:00:00Z");
    std::vector<CrashReports::File> files;
    for (int i = 1; i <= 7; ++i) files.push_back({"Qor-" + std::to_string(i) + ".ips", mark + std::chrono::minutes(i)});
    files.push_back({"Qor Helper (Renderer)-2026-03-04-093000.ips", mark + 7min});  // ties with Qor-7, listed after it
    files.push_back({"Other-2026.ips", mark + 30min});
    files.push_back({"Qor-x.crash", mark + 30min});
    files.push_back({"Qor-at-mark.ips", mark});

    auto first = CrashReports::pending(files, std::nullopt, now);
    EXPECT_TRUE(first.send.empty());
    EXPECT_EQ(first.seenUntil, now);

    auto next = CrashReports::pending(files, mark, now);
    EXPECT_EQ(next.send, (std::vector<std::string>{"Qor-7.ips", "Qor Helper (Renderer)-2026-03-04-093000.ips", "Qor-6.ips", "Qor-5.ips",
                                                   "Qor-4.ips"}));
    EXPECT_EQ(next.seenUntil, now);
    EXPECT_EQ(CrashReports::pending(files, now + 1h, now).seenUntil, now + 1h);

    EXPECT_TRUE(CrashReports::isAppQuit("Qor-2025-01-01-120000.ips"));
    EXPECT_FALSE(CrashReports::isAppQuit("Qor Helper-2025-01-01-120000.ips"));
}

TEST(CrashReports, ReduceKeepsListedKeysAndRedacts) {
    Json header{{"app_name", "Qor"}, {"app_version", "1.4.2"}, {"incident", "secret"}};
    Json body{{"procName", "Qor"},
              {"procPath", "/Users/ada/Applications/Qor"},
              {"exception", {{"type", "EXC_BAD_ACCESS"}}},
              {"threads", {{{"triggered", true}, {"id", 1}, {"frames", Json::array()}, {"registers", {1, 2}}}, {{"id", 2}}}},
              {"usedImages", {{{"name", "Qor"}, {"path", "/home/ada/qor/Qor"}, {"uuid", "X"}}}},
              {"legacyInfo", {{"note", "/Users/grace/Library/x and /home/ada/.config https://ada:pw@a.example/q?x"}}}};
    auto report = CrashReports::reduce(ips(header, body), reportID, "/home/ada");
    ASSERT_TRUE(report);
    auto j = Json::parse(*report);
    EXPECT_EQ(j["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(j["header"], (Json{{"app_name", "Qor"}, {"app_version", "1.4.2"}}));
    EXPECT_FALSE(j["body"].contains("procPath"));
    EXPECT_EQ(j["body"]["threads"][0], (Json{{"triggered", true}, {"id", 1}, {"frames", Json::array()}}));
    EXPECT_EQ(j["body"]["usedImages"][0], (Json{{"name", "Qor"}, {"uuid", "X"}}));
    EXPECT_EQ(j["body"]["legacyInfo"]["note"], "~/Library/x and ~/.config https://a.example/\u2026");
    EXPECT_EQ(report->rfind("{\n  \"body\": {", 0), 0u);  // pretty, keys sorted

    // A list of another shape stays as it is.
    Json odd = body;
    odd["threads"] = "none";
    EXPECT_EQ(Json::parse(*CrashReports::reduce(ips(header, odd), reportID, ""))["body"]["threads"], "none");
}

TEST(CrashReports, ReduceRefusesWhatIsNoCrashFileOrTooLarge) {
    Json header{{"app_name", "Qor"}};
    Json body{{"procName", "Qor"}};
    EXPECT_TRUE(CrashReports::reduce(ips(header, body), reportID, ""));
    EXPECT_FALSE(CrashReports::reduce(ips(header, body, "\r\n"), reportID, ""));  // CR LF is no line feed
    EXPECT_FALSE(CrashReports::reduce(header.dump() + "\n", reportID, ""));
    EXPECT_FALSE(CrashReports::reduce(header.dump(), reportID, ""));
    EXPECT_FALSE(CrashReports::reduce("[1]\n{}", reportID, ""));
    EXPECT_FALSE(CrashReports::reduce("{}\nnot json", reportID, ""));

    std::string big(600000, 'f');
    Json heavy{{"threads", {{{"triggered", true}, {"id", 1}}, {{"id", 2}, {"name", big}}}}};
    auto cut = CrashReports::reduce(ips(header, heavy), reportID, "");
    ASSERT_TRUE(cut);
    EXPECT_LE(cut->size(), CrashReports::maxBytes);
    EXPECT_EQ(Json::parse(*cut)["body"]["threads"], (Json::array({{{"triggered", true}, {"id", 1}}})));

    Json stillHeavy{{"threads", {{{"triggered", true}, {"name", big}}}}};
    EXPECT_FALSE(CrashReports::reduce(ips(header, stillHeavy), reportID, ""));
    Json noThreads{{"exception", {{"note", big}}}};
    EXPECT_FALSE(CrashReports::reduce(ips(header, noThreads), reportID, ""));
}
