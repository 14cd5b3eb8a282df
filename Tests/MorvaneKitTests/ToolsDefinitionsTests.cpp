/*
 * Pins what BrowserTools tells the model: the JSON of its tool definitions, their order, the name
 * sets and the subset offered on a computer. The tests find entries through the two helpers, so a
 * tool that is renamed or moved fails the list comparisons. The last test gathers prompts,
 * descriptions and file tool results into one list and searches each text for tool names and words
 * that don't belong there.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneKit/Agent/AgentPrompts.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/ConfirmationCardLook.h"
#include "MorvaneKit/Agent/DownloadFileTool.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Agent/WriteFileTool.h"
#include "MorvaneKit/Agent/WriteSheetTool.h"

namespace morvane {
namespace {

// Keeps the order of the list, so comparing the result checks the order as well as the names. Each
// definition must have a string under name, as the value is dereferenced without a check.
std::vector<std::string> namesOf(const std::vector<JSONValue>& defs) {
    std::vector<std::string> out;
    for (const auto& d : defs) out.push_back(*d["name"].stringValue());
    return out;
}

// The reference points into the list definitions() hands out, so that list has to outlive the
// call. An unknown name gives the default-made value below, static because a plain local would be
// gone once its reference is returned.
const JSONValue& definition(std::string_view name) {
    for (const auto& d : BrowserTools::definitions())
        if (*d["name"].stringValue() == name) return d;
    static const JSONValue none;
    return none;
}

TEST(ToolsDefinitions, WrittenExactlyAsTheModelReadsThem) {
    // Keys are written sorted; the texts are the model's, byte for byte.
    EXPECT_EQ(BrowserTools::tabProp().compactText(),
              R"({"description":"Tab id from <browser_state> (e.g. \"t1a2b\"). Defaults to the active tab.","type":"string"})");
    // One whole tool, to pin the wrapper as well as the texts: the streaming flag,
    // additionalProperties false, and required written as an empty array when no property is
    // needed. Its tab property carries the same text as tabProp above.
    EXPECT_EQ(definition("find").compactText(),
              R"({"description":"Search the page for elements by role and/or name/text and return their refs. Cheaper than a full snapshot on large pages.","eager_input_streaming":true,"input_schema":{"additionalProperties":false,"properties":{"name":{"description":"Case-insensitive substring of the accessible name.","type":"string"},"role":{"description":"e.g. button, link, textbox, checkbox, combobox, option, tab, heading.","type":"string"},"tab":{"description":"Tab id from <browser_state> (e.g. \"t1a2b\"). Defaults to the active tab.","type":"string"},"text":{"description":"Case-insensitive substring of the element's text content.","type":"string"}},"required":[],"type":"object"},"name":"find"})");
    EXPECT_EQ(definition("page_size").compactText(),
              "{\"description\":\"Switch the page's viewport to check a responsive layout: desktop (1280\u00d7720 CSS px, "
              "the default), tablet (1024\u00d7768), mobile (390\u00d7844), or fit (the page fills its card again, the "
              "normal browsing size). Nothing reloads. Refused when the user pressed \\\"Keep size\\\" or turned off "
              "\\\"Morvane can switch\\\"; then ask the user instead.\",\"eager_input_streaming\":true,\"input_schema\":"
              "{\"additionalProperties\":false,\"properties\":{\"size\":{\"enum\":[\"desktop\",\"tablet\",\"mobile\","
              "\"fit\"],\"type\":\"string\"}},\"required\":[\"size\"],\"type\":\"object\"},\"name\":\"page_size\"}");
    EXPECT_EQ(definition("ask_user")["input_schema"]["properties"]["questions"]->compactText(),
              R"({"items":{"additionalProperties":false,"properties":{"multiple":{"description":"Allow choosing several options.","type":"boolean"},"options":{"items":{"type":"string"},"type":"array"},"question":{"type":"string"}},"required":["question"],"type":"object"},"minItems":1,"type":"array"})");
    EXPECT_EQ(*definition("act")["description"].stringValue(),
              "Perform one or more steps on page elements by ref, in order, waiting for the page to settle after each. "
              "Stops at the first failure or when the page navigates. Returns per-step results plus a snapshot diff, so "
              "you do not need a separate snapshot or any waiting afterwards. Batch steps you already know (e.g. fill "
              "several fields, then click submit). Types: click, double_click, fill (replaces the value; submit=true "
              "presses Enter), select (native <select> by option text/value), check, uncheck, hover, press (key like "
              "Enter, Escape, Tab, ArrowDown; ref optional), scroll (direction up/down/left/right; ref optional = that "
              "scroll container), focus, drag (ref onto `to` ref, or by dx/dy CSS px: sliders, sortable lists, resize "
              "handles, drop zones).");
    const JSONValue& step = *definition("act")["input_schema"]["properties"]["actions"]["items"];
    EXPECT_EQ(step["properties"]["type"]->compactText(),
              R"({"enum":["click","double_click","fill","select","check","uncheck","hover","press","scroll","focus","drag"],"type":"string"})");
    EXPECT_EQ(step["properties"]["dy"]->compactText(),
              R"({"description":"For drag: vertical distance in CSS px.","type":"number"})");
    // The streaming flag belongs to the tool as a whole and isn't repeated on the nested schema.
    EXPECT_FALSE(step["eager_input_streaming"]);
    EXPECT_EQ(*definition("act")["input_schema"]["required"], JSONValue::array({"actions"}));
    EXPECT_EQ(*definition("upload_file")["input_schema"]["required"], JSONValue::array({"ref", "attachment"}));
    EXPECT_EQ(*definition("request_action_confirmation")["input_schema"]["required"],
              JSONValue::array({"action", "details"}));
    // Every description is one line.
    for (const auto& d : BrowserTools::definitions())
        EXPECT_EQ(d["description"].stringValue()->find('\n'), std::string::npos) << d["name"]->compactText();
}

TEST(ToolsDefinitions, OrderAndNameSets) {
    EXPECT_EQ(namesOf(BrowserTools::definitions()),
              (std::vector<std::string>{"snapshot", "act", "navigate", "tabs", "find", "read_text", "screenshot",
                                        "request_action_confirmation", "read_attachment", "upload_file", "paste_rows",
                                        "ask_user", "page_size", "write_file", "write_sheet", "download_file", "sidebar",
                                        "read_skill", "write_skill", "run_script"}));
    EXPECT_EQ(BrowserTools::names().size(), 20u);
    EXPECT_FALSE(BrowserTools::names().contains("messages"));
    EXPECT_TRUE(BrowserTools::macLocalNames().contains("messages"));
    // Four of the 20 are not offered: upload_file, paste_rows, page_size and sidebar, as the list
    // further down shows.
    EXPECT_EQ(BrowserTools::macNames().size(), 16u);
    // fit is a valid choice in the page_size schema but has no fixed width and height, so a lookup
    // here must expect it to be absent.
    EXPECT_FALSE(BrowserTools::pageSizes().contains("fit"));
    EXPECT_EQ(BrowserTools::pageSizes().at("tablet"), std::make_pair(1024, 768));
    // An empty set offers no tools; it doesn't mean all of them, as the call without an argument
    // does.
    EXPECT_TRUE(BrowserTools::definitions({}).empty());
    EXPECT_TRUE(BrowserTools::macDefinitions({}).empty());
    EXPECT_EQ(namesOf(BrowserTools::macDefinitions(BrowserTools::macNames())),
              (std::vector<std::string>{"snapshot", "act", "navigate", "tabs", "find", "read_text", "screenshot",
                                        "request_action_confirmation", "read_attachment", "ask_user", "write_file",
                                        "write_sheet", "download_file", "read_skill", "write_skill", "run_script"}));
    // The result follows the order of the full list, not of the request: ask_user is asked for
    // first and comes out second. A name no tool has, here nothing, is dropped without an error.
    EXPECT_EQ(namesOf(BrowserTools::definitions({"ask_user", "snapshot", "nothing"})),
              (std::vector<std::string>{"snapshot", "ask_user"}));
}

TEST(ToolsDefinitions, EmptyRequiredIsAnEmptyArray) {
    // With no properties and nothing required, the schema still writes {} and [], rather than null
    // or leaving the keys out.
    const JSONValue d = BrowserTools::tool("x", "y", {}, {});
    EXPECT_EQ(d.compactText(),
              R"({"description":"y","eager_input_streaming":true,"input_schema":{"additionalProperties":false,"properties":{},"required":[],"type":"object"},"name":"x"})");
}

TEST(ToolsDefinitions, OnMacRewordsInOrder) {
    // Letter case counts: this iPad and the iPad are reworded, also before 's, while The iPad at
    // the start of a sentence stays. A text without the phrase comes back unchanged.
    struct Case { std::string in, out; };
    for (const auto& c : std::vector<Case>{
             {"Saved on this iPad.", "Saved on this computer."},
             {"Open the iPad's files on the iPad.", "Open the computer's files on the computer."},
             {"The iPad keeps it.", "The iPad keeps it."},
             {"no tablet here", "no tablet here"},
         })
        EXPECT_EQ(BrowserTools::onMac(c.in), c.out) << c.in;
}

// What the model reads here names only the tools it is offered and this platform's words:
// the tool descriptions, the results of the file tools and the system prompts.
TEST(ToolsDefinitions, TheModelHearsOnlyOfOfferedToolsAndThisPlatform) {
    const auto& offered = BrowserTools::macNames();
    // The two prompts go in first, at index 0 and 1; the loop and the last two checks depend on
    // those places.
    std::vector<std::string> texts{std::string(AgentPrompts::browsing), std::string(AgentPrompts::localBrowsing)};
    for (const auto& d : BrowserTools::macDefinitions(offered)) texts.push_back(*d["description"].stringValue());
    // A file that got another name than the one asked for, so the reply has to mention both names.
    const MadeFileWrite renamed{UUID::random(), 1, "a (2).xlsx", "x", false, "a.xlsx"};
    texts.push_back(BrowserTools::onMac(WriteFileTool::made(renamed)));
    texts.push_back(BrowserTools::onMac(WriteSheetTool::made(renamed, 10, "2 rows.")));
    texts.push_back(BrowserTools::onMac(DownloadFileTool::downloaded({"Book.xlsx", "Book.xlsx"}, 2048, "application/x", "example.com")));
    texts.push_back(BrowserTools::onMac(DownloadFileTool::copiedFromClick({"r.csv", std::nullopt}, 10, "example.com")));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        // The prompts may say which tools are missing; everything else names only offered ones.
        for (const auto& d : BrowserTools::definitions()) {
            const std::string& name = *d["name"].stringValue();
            // Only names with an underscore are searched for, since act, find or tabs are also
            // ordinary words. Of the four tools not offered, that covers upload_file, paste_rows
            // and page_size; sidebar is passed over.
            if (i >= 2 && name.find('_') != std::string::npos && !offered.contains(name))
                EXPECT_EQ(text.find(name), std::string::npos) << name << " in: " << text;
        }
        for (auto foreign : PlatformWords::foreignWords) EXPECT_EQ(text.find(foreign), std::string::npos) << foreign << " in: " << text;
    }
    // The searches above only prove absence, and an empty prompt would pass them; these two ask
    // for the right words to be there.
    EXPECT_NE(texts[0].find("on this computer"), std::string::npos);
    EXPECT_NE(texts[1].find("on this computer"), std::string::npos);
}

}  // namespace
}  // namespace morvane
