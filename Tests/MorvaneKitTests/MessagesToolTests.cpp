#include <gtest/gtest.h>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/MessagesTool.h"
#include "MorvaneKit/Agent/StepTitle.h"

namespace morvane {
namespace {

JSONValue json(std::string_view text) { return *JSONValue::parse(text); }

TEST(MessagesToolDefinition, TheMacsOneLocalTool) {
    const auto& local = BrowserTools::macLocalDefinitions();
    ASSERT_EQ(local.size(), 1u);
    const JSONValue& d = local[0];
    EXPECT_EQ(d, MessagesTool::definition());
    EXPECT_EQ(*d["name"].stringValue(), "messages");
    EXPECT_EQ(BrowserTools::macLocalNames(), (std::set<std::string, std::less<>>{"messages"}));
    EXPECT_TRUE(d["description"].stringValue()->starts_with("The user's Messages on this computer (iMessage and SMS)."));
    EXPECT_TRUE(d["description"].stringValue()->ends_with("a send without it is refused. One send per approval."));
    const JSONValue& schema = *d["input_schema"];
    EXPECT_EQ(*schema["required"], json(R"(["action"])"));
    EXPECT_EQ(*schema["properties"]["action"]["enum"], json(R"(["chats","history","search","contacts","wait_code","send"])"));
    EXPECT_EQ(*schema["properties"]["after_id"]["type"].stringValue(), "integer");
    EXPECT_EQ(*schema["properties"]["to"]["description"].stringValue(),
              "send: a phone number, an email, or a contact name with exactly one handle. Prefer chat for an existing "
              "conversation.");
    EXPECT_EQ(schema["properties"]->objectValue()->size(), 10u);
}

TEST(MessagesToolValidate, ActionThenWhatEachActionNeeds) {
    const std::string actions = "messages requires action: chats, history, search, contacts, wait_code, send.";
    struct Case { std::string input; std::optional<std::string> error; };
    for (const auto& c : std::vector<Case>{
             {"{}", actions},
             {R"({"action":"Send"})", actions},
             {R"({"action":5})", actions},
             {R"({"action":"chats"})", std::nullopt},
             {R"({"action":"wait_code"})", std::nullopt},
             {R"({"action":"history"})", "messages history needs chat (an id from chats, like c12)."},
             {R"({"action":"history","chat":12})", "messages history needs chat (an id from chats, like c12)."},
             {R"({"action":"history","chat":"c12"})", std::nullopt},
             {R"({"action":"search","limit":5})", "messages search needs text, sender or since."},
             {R"({"action":"search","since":"2026-01-01"})", std::nullopt},
             {R"({"action":"contacts","name":" \t"})", "messages contacts needs name."},
             {R"({"action":"send","text":"  ","chat":"c1"})", "messages send needs text."},
             {R"({"action":"send","text":"hi","to":5551234})", "messages send needs chat or to."},
             {R"({"action":"send","text":"hi","to":"+15551234567"})", std::nullopt},
         }) {
        EXPECT_EQ(MessagesTool::validate(json(c.input)), c.error) << c.input;
        EXPECT_EQ(BrowserTools::validate("messages", json(c.input)), c.error) << c.input;
    }
}

TEST(MessagesToolTitles, ByActionNeverNamingAnyone) {
    using Phase = StepTitle::Phase;
    EXPECT_EQ(MessagesTool::stepTitle(json(R"({"action":"send","to":"Anna","text":"hi"})"), Phase::running),
              (StepTitle{"Sending a message", "paperplane"}));
    EXPECT_EQ(MessagesTool::stepTitle(json(R"({"action":"wait_code"})"), Phase::failed), (StepTitle{"No code came", "number"}));
    EXPECT_EQ(MessagesTool::stepTitle(json(R"({"action":"contacts"})"), Phase::done),
              (StepTitle{"Looked up a contact", "person.crop.circle"}));
    EXPECT_EQ(MessagesTool::stepTitle(json(R"({"action":"Send"})"), Phase::running), (StepTitle{"Using Messages", "message"}));
    EXPECT_EQ(BrowserTools::stepTitle("messages", json(R"({"action":"search"})"), Phase::done, {}),
              (StepTitle{"Searched Messages", "magnifyingglass"}));
    EXPECT_EQ(BrowserTools::humanLabel("messages", json(R"({"action":"chats"})")), "Reading your chats");
}

}  // namespace
}  // namespace morvane
