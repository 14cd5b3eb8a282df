/*
 * Exercises adding one server entry to the configuration files of agents, removing it and
 * reporting its state, for JSON and TOML alike. The functions take the text of a file, or nullopt
 * when there is none, and return the new text or an MCPAgentSetupError. An edit has to be
 * repeatable: adding to its own output changes nothing, and the state is then current. The last
 * test covers which files of an application are chosen and how the states of several files merge
 * into one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MorvaneCore/MCP/MCPAgentSetup.h"

using namespace morvane;
using S = MCPEntryState;

namespace {

// The second argument holds a space and quotes, so each format has to escape it when writing and
// undo that when reading.
const MCPServerEntry entry{"qor", "/opt/qor/bin/qor-mcp", {"--stdio", "a \"b\""}};
// The true flag makes adding write "type" : "stdio"; without it no type is added and an existing
// one is left alone.
const auto claudeJSON = MCPConfigFormat::json("mcpServers", true);
const auto cursorJSON = MCPConfigFormat::json("mcpServers");
const auto toml = MCPConfigFormat::codexTOML();

// A refused edit is recorded as a failure and yields "", so the calling test goes on to its other
// checks.
std::string added(const std::optional<std::string>& file, const MCPConfigFormat& format) {
    auto out = MCPAgentSetup::adding(entry, file, format);
    EXPECT_TRUE(out) << file.value_or("<none>");
    return out.value_or("");
}

std::string removed(const std::optional<std::string>& file, const MCPConfigFormat& format) {
    auto out = MCPAgentSetup::removing(entry.name, file, format);
    EXPECT_TRUE(out) << file.value_or("<none>");
    return out.value_or("");
}

// Python's own TOML reader, as a second opinion on what we write.
std::string pythonReads(const std::string& toml) {
    // Needs a python3 with tomllib. Sorting the keys makes the output independent of the order of
    // tables in the file, so it can be compared with a fixed string.
    const std::string script = "python3 -c 'import sys,tomllib,json; print(json.dumps(tomllib.loads(sys.stdin.read()), sort_keys=True))'";
    // mkstemp fills in the X's in place, so this has to be a writable array; the command and the
    // removal below use the finished name.
    char name[] = "/tmp/morvane-toml-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return "(no temporary file)";
    FILE* f = fdopen(fd, "w");
    std::fputs(toml.c_str(), f);
    // Closing flushes the buffered text. Python is started only afterwards, or it could read a
    // file that is still empty.
    std::fclose(f);
    FILE* p = popen((script + " < " + name).c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    // This waits for python to end, so the file is removed only once nothing reads it.
    pclose(p);
    std::remove(name);
    return out;
}

}  // namespace

TEST(MCPAgentSetup, JSONFilesGetTheEntryAndKeepEverythingElse) {
    EXPECT_EQ(MCPAgentSetup::state(entry, std::nullopt, claudeJSON), S::absent);
    EXPECT_EQ(added(std::nullopt, claudeJSON),
              "{\n  \"mcpServers\" : {\n    \"qor\" : {\n      \"args\" : [\n        \"--stdio\",\n        \"a \\\"b\\\"\"\n      ],\n"
              "      \"command\" : \"/opt/qor/bin/qor-mcp\",\n      \"type\" : \"stdio\"\n    }\n  }\n}\n");
    // A file of nothing but whitespace is treated like a missing one, not as unreadable JSON.
    EXPECT_EQ(added(" \n\t", cursorJSON), added(std::nullopt, cursorJSON));
    EXPECT_EQ(added(std::nullopt, cursorJSON).find("\"type\""), std::string::npos);

    // An entry of the same name is merged, not replaced: command, args and type are overwritten,
    // while env, the other server and the unrelated settings survive.
    const std::string other =
        R"({"numStartups": 12, "theme": "dark", "mcpServers": {"qor": {"command": "old", "env": {"A": "1"}, "type": "sse"}, "github": {"url": "https://x/y"}}})";
    EXPECT_EQ(MCPAgentSetup::state(entry, other, claudeJSON), S::outdated);
    const std::string once = added(other, claudeJSON);
    EXPECT_EQ(added(once, claudeJSON), once);
    EXPECT_EQ(MCPAgentSetup::state(entry, once, claudeJSON), S::current);
    for (const std::string kept : {"\"numStartups\" : 12", "\"theme\" : \"dark\"", "\"url\" : \"https://x/y\"", "\"A\" : \"1\"",
                                   "\"type\" : \"stdio\""})
        EXPECT_NE(once.find(kept), std::string::npos) << kept << "\n" << once;
    // Without the stdio flag an existing type stays as it was.
    EXPECT_NE(added(other, cursorJSON).find("\"type\" : \"sse\""), std::string::npos);

    const std::string gone = removed(once, claudeJSON);
    EXPECT_EQ(MCPAgentSetup::state(entry, gone, claudeJSON), S::absent);
    EXPECT_NE(gone.find("\"github\""), std::string::npos);
    // Removing from a missing file is no error and gives an empty object.
    EXPECT_EQ(removed(std::nullopt, claudeJSON), "{}\n");
    // The emptied "mcpServers" object stays in the file; only the entry goes.
    EXPECT_NE(removed(R"({"mcpServers":{"qor":{}}})", claudeJSON).find("\"mcpServers\" : {}"), std::string::npos);
}

TEST(MCPAgentSetup, JSONFilesThatCannotBeEditedSafelyAreLeftAlone) {
    struct Case {
        std::string file;
        S state;
        std::optional<MCPAgentSetupError> error;
    };
    // The first five rows have a root or a server list that cannot be edited; a null list counts
    // as wrong, not as missing. In the others just the entry itself may be malformed, which is
    // merely outdated. The last row is current despite its extra key and its missing type, so the
    // state depends on neither.
    for (const auto& c : std::vector<Case>{
             {"[1]", S::unreadable, MCPAgentSetupError::notAnObject},
             {R"({"mcpServers": []})", S::unreadable, MCPAgentSetupError::serversNotAnObject},
             {R"({"mcpServers": null})", S::unreadable, MCPAgentSetupError::serversNotAnObject},
             {"{\"a\": 1, // comment\n}", S::unreadable, MCPAgentSetupError::unreadableJSON},
             {"\"text\"", S::unreadable, MCPAgentSetupError::unreadableJSON},
             {R"({"mcpServers": {"qor": "x"}})", S::outdated, std::nullopt},
             {R"({"mcpServers": {"qor": {}}})", S::outdated, std::nullopt},
             {R"({"mcpServers": {"qor": {"command": "/opt/qor/bin/qor-mcp", "args": ["--stdio", 2]}}})", S::outdated, std::nullopt},
             {R"({"mcpServers": {"qor": {"command": "/opt/qor/bin/qor-mcp", "args": ["--stdio", "a \"b\""], "x": 1}}})", S::current, std::nullopt},
         }) {
        EXPECT_EQ(MCPAgentSetup::state(entry, c.file, claudeJSON), c.state) << c.file;
        auto out = MCPAgentSetup::adding(entry, c.file, claudeJSON);
        if (c.error) {
            // Adding and removing refuse with the same error, so the caller gets no text that
            // could overwrite the file.
            EXPECT_EQ(out, std::unexpected(*c.error)) << c.file;
            EXPECT_EQ(MCPAgentSetup::removing("qor", c.file, claudeJSON), std::unexpected(*c.error)) << c.file;
        } else {
            ASSERT_TRUE(out) << c.file;
            // An outdated entry, even one that was a plain string, is repaired by a single add.
            EXPECT_EQ(MCPAgentSetup::state(entry, *out, claudeJSON), S::current) << c.file;
        }
    }
}

TEST(MCPAgentSetup, TOMLTablesAreAddedAndRewrittenLineByLine) {
    EXPECT_EQ(added(std::nullopt, toml), "[mcp_servers.qor]\ncommand = \"/opt/qor/bin/qor-mcp\"\nargs = [\"--stdio\", \"a \\\"b\\\"\"]\n");
    // The run of blank lines at the end shrinks to the single one that separates the new table.
    EXPECT_EQ(added("model = \"o3\"\n\n\n", toml),
              "model = \"o3\"\n\n[mcp_servers.qor]\ncommand = \"/opt/qor/bin/qor-mcp\"\nargs = [\"--stdio\", \"a \\\"b\\\"\"]\n");

    // The sample gathers what a line editor could trip over: spaces inside the header, comments,
    // an array over four lines, a literal string, a sub-table, and a server whose name starts with
    // the same letters.
    const std::string existing =
        "# my settings\nmodel = \"o3\"\n\n[ mcp_servers . qor ]  # ours\nstartup_timeout_sec = 20\nargs = [\n  \"old\",\n  \"older\",\n]\n"
        "# keep me\ncommand = 'old'\n\n[mcp_servers.qor.env]\nTOKEN_FILE = \"/x\"\n\n[mcp_servers.qorx]\ncommand = \"other\"\n";
    EXPECT_EQ(MCPAgentSetup::state(entry, existing, toml), S::outdated);
    const std::string once = added(existing, toml);
    // The new command and args go right below the header, and the old ones vanish, including all
    // four lines of the array. The other lines keep their order, and the header keeps its spacing
    // and comment.
    EXPECT_EQ(once,
              "# my settings\nmodel = \"o3\"\n\n[ mcp_servers . qor ]  # ours\ncommand = \"/opt/qor/bin/qor-mcp\"\n"
              "args = [\"--stdio\", \"a \\\"b\\\"\"]\nstartup_timeout_sec = 20\n# keep me\n\n[mcp_servers.qor.env]\nTOKEN_FILE = \"/x\"\n\n"
              "[mcp_servers.qorx]\ncommand = \"other\"\n");
    EXPECT_EQ(added(once, toml), once);
    EXPECT_EQ(MCPAgentSetup::state(entry, once, toml), S::current);
    // Parsing the result shows that env still belongs to qor and that the timeout did not slip
    // into another table. The final newline comes from python's print.
    EXPECT_EQ(pythonReads(once),
              R"({"mcp_servers": {"qor": {"args": ["--stdio", "a \"b\""], "command": "/opt/qor/bin/qor-mcp", "env": {"TOKEN_FILE": "/x"}, "startup_timeout_sec": 20}, "qorx": {"command": "other"}}, "model": "o3"})"
              "\n");

    // Removing takes the table and its sub-tables, not a server whose name merely begins alike.
    EXPECT_EQ(removed(once, toml), "# my settings\nmodel = \"o3\"\n\n[mcp_servers.qorx]\ncommand = \"other\"\n");
    // With no file the result is empty text, where the JSON form gives an empty object.
    EXPECT_EQ(removed(std::nullopt, toml), "");
    // Blank lines at the end are trimmed even when there was no table to remove.
    EXPECT_EQ(removed("[a]\nx = 1\n\n\n", toml), "[a]\nx = 1\n");
}

TEST(MCPAgentSetup, TOMLStatesReadTheCommandAndArgumentsStrictly) {
    struct Case {
        std::string file;
        S state;
    };
    // An array-of-tables header with spaces and a quoted name still counts as the server's table.
    const std::string header = "[[ mcp_servers . 'qor' ]]\n";
    // The comment inside the array must be skipped, and the literal string needs no escapes to
    // equal the entry's second argument.
    const std::string args = "args = [\"--stdio\", # first\n 'a \"b\"']\n";
    for (const auto& c : std::vector<Case>{
             {"", S::absent},
             {"[other]\nqor = 1\n", S::absent},
             {header + "command = \"/opt/qor/bin/qor-mcp\" # the server\n" + args, S::current},
             {header + "command = \"\\u002Fopt/qor/bin/qor-mcp\"\n" + args, S::current},
             {header + "command = \"/opt\\bqor\"\n" + args, S::outdated},
             {header + "command = \"\\u00Fx\"\n" + args, S::outdated},
             {header + "command = \"/opt/qor/bin/qor-mcp\"\nargs = [\"--stdio\"\n", S::outdated},
             {header + "args = []\n", S::outdated},
             {"[mcp_servers]\nqor = { command = \"x\" }\n", S::unreadable},
             {"mcp_servers.qor.command = \"x\"\n", S::unreadable},
             // Two tables of one server: the first counts.
             {"[mcp_servers.qor]\ncommand = \"/opt/qor/bin/qor-mcp\"\n" + args + "[mcp_servers.qor]\ncommand = \"y\"\n", S::current},
         }) {
        EXPECT_EQ(MCPAgentSetup::state(entry, c.file, toml), c.state) << c.file;
        if (c.state == S::unreadable) {
            // Such a server has no table header of its own for a line-by-line edit to work on, so
            // both edits refuse.
            EXPECT_EQ(MCPAgentSetup::adding(entry, c.file, toml), std::unexpected(MCPAgentSetupError::definedInline));
            EXPECT_EQ(MCPAgentSetup::removing("qor", c.file, toml), std::unexpected(MCPAgentSetupError::definedInline));
        }
    }
    // Removal takes both tables of the same server, although the state looks only at the first.
    EXPECT_EQ(removed("[mcp_servers.qor]\ncommand = \"a\"\n[mcp_servers.qor]\ncommand = \"b\"\n", toml), "");
}

TEST(MCPAgentSetup, ApplicationsAndTheirFiles) {
    const auto& apps = MCPAgentSetup::agents();
    // The checks below pick applications by position, so this stops the test before an index could
    // run past the end.
    ASSERT_EQ(apps.size(), 10u);
    EXPECT_EQ(std::count_if(apps.begin(), apps.end(), [](const MCPAgentApp& a) { return a.popular; }), 6);
    const MCPAgentApp& t3 = apps[4];
    ASSERT_EQ(t3.id, "t3-code");
    // A path without a slash has an empty folder, so this predicate accepts .claude.json and turns
    // down .codex/config.toml.
    auto only = MCPAgentSetup::targets(t3, [](const std::string& folder) { return folder.empty(); });
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].path, ".claude.json");
    auto both = MCPAgentSetup::targets(t3, [](const std::string&) { return true; });
    EXPECT_EQ(both, t3.files);
    EXPECT_EQ(both[0].path, ".codex/config.toml");
    // When no folder is accepted, the full list comes back and not an empty one, so there is still
    // a file to write.
    EXPECT_EQ(MCPAgentSetup::targets(apps[6], [](const std::string&) { return false; }), apps[6].files);
    EXPECT_EQ(apps[6].files[0].folder(), "Library/Application Support/Code/User");

    // One unreadable file decides the whole result. Otherwise files that disagree, such as current
    // and absent, make outdated, and no files at all count as absent.
    EXPECT_EQ(MCPAgentSetup::combined({}), S::absent);
    EXPECT_EQ(MCPAgentSetup::combined({S::current, S::absent}), S::outdated);
    EXPECT_EQ(MCPAgentSetup::combined({S::absent, S::unreadable}), S::unreadable);
    EXPECT_EQ(MCPAgentSetup::combined({S::current, S::current}), S::current);
    EXPECT_EQ(MCPAgentSetup::combined({S::absent, S::absent}), S::absent);
}
