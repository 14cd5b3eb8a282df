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
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SecretService.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::Json;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::streamEvent;
using morvane::test::sendKeys;

namespace {

std::string messageStart(const std::string& id) {
    return streamEvent("message_start", {{"type", "message_start"},
                                   {"message",
                                    {{"id", id},
                                     {"type", "message"},
                                     {"role", "assistant"},
                                     {"content", Json::array()},
                                     {"model", "claude-sonnet-5-5"},
                                     {"stop_reason", nullptr},
                                     {"usage", {{"input_tokens", 900}, {"output_tokens", 2}}}}}});
}

std::string messageEnd(const std::string& reason) {
    return streamEvent("message_delta", {{"type", "message_delta"},
                                   {"delta", {{"stop_reason", reason}, {"stop_sequence", nullptr}}},
                                   {"usage", {{"output_tokens", 30}}}}) +
           streamEvent("message_stop", {{"type", "message_stop"}});
}

// A model turn that asks for one screenshot of the page.
std::string screenshotTurn(int n) {
    const std::string id = "toolu_shot_" + std::to_string(n);
    return messageStart("msg_shot_" + std::to_string(n)) +
           streamEvent("content_block_start",
                 {{"type", "content_block_start"}, {"index", 0}, {"content_block", {{"type", "tool_use"}, {"id", id}, {"name", "screenshot"}, {"input", Json::object()}}}}) +
           streamEvent("content_block_delta", {{"type", "content_block_delta"}, {"index", 0}, {"delta", {{"type", "input_json_delta"}, {"partial_json", "{}"}}}}) +
           streamEvent("content_block_stop", {{"type", "content_block_stop"}, {"index", 0}}) + messageEnd("tool_use");
}

// The answer, streamed in pieces.
std::string answerTurn(const std::string& answer) {
    std::string out = messageStart("msg_answer") +
                      streamEvent("content_block_start", {{"type", "content_block_start"}, {"index", 0}, {"content_block", {{"type", "text"}, {"text", ""}}}});
    for (std::size_t at = 0; at < answer.size(); at += 180)
        out += streamEvent("content_block_delta",
                     {{"type", "content_block_delta"}, {"index", 0}, {"delta", {{"type", "text_delta"}, {"text", answer.substr(at, 180)}}}});
    return out + streamEvent("content_block_stop", {{"type", "content_block_stop"}, {"index", 0}}) + messageEnd("end_turn");
}

// The running program's layout report, read again on every call.
using Layout = morvane::test::LayoutReport;

}  // namespace

// Clicks a control once it has settled (the transcript may still be placing what just came into
// it), and again while what it does does not show: a click that went unanswered on a busy
// display left everything as it was.
using morvane::test::clickUntil;

