#include <filesystem>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Skills/SkillMatch.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Skills/SkillsChanged.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;

void call(test::Script& script, std::string id, std::string name, std::string input) {
    ModelResponse r;
    r.content = {JSONValue::object({{"type", "tool_use"}, {"id", std::move(id)}, {"name", std::move(name)}, {"input", *JSONValue::parse(input)}})};
    r.stopReason = "tool_use";
    r.usage = TokenUsage{10, 2, 0, 5};
    script.replies.push_back({r});
}

// The text of every tool result in a request's last message.
std::string results(const TurnRequest& request) {
    std::string out;
    for (const auto& block : *request.messages.back()["content"]->arrayValue())
        if (block["tool_use_id"]) out += block["content"]->compactText();
    return out;
}

struct SkillHost : test::AgentHost {
    std::unique_ptr<LoopbackServer> site = std::move(*LoopbackServer::start());
    UUID tab;
    SkillHost() {
        MacToolExecutor::installPageAgent();
        site->handle("/", [](const LoopbackRequest&, LoopbackResponder out) {
            out.send(200, "<!doctype html><title>Orders</title><h1>Orders</h1>", "text/html");
        });
        tab = browser->open(site->url("/orders.html"), std::nullopt, true).id;
        EXPECT_TRUE(runUntil([&] { return browser->page(tab)->title() == "Orders"; }, 20s));
    }
    void skill(const std::string& name, const std::string& header, const std::string& body) {
        ASSERT_TRUE(writeFileAtomically(folder / "data/skills" / name / "SKILL.md",
                                        "---\nname: " + name + "\ndescription: About " + name + ".\n" + header + "---\n" + body + "\n"));
    }
    std::optional<MacTabChip> chip() { return agent->currentTab() ? std::optional(agent->currentTab()->chip) : std::nullopt; }
};

