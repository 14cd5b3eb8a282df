#include <gtest/gtest.h>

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
        std::optional<CLI> expected;
    };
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

TEST(LocalAgentCLIs, LocatingTriesTheUsualPlacesThenPathOnceEach) {
    std::vector<std::string> tried;
    auto record = [&](const std::string& path) {
        tried.push_back(path);
        return false;
    };
    EXPECT_EQ(LocalAgentCLIs::locate(LocalAgentCLI::codex, "/h", "/usr/local/bin::/opt/x:/h/.bun/bin", record), std::nullopt);
    EXPECT_EQ(tried, (std::vector<std::string>{"/h/.local/bin/codex", "/h/.codex/bin/codex", "/opt/homebrew/bin/codex",
                                               "/usr/local/bin/codex", "/h/.npm-global/bin/codex", "/h/.bun/bin/codex",
                                               "/h/.volta/bin/codex", "/opt/x/codex"}));

    tried.clear();
    EXPECT_EQ(LocalAgentCLIs::locate(LocalAgentCLI::claudeCode, "/h", std::nullopt, record), std::nullopt);
    EXPECT_EQ(tried.size(), 7u);  // no PATH: the fixed places only
    EXPECT_EQ(tried[1], "/h/.claude/local/claude");

    auto found = LocalAgentCLIs::locate(LocalAgentCLI::claudeCode, "/h", "/bin:/usr/bin",
                                        [](const std::string& path) { return path.starts_with("/usr/bin/") || path == "/bin/claude"; });
    EXPECT_EQ(found, "/bin/claude");
}
