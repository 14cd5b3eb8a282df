/*
 * Checks how agent settings are read from and written to JSON text, and the rules for the list of
 * agents a user has decided on. Text that can't be read in full gives the defaults, which leave
 * the two sensitive tools disabled. The list functions take a list and return a new one or a
 * lookup result, so they are tested on plain values.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneKit/Local/MCPSettings.h"

using namespace morvane;
using Linger = MCPAgentPresence::Linger;

namespace {
// The time has whole seconds because a fraction is refused on reading, as one of the texts below
// shows.
MCPAgent agent(std::string id, bool allowed) {
    return MCPAgent{std::move(id), "Name", "via", allowed, *ISO8601::date("2026-03-04T09:26:00Z")};
}
}  // namespace

// The fourth text allows scripts but lists an agent without a "decided" time. The result is still
// all defaults: one bad entry costs the whole text, so scripts stay off instead of being half
// accepted.
TEST(MCPSettings, UnreadableSettingsGiveTheDefaultsAndReadableOnesRoundTrip) {
    for (const std::optional<std::string> bytes :
         {std::optional<std::string>(), std::optional<std::string>("{}"), std::optional<std::string>("not json"),
          std::optional<std::string>(R"({"allowsScripts":true,"agents":[{"id":"a|s","name":"A","via":"","allowed":true}]})"),
          std::optional<std::string>(R"({"allowsScripts":"yes"})"),
          std::optional<std::string>(R"({"agents":[{"id":"a","name":"A","via":"","allowed":true,"decided":"2026-03-04T09:26:00.5Z"}]})")}) {
        const MCPSettings s = MCPSettings::decode(bytes);
        EXPECT_EQ(s, MCPSettings{}) << bytes.value_or("<none>");
        EXPECT_EQ(s.disabledTools(), (std::set<std::string>{"page_evaluate", "history_search"}));
    }
    MCPSettings s{true, true, {agent("claude-code|/usr/bin/claude", true), agent("zed|/usr/bin/zed", false)}, Linger::thirty};
    EXPECT_TRUE(s.disabledTools().empty());
    const std::string written = s.encoded();
    EXPECT_EQ(MCPSettings::decode(written), s);
    // Comparing offsets pins the order of the keys in the text.
    EXPECT_LT(written.find("\"agents\""), written.find("\"allowsHistory\""));
    EXPECT_LT(written.find("\"allowsScripts\""), written.find("\"lingerSeconds\": 30"));
    EXPECT_NE(written.find("\"decided\": \"2026-03-04T09:26:00Z\""), std::string::npos) << written;
    // An empty list is written out and not left off.
    EXPECT_NE(MCPSettings{}.encoded().find("\"agents\": []"), std::string::npos);
}

TEST(MCPSettings, LingerReadsItsFourChoicesAndTenForAnythingElse) {
    struct Case {
        std::string value;
        Linger linger;
    };
    // The number 45 is not a choice, and "10" in quotes is a string and not a number, so both end
    // at ten by fallback.
    for (const auto& c : std::vector<Case>{{"5", Linger::five}, {"30", Linger::thirty}, {"60", Linger::minute},
                                           {"10", Linger::ten}, {"45", Linger::ten}, {"\"10\"", Linger::ten}, {"null", Linger::ten}}) {
        const auto s = MCPSettings::decode(R"({"lingerSeconds":)" + c.value + "}");
        EXPECT_EQ(s.linger, c.linger) << c.value;
    }
}

TEST(MCPAgents, DecisionsAreKeptOncePerIdentityInTheOrderRecorded) {
    EXPECT_EQ(MCPAgents::identity("Claude-Code", "/usr/bin/claude sha256:ab"), MCPAgents::identity("claude-code", "/usr/bin/claude sha256:ab"));
    // The name is lowered, but the part after the bar keeps its case.
    EXPECT_EQ(MCPAgents::identity("Zed", "S"), "zed|S");
    const std::vector<MCPAgent> list{agent("a", true), agent("b", false), agent("c", true)};
    // A recorded refusal is false, while an identity never decided on gives nothing. Callers must
    // keep the two apart.
    EXPECT_EQ(MCPAgents::decision("b", list), false);
    EXPECT_EQ(MCPAgents::decision("x", list), std::nullopt);
    // A new decision removes the old entry and goes to the end: a, b, c becomes a, c, b.
    const auto after = MCPAgents::recording(agent("b", true), list);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].id, "c");
    EXPECT_EQ(after[2], agent("b", true));
}

TEST(MCPAgents, DisplayNamesComeFromTheTableOrTheTrimmedName) {
    EXPECT_EQ(MCPAgents::displayName("  Claude-CODE \n"), "Claude Code");
    EXPECT_EQ(MCPAgents::displayName("codex-mcp-client"), "Codex");
    EXPECT_EQ(MCPAgents::displayName(" My Agent\t"), "My Agent");
    EXPECT_EQ(MCPAgents::displayName(" \n "), "An agent");
    // Long names are cut to 60 characters, so an agent can't fill a prompt with its name.
    EXPECT_EQ(MCPAgents::displayName(std::string(100, 'q')), std::string(60, 'q'));
}

TEST(LocalAgentsSwitch, SavesOnOnlyWhenAskedAndListening) {
    // In these rows the second value of the result follows the first argument, while the first
    // value also needs the second argument to be true.
    EXPECT_EQ(LocalAgentsSwitch::after(true, false, true), (LocalAgentsSwitch{false, true}));
    EXPECT_EQ(LocalAgentsSwitch::after(true, true, false), (LocalAgentsSwitch{true, true}));
    EXPECT_EQ(LocalAgentsSwitch::after(false, true, false), (LocalAgentsSwitch{false, false}));
}
