/*
 * Runs MCPAgentSetupFiles::apply on real files in a temporary home and checks what is left on
 * disk. The tests pass it an edit callback that hands the current bytes to MCPAgentSetup::adding
 * with one shared entry. The callback may run more than once, so it has to work from the bytes it
 * is given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <glib.h>

#include "MorvaneKit/Local/MCPAgentSetupFiles.h"
#include "Tests/Support/FixtureFile.h"

using namespace morvane;

namespace {

const MCPServerEntry entry{"qor", "/usr/bin/qor-mcp", {}};

struct Home {
    std::filesystem::path folder;
    Home() {
        // g_mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/morvane-setup-XXXXXX";
        folder = g_mkdtemp(pattern);
    }
    ~Home() { std::filesystem::remove_all(folder); }
};

}  // namespace

TEST(MCPAgentSetupFiles, AWriteMeanwhileByItsOwnProgramIsKept) {
    Home home;
    const auto file = home.folder / ".claude.json";
    std::ofstream(file) << R"({"numStartups": 1})";
    ::chmod(file.c_str(), 0640);
    const auto format = MCPConfigFormat::json("mcpServers", true);
    int edits = 0;
    auto result = MCPAgentSetupFiles::apply(file, [&](const std::optional<std::string>& bytes) {
        // The other program writes while the first edit is being made.
        if (++edits == 1) std::ofstream(file) << R"({"numStartups": 2, "theme": "dark"})";
        return MCPAgentSetup::adding(entry, bytes, format);
    });
    ASSERT_TRUE(result);
    // The first edit was made from numStartups 1 and is discarded because the file changed
    // meanwhile; the second starts from the new bytes and keeps theme.
    EXPECT_EQ(edits, 2);
    const std::string written = test::fileText(file);
    EXPECT_NE(written.find("\"numStartups\" : 2"), std::string::npos) << written;
    EXPECT_NE(written.find("\"theme\" : \"dark\""), std::string::npos) << written;
    EXPECT_EQ(MCPAgentSetup::state(entry, written, format), MCPEntryState::current);
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(MCPAgentSetupFiles, ALinkIsFollowedAndAFailedEditChangesNothing) {
    Home home;
    std::filesystem::create_directories(home.folder / "dotfiles");
    const auto real = home.folder / "dotfiles" / "config.toml";
    std::ofstream(real) << "[mcp_servers]\nqor = { command = \"x\" }\n";
    std::filesystem::create_directories(home.folder / ".codex");
    std::filesystem::create_symlink(real, home.folder / ".codex" / "config.toml");
    const auto toml = MCPConfigFormat::codexTOML();
    auto edit = [&](const std::optional<std::string>& bytes) { return MCPAgentSetup::adding(entry, bytes, toml); };
    auto failed = MCPAgentSetupFiles::apply(home.folder / ".codex" / "config.toml", edit);
    // qor already exists as an inline table, so the edit returns an error, and apply passes it on
    // without writing.
    ASSERT_FALSE(failed);
    EXPECT_EQ(std::get<MCPAgentSetupError>(failed.error()), MCPAgentSetupError::definedInline);
    EXPECT_EQ(test::fileText(real), "[mcp_servers]\nqor = { command = \"x\" }\n");

    std::ofstream(real) << "model = \"o3\"\n";
    ASSERT_TRUE(MCPAgentSetupFiles::apply(home.folder / ".codex" / "config.toml", edit));
    // Replacing the path itself would have turned the link into a plain file and left the real one
    // stale.
    EXPECT_TRUE(std::filesystem::is_symlink(home.folder / ".codex" / "config.toml"));
    EXPECT_EQ(test::fileText(real), "model = \"o3\"\n\n[mcp_servers.qor]\ncommand = \"/usr/bin/qor-mcp\"\nargs = []\n");
}
