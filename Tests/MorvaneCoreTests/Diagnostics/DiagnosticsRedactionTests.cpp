#include <gtest/gtest.h>

#include "MorvaneCore/Diagnostics/DiagnosticsRedaction.h"

using namespace morvane;

TEST(DisplayDiagnostics, LinesAndSummary) {
    DisplayDiagnostics builtIn{3024, 1964, 2, 120, 24, true, true};
    DisplayDiagnostics external{2560, 1440, 1, 60, 0, false, false};
    EXPECT_EQ(DisplayDiagnostics::summary({builtIn, external}),
              "Displays: 2, mixed refresh rates\n  built-in 3024x1964@2x, 120 Hz (variable from 24), main\n  external 2560x1440@1x, 60 Hz");
    EXPECT_EQ(DisplayDiagnostics::summary({}), "Displays: none");
    EXPECT_EQ(DisplayDiagnostics::summary({external}), "Displays: 1\n  external 2560x1440@1x, 60 Hz");

    EXPECT_FALSE(DisplayDiagnostics::mixedRates({external, external}));
    EXPECT_FALSE(DisplayDiagnostics::mixedRates({builtIn, DisplayDiagnostics{800, 600, 1, 0, 0, false, false}}));
    EXPECT_EQ((DisplayDiagnostics{800, 600, 1, 60, 60, false, false}).line(), "external 800x600@1x, 60 Hz");

    std::vector<std::pair<double, std::int64_t>> rates{{1.0 / 120, 120}, {0.0166667, 60}, {0, 0}, {-1, 0}};
    for (auto [interval, hz] : rates) EXPECT_EQ(DisplayDiagnostics::hz(interval), hz) << interval;
}

TEST(DiagnosticsRedaction, RemovesHomesCredentialsPathsAndTheAllowList) {
    std::vector<std::pair<std::string, std::string>> cases{
        {"/home/ada/.config/qor/perf.json", "~/.config/qor/perf.json"},
        {R"({"path":"\/home\/ada\/Downloads\/x.pdf"})", R"({"path":"~\/Downloads\/x.pdf"})"},
        {"opened /home/grace/notes.txt", "opened ~/notes.txt"},
        {"load https://user:secret@mail.example/inbox?id=4#top done", "load https://mail.example/\u2026 done"},
        {"ftp://files.example/pub/file.iso", "ftp://files.example/\u2026"},
        {"see https://news.example and (https://a.example/x)", "see https://news.example and (https://a.example/\u2026)"},
        {"mailto:ada@example.com", "mailto:ada@example.com"},
        {"git+ssh://git@host.example:repo", "git+ssh://host.example:repo"},
        {R"(--auth-server-allowlist=*.corp.example,intranet "next")", R"(--auth-server-allowlist=(set by IT) "next")"},
        {"nothing to see", "nothing to see"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DiagnosticsRedaction::redact(text, "/home/ada"), expected) << text;

    // Without a home only the address and switch rules (and other homes) apply.
    EXPECT_EQ(DiagnosticsRedaction::redact("/srv/data https://a.example/p", ""), "/srv/data https://a.example/\u2026");
    EXPECT_EQ(DiagnosticsRedaction::redact("/Users/ada/x", "/Users/ada"), "~/x");
}

TEST(DiagnosticsRedaction, CrashReportNames) {
    for (auto name : {"Qor-2026-03-04-092600.ips", "Qor Helper (Renderer)-2026-03-04.ips", "Qor Helper"})
        EXPECT_TRUE(DiagnosticsRedaction::isQorCrashReport(name)) << name;
    for (auto name : {"qor-2026.ips", "Qorx-1.ips", "Other-1.ips", ""}) EXPECT_FALSE(DiagnosticsRedaction::isQorCrashReport(name)) << name;
}
