/*
 * Tests the MCP server from the client's side, by two routes. Two tests run a Node script using
 * the npm SDK against an MCPHTTPListener, one with browser tools working on real pages and one
 * with a session whose tool calls a callback answers; the script prints its findings as JSON,
 * which the test then compares. The third hands JSON-RPC messages straight to MCPToolServer to
 * control the moment of a cancellation. Server, pages and test share one main loop, so waiting has
 * to keep that loop turning.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneKit/Local/MCPHTTPListener.h"
#include "MorvaneKit/Local/MCPProtocol.h"
#include "MorvaneKit/Local/MCPSessionHandler.h"
#include "MorvaneKit/Local/MCPSettings.h"
#include "MorvaneKit/Local/MCPToolServer.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// What a finished program left behind. Output and errors are collected line by line, with a
// newline put back after each.
struct Ran {
    ExitStatus status;
    std::string output, errors;
};

// Runs a program to its end with the main loop turning, so that it can reach our servers.
std::optional<Ran> runProgram(std::vector<std::string> arguments, std::string folder = "") {
    // Shared with the two line callbacks, which hold their own reference, so the buffers outlive
    // this function if the child still has lines to deliver after the wait gave up.
    auto ran = std::make_shared<Ran>();
    ChildProcessSpec spec(std::move(arguments));
    spec.workingFolder = std::move(folder);
    spec.onStdoutLine = [ran](std::string_view line) { ran->output += std::string(line) + "\n"; };
    spec.onStderrLine = [ran](std::string_view line) { ran->errors += std::string(line) + "\n"; };
    auto child = ChildProcess::start(std::move(spec));
    // A program that could not start comes back as a value with the reason in `errors`, while an
    // empty optional means that no exit status was obtained. Callers therefore check the optional
    // first and print `errors` with the status.
    if (!child) return Ran{{}, "", child.error().message};
    std::shared_ptr<ChildProcess> held = std::move(*child);
    auto status = runTask(held->wait(), 170s);
    // Two layers to open: the optional of runTask around the optional that wait() itself gives.
    if (!status || !*status) return std::nullopt;
    ran->status = **status;
    return *ran;
}

// The SDK installed into the build folder by the test set-up; its failure says why.
std::optional<std::string> installSDK(const std::filesystem::path& peers) {
    // A value is the text of the problem; an empty result means that the package is in place.
    return test::installPeer(peers, "@modelcontextprotocol/sdk@1");
}

TEST(MCPClient, TheSDKClientListsToolsAndWorksAFormPageThroughTheEndpoint) {
    gtk_init();
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    if (auto problem = installSDK(peers))
        MORVANE_PEER_MISSING("The MCP client from npm (@modelcontextprotocol/sdk) could not be installed here: " + *problem);
    // Node resolves a package import from the folder of the importing script upwards, so the
    // script has to sit beside the installed package. The folder stays in the build tree between
    // runs, hence the overwrite.
    std::filesystem::copy_file(std::string(MORVANE_FIXTURES_DIR) + "/mcp/sdk-client.mjs", peers / "sdk-client.mjs",
                               std::filesystem::copy_options::overwrite_existing);

    auto site = std::move(*LoopbackServer::start());
    std::vector<std::string> posts;
    // The handler at "/" also serves the paths below it, such as /form.html. A POST is recorded
    // and answered with another page; other methods get the form.
    site->handle("/", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        if (request.method == "POST") {
            posts.push_back(request.body);
            responder.send(200, "<!doctype html><title>Received</title><h1>Received</h1>", "text/html");
            return;
        }
        responder.send(200, test::fileText(std::string(MORVANE_FIXTURES_DIR) + "/tools/form.html"), "text/html");
    });

    const test::ScratchFolder folderScratch("mcp");
    const std::filesystem::path& folder = folderScratch.folder;
    MacToolExecutor::installPageAgent();
    auto browser = MacBrowser::create(folder);
    auto executor = std::make_shared<MacToolExecutor>(browser, UUID::random());
    // Declared before the server, whose callback holds it by reference, so that it is destroyed
    // after it.
    std::vector<std::string> calls;
    auto server = std::make_shared<MCPToolServer>(
        executor, BrowserTools::macDefinitions(BrowserTools::macNames()), 90s,
        [&](const std::string& id, const std::string& name, const JSONValue&) { calls.push_back(id + " " + name); });
    auto listener = *MCPHTTPListener::create(server, MCPHTTPListener::makeToken());
    const std::string url = *listener->start();

    auto ran = runProgram({"node", (peers / "sdk-client.mjs").string(), url, listener->token(), site->url("/form.html")},
                          peers.string());
    ASSERT_TRUE(ran);
    ASSERT_TRUE(ran->status.succeeded()) << ran->errors;
    // The script's whole standard output must be one JSON value; any other line printed there
    // would make the parse fail.
    auto seen = JSONValue::parse(ran->output);
    ASSERT_TRUE(seen) << ran->output;
    const JSONValue& out = *seen;

    // Comparing the compact text covers the whole object, so an added or reordered key fails too.
    EXPECT_EQ(out["server"].value()->compactText(), R"({"name":"morvane","version":"1"})");
    EXPECT_EQ(out["capabilities"].value()->compactText(), R"({"tools":{"listChanged":false}})");
    std::vector<std::string> tools;
    for (const auto& tool : *out["tools"]->arrayValue()) tools.push_back(*tool.stringValue());
    std::vector<std::string> expected;
    for (const auto& definition : BrowserTools::macDefinitions(BrowserTools::macNames()))
        expected.push_back(*definition["name"].stringValue());
    // Names are compared in order, so the list must arrive as BrowserTools gives it.
    EXPECT_EQ(tools, expected);

    for (const char* call : {"navigate", "snapshot", "act"}) {
        const auto* content = out[call]["content"]->arrayValue();
        // At least two items, because the checks below read the first as the tool's own result and
        // the last as the browser state.
        ASSERT_TRUE(content && content->size() >= 2) << call;
        EXPECT_EQ(out[call]["isError"].boolValue(), false) << call << ": " << content->front().compactText();
        EXPECT_TRUE(content->back()["text"].stringValue()->starts_with("<browser_state>\n")) << call;
    }
    EXPECT_TRUE(out["snapshot"]["content"][0]["text"].stringValue()->ends_with("No changes detected."));
    // One POST shows that the form was submitted exactly once. Form encoding turns the space into
    // a plus and keeps the empty field: `name=Ada+Lovelace&email=`.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts.front(), "name=Ada+Lovelace&email=");
    // -32602 is JSON-RPC's code for invalid params.
    EXPECT_EQ(*out["unknown"].stringValue(), "-32602");
    // Exactly three calls reach the callback, with ids counted up from mcp-1 in the order they
    // were made.
    EXPECT_EQ(calls, (std::vector<std::string>{"mcp-1 navigate", "mcp-2 snapshot", "mcp-3 act"}));

    // The listener goes first, so no new request can come in while the executor and the browser
    // are let go.
    listener.reset();
    executor.reset();
    browser.reset();
}

// Cancels a navigation while its page request is still open, then lets the page answer late and
// checks that the tab did not move.
TEST(MCPClient, ANavigationTheClientCancelsDoesNotHappen) {
    gtk_init();
    auto site = std::move(*LoopbackServer::start());
    std::optional<LoopbackResponder> slow;
    site->handle("/", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        if (request.path == "/slow") {
            // Keeping the responder leaves the request unanswered, which holds the navigation open
            // for as long as the test needs.
            slow = responder;  // answered only after the call was cancelled
            return;
        }
        responder.send(200, "<!doctype html><title>First</title><p>The first page.</p>", "text/html");
    });
    const test::ScratchFolder folderScratch("mcp");
    const std::filesystem::path& folder = folderScratch.folder;
    MacToolExecutor::installPageAgent();
    auto browser = MacBrowser::create(folder);
    auto executor = std::make_shared<MacToolExecutor>(browser, UUID::random());
    auto server = std::make_shared<MCPToolServer>(executor, BrowserTools::macDefinitions(BrowserTools::macNames()), 90s);
    // The parse result is dereferenced unchecked, so the text given here must be valid JSON.
    const auto message = [](const std::string& text) { return *JSONValue::parse(text); };
    const auto navigate = [&](int id, const std::string& url) {
        // The address is put into the JSON without escaping, so it must hold no quotes or
        // backslashes. The id is what a later cancel notice refers to.
        return message(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                       R"(,"method":"tools/call","params":{"name":"navigate","arguments":{"url":")" + url + "\"}}}");
    };
    // Gives the tab a page to stay on; the last check looks for this title and address.
    auto first = runTask(server->handle(navigate(1, site->url("/first"))), 60s);
    ASSERT_TRUE(first && *first);
    ASSERT_EQ((**first)["result"]["isError"].boolValue(), false) << (*first)->compactText();

    // The outer optional says that the call has ended, the inner one whether it produced a reply.
    // One layer could not tell a call still running from one that ended without a reply.
    std::optional<std::optional<JSONValue>> cancelled;
    // Started without waiting: runTask would hold the test here, and the cancel notice could not
    // be sent.
    auto call = spawn(server->handle(navigate(2, site->url("/slow"))),
                      [&](std::optional<JSONValue> reply) { cancelled = std::move(reply); });
    // The notice waits until the site has received the request, so it meets a navigation that is
    // really under way.
    ASSERT_TRUE(test::runUntil([&] { return slow.has_value(); }, 30s));
    auto notice = runTask(server->handle(message(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":2}})")));
    ASSERT_TRUE(notice);
    // A notification carries no id, so the handler finishes without a reply.
    EXPECT_FALSE(*notice);
    ASSERT_TRUE(test::runUntil([&] { return cancelled.has_value(); }));
    ASSERT_TRUE(*cancelled);
    // The cancelled call is still answered, as a tool result marked as an error and not as a
    // JSON-RPC error.
    EXPECT_EQ((**cancelled)["result"]["isError"].boolValue(), true);
    EXPECT_EQ(*(**cancelled)["result"]["content"][0]["text"].stringValue(), "navigate was cancelled by the client.");

    // The page answers now; the tab stays on the first page.
    slow->send(200, "<!doctype html><title>Slow</title>", "text/html");
    ASSERT_TRUE(executor->currentTab);
    auto page = browser->page(*executor->currentTab);
    ASSERT_TRUE(page);
    // Any load still going on must settle first; a snapshot taken earlier could show the first
    // page even if the slow one were about to replace it.
    ASSERT_TRUE(test::runUntil([&] { return !webkit_web_view_is_loading(page->webView()); }, 30s));
    auto shot = runTask(server->handle(message(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"snapshot"}})")), 60s);
    ASSERT_TRUE(shot && *shot);
    const std::string text = *(**shot)["result"]["content"][0]["text"].stringValue();
    // Title and address are matched together, so the slow page's title or its address would each
    // make this fail.
    EXPECT_NE(text.find("- title: \"First\" [url=" + site->url("/first") + "]"), std::string::npos) << text;

    server.reset();
    executor.reset();
    browser.reset();
}

// No browser is opened here: the session checks the calls, and those it lets through go to
// `perform`, which gives a fixed answer.
TEST(MCPClient, TheSDKClientDrivesTheDesktopToolTableThroughASession) {
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    if (auto problem = installSDK(peers))
        MORVANE_PEER_MISSING("The MCP client from npm (@modelcontextprotocol/sdk) could not be installed here: " + *problem);
    std::filesystem::copy_file(std::string(MORVANE_FIXTURES_DIR) + "/mcp/sdk-desktop-client.mjs",
                               peers / "sdk-desktop-client.mjs", std::filesystem::copy_options::overwrite_existing);

    auto session = std::make_shared<MCPSession>();
    // Fresh settings keep the script and history tools off.
    session->disabledTools = [] {
        // Copied into a set with a transparent comparator, which allows lookups by string view
        // without building a string.
        const auto off = MCPSettings().disabledTools();
        return std::set<std::string, std::less<>>(off.begin(), off.end());
    };
    std::vector<std::string> performed;
    // The owner answers later, from the main loop, as a front end running the tool would.
    auto perform = [&](const std::string& name, const JSONValue&, MCPSession::Reply reply) {
        performed.push_back(name);
        // GLib takes a plain function pointer, so the lambda cannot capture. The reply travels as
        // a heap copy in the data pointer, and the callback deletes it after its single run.
        g_idle_add_once([](gpointer data) {
            auto* r = static_cast<MCPSession::Reply*>(data);
            (*r)(MCPProtocol::content(R"([{"tabId":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"Home"}])", false));
            delete r;
        }, new MCPSession::Reply(std::move(reply)));
    };
    // `perform` and `performed` are declared before the listener and so outlive it, which the
    // reference captured above relies on.
    auto listener = *MCPHTTPListener::create(sessionHandler(session, perform), MCPHTTPListener::makeToken());
    const std::string url = *listener->start();

    auto ran = runProgram({"node", (peers / "sdk-desktop-client.mjs").string(), url, listener->token()}, peers.string());
    ASSERT_TRUE(ran);
    ASSERT_TRUE(ran->status.succeeded()) << ran->errors;
    auto seen = JSONValue::parse(ran->output);
    ASSERT_TRUE(seen) << ran->output;
    const JSONValue& out = *seen;

    EXPECT_EQ(out["server"].value()->compactText(), R"({"name":"qor","version":"1.0.0"})");
    EXPECT_TRUE(out["instructions"].stringValue()->starts_with("Qor is the user's own browser"));
    std::vector<std::string> tools, expected;
    for (const auto& tool : *out["tools"]->arrayValue()) tools.push_back(*tool.stringValue());
    // The expected list is the full table without the two tools that fresh settings turn off, in
    // the table's order.
    for (const auto& definition : MCPProtocol::tools())
        if (*definition["name"].stringValue() != "page_evaluate" && *definition["name"].stringValue() != "history_search")
            expected.push_back(*definition["name"].stringValue());
    EXPECT_EQ(tools, expected);
    // The definition must come through the client unchanged, schema included.
    EXPECT_EQ(out["click"].value()->compactText(), MCPProtocol::tool("page_click")->compactText());
    EXPECT_EQ(*out["list"]["content"][0]["text"].stringValue(),
              R"([{"tabId":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"Home"}])");
    // A value out of range is refused as a protocol error, so the client reports a code. The tool
    // that is turned off, below, gives an ordinary result marked as an error instead.
    EXPECT_EQ(*out["refused"].stringValue(), "-32602 MCP error -32602: clickCount must be at most 3.");
    EXPECT_EQ(out["off"]["isError"].boolValue(), true);
    EXPECT_EQ(*out["off"]["content"][0]["text"].stringValue(), "page_evaluate is turned off in Qor.");
    // The refused click and the turned-off tool were answered before `perform`; tabs_list alone
    // got that far.
    EXPECT_EQ(performed, std::vector<std::string>{"tabs_list"});
}

}  // namespace
}  // namespace morvane
