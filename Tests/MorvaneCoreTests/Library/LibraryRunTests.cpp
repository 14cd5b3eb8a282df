#include <gtest/gtest.h>

#include "MorvaneCore/Library/MacLibrary.h"

namespace morvane {
namespace {

using Session = MacChatSession<Json>;
using Turn = Session::Turn;
using namespace std::chrono_literals;

Turn turn(std::string text, MacChatOutcome outcome, std::string answer, Date start, std::optional<Date> end) {
    Turn t = Turn::started(std::move(text), std::nullopt, std::nullopt, start);
    t.outcome = std::move(outcome);
    t.answer = std::move(answer);
    t.endedAt = end;
    return t;
}

const Turn::Heading noHeading = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };

std::optional<std::string> url(const Json& input) {
    if (input.is_object() && input.contains("url") && input["url"].is_string()) return input["url"].get<std::string>();
    return std::nullopt;
}

TEST(LibraryRun, FirstLineStripsMarksAndSkipsRules) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"## **Found** it\nrest", "Found it"},
        {"---\n\n> - `code` here", "code here"},
        {"***\n* \n#", std::nullopt},
        {"", std::nullopt},
        {"\t plain \n", "plain"},
    };
    for (const auto& [text, line] : cases) EXPECT_EQ(MacLibraryRun::firstLine(text), line) << text;
}

TEST(LibraryRun, StatusSummaryDurationAndFirstAddressComeFromTheTurns) {
    const Date t0 = referenceDate();
    Session empty = Session::created(UUID::random(), "Empty", t0);
    MacLibraryRun none = MacLibraryRun::made<Json>(empty, url);
    EXPECT_EQ(none.status, MacLibraryRun::Status::unfinished);
    EXPECT_EQ(none.summary, "");
    EXPECT_EQ(none.duration, 0);
    EXPECT_EQ(none.url, std::nullopt);

    Session chat = Session::created(UUID::random(), "Chat", t0);
    chat.turns.push_back(turn("First", MacChatOutcome::done(), "", t0, t0 + 10s));
    // An end before the start adds nothing.
    chat.turns.push_back(turn("Second", MacChatOutcome::done(), "---", t0 + 20s, t0 + 15s));
    chat.turns[0].toolStarted("a", "act", Json{{"url", 5}}, "Act", "hand", "", t0, noHeading);
    chat.turns[0].toolStarted("b", "navigate", Json{{"url", "https://one.example/"}}, "Go", "globe", "", t0, noHeading);
    chat.turns[1].toolStarted("c", "navigate", Json{{"url", "https://two.example/"}}, "Go", "globe", "", t0, noHeading);
    MacLibraryRun run = MacLibraryRun::made<Json>(chat, url);
    EXPECT_EQ(run.status, MacLibraryRun::Status::done);
    EXPECT_EQ(run.summary, "Second");
    EXPECT_DOUBLE_EQ(run.duration, 10);
    EXPECT_EQ(run.url, "https://one.example/");

    chat.turns.back().outcome = MacChatOutcome::stopped();
    EXPECT_EQ(MacLibraryRun::made<Json>(chat, url).summary, "You stopped it.");
    chat.turns.back().outcome = MacChatOutcome::failed("The key was refused.");
    EXPECT_EQ(MacLibraryRun::made<Json>(chat, url).status, MacLibraryRun::Status::failed);
    EXPECT_EQ(MacLibraryRun::made<Json>(chat, url).summary, "The key was refused.");
}

TEST(LibraryRun, FinishedKeepsHistoryOrderWithoutRunningChats) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random();
    std::vector<MobileAgentChats::Summary> history = {{a, "A", {}, {}, {}}, {b, "B", {}, {}, {}}, {c, "C", {}, {}, {}}};
    EXPECT_EQ(MacLibrary::finished(history, {b}), (std::vector<UUID>{a, c}));
}

}  // namespace
}  // namespace morvane
