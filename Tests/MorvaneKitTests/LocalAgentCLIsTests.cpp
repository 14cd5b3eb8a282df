/*
 * Checks how a run of either agent program is put together: which one is chosen, where its
 * executable is looked for, and the exact arguments, configuration, environment and input it gets.
 * The functions take the installed set, the home folder, PATH and the file check as parameters, so
 * the tests supply these instead of the machine. A filled `Run` goes to `arguments` and
 * `mcpConfig`, while `environment` is handed the token on its own. Comparisons are exact and
 * ordered, so moving an argument or a JSON key fails here.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "MorvaneKit/Local/LocalAgentCLIs.h"

using namespace morvane;

TEST(LocalAgentCLIs, TheChoiceFollowsTheSavedTextThenKeysThenWhatIsInstalled) {
    using CLI = LocalAgentCLI;
    struct Case {
        std::optional<std::string> saved;
        bool hasKey;
        std::set<CLI> installed;
        // Empty when no program is to be used: "key" was saved, a key exists and nothing usable
        // was saved, or nothing is installed.
        std::optional<CLI> expected;
    };
    // Having both installed shows the preference: with nothing saved and no key, Claude Code comes
    // before Codex.
    const std::set<CLI> both{CLI::claudeCode, CLI::codex};
    for (const auto& c : std::vector<Case>{
             {std::nullopt, false, both, CLI::claudeCode},
             {std::nullopt, false, {CLI::codex}, CLI::codex},
             {std::nullopt, true, both, std::nullopt},
             {std::nullopt, false, {}, std::nullopt},
             {"key", false, both, std::nullopt},
             {"codex", true, {}, CLI::codex},            // kept even when not installed
             {"claudeCode", false, {CLI::codex}, CLI::claudeCode},
             {"Codex", false, {CLI::codex}, CLI::codex},  // not a raw value: as if nothing was saved
             {"", true, both, std::nullopt},
         }) {
        EXPECT_EQ(LocalAgentCLIs::choice(c.saved, c.hasKey, c.installed), c.expected) << c.saved.value_or("<none>");
    }
}

TEST(LocalAgentCLIs, LocatingTriesTheUsualPlacesThenPathThenTheInstallFoldersOnceEach) {
    std::vector<std::string> tried;
    // Refusing every path keeps the search from stopping early, so `tried` ends up holding the
    // whole order of candidates.
    auto record = [&](const std::string& path) {
        tried.push_back(path);
        return false;
    };
    // The empty entry between the two colons gives no candidate. `/usr/local/bin` and
    // `/h/.bun/bin` are also install folders, so they would show up twice if repeats were not
    // dropped.
    EXPECT_EQ(LocalAgentCLIs::locate(LocalAgentCLI::codex, "/h", "/usr/local/bin::/opt/x:/h/.bun/bin", record), std::nullopt);
    // Two fixed places, three from PATH, then the three install folders PATH did not name: 2 + 3 +
    // 3 = 8. A repeated folder keeps its earlier position.
    EXPECT_EQ(tried, (std::vector<std::string>{"/h/.local/bin/codex", "/h/.codex/bin/codex", "/usr/local/bin/codex",
                                               "/opt/x/codex", "/h/.bun/bin/codex", "/opt/homebrew/bin/codex",
                                               "/h/.npm-global/bin/codex", "/h/.volta/bin/codex"}));

    tried.clear();
    EXPECT_EQ(LocalAgentCLIs::locate(LocalAgentCLI::claudeCode, "/h", std::nullopt, record), std::nullopt);
    EXPECT_EQ(tried.size(), 7u);  // no PATH: the fixed places and the five folders
    // The second fixed place differs by program, and the executable is named `claude`, not
    // `claudeCode`.
    EXPECT_EQ(tried[1], "/h/.claude/local/claude");

    // Both PATH folders would match here, so the result shows that the first entry in PATH order
    // wins.
    auto found = LocalAgentCLIs::locate(LocalAgentCLI::claudeCode, "/h", "/bin:/usr/bin",
                                        [](const std::string& path) { return path.starts_with("/usr/bin/") || path == "/bin/claude"; });
    EXPECT_EQ(found, "/bin/claude");
}

namespace {
// Leaves the model, session and other servers for each test to set. The system prompt holds a
// backslash, quotes and a line feed so that any escaping shows.
LocalAgentCLIs::Run sampleRun() {
    LocalAgentCLIs::Run run;
    run.prompt = "hi";
    run.mcpURL = "http://127.0.0.1:4711/mcp";
    run.token = "TOKEN";
    run.systemPrompt = "Be \\ \"kind\"\nand brief";
    return run;
}
}  // namespace

TEST(LocalAgentCLIs, ClaudeCodeGetsItsFixedArgumentsAndTheTokenOnlyInItsConfigurationFile) {
    auto run = sampleRun();
    // The empty strings are real arguments, the values of `--tools` and `--setting-sources`;
    // without them the next flag would be taken as the value. The system prompt is passed
    // unescaped.
    const std::vector<std::string> fixed{"-p", "--input-format", "stream-json", "--output-format", "stream-json", "--verbose",
                                         "--include-partial-messages", "--tools", "", "--strict-mcp-config", "--mcp-config",
                                         "/run/cfg.json", "--allowedTools", "mcp__morvane", "--permission-mode", "dontAsk",
                                         "--setting-sources", "", "--system-prompt", run.systemPrompt};
    EXPECT_EQ(LocalAgentCLIs::arguments(LocalAgentCLI::claudeCode, run, "/run/cfg.json"), fixed);
    // An empty model counts as none and adds no flag.
    run.model = "";
    EXPECT_EQ(LocalAgentCLIs::arguments(LocalAgentCLI::claudeCode, run, "/run/cfg.json"), fixed);
    run.model = "opus";
    // An empty session, unlike an empty model, still adds its flag and value.
    run.session = "";
    auto more = fixed;
    more.insert(more.end(), {"--model", "opus", "--resume", ""});
    EXPECT_EQ(LocalAgentCLIs::arguments(LocalAgentCLI::claudeCode, run, "/run/cfg.json"), more);
    // Command lines can be read in the system's process list, so the token must not be part of
    // one.
    for (const auto& argument : more) EXPECT_EQ(argument.find("TOKEN"), std::string::npos);

    EXPECT_EQ(LocalAgentCLIs::mcpConfig(run),
              R"({"mcpServers":{"morvane":{"headers":{"Authorization":"Bearer TOKEN"},"type":"http","url":"http://127.0.0.1:4711/mcp"}}})");
    // The inherited timeout is replaced rather than kept, and the token passed in does not appear
    // in the result.
    auto env = LocalAgentCLIs::environment(LocalAgentCLI::claudeCode, {{"PATH", "/bin"}, {"MCP_TOOL_TIMEOUT", "1"}}, "TOKEN");
    EXPECT_EQ(env, (std::map<std::string, std::string>{{"PATH", "/bin"}, {"MCP_TOOL_TIMEOUT", "600000"}}));
    // The message is a single line of JSON ended by a line feed.
    EXPECT_EQ(LocalAgentCLIs::input(LocalAgentCLI::claudeCode, "hi \"you\""),
              "{\"message\":{\"content\":[{\"text\":\"hi \\\"you\\\"\",\"type\":\"text\"}],\"role\":\"user\"},\"type\":\"user\"}\n");
}

TEST(LocalAgentCLIs, CodexGetsOverridesThatSwitchOffItsOtherServers) {
    auto run = sampleRun();
    // "morvane" is the server the run itself sets up, so it gets no `enabled=false`. The dot and
    // the quote force quoted keys: a bare `my.server` would be read as two nested TOML keys.
    run.otherServers = {"github", "morvane", "my.server", "a\"b"};
    run.session = "th-1";
    run.model = "gpt-5";
    // The session becomes `resume th-1` right after `exec`, the system prompt is escaped as a TOML
    // string, and the closing `-` has the prompt read from standard input.
    EXPECT_EQ(LocalAgentCLIs::arguments(LocalAgentCLI::codex, run),
              (std::vector<std::string>{"exec", "resume", "th-1", "--json", "--skip-git-repo-check",
                                        "-c", "mcp_servers.github.enabled=false",
                                        "-c", "mcp_servers.\"my.server\".enabled=false",
                                        "-c", "mcp_servers.\"a\\\"b\".enabled=false",
                                        "-c", "mcp_servers.morvane.url=\"http://127.0.0.1:4711/mcp\"",
                                        "-c", "mcp_servers.morvane.bearer_token_env_var=\"MORVANE_MCP_TOKEN\"",
                                        "-c", "mcp_servers.morvane.tool_timeout_sec=600",
                                        "-c", "mcp_servers.morvane.default_tools_approval_mode=\"approve\"",
                                        "-c", "approval_policy=\"never\"",
                                        "-c", "sandbox_mode=\"read-only\"",
                                        "-c", "developer_instructions=\"Be \\\\ \\\"kind\\\"\\nand brief\"",
                                        "-m", "gpt-5", "-"}));
    // The token travels in the variable that the `bearer_token_env_var` override names, so the two
    // names must stay the same.
    EXPECT_EQ(LocalAgentCLIs::environment(LocalAgentCLI::codex, {{"HOME", "/h"}}, "TOKEN"),
              (std::map<std::string, std::string>{{"HOME", "/h"}, {"MORVANE_MCP_TOKEN", "TOKEN"}}));
    EXPECT_EQ(LocalAgentCLIs::input(LocalAgentCLI::codex, "hi\n"), "hi\n");
    EXPECT_FALSE(LocalAgentCLIs::takesMessagesWhileWorking(LocalAgentCLI::codex));
    EXPECT_TRUE(LocalAgentCLIs::takesMessagesWhileWorking(LocalAgentCLI::claudeCode));
}

TEST(LocalAgentCLIs, CodexServerNamesComeFromItsTableHeaders) {
    struct Case {
        std::string config;
        std::vector<std::string> names;
    };
    for (const auto& c : std::vector<Case>{
             {"", {}},
             {"[profiles.x]\nmodel = \"o3\"\n[tui]\n", {}},
             {"[mcp_servers.github]\ncommand = \"gh\"\n\n  [mcp_servers.github.env]\nX = 1\n", {"github"}},
             {"[mcp_servers.\"my.server\"]\n[mcp_servers.\"open]\n", {"my.server"}},
             {"[[mcp_servers.x]]\n[mcp_servers.x] # note\n[mcp_servers.]\n", {}},
             {"\t[mcp_servers.b]\t\n[mcp_servers.a]\n[mcp_servers.b.env]\n", {"b", "a"}},
         }) {
        // A server's `.env` subtable adds no second entry, names keep the order of first
        // appearance ("b" before "a"), and a quoted name that is never closed is dropped.
        EXPECT_EQ(LocalAgentCLIs::codexServers(c.config), c.names) << c.config;
    }
}
