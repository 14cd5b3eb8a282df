#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacKeychain.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SecretService.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::Json;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::sendKeys;

namespace {

// The model's streamed reply: a text, or a call of one tool.
std::string reply(const std::string& id, const Json& block, const std::string& stop) {
    std::string out = "event: message_start\ndata: " +
                      Json{{"type", "message_start"},
                           {"message", {{"id", id}, {"type", "message"}, {"role", "assistant"}, {"content", Json::array()},
                                        {"model", "claude-sonnet-5-5"}, {"stop_reason", nullptr}, {"stop_sequence", nullptr},
                                        {"usage", {{"input_tokens", 900}, {"output_tokens", 2}}}}}}
                          .dump() +
                      "\n\n";
    Json start = block;
    Json delta;
    if (block["type"] == "text") {
        start["text"] = "";
        delta = {{"type", "text_delta"}, {"text", block["text"]}};
    } else {
        start["input"] = Json::object();
        delta = {{"type", "input_json_delta"}, {"partial_json", block["input"].dump()}};
    }
    out += "event: content_block_start\ndata: " + Json{{"type", "content_block_start"}, {"index", 0}, {"content_block", start}}.dump() + "\n\n";
    out += "event: content_block_delta\ndata: " + Json{{"type", "content_block_delta"}, {"index", 0}, {"delta", delta}}.dump() + "\n\n";
    out += "event: content_block_stop\ndata: {\"type\":\"content_block_stop\",\"index\":0}\n\n";
    out += "event: message_delta\ndata: " +
           Json{{"type", "message_delta"}, {"delta", {{"stop_reason", stop}, {"stop_sequence", nullptr}}}, {"usage", {{"output_tokens", 9}}}}.dump() +
           "\n\n";
    out += "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n";
    return out;
}

std::string answer(const std::string& id, const std::string& text) { return reply(id, {{"type", "text"}, {"text", text}}, "end_turn"); }

using Layout = morvane::test::LayoutReport;

bool typeAndSend(const Program& program, Layout& layout, const std::string& text) {
    if (!morvane::test::typeInto(program, layout, "morvane-composer", text)) return false;
    return sendKeys(program, {"key", "--clearmodifiers", "Return"});
}

}  // namespace

// A Word document LibreOffice wrote, a PDF it printed and the picture pdftoppm made of that are
// attached in the composer (through the attach switch); their chips show what was read, and the
// message goes to the model with their text in its attachments block. After a restart the chat
// shows its files again and the model reads one of them with read_attachment.
TEST(AttachmentsLaunch, ADocumentAPDFAndAPictureGoToTheModelAndStayWithTheChat) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-attach", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();
    fs::create_directories(scratch / "run");
    const fs::path fixtures = MORVANE_FIXTURES_DIR;
    std::vector<std::string> files;
    for (const auto& f : {fixtures / "office/readers/report.docx", fixtures / "pictures/text-layer.pdf", fixtures / "pictures/printed.png"}) {
        fs::copy_file(f, scratch / f.filename());
        files.push_back((scratch / f.filename()).string());
    }
    // The program keeps its temporary copies in a folder of this test.
    setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);

    std::vector<std::string> replies{answer("msg_a1", "I have the three files."),
                                     reply("msg_b1", {{"type", "tool_use"}, {"id", "toolu_read1"}, {"name", "read_attachment"},
                                                      {"input", {{"attachment", "report.docx"}}}},
                                           "tool_use"),
                                     answer("msg_b2", "The report says café prices rose.")};
    std::vector<std::string> requests;
    auto server = std::move(*morvane::LoopbackServer::start());
    server->handle("/v1/messages", [&](const morvane::LoopbackRequest& request, morvane::LoopbackResponder out) {
        const std::size_t turn = requests.size();
        requests.push_back(request.body);
        if (turn >= replies.size()) {
            out.send(500, "no more turns");
            return;
        }
        out.beginStream(200);
        out.write(replies[turn]);
        out.finish();
    });
    server->handle("/", [](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.send(200, "<!doctype html><title>Expenses</title><h1>Expenses</h1>", "text/html");
    });
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-attach", "anthropic-api-key").has_value());
    const fs::path data = scratch / "data";

    {
        Layout layout{scratch / "layout-1.json"};
        Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneOpenURL", server->url("/expenses.html"),
                         "-MorvaneProviderBaseURL", server->baseURL(),
                         "-MorvaneAgentAttach", files[0] + "," + files[1] + "," + files[2], "-MorvaneLayoutReport", layout.file.string()});
        ASSERT_TRUE(runUntil([&] { return layout.focused("morvane-composer") || !morvane.alive(); }, 60s)) << layout.last.dump();
        ASSERT_TRUE(morvane.alive());
        // Each chip says what its read found.
        std::vector<std::string> details;
        ASSERT_TRUE(runUntil(
            [&] {
                details = layout.texts("morvane-file-detail");
                return details.size() == 3 && std::find(details.begin(), details.end(), "reading\u2026") == details.end();
            },
            60s))
            << layout.last.dump();
        EXPECT_EQ(layout.texts("morvane-file-name"), (std::vector<std::string>{"report.docx", "text-layer.pdf", "printed.png"}));
        EXPECT_EQ(details[1], "1 page");
        keepPicture(layout, scratch, "attachments-composer.png");

        ASSERT_TRUE(typeAndSend(morvane, layout, "What do these say?"));
        ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 30s));
        const std::string& first = requests[0];
        for (const char* expected : {"<attachments>", "<attachment name=\\\"report.docx\\\" type=\\\"docx\\\"", "Café prices rose again",
                                     "<attachment name=\\\"text-layer.pdf\\\" type=\\\"pdf\\\"", "INVOICE NUMBER 42",
                                     "<attachment name=\\\"printed.png\\\" type=\\\"image\\\"", "</attachments>"})
            EXPECT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
        ASSERT_TRUE(runUntil([&] { return layout.all("morvane-file-chip").size() == 3 && layout.all("morvane-file-detail").empty(); }, 30s))
            << layout.last.dump();
        keepPicture(layout, scratch, "attachments-sent.png");
        morvane.quit();
    }

    // Shown again after a restart: the files are still with their message, and still readable.
    Layout layout{scratch / "layout-2.json"};
    Program again({"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneProviderBaseURL", server->baseURL(),
                   "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return (layout.focused("morvane-composer") && layout.all("morvane-file-chip").size() == 3) || !again.alive(); },
                         60s))
        << layout.last.dump();
    ASSERT_TRUE(typeAndSend(again, layout, "And the report?"));
    ASSERT_TRUE(runUntil([&] { return requests.size() >= 3; }, 60s));
    EXPECT_NE(requests[2].find("Café prices rose again"), std::string::npos) << requests[2];
    EXPECT_NE(requests[2].find("toolu_read1"), std::string::npos);
    ASSERT_TRUE(runUntil(
        [&] {
            const auto shown = layout.texts("morvane-md-paragraph");
            return std::find(shown.begin(), shown.end(), "The report says café prices rose.") != shown.end();
        },
        30s))
        << layout.last.dump();
    keepPicture(layout, scratch, "attachments-restarted.png");
    again.quit();
    unsetenv("XDG_RUNTIME_DIR");
}
