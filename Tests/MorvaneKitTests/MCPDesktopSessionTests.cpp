/*
 * Checks the desktop MCP endpoint against literal inputs and answers: the tool table and argument
 * rules, the JSON-RPC session, and the planning of keys, pointer moves and the sentences shown
 * about an agent. Session tests go through send, which gathers the reply together with any tool
 * call handed to the owner, and readySession first completes the handshake that tools/list depends
 * on. The input and presence tests call their functions directly, without a session. Many expected
 * strings are compared whole, so rewording a message means changing it here too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MorvaneKit/Local/MCPAgentPresence.h"
#include "MorvaneKit/Local/MCPProtocol.h"
#include "MorvaneKit/Local/MCPSession.h"

using namespace morvane;

namespace {

// Text that does not parse is recorded as a failure and yields a default value, so the calling
// test carries on instead of dereferencing nothing.
JSONValue json(std::string_view text) {
    auto parsed = JSONValue::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : JSONValue();
}

// What one message led to. An empty reply alone is ambiguous, so completions settles it: 1 means
// the session finished without an answer, as for a notification, and 0 means a tool call is still
// waiting for its owner.
struct Exchange {
    std::optional<std::string> reply;
    int completions = 0;
    std::vector<std::pair<std::string, MCPSession::Reply>> performed;
};

// The callbacks write to the local e by reference. A Reply kept in performed must therefore not be
// called after send has returned; the test for late replies calls receive itself, with variables
// that live long enough.
Exchange send(MCPSession& session, std::string_view bytes) {
    Exchange e;
    session.receive(
        bytes, [&](const std::string& name, const JSONValue&, MCPSession::Reply reply) { e.performed.emplace_back(name, reply); },
        [&](std::optional<std::string> reply) {
            ++e.completions;
            e.reply = std::move(reply);
        });
    return e;
}

// Runs both halves of the handshake in order, the initialize request and then the initialized
// notification, and hands over a session that accepts tool requests.
MCPSession readySession() {
    MCPSession session;
    send(session, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"Claude","version":"1"}}})");
    send(session, R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    return session;
}

// Flattens an error reply into one comparable line, such as -32700 Parse error id=null. Ids are
// printed as JSON, so the string "2" keeps its quotes and differs from the number 2. It must be
// given an error reply, because the fields of a result reply would be missing.
std::string errorOf(const std::optional<std::string>& reply) {
    if (!reply) return "(nothing)";
    auto parsed = JSONValue::parse(*reply);
    const JSONValue& v = *parsed;
    return v["error"]["code"].value()->compactText() + " " + *v["error"]["message"].stringValue() + " id=" +
           v["id"].value()->compactText();
}

}  // namespace

TEST(MCPDesktopTools, TheTableIsTheOneOutsideAgentsAreToldAboutByteForByte) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/mcp/desktop-tools.json");
    std::stringstream text;
    text << in.rdbuf();
    const JSONValue expected = json(text.str());
    const JSONValue actual = JSONValue(JSONValue::Array(MCPProtocol::tools()));
    // An assertion, because the loop below indexes up to 34 and a shorter table would be read past
    // its end.
    ASSERT_EQ(actual.arrayValue()->size(), 34u);
    // Comparing tool by tool lets a failure name the index instead of printing two whole tables.
    for (std::size_t i = 0; i < 34; ++i)
        EXPECT_EQ((*actual.arrayValue())[i].compactText(), (*expected.arrayValue())[i].compactText()) << "tool " << i;
    // Sorted keys put each tool's arguments in alphabetical order while the tools keep theirs.
    EXPECT_NE(actual.compactText().find(R"("properties":{"changes":)"), std::string::npos);
    EXPECT_EQ(*(*actual.arrayValue())[0]["name"].stringValue(), "tabs_list");
}

TEST(MCPDesktopTools, ArgumentChecksAnswerWithTheFirstBrokenRule) {
    struct Case {
        const char* tool;
        const char* arguments;
        const char* problem;  // nullptr: accepted
    };
    const std::string big(100001, 'a');
    const std::string selector2048(2048, 's'), selector2049(2049, 's');
    // Several rows fix finer points. A clickCount of 2.5, true or "NaN" is not whole, while 1e300
    // counts as whole and fails the upper bound of 3 instead. x has no such bound, so 1e300
    // passes. Each modifier may appear once, and a trailing plus is refused. Case matters for
    // buttons, modifiers and the section of tab_move, yet tabs_search accepts Pinned.
    const Case cases[] = {
        {"nope", "{}", "Unknown tool nope."},
        {"page_click", "{}", "page_click needs tabId."},
        {"page_click", R"({"tabId":"t","colour":1})", "page_click has no argument colour."},
        {"page_click", R"({"tabId":"t","ref":"r","clickCount":2.5})", "clickCount must be a whole number."},
        {"page_click", R"({"tabId":"t","ref":"r","clickCount":true})", "clickCount must be a whole number."},
        {"page_click", R"({"tabId":"t","ref":"r","clickCount":"NaN"})", "clickCount must be a whole number."},
        {"page_click", R"({"tabId":"t","ref":"r","clickCount":4})", "clickCount must be at most 3."},
        {"page_click", R"({"tabId":"t","ref":"r","clickCount":1e300})", "clickCount must be at most 3."},
        {"page_click", R"({"tabId":"t","ref":"r","clickCount":-1})", "clickCount must be at least 1."},
        {"page_click", R"({"tabId":"t","x":-1,"y":2})", "x must not be negative."},
        {"page_click", R"({"tabId":"t","x":1e300,"y":2})", nullptr},
        {"page_click", R"({"tabId":"t","x":1})", "x and y go together."},
        {"page_click", R"({"tabId":"t","ref":"r","button":"Left"})", "button must be one of left, right, middle."},
        {"page_click", R"({"tabId":"t","ref":"r","selector":"#a"})", "Give one target: ref, selector or x/y."},
        {"page_click", R"({"tabId":"t","ref":"r","modifiers":"Meta"})", nullptr},
        {"page_click", R"({"tabId":"t","ref":"r","modifiers":"Meta+Meta"})", "modifiers must be Shift, Control, Alt or Meta joined by +."},
        {"page_click", R"({"tabId":"t","ref":"r","modifiers":"meta"})", "modifiers must be Shift, Control, Alt or Meta joined by +."},
        {"page_click", R"({"tabId":"t","ref":"r","modifiers":"Shift+"})", "modifiers must be Shift, Control, Alt or Meta joined by +."},
        {"page_fill", R"({"tabId":"t","text":"x"})", "page_fill needs a target: ref or selector."},
        {"page_hover", R"({"tabId":"t"})", "page_hover needs a target: ref, selector or x/y."},
        {"page_press", R"({"tabId":"t","key":"Enter"})", nullptr},
        {"page_press", R"({"tabId":"t","key":"enter"})", "key enter is not a key name or a single typeable character."},
        {"page_type", "{\"tabId\":\"t\",\"text\":\"a\\tb\"}", "text must be at most 20000 characters without control characters other than newline."},
        {"page_type", "{\"tabId\":\"t\",\"text\":\"a\\nb\"}", nullptr},
        {"page_drag", R"({"tabId":"t","path":[{"x":1,"y":2},{"x":3,"y":4}],"targetSelector":"#b"})", "path replaces ref, selector and targetSelector: give one or the other."},
        {"page_drag", R"({"tabId":"t","ref":"r"})", "page_drag needs targetSelector, or a path."},
        {"page_drag", R"({"tabId":"t","path":[{"x":1,"y":2}]})", "path must be 2–200 points like {\"x\": 10, \"y\": 20}, none negative."},
        {"page_drag", R"({"tabId":"t","path":[{"x":1,"y":2},{"x":-3,"y":4}]})", "path must be 2–200 points like {\"x\": 10, \"y\": 20}, none negative."},
        {"page_drag", R"({"tabId":"t","path":[{"x":1,"y":2},{"x":true,"y":4}]})", "path must be 2–200 points like {\"x\": 10, \"y\": 20}, none negative."},
        {"page_drag", R"({"tabId":"t","path":[{"x":1,"y":2},{"x":3,"y":4,"z":0}]})", "path must be 2–200 points like {\"x\": 10, \"y\": 20}, none negative."},
        {"page_drag", R"({"tabId":"t","path":[{"x":1,"y":2},{"x":3,"y":4}]})", nullptr},
        {"page_scroll", R"({"tabId":"t","dy":0,"dx":0})", "page_scroll needs a nonzero dy or dx."},
        {"page_scroll", R"({"tabId":"t","dx":5})", nullptr},
        {"tab_update", R"({"tabId":"t"})", "tab_update needs title, sleep or muted."},
        {"tab_move", R"({"tabId":"t"})", "tab_move needs space, section, folder or after."},
        {"tab_move", R"({"tabId":"t","section":"Pinned"})", "section must be one of favorites, pinned, today."},
        {"tabs_search", R"({"query":"x","section":"Pinned"})", nullptr},
        {"tabs_search", R"({"query":"x","section":"Archive"})", "section must be one of favorites, pinned or today."},
        {"tabs_search", R"({"query":"  \n"})", "query must not be empty."},
        {"folder_create", R"({"name":"n","tabIds":[]})", nullptr},
        {"page_upload", R"({"tabId":"t","ref":"r","paths":["rel/file"]})", "paths must be 1–8 absolute file paths."},
        {"page_upload", R"({"tabId":"t","ref":"r","paths":["/a","/a","/a","/a","/a","/a","/a","/a","/a"]})", "paths must be 1–8 absolute file paths."},
        {"page_select", R"({"tabId":"t","ref":"r"})", "page_select needs value or label (one of them)."},
        {"tab_open", R"({"url":"https://a.example","splitWith":"not-a-uuid"})", "splitWith must be a tab ID from tabs_list."},
        {"tab_open", R"({"url":"https://a.example","splitWith":"0F8FAD5B-D9CB-469F-A165-70867728950E","windowless":true})", "splitWith cannot be combined with windowless=true."},
        {"page_wait", R"({"tabId":"t","state":"visible"})", "state needs a selector."},
        {"page_read", R"({"tabId":"t","ref":"r","offset":0})", "offset doesn't go with ref."},
        {"site_notes", R"({"action":"append"})", "site_notes append needs text."},
        {"history_search", "{}", nullptr},
    };
    for (const auto& c : cases) {
        auto p = MCPProtocol::problem(c.tool, json(c.arguments));
        // value_or turns a missing problem into (accepted), so a rule that fails to fire shows up
        // as a readable mismatch.
        if (c.problem) EXPECT_EQ(p.value_or("(accepted)"), c.problem) << c.tool << " " << c.arguments;
        else EXPECT_FALSE(p) << c.tool << " " << c.arguments << ": " << *p;
    }
    // The selector is the one target and tabId is present, so nothing but the selector's own value
    // can be refused.
    auto withSelector = [](const std::string& s) {
        return JSONValue::object({{"tabId", "t"}, {"selector", JSONValue(s)}});
    };
    EXPECT_FALSE(MCPProtocol::problem("page_click", withSelector(selector2048)));
    EXPECT_EQ(*MCPProtocol::problem("page_click", withSelector(selector2049)), "selector must be 1–2048 bytes.");
    // At 100001 bytes the answer is the type message, not the 2048 byte one, so a general limit on
    // strings is applied before the selector's own rule.
    EXPECT_EQ(*MCPProtocol::problem("page_click", withSelector(big)), "selector must be a string.");
    // One more than the 50 allowed.
    JSONValue::Array ids(51, JSONValue("id"));
    EXPECT_EQ(*MCPProtocol::problem("folder_create", JSONValue::object({{"name", "n"}, {"tabIds", JSONValue(ids)}})),
              "tabIds must be up to 50 tab IDs.");
    // The flags add up: Alt is 1, Control 2, Meta 4 and Shift 8, so Shift+Alt is 8 + 1 = 9 and all
    // four make 15, in whatever order they are named.
    EXPECT_EQ(MCPProtocol::modifierFlags("Shift+Alt"), 9);
    EXPECT_EQ(MCPProtocol::modifierFlags("Alt+Control+Meta+Shift"), 15);
}

TEST(MCPDesktopSession, HandshakeIdsAndPhasesFollowTheProtocol) {
    MCPSession session;
    struct Step {
        const char* bytes;
        const char* answer;  // error text, "result", or "(nothing)"
    };
    // The rows share one session, so their order is part of the test. An early initialized
    // notification, or an initialize without an id, gets no answer and changes nothing: tools/list
    // at id 3 is still refused and the initialize at id 4 still succeeds. The initialized message
    // sent with id 5 is a request and is refused too. Once the real notification arrives, errors
    // concern the method or its arguments. Ids come back as they were sent, even -1.5 and the
    // empty string.
    const Step steps[] = {
        {"not json", "-32700 Parse error id=null"},
        {"42", "-32600 Invalid request id=null"},
        {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", "(nothing)"},
        {R"({"jsonrpc":"2.0","method":"initialize"})", "(nothing)"},
        {R"({"jsonrpc":"2.0","id":true,"method":"ping"})", "-32600 Invalid request ID id=null"},
        {R"({"jsonrpc":"2.0","id":"2","method":"ping","params":[]})", "-32602 Parameters must be an object id=\"2\""},
        {R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})", "-32000 Complete initialization first id=3"},
        {R"({"jsonrpc":"2.0","id":4,"method":"initialize","params":{"protocolVersion":"1999-01-01","capabilities":{},"clientInfo":{"name":"Codex","version":"2"}}})", "result"},
        {R"({"jsonrpc":"2.0","id":5,"method":"notifications/initialized"})", "-32000 Complete initialization first id=5"},
        {R"({"jsonrpc":"2.0","id":6,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"x","version":"2"}}})", "-32602 Invalid or repeated initialization id=6"},
        {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", "(nothing)"},
        {R"({"jsonrpc":"2.0","id":-1.5,"method":"nope"})", "-32601 Method not found id=-1.5"},
        {R"({"jsonrpc":"2.0","id":"","method":"tools/call","params":{"name":"page_click","arguments":[]}})", "-32602 tools/call needs a tool name and an arguments object. id=\"\""},
        {R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"page_click"}})", "-32602 page_click needs tabId. id=7"},
    };
    for (const auto& step : steps) {
        auto e = send(session, step.bytes);
        // Completion is called exactly once even when there is nothing to answer.
        EXPECT_EQ(e.completions, 1) << step.bytes;
        if (std::string_view(step.answer) == "result") {
            auto reply = json(*e.reply);
            // The client asked for 1999-01-01; the session answers with a version of its own
            // instead of echoing one it does not know.
            EXPECT_EQ(*reply["result"]["protocolVersion"].stringValue(), "2025-11-25");
            EXPECT_EQ(reply["result"]["serverInfo"].value()->compactText(), R"({"name":"qor","version":"1.0.0"})");
            EXPECT_TRUE(reply["result"]["instructions"].stringValue()->starts_with("Qor is the user's own browser"));
        } else {
            EXPECT_EQ(errorOf(e.reply), step.answer) << step.bytes;
        }
    }
    // The name comes from the accepted initialize. The refused one at id 6 called itself x and
    // must not replace it.
    EXPECT_EQ(session.clientName(), "Codex");
    // An id of 257 characters is refused, and the error carries null instead of repeating it.
    auto longId = R"({"jsonrpc":"2.0","id":")" + std::string(257, 'i') + R"(","method":"ping"})";
    EXPECT_EQ(errorOf(send(session, longId).reply), "-32600 Invalid request ID id=null");
}

TEST(MCPDesktopSession, CallsReachTheOwnerOnceAndTurnedOffToolsAnswerAsToolErrors) {
    MCPSession session = readySession();
    session.disabledTools = [] { return std::set<std::string, std::less<>>{"page_evaluate", "history_search"}; };

    auto listed = json(*send(session, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})").reply);
    const auto& tools = *listed["result"]["tools"]->arrayValue();
    // 34 tools less the two turned off above.
    EXPECT_EQ(tools.size(), 32u);
    for (const auto& t : tools) EXPECT_NE(*t["name"].stringValue(), "page_evaluate");

    // Turned off wins over broken arguments.
    auto off = send(session, R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"page_evaluate","arguments":{"bad":1}}})");
    // The owner is not asked at all. The answer is a result marked isError and not a JSON-RPC
    // error, although bad is no valid argument.
    EXPECT_TRUE(off.performed.empty());
    EXPECT_EQ(json(*off.reply)["result"].value()->compactText(),
              R"({"content":[{"text":"page_evaluate is turned off in Qor.","type":"text"}],"isError":true})");

    auto call = send(session, R"({"jsonrpc":"2.0","id":"c","method":"tools/call","params":{"name":"tabs_list"}})");
    ASSERT_EQ(call.performed.size(), 1u);
    // No completion yet: the session waits until the owner uses the Reply. The call also shows
    // that arguments may be left out for a tool that needs none.
    EXPECT_EQ(call.completions, 0);
    // These stand outside the block because the completion writes to them after the session in it
    // has been destroyed.
    std::optional<std::string> late;
    int lateCompletions = 0;
    {
        MCPSession other = readySession();
        other.receive(
            R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"tabs_list","arguments":{}}})",
            [&](const std::string&, const JSONValue&, MCPSession::Reply reply) { call.performed.emplace_back("kept", reply); },
            [&](std::optional<std::string> r) { ++lateCompletions, late = std::move(r); });
    }
    // The reply works after its session is gone, and only once.
    call.performed[1].second(MCPProtocol::content("ok", false));
    // Index 1 is the call of the destroyed session. This second use must change neither the count
    // nor the text.
    call.performed[1].second(MCPProtocol::content("again", false));
    EXPECT_EQ(lateCompletions, 1);
    EXPECT_EQ(*late, R"({"id":9,"jsonrpc":"2.0","result":{"content":[{"text":"ok","type":"text"}],"isError":false}})");

    // A reply over the size limit is replaced by the too-large error with its id.
    std::optional<std::string> huge;
    session.receive(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"tabs_list"}})",
                    [](const std::string&, const JSONValue&, MCPSession::Reply reply) {
                        // The blob alone is as long as the limit, so the JSON around it takes the
                        // reply over, whatever value messageLimit has.
                        reply(JSONValue::object({{"blob", JSONValue(std::string(MCPProtocol::messageLimit, 'x'))}}));
                    },
                    [&](std::optional<std::string> r) { huge = std::move(r); });
    EXPECT_EQ(errorOf(huge), "-32000 Response is too large. id=3");
}

TEST(MCPDesktopSession, ProtocolHelpersKeepTheirLimits) {
    // 200000 bytes pass and 200001 do not. Text over the limit is replaced as a whole by an error
    // result; it is not cut short.
    EXPECT_EQ(json(MCPProtocol::content(std::string(200000, 'a'), false).compactText())["isError"].boolValue(), false);
    auto tooBig = MCPProtocol::content(std::string(200001, 'a'), false);
    EXPECT_EQ(tooBig.compactText(),
              R"({"content":[{"text":"Result exceeds 200,000 UTF-8 bytes. Request a smaller selection.","type":"text"}],"isError":true})");

    // The refusal carries the id of the message it answers when one can be read, and null
    // otherwise.
    const std::string full = MCPProtocol::fullReply("not json");
    EXPECT_EQ(errorOf(full), "-32001 " + MCPProtocol::fullMessage() + " id=null");
    // With an argument, fullMessage recognises such a refusal and returns its text; the error with
    // code -32000 below is not taken for one.
    EXPECT_EQ(MCPProtocol::fullMessage(full), MCPProtocol::fullMessage());
    EXPECT_EQ(errorOf(MCPProtocol::fullReply(R"({"id":"a"})")), "-32001 " + MCPProtocol::fullMessage() + " id=\"a\"");
    EXPECT_FALSE(MCPProtocol::fullMessage(R"({"error":{"code":-32000,"message":"x"}})"));
    EXPECT_EQ(MCPProtocol::fullMessage(),
              "Qor already has 32 agent connections open. Close an agent session you aren't using, then reconnect.");

    // The time allowed depends on the tool: 600 for a batch, 120 for a click or a PDF, and 20 for
    // a snapshot, for other methods and for text that does not parse.
    EXPECT_EQ(MCPProtocol::responseTimeout(R"({"method":"tools/call","params":{"name":"page_batch"}})"), 600);
    EXPECT_EQ(MCPProtocol::responseTimeout(R"({"method":"tools/call","params":{"name":"page_click"}})"), 120);
    EXPECT_EQ(MCPProtocol::responseTimeout(R"({"method":"tools/call","params":{"name":"page_pdf"}})"), 120);
    EXPECT_EQ(MCPProtocol::responseTimeout(R"({"method":"tools/call","params":{"name":"page_snapshot"}})"), 20);
    EXPECT_EQ(MCPProtocol::responseTimeout(R"({"method":"tools/list"})"), 20);
    EXPECT_EQ(MCPProtocol::responseTimeout("garbage"), 20);

    EXPECT_TRUE(MCPProtocol::navigable("HTTPS://example.org/a"));
    EXPECT_FALSE(MCPProtocol::navigable("https:///path"));
    EXPECT_FALSE(MCPProtocol::navigable("file:///etc/passwd"));
    EXPECT_FALSE(MCPProtocol::navigable("about:blank"));
    // Answering the dialog is what closes it, so that command passes even with false. Intercepting
    // the file chooser depends on the second argument.
    EXPECT_TRUE(MCPProtocol::passesOpenDialog("Page.handleJavaScriptDialog", false));
    EXPECT_TRUE(MCPProtocol::passesOpenDialog("Page.setInterceptFileChooserDialog", true));
    EXPECT_FALSE(MCPProtocol::passesOpenDialog("Page.setInterceptFileChooserDialog", false));
}

TEST(MCPInputPlan, KeysPiecesAndTextRules) {
    using MCPInputPlan::TextKey;
    // The fields are the physical key, its key code, the modifier flags and the character without
    // Shift. Thus & is Shift on the 7 key: Digit7, 55, 8 and "7".
    EXPECT_EQ(MCPInputPlan::textKey("A"), (TextKey{"KeyA", 65, 8, "a"}));
    EXPECT_EQ(MCPInputPlan::textKey("a"), (TextKey{"KeyA", 65, 0, "a"}));
    EXPECT_EQ(MCPInputPlan::textKey("&"), (TextKey{"Digit7", 55, 8, "7"}));
    EXPECT_EQ(MCPInputPlan::textKey(")"), (TextKey{"Digit0", 48, 8, "0"}));
    EXPECT_EQ(MCPInputPlan::textKey("?"), (TextKey{"Slash", 191, 8, "/"}));
    EXPECT_EQ(MCPInputPlan::textKey(" "), (TextKey{"Space", 32, 0, " "}));
    // Characters without a key of their own on this layout give nothing.
    for (const char* none : {"é", "\t", "😀"}) EXPECT_FALSE(MCPInputPlan::textKey(none)) << none;
    for (const char* yes : {"Enter", "F12", "a", "?", " "}) EXPECT_TRUE(MCPInputPlan::pressable(yes)) << yes;
    // Key names are matched with their case, and a single character must be typeable: e with a
    // combining accent looks like one character but is refused.
    for (const char* no : {"enter", "", "ab", "\t", "é", "e\u0301"}) EXPECT_FALSE(MCPInputPlan::pressable(no)) << no;

    using V = std::vector<std::string>;
    // The second argument is the sum of modifier flags: 4 is Meta, 12 Meta+Shift, 9 Alt+Shift and
    // 13 all of these. The letter's case is ignored, but an extra modifier is not: A with 12 gives
    // no command.
    EXPECT_EQ(MCPInputPlan::editingCommands("A", 4), V{"selectAll"});
    EXPECT_EQ(MCPInputPlan::editingCommands("A", 12), V{});
    EXPECT_EQ(MCPInputPlan::editingCommands("z", 12), V{"redo"});
    EXPECT_EQ(MCPInputPlan::editingCommands("ArrowUp", 12), V{"moveToBeginningOfDocumentAndModifySelection"});
    EXPECT_EQ(MCPInputPlan::editingCommands("ArrowLeft", 9), V{"moveWordLeftAndModifySelection"});
    EXPECT_EQ(MCPInputPlan::editingCommands("Backspace", 4), V{"deleteToBeginningOfLine"});
    EXPECT_EQ(MCPInputPlan::editingCommands("Backspace", 12), V{});
    EXPECT_EQ(MCPInputPlan::editingCommands("Backspace", 1), V{"deleteWordBackward"});
    EXPECT_EQ(MCPInputPlan::editingCommands("v", 13), V{"pasteAndMatchStyle"});
    // Ctrl does here what Meta does on a Mac, with this desktop's word and document moves.
    EXPECT_EQ(MCPInputPlan::editingCommands("a", 2), V{"selectAll"});
    EXPECT_EQ(MCPInputPlan::editingCommands("c", 10), V{});
    // Control+Shift is enough here, while the Meta form above has Alt as well.
    EXPECT_EQ(MCPInputPlan::editingCommands("v", 10), V{"pasteAndMatchStyle"});
    EXPECT_EQ(MCPInputPlan::editingCommands("z", 10), V{"redo"});
    EXPECT_EQ(MCPInputPlan::editingCommands("y", 2), V{"redo"});
    EXPECT_EQ(MCPInputPlan::editingCommands("ArrowLeft", 10), V{"moveWordLeftAndModifySelection"});
    EXPECT_EQ(MCPInputPlan::editingCommands("End", 2), V{"moveToEndOfDocument"});
    EXPECT_EQ(MCPInputPlan::editingCommands("Backspace", 2), V{"deleteWordBackward"});
    EXPECT_EQ(MCPInputPlan::editingCommands("Delete", 2), V{"deleteWordForward"});

    // Five characters in six bytes, so the split must follow characters and not bytes.
    EXPECT_EQ(MCPInputPlan::textPieces("héllo").size(), 5u);
    const std::string family = "👨\u200D👩\u200D👧\u200D👦";
    // The joined family emoji is split into four pieces. Each joiner stays with the piece before
    // it, so the pieces put together give the original text.
    EXPECT_EQ(MCPInputPlan::textPieces(family), (V{"👨\u200D", "👩\u200D", "👧\u200D", "👦"}));
    EXPECT_EQ(MCPInputPlan::textPieces("😀"), V{"😀"});

    EXPECT_TRUE(MCPInputPlan::validText(std::string(20000, 'a')));
    EXPECT_FALSE(MCPInputPlan::validText(std::string(20001, 'a')));
    // Each character is 1 + 12 × 2 = 25 bytes, so 4001 of them make 100025 bytes. Counted as
    // visible characters they are far below 20000, so a count of those alone would let this text
    // through.
    std::string heavy;
    for (int i = 0; i < 4001; ++i) {
        heavy += "e";  // with twelve accents, 25 bytes a character
        for (int m = 0; m < 12; ++m) heavy += "\u0301";
    }
    EXPECT_FALSE(MCPInputPlan::validText(heavy));
    for (const char* bad : {"a\tb", "a\rb", "a\x7f"}) EXPECT_FALSE(MCPInputPlan::validText(bad));
    EXPECT_TRUE(MCPInputPlan::validText("line\nline"));
    // 100 characters are still typed key by key; one more is not.
    EXPECT_TRUE(MCPInputPlan::typesKeys(std::string(100, 'a')));
    EXPECT_FALSE(MCPInputPlan::typesKeys(std::string(101, 'a')));
    // The budget grows from 45 to 70 over 100 characters, then falls to 60 at 101, where typing by
    // keys stops.
    EXPECT_EQ(MCPInputPlan::durationBudget(""), 45);
    EXPECT_EQ(MCPInputPlan::durationBudget(std::string(100, 'a')), 70);
    EXPECT_EQ(MCPInputPlan::durationBudget(std::string(101, 'a')), 60);
    // The input is a fraction between the shortest and longest hold: 0.008 + 0.5 × 0.017 = 0.0165.
    // Values outside 0 to 1 are clamped, so -1 gives 0.008 and 3 gives 0.025.
    EXPECT_DOUBLE_EQ(MCPInputPlan::keyHold(0.5), 0.0165);
    EXPECT_DOUBLE_EQ(MCPInputPlan::keyHold(-1), 0.008);
    EXPECT_DOUBLE_EQ(MCPInputPlan::keyHold(3), 0.025);
}

TEST(MCPAgentPresence, ActivitySentencesQuotesAndKeys) {
    using JO = JSONValue::Object;
    // Returns a copy, because the parsed value is a temporary that is gone after the statement.
    auto args = [](std::string_view text) { return *json(text).objectValue(); };
    struct Case {
        const char* tool;
        const char* arguments;
        std::optional<std::string_view> target, site;
        const char* sentence;
    };
    const Case cases[] = {
        {"page_click", "{}", "Sign in", "example.org", "Claude is clicking “Sign in”"},
        {"page_click", "{}", "   ", "example.org", "Claude is clicking on example.org"},
        {"page_click", "{}", std::nullopt, std::nullopt, "Claude is clicking"},
        {"page_press", R"({"key":"Enter","modifiers":"meta + Shift"})", std::nullopt, std::nullopt, "Claude is pressing Shift+Super+Enter"},
        {"page_press", R"({"key":"a"})", std::nullopt, std::nullopt, "Claude is pressing A"},
        {"page_press", R"({"key":"ThirteenChars"})", std::nullopt, "example.org", "Claude is pressing a key"},
        {"page_history", R"({"action":"back"})", std::nullopt, std::nullopt, "Claude is going back"},
        {"page_history", R"({"action":"stop"})", std::nullopt, "example.org", "Claude is reloading example.org"},
        {"page_navigate", R"({"url":"https://www.Example.org:8080/x"})", std::nullopt, std::nullopt, "Claude is opening example.org"},
        {"page_navigate", R"({"url":"ftp://example.org"})", std::nullopt, std::nullopt, "Claude is opening a page"},
        {"page_navigate", R"({"url":5})", std::nullopt, std::nullopt, "Claude is opening a page"},
        {"page_scroll", "{}", std::nullopt, "example.org", "Claude is scrolling example.org"},
        {"page_pdf", "{}", std::nullopt, "example.org", "Claude is saving example.org as a PDF"},
        {"Page_Click", "{}", "Sign in", std::nullopt, "Claude is using Qor"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MCPAgentPresence::activity("Claude", c.tool, args(c.arguments), c.target, c.site), c.sentence) << c.tool;
    // The limit of 32 includes the ellipsis: 40 characters become 31 and the mark, while exactly
    // 32 stay whole.
    EXPECT_EQ(MCPAgentPresence::quote(std::string(40, 'x')), "“" + std::string(31, 'x') + "…”");
    EXPECT_EQ(MCPAgentPresence::quote(std::string(32, 'x')), "“" + std::string(32, 'x') + "”");
    EXPECT_EQ(MCPAgentPresence::quote("a\tb\nc"), "“a b c”");
    // Direction marks and control characters are removed, and when nothing is left there is no
    // quote at all, not an empty pair of marks.
    EXPECT_EQ(MCPAgentPresence::quote("\u202E\u2066\x01"), std::nullopt);
    (void)JO{};

    // 45 is not one of the choices. lingerSaved falls back to ten, as it does for a missing value,
    // while lingerFromRaw reports that there is no match.
    EXPECT_EQ(MCPAgentPresence::lingerSaved(45), MCPAgentPresence::Linger::ten);
    EXPECT_EQ(MCPAgentPresence::lingerSaved(std::nullopt), MCPAgentPresence::Linger::ten);
    EXPECT_EQ(MCPAgentPresence::lingerSaved(60), MCPAgentPresence::Linger::minute);
    EXPECT_EQ(MCPAgentPresence::lingerFromRaw(45), std::nullopt);
    EXPECT_EQ(MCPAgentPresence::title(MCPAgentPresence::Linger::minute), "1 minute");
    // The wait is what remains of 0.7: after 0.2 it is 0.5, and after 2 nothing. A negative time
    // counts as zero, so the wait never exceeds 0.7.
    EXPECT_DOUBLE_EQ(MCPAgentPresence::pillWait(0.2), 0.5);
    EXPECT_DOUBLE_EQ(MCPAgentPresence::pillWait(2), 0);
    EXPECT_DOUBLE_EQ(MCPAgentPresence::pillWait(-1), 0.7);
    // Either the key code 47 or the character "." is enough, so one may be missing or differ. The
    // first flag must be set, and the second must not be.
    EXPECT_TRUE(MCPAgentPresence::isTakeOverKey(47, std::nullopt, true, false, false, false));
    EXPECT_TRUE(MCPAgentPresence::isTakeOverKey(3, ".", true, false, false, false));
    EXPECT_FALSE(MCPAgentPresence::isTakeOverKey(47, ".", true, true, false, false));
    EXPECT_FALSE(MCPAgentPresence::isTakeOverKey(47, ".", false, false, false, false));
}

TEST(MCPAgentPresence, GlidesRevealsWheelsAndGaze) {
    using P = MCPInputPlan::Point;
    // 0.5 is the middle of the bow's range, so the path is straight and y stays 0. The total of
    // 0.42 is shared evenly by the 26 steps.
    auto glide = MCPAgentPresence::watchedGlide({0, 0}, {440, 0}, 0.5);
    ASSERT_EQ(glide.size(), 26u);
    for (const auto& m : glide) {
        EXPECT_DOUBLE_EQ(m.point.y, 0);
        EXPECT_DOUBLE_EQ(m.delay, 0.42 / 26);
    }
    // The last step must land exactly on the target, without rounding left over.
    EXPECT_EQ(glide.back().point, (P{440, 0}));
    // 0 bows the path towards negative y and 1 towards positive y.
    auto bowed = MCPInputPlan::movement({0, 0}, {100, 0}, 0, 0.06);
    ASSERT_EQ(bowed.size(), 4u);
    EXPECT_LT(bowed[1].point.y, 0);
    EXPECT_GT(MCPInputPlan::movement({0, 0}, {100, 0}, 1, 0.06)[1].point.y, 0);
    // Values outside 0 to 1 are clamped, so 7 behaves like 1 and -3 like 0.
    EXPECT_EQ(MCPInputPlan::movement({0, 0}, {100, 0}, 7, 0.06), MCPInputPlan::movement({0, 0}, {100, 0}, 1, 0.06));
    EXPECT_EQ(MCPInputPlan::movement({0, 0}, {100, 0}, -3, 0.06), MCPInputPlan::movement({0, 0}, {100, 0}, 0, 0.06));
    EXPECT_EQ(MCPInputPlan::movement({0, 0}, {4000, 0}, 0.5).size(), 15u);

    using V = MCPAgentPresence::Vector;
    const V view{800, 600};
    // The result is the distance from the middle of the view to the middle of the box, on the axis
    // where the box is out of sight: 900 + 20 - 300 = 620. Sideways it is already visible, so x is
    // 0.
    EXPECT_EQ(MCPAgentPresence::revealDirection({10, 900, 100, 40}, view), (V{0, 620}));
    // An overhang of less than a pixel does not count as hidden.
    EXPECT_EQ(MCPAgentPresence::revealDirection({-0.4, 0, 800.4, 600}, view), std::nullopt);
    // This box reaches from -500 to 1500 and already fills the view's height, so scrolling would
    // reveal nothing more.
    EXPECT_EQ(MCPAgentPresence::revealDirection({10, -500, 100, 2000}, view), std::nullopt);
    EXPECT_EQ(MCPAgentPresence::revealDirection({900, 100, 100, 40}, view), (V{550, 0}));
    EXPECT_EQ(MCPAgentPresence::revealDirection({900, 100, 0, 0}, view), std::nullopt);

    using W = MCPAgentPresence::Wheel;
    // Even without any distance there is one step, so the caller always has something to send.
    EXPECT_EQ(MCPAgentPresence::wheel(0, 0, true), (W{1, 0.25}));
    EXPECT_EQ(MCPAgentPresence::wheel(100, -800, true), (W{16, 0.025}));
    EXPECT_EQ(MCPAgentPresence::wheel(0, 300, false), (W{7, 0}));
    // With the flag false the steps are capped at 8, however far the scroll goes.
    EXPECT_EQ(MCPAgentPresence::wheel(0, 5000, false).steps, 8);
    // (3, 4) has length 5 and is stretched to the given reach of 10, which gives (6, 8). A
    // movement as small as 0.3, or a reach of 0, leaves the gaze centred.
    EXPECT_EQ(MCPAgentPresence::gaze(3, 4, 10), (V{6, 8}));
    EXPECT_EQ(MCPAgentPresence::gaze(0.3, 0, 10), (V{0, 0}));
    EXPECT_EQ(MCPAgentPresence::gaze(3, 4, 0), (V{0, 0}));
}
