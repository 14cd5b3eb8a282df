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
        {"mailto:ada@example.com", "mailto:(e-mail)"},
        {"git+ssh://git@host.example:repo", "git+ssh://host.example:repo"},
        // A scheme starts a word, wherever in a run of scheme characters that is; the user part
        // ends at a space of any kind.
        {"a.a.b+c-d://u:p@h.example", "a.a.b+c-d://h.example"},
        {"_a.b://u@h.example/x", "_a.b://h.example/x"},
        {"\u00abhttps://u:p@h.example", "\u00abhttps://h.example"},
        {"\u00e9https://u:p@h.example", "\u00e9https://u:(e-mail)"},
        {"x://u\u00a0v@h.example", "x://u\u00a0(e-mail)"},
        {"a://u@v@h", "a://v@h"},
        {R"(--auth-server-allowlist=*.corp.example,intranet "next")", R"(--auth-server-allowlist=(set by IT) "next")"},
        {"nothing to see", "nothing to see"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DiagnosticsRedaction::redact(text, "/home/ada"), expected) << text;

    // Without a home only the address and switch rules (and other homes) apply.
    EXPECT_EQ(DiagnosticsRedaction::redact("/srv/data https://a.example/p", ""), "/srv/data https://a.example/\u2026");
    EXPECT_EQ(DiagnosticsRedaction::redact("/Users/ada/x", "/Users/ada"), "~/x");
}

TEST(DiagnosticsRedaction, FindsSecretsByTheirShapeAsWellAsTheirPlace) {
    struct Case {
        std::string text, expected;
    };
    for (const Case& c : std::vector<Case>{
             // Homes under another root, root's own, and paths that only hold "/home/".
             {"/var/home/alice/x", "~/x"},
             {"/var/home/bob/.cache/y", "~/.cache/y"},
             {"cd /root/build && make", "cd ~/build && make"},
             {"HOME=/root", "HOME=~"},
             {"/srv/home/shared and /rooted/x", "/srv/home/shared and /rooted/x"},
             {"/mnt/backup/home/ada2/x", "/mnt/backup/home/ada2/x"},
             // Credentials where they are sent.
             {"Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.abc", "Authorization: (redacted)"},
             {"proxy-authorization=Basic YWRhOnNlY3JldA==", "proxy-authorization=(redacted)"},
             {R"x({"Authorization":"Token abc123def456"})x", R"x({"Authorization":"(redacted)"})x"},
             {R"x({"authorization": 5, "token": true})x", R"x({"authorization": 5, "token": true})x"},  // stays JSON
             {"sent with Bearer abcdefgh12345678 to the server", "sent with Bearer (redacted) to the server"},
             {"Cookie: sid=31d4d96e407aad42; lang=en\nnext line", "Cookie: (redacted)\nnext line"},
             {"Set-Cookie: id=a3fWa; Secure", "Set-Cookie: (redacted)"},
             {"api_key=abc123&x=1", "api_key=(redacted)&x=1"},
             {R"x({"openai_api_key": "sk-proj-abcdefghijklmnopqrstuvwx"})x", R"x({"openai_api_key": "(redacted)"})x"},
             {R"x({"url": "https://a.example/x\"y", "n": 1})x", "{\"url\": \"https://a.example/\u2026\", \"n\": 1}"},
             {"password: hunter2 then", "password: (redacted) then"},
             {"client_secret=xyz;", "client_secret=(redacted);"},
             // Variables that hold secrets or name the account.
             {"MORVANE_MCP_TOKEN=4f2a9c0d7e1b MORVANE_CI=1", "MORVANE_MCP_TOKEN=(redacted) MORVANE_CI=1"},
             {"GITHUB_TOKEN=ghx AWS_SECRET=y", "GITHUB_TOKEN=(redacted) AWS_SECRET=(redacted)"},
             {"USER=alice LOGNAME=alice SHELL=/bin/sh", "USER=(redacted) LOGNAME=(redacted) SHELL=/bin/sh"},
             // Keys by their shape, wherever they stand.
             {"key sk-ant-api03-abcdefghijklmnop_QRST-uv", "key sk-(redacted)"},
             {"using sk-abcdefghijklmnopqrstuvwxyz012345", "using sk-(redacted)"},
             {"ghp_abcdefghijklmnopqrstuvwxyz0123456789", "(redacted)"},
             {"AKIAIOSFODNN7EXAMPLE", "(redacted)"},
             {"task-sk-short", "task-sk-short"},
             // People and machines.
             {"from ada.lovelace+qor@mail.example.co.uk.", "from (e-mail)."},
             {"peer 192.168.1.20:8080 and 10.0.0.7", "peer (IP address):8080 and (IP address)"},
             {"listening on 127.0.0.1:9222", "listening on 127.0.0.1:9222"},
             {"via fe80::1ff:fe23:4567:890a and 2001:0db8:85a3:0000:0000:8a2e:0370:7334", "via (IP address) and (IP address)"},
             {"engine 120.0.6099.109 at 10:30:00, 3.14", "engine 120.0.6099.109 at 10:30:00, 3.14"},
             {"std::string and mac aa:bb:cc:dd:ee:ff", "std::string and mac aa:bb:cc:dd:ee:ff"},
             // Addresses without a scheme keep their host only.
             {"opened mail.example.com/inbox/4521?token=z", "opened mail.example.com/\u2026"},
             {"www.example.org/private/path", "www.example.org/\u2026"},
             {"~/.config/qor/perf.json and Qor.app", "~/.config/qor/perf.json and Qor.app"},
             {"a.example.com and v2.0/x", "a.example.com and v2.0/x"},
         })
        EXPECT_EQ(DiagnosticsRedaction::redact(c.text, "/home/ada"), c.expected) << c.text;
}

TEST(DiagnosticsRedaction, CrashReportNames) {
    for (auto name : {"Qor-2026-03-04-092600.ips", "Qor Helper (Renderer)-2026-03-04.ips", "Qor Helper"})
        EXPECT_TRUE(DiagnosticsRedaction::isQorCrashReport(name)) << name;
    for (auto name : {"qor-2026.ips", "Qorx-1.ips", "Other-1.ips", ""}) EXPECT_FALSE(DiagnosticsRedaction::isQorCrashReport(name)) << name;
}