// A run on a recorded model conversation takes two screenshots of the page and answers with a
// table of verdicts and a long list: the transcript shows the steps behind their header, the
// table's verdicts as chips, the long answer folded, and a screenshot opens in the viewer,
// which pages to the other one and closes.
TEST(TranscriptLaunch, ARunShowsItsStepsAFoldedAnswerWithChipsAndItsScreenshotsInTheViewer) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-transcript", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();

    std::string answer = "| Shop | Price | Verdict |\n|---|---|---|\n| Alpha | 10 | \u2705 |\n| Beta | 12 | \u26A0\uFE0F late |\n| Gamma | 15 | \u274C |\n\n";
    for (int i = 1; i <= 130; ++i) answer += "- Note " + std::to_string(i) + " on the offers\n";
    const std::vector<std::string> turns{screenshotTurn(1), screenshotTurn(2), answerTurn(answer)};
    std::size_t calls = 0;
    auto server = std::move(*morvane::LoopbackServer::start());
    server->handle("/v1/messages", [&](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        const std::size_t turn = calls++;
        if (turn >= turns.size()) {
            out.send(500, "no more turns");
            return;
        }
        out.beginStream(200);
        out.write(turns[turn]);
        out.finish();
    });
    server->handle("/", [](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.send(200, "<!doctype html><title>Offers</title><body style='background:#2a6'><h1>Offers</h1><p>Alpha, Beta, Gamma</p>", "text/html");
    });
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-transcript", "anthropic-api-key").has_value());

    Layout layout{scratch / "layout.json"};
    Program morvane({"-MorvaneDataDir", (scratch / "data").string(), "-MorvaneShowAgent", "YES", "-MorvaneOpenURL", server->url("/offers.html"),
                     "-MorvaneProviderBaseURL", server->baseURL(), "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil(
        [&] {
            auto field = layout.all("morvane-composer");
            return (!field.empty() && field.front().contains("focused")) || !morvane.alive();
        },
        60s))
        << layout.last.dump();
    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "morvane-composer", "Compare the offers")) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));

    // The run ends with its answer: the copy button shows, the table's verdicts are chips and
    // the long list is folded.
    ASSERT_TRUE(runUntil([&] { return !layout.all("morvane-answer-copy").empty(); }, 90s)) << layout.last.dump();
    // The answer folds as the run ends, and the list brings the turn's end back into view on an
    // idle turn, which a program busy drawing may put off past two reports: until then the
    // header stands where it was and only seems settled.
    ASSERT_TRUE(runUntil(
        [&] {
            const auto copy = layout.all("morvane-answer-copy"), list = layout.all("morvane-transcript");
            return copy.size() == 1 && list.size() == 1 &&
                   copy[0]["y"].get<double>() + copy[0]["height"].get<double>() <= list[0]["y"].get<double>() + list[0]["height"].get<double>();
        },
        30s))
        << layout.last.dump();
    EXPECT_EQ(calls, 3u);
    for (const char* chip : {"morvane-chip-ok", "morvane-chip-warn", "morvane-chip-bad"}) EXPECT_EQ(layout.all(chip).size(), 1u) << chip;
    EXPECT_EQ(layout.text("morvane-fold-text"), "Show more");
    keepPicture(layout, scratch, "transcript-run-answer.png");

    // The finished run's steps are behind their header; opening it shows both screenshots.
    auto header = layout.all("morvane-fold");
    ASSERT_EQ(header.size(), 1u);
    ASSERT_TRUE(clickUntil(morvane, layout, "morvane-fold", [&] { return layout.all("morvane-shot-thumbnail").size() == 2; }))
        << layout.last.dump();
    keepPicture(layout, scratch, "transcript-run-steps.png");

    // A thumbnail in view opens the viewer at its screenshot; the pager goes to the other one.
    auto transcript = layout.all("morvane-transcript");
    ASSERT_EQ(transcript.size(), 1u);
    const double top = transcript.front()["y"].get<double>(), bottom = top + transcript.front()["height"].get<double>();
    auto thumbnails = layout.all("morvane-shot-thumbnail");
    int shown = -1;
    for (int i = 1; i >= 0 && shown < 0; --i) {
        const double middle = thumbnails[i]["y"].get<double>() + thumbnails[i]["height"].get<double>() / 2;
        if (middle > top && middle < bottom) shown = i;
    }
    ASSERT_GE(shown, 0) << layout.last.dump();
    const std::string here = std::to_string(shown + 1) + " of 2", there = std::to_string(2 - shown) + " of 2";
    ASSERT_TRUE(clickUntil(morvane, layout, "morvane-shot-thumbnail", [&] { return layout.text("morvane-shot-pager") == here; }, std::size_t(shown)))
        << layout.last.dump();
    EXPECT_EQ(layout.all("morvane-shot-image").size(), 1u);
    keepPicture(layout, scratch, "transcript-run-viewer.png");
    const std::string turnPage = shown == 1 ? "morvane-shot-previous" : "morvane-shot-next";
    ASSERT_EQ(layout.all(turnPage).size(), 1u);
    ASSERT_TRUE(clickUntil(morvane, layout, turnPage, [&] { return layout.text("morvane-shot-pager") == there; })) << layout.last.dump();

    ASSERT_EQ(layout.all("morvane-shot-close").size(), 1u);
    ASSERT_TRUE(clickUntil(morvane, layout, "morvane-shot-close", [&] { return layout.all("morvane-shot-viewer").empty(); })) << layout.last.dump();
    EXPECT_TRUE(morvane.alive());
}
