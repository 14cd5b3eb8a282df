/*
 * Pins the sentence BrowserTools::validate returns for a bad tool call, or nullopt for one that
 * may go on. The checks run from the outside in: first the tool's name, then that the input is an
 * object, then the rules of that tool. The exact texts matter, because the first broken rule is
 * the one reported.
 */
#include <gtest/gtest.h>

#include "MorvaneKit/Agent/BrowserTools.h"

namespace morvane {
namespace {

// The anonymous namespace keeps this helper local, so the function of the same name in the step
// title tests doesn't clash with it.
JSONValue json(std::string_view text) { return *JSONValue::parse(text); }

TEST(ToolsValidate, TheFirstFailingRuleDecidesTheSentence) {
    struct Case { std::string name, input; std::optional<std::string> error; };
    // "foo" with an array breaks two rules and gets the one about the name. Actions are checked in
    // order, so a click without a ref at 0 is reported before the fill at 1. Some fields just have
    // to be present: an empty tab or details passes, while an empty attachment doesn't. The type
    // of a value counts too: dx as "3" is no number, and a batch of "2" is refused, yet null
    // counts as absent and 2.5 passes. A format that isn't a string is ignored, but an unknown
    // string is refused. An unknown action type passes here.
    const std::vector<Case> cases{
        {"foo", "[]", "Unknown tool foo."},
        {"Snapshot", "{}", "Unknown tool Snapshot."},
        {"snapshot", "[]", "Tool input must be an object."},
        {"find", "\"x\"", "Tool input must be an object."},
        {"snapshot", "{}", std::nullopt},
        {"messages", "{}", "messages requires action: chats, history, search, contacts, wait_code, send."},
        {"messages", R"({"action":"chats"})", std::nullopt},
        {"act", "{}", "act requires a non-empty actions array."},
        {"act", R"({"actions":[]})", "act requires a non-empty actions array."},
        {"act", R"({"actions":{}})", "act requires a non-empty actions array."},
        {"act", R"({"actions":[{"type":"press"}]})", std::nullopt},
        {"act", R"({"actions":[{"type":"scroll","direction":"up"}]})", std::nullopt},
        {"act", R"({"actions":[{"type":"drag","ref":"e1","dx":3}]})", std::nullopt},
        {"act", R"({"actions":[{"type":"drag","ref":"e1","dx":"3"}]})", "actions[0] (drag) needs `to` or dx/dy."},
        {"act", R"({"actions":[{"type":"fill","ref":"e1"}]})", "actions[0] (fill) needs text."},
        {"act", R"({"actions":[{"type":"select","ref":"e1"}]})", "actions[0] (select) needs value."},
        {"act", R"({"actions":[{"ref":"e1"}]})", "actions[0] is missing type."},
        {"act", R"({"actions":[{"type":"press"},{"type":"press"},{}]})", "actions[2] is missing type."},
        {"act", R"({"actions":[{"type":"click"},{"type":"fill"}]})", "actions[0] (click) needs a ref."},
        {"act", R"({"actions":[{"type":"wiggle"}]})", std::nullopt},
        {"navigate", R"({"url":"","query":"cats"})", std::nullopt},
        {"navigate", R"({"url":5})", "navigate requires url or query."},
        {"tabs", R"({"action":"open"})", std::nullopt},
        {"tabs", R"({"action":"close","tab":""})", std::nullopt},
        {"tabs", R"({"action":"close"})", "tabs close requires tab."},
        {"tabs", R"({"action":"shuffle"})", "tabs requires action: list, open, switch, or close."},
        {"request_action_confirmation", R"({"action":"Send","details":""})", std::nullopt},
        {"request_action_confirmation", R"({"action":"Send"})", "request_action_confirmation requires action and details."},
        {"request_action_confirmation", R"({"action":"a","details":"b","batch":0})", "batch must be a number of entries, 1 or more."},
        {"request_action_confirmation", R"({"action":"a","details":"b","batch":"2"})", "batch must be a number of entries, 1 or more."},
        {"request_action_confirmation", R"({"action":"a","details":"b","batch":null})", std::nullopt},
        {"request_action_confirmation", R"({"action":"a","details":"b","batch":2.5})", std::nullopt},
        {"read_attachment", R"({"attachment":""})", "read_attachment requires attachment."},
        {"upload_file", R"({"attachment":"a.csv","ref":"e1","format":3})", std::nullopt},
        {"upload_file", R"({"attachment":"a.csv","ref":"e1","format":"xlsx"})", "format must be original, csv or google_contacts_csv."},
        {"upload_file", R"({"attachment":"a.csv"})", "upload_file requires ref and attachment."},
        {"paste_rows", "{}", "paste_rows requires attachment."},
        {"page_size", R"({"size":"fit"})", std::nullopt},
        {"page_size", R"({"size":"Desktop"})", "page_size requires size: desktop, tablet, mobile, or fit."},
        {"ask_user", R"({"questions":[{"question":"Which?"},{}]})", "ask_user requires questions, each with a question."},
        {"ask_user", R"({"questions":[{"question":"Which?","options":["a"]}]})", std::nullopt},
    };
    // Both the tool and its input are printed, since inputs such as {} occur under several tools.
    for (const auto& c : cases) EXPECT_EQ(BrowserTools::validate(c.name, json(c.input)), c.error) << c.name << " " << c.input;
}

}  // namespace
}  // namespace morvane
