#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacKeychain.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/HostileOrigins.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SecretService.h"

namespace fs = std::filesystem;
using morvane::Json;
using morvane::test::Program;
using namespace std::chrono_literals;

namespace {

// One streamed model turn: a tool call when `tool` is given, else the answer `text`.
std::string turn(const std::string& id, const std::string& tool, const Json& input, const std::string& text) {
    auto event = [](const std::string& name, const Json& data) { return "event: " + name + "\ndata: " + data.dump() + "\n\n"; };
    std::string out = event("message_start", {{"type", "message_start"},
                                               {"message", {{"id", id}, {"type", "message"}, {"role", "assistant"},
                                                            {"content", Json::array()}, {"model", "claude-sonnet-5-5"},
                                                            {"stop_reason", nullptr}, {"stop_sequence", nullptr},
                                                            {"usage", {{"input_tokens", 900}, {"output_tokens", 2}}}}}});
    if (tool.empty()) {
        out += event("content_block_start", {{"type", "content_block_start"}, {"index", 0}, {"content_block", {{"type", "text"}, {"text", ""}}}});
        out += event("content_block_delta", {{"type", "content_block_delta"}, {"index", 0}, {"delta", {{"type", "text_delta"}, {"text", text}}}});
    } else {
        out += event("content_block_start", {{"type", "content_block_start"}, {"index", 0},
                                             {"content_block", {{"type", "tool_use"}, {"id", "toolu_" + id}, {"name", tool}, {"input", Json::object()}}}});
        out += event("content_block_delta", {{"type", "content_block_delta"}, {"index", 0},
                                             {"delta", {{"type", "input_json_delta"}, {"partial_json", input.dump()}}}});
    }
    out += event("content_block_stop", {{"type", "content_block_stop"}, {"index", 0}});
    out += event("message_delta", {{"type", "message_delta"}, {"delta", {{"stop_reason", tool.empty() ? "end_turn" : "tool_use"}, {"stop_sequence", nullptr}}},
                                   {"usage", {{"output_tokens", 20}}}});
    out += event("message_stop", {{"type", "message_stop"}});
    return out;
}

// The text of the last tool result the program sent back to the model.
std::string lastToolResult(const std::string& body) {
    Json request = Json::parse(body, nullptr, false);
    std::string text;
    if (!request.is_object() || !request.contains("messages")) return text;
    for (const auto& message : request["messages"])
        if (message["content"].is_array())
            for (const auto& block : message["content"])
                if (block.value("type", "") == "tool_result") {
                    text.clear();
                    if (block["content"].is_string()) text = block["content"];
                    else if (block["content"].is_array())
                        for (const auto& part : block["content"])
                            if (part.value("type", "") == "text") text += part.value("text", "");
                }
    return text;
}

// The ref on the first line that holds `words`.
std::string refOnLine(const std::string& tree, const std::string& words) {
    const std::size_t at = tree.find(words);
    if (at == std::string::npos) return {};
    const std::size_t ref = tree.find("[ref=", at), end = tree.find(']', ref);
    if (ref == std::string::npos || end == std::string::npos || tree.find('\n', at) < ref) return {};
    return tree.substr(ref + 5, end - ref - 5);
}

}  // namespace

// The real program's tools, driven as the model drives them, keep the user's site rules inside
// frames: the snapshot shows a never-read site's frame as one line, and a click in a frame of a
// never-act site is refused with that site's sentence.
TEST(HostileFramesLaunch, SiteRulesHoldInsideFramesThroughTheProgramsTools) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-hostile-frames", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();
    const fs::path data = scratch / "data";
    fs::create_directories(data);
    std::ofstream(data / "pad-settings.json") << Json{{"agentNeverReads", {"localhost"}}, {"agentNeverActsOn", {"127.0.0.2"}}}.dump();

    morvane::test::HostileOrigins origins;
    std::vector<std::string> results;
    std::size_t calls = 0;
    auto model = std::move(*morvane::LoopbackServer::start());
    model->handle("/v1/messages", [&](const morvane::LoopbackRequest& request, morvane::LoopbackResponder out) {
        const std::size_t n = calls++;
        std::string reply;
        if (n == 0) {
            reply = turn("hf1", "snapshot", Json{{"interactive", false}}, "");
        } else if (n == 1) {
            results.push_back(lastToolResult(request.body));
            reply = turn("hf2", "act", Json{{"actions", {{{"type", "click"}, {"ref", refOnLine(results.back(), "\"Pay now\"")}}}}}, "");
        } else if (n == 2) {
            results.push_back(lastToolResult(request.body));
            reply = turn("hf3", "", Json(), "Done.");
        } else {
            out.send(500, "no more turns");
            return;
        }
        out.beginStream(200);
        out.write(reply);
        out.finish();
    });

    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-4646", "anthropic-api-key").has_value());

    const fs::path shot = scratch / "shot.png";
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneOpenURL", origins.a("/frames-top.html"), "-MorvaneProviderBaseURL",
                     model->baseURL(), "-MorvaneScreenshot", shot.string(), "-MorvaneLayoutReport", (scratch / "layout.json").string()});
    ASSERT_TRUE(morvane::test::runUntil([&] { return fs::exists(shot) || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());
    ASSERT_TRUE(morvane::test::askInCommandBar(morvane, scratch / "layout.json", "Pay the bill"));
    ASSERT_TRUE(morvane::test::runUntil([&] { return results.size() == 2 || !morvane.alive(); }, 90s));
    ASSERT_EQ(results.size(), 2u);

    const std::string& snapshot = results[0];
    EXPECT_EQ(snapshot.find("SECRET-BALANCE"), std::string::npos) << snapshot;
    EXPECT_EQ(snapshot.find("Transfer"), std::string::npos) << snapshot;
    EXPECT_NE(snapshot.find("shows localhost, which the user keeps Morvane out of; nothing in it is read"), std::string::npos)
        << snapshot;
    EXPECT_NE(snapshot.find("Pay page words"), std::string::npos) << snapshot;
    EXPECT_NE(results[1].find("FAILED: The user doesn't let Morvane click or type on 127.0.0.2."), std::string::npos) << results[1];
    EXPECT_TRUE(origins.posts().empty());
    morvane.quit();
}