TEST(AgentSkills, ASkillForThePageIsOfferedGivenAndReadAndADraftIsSavedOnApproval) {
    SkillHost h;
    const std::string glob = *SkillMatch::hostAndPath(h.site->url("/orders.html"));
    h.skill("orders-page", "autoInject:\n  url: [\"" + glob + "\"]\n", "Read the heading first.");
    ASSERT_TRUE(writeFileAtomically(h.folder / "data/skills/orders-page/reference.md", "More detail."));
    h.skill("page-helper", "pageWorld: true\n", "Use the page's own scripts.");
    h.skill("switched-off", "default: off\n", "Never shown.");
    const UUID chat = h.agent->displayedID();
    int changes = 0;
    auto counting = skillsChanged().connect([&] { ++changes; });

    call(*h.script, "toolu_read", "read_skill", R"({"name":" Page-Helper "})");
    call(*h.script, "toolu_file", "read_skill", R"({"name":"orders-page","file":"REFERENCE.md"})");
    call(*h.script, "toolu_write", "write_skill",
         R"({"name":"order-check","title":"Order check","description":"Checks an order.","body":"1. Open the order.","sites":["https://shop.example.com"]})");
    h.script->answer("Saved it.");
    h.agent->send("Help me with this $switched-off", h.chip());

    // The card shows while the call waits; the first request had the lines and the block.
    ASSERT_TRUE(runUntil([&] { return h.agent->skillDraft().has_value(); }, 30s));
    const TurnRequest& first = h.script->requests.at(0);
    EXPECT_NE(first.system.find("\n\nSkills: guides for particular sites and files."), std::string::npos);
    EXPECT_NE(first.system.find("\n- orders-page: About orders-page.\n- page-helper: About page-helper."), std::string::npos);
    EXPECT_EQ(first.system.find("switched-off"), std::string::npos);
    const std::string sent = first.messages.back().compactText();
    EXPECT_NE(sent.find("<skill name=\\\"orders-page\\\">\\nRead the heading first.\\n\\n(Other files in this skill, read with "
                        "read_skill and file: reference.md.)\\n</skill>"),
              std::string::npos)
        << sent;
    EXPECT_EQ(sent.find("Never shown."), std::string::npos);
    EXPECT_NE(results(h.script->requests.at(1)).find("Use the page's own scripts."), std::string::npos);
    EXPECT_NE(results(h.script->requests.at(2)).find("file=\\\"REFERENCE.md\\\">\\nMore detail."), std::string::npos);
    // Reading the skill itself records it; reading one of its files does not add another.
    EXPECT_EQ(h.agent->skillsLoaded().at(chat), (std::set<std::string>{"orders-page", "page-helper"}));
    EXPECT_TRUE(h.agent->executor(chat)->pageWorldAllowed);
    EXPECT_EQ(h.agent->skillDraft()->name, "order-check");
    EXPECT_EQ(h.agent->skillDraft()->icon, (SkillIcon{SkillIcon::Kind::site, "shop.example.com"}));

    h.agent->answerSkillDraft(true);
    ASSERT_TRUE(h.idle(chat));
    EXPECT_FALSE(h.agent->skillDraft());
    EXPECT_EQ(changes, 1);
    EXPECT_NE(results(h.script->requests.at(3)).find("The user saved the skill \\\"Order check\\\" (order-check)."), std::string::npos);
    auto saved = SkillFolder::load(h.folder / "data/skills/order-check", false);
    ASSERT_TRUE(saved) << saved.error().message();
    EXPECT_EQ(saved->skill.body, "1. Open the order.");

    // The next turn of the chat does not give the page's skill again; switching the page-world
    // skill off takes its permission away.
    h.browser->padSettings().update([](MobilePadSettings& s) { s.skills["page-helper"] = false; });
    h.script->answer("Again.");
    h.agent->send("And now", h.chip());
    ASSERT_TRUE(h.idle(chat));
    EXPECT_EQ(h.script->requests.back().messages.back().compactText().find("<skill"), std::string::npos);
    EXPECT_FALSE(h.agent->executor(chat)->pageWorldAllowed);
    EXPECT_NE(h.script->requests.back().system.find("- order-check: Checks an order."), std::string::npos);
}

TEST(AgentSkills, ANewerDraftEndsTheFirstAndStoppingDiscardsTheCard) {
    SkillHost h;
    const UUID chat = h.agent->displayedID();
    call(*h.script, "toolu_one", "write_skill", R"({"name":"one","description":"First.","body":"a"})");
    call(*h.script, "toolu_bad", "write_skill", R"({"name":"***","description":"Bad.","body":"a"})");
    call(*h.script, "toolu_two", "write_skill", R"({"name":"skill-creator","description":"Second.","body":"b"})");
    call(*h.script, "toolu_three", "write_skill", R"({"name":"three","description":"Third.","body":"c"})");
    h.agent->send("Make skills", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return h.agent->skillDraft() && h.agent->skillDraft()->name == "one"; }, 30s));
    // Discard answers the model and removes the card; a second answer changes nothing.
    h.agent->answerSkillDraft(false);
    h.agent->answerSkillDraft(true);
    ASSERT_TRUE(runUntil([&] { return h.agent->skillDraft() && h.agent->skillDraft()->name == "skill-creator"; }, 30s));
    EXPECT_NE(results(h.script->requests.at(1)).find("The user discarded the draft."), std::string::npos);
    EXPECT_NE(results(h.script->requests.at(2)).find("That draft isn't a valid skill: \u201C***\u201D isn't a skill name"),
              std::string::npos)
        << results(h.script->requests.at(2));
    // A built-in name is refused on Save, and nothing is written.
    h.agent->answerSkillDraft(true);
    ASSERT_TRUE(runUntil([&] { return h.script->requests.size() == 4; }, 30s));
    EXPECT_NE(results(h.script->requests.at(3)).find("Morvane has a built-in skill called skill-creator; draft it again with another name."),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(h.folder / "data/skills/skill-creator"));
    // Stopping while a card shows ends the waiting call and takes the card away.
    ASSERT_TRUE(runUntil([&] { return h.agent->skillDraft() && h.agent->skillDraft()->name == "three"; }, 30s));
    auto live = h.agent->run();
    h.agent->stop(chat);
    ASSERT_TRUE(h.idle(chat));
    EXPECT_FALSE(live->skillDraft());
    EXPECT_FALSE(live->skillDraftReply);
    EXPECT_FALSE(std::filesystem::exists(h.folder / "data/skills/one"));
    EXPECT_FALSE(std::filesystem::exists(h.folder / "data/skills/three"));
}

}  // namespace
}  // namespace morvane
