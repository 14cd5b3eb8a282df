#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glib/gstdio.h>

#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/ProgramEnvironment.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using morvane::test::runTask;
using morvane::test::runUntil;

namespace {

using Lines = std::vector<std::string>;

// Every stdout line (pulled) and the exit status.
Task<std::expected<std::pair<Lines, ExitStatus>, PlatformError>> collect(ChildProcess* child) {
    Lines lines;
    while (true) {
        auto line = co_await child->readLine(ChildProcess::Stream::standardOutput);
        if (!line) co_return std::unexpected(line.error());
        if (!*line) break;
        lines.push_back(**line);
    }
    auto status = co_await child->wait();
    if (!status) co_return std::unexpected(status.error());
    co_return std::make_pair(lines, *status);
}

std::unique_ptr<ChildProcess> started(ChildProcessSpec spec) {
    auto child = ChildProcess::start(std::move(spec));
    EXPECT_TRUE(child.has_value()) << child.error().message;
    return child ? std::move(*child) : nullptr;
}

}  // namespace

TEST(PlatformChildProcess, PassesArgumentsAsTheyAreWithNoShell) {
    auto child = started(ChildProcessSpec({"printf", "%s\\n", "a b", "$HOME", ";echo x", "`id`"}));
    ASSERT_TRUE(child);
    auto result = runTask(collect(child.get()));
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ((*result)->first, (Lines{"a b", "$HOME", ";echo x", "`id`"}));
    EXPECT_TRUE((*result)->second.succeeded());
}

TEST(PlatformChildProcess, SetsTheEnvironmentAndWorkingFolder) {
    const test::ScratchFolder scratch("child");
    const std::string dir = scratch.folder.string();
    ChildProcessSpec spec({"/bin/sh", "-c", "echo \"$MORVANE_TEST_VAR\"; pwd; echo \"${HOME-unset}\""});
    spec.environment["MORVANE_TEST_VAR"] = "hello there";
    spec.environment["HOME"] = std::nullopt;
    spec.workingFolder = dir;
    auto child = started(std::move(spec));
    ASSERT_TRUE(child);
    auto result = runTask(collect(child.get()));
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ((*result)->first, (Lines{"hello there", dir, "unset"}));
}

// A variable the program set for itself reaches a child as the user had it (or not at all);
// what the caller asks for still wins, and a cleared environment stays empty.
TEST(PlatformChildProcess, AChildGetsTheUsersValuesOfWhatThisProgramSetForItself) {
    g_setenv("MORVANE_TEST_USERS", "mine", TRUE);
    g_unsetenv("MORVANE_TEST_ADDED");
    ProgramEnvironment::setForThisProgram("MORVANE_TEST_USERS", "program");
    ProgramEnvironment::setForThisProgram("MORVANE_TEST_ADDED", "program");
    ProgramEnvironment::setForThisProgram("MORVANE_TEST_USERS", "again");
    EXPECT_STREQ(g_getenv("MORVANE_TEST_USERS"), "again");
    EXPECT_STREQ(g_getenv("MORVANE_TEST_ADDED"), "program");

    const std::string script = "echo \"${MORVANE_TEST_USERS-unset} ${MORVANE_TEST_ADDED-unset}\"";
    struct Case {
        std::map<std::string, std::optional<std::string>> asked;
        bool clear;
        std::string seen;
    };
    for (const auto& c : std::vector<Case>{
             {{}, false, "mine unset"},
             {{{"MORVANE_TEST_ADDED", "asked"}, {"MORVANE_TEST_USERS", std::nullopt}}, false, "unset asked"},
             {{{"PATH", "/usr/bin:/bin"}}, true, "unset unset"},
         }) {
        ChildProcessSpec spec({"/bin/sh", "-c", script});
        spec.environment = c.asked;
        spec.clearEnvironment = c.clear;
        auto child = started(std::move(spec));
        ASSERT_TRUE(child);
        auto result = runTask(collect(child.get()));
        ASSERT_TRUE(result && result->has_value());
        EXPECT_EQ((*result)->first, (Lines{c.seen})) << c.seen;
    }
    const auto handed = ProgramEnvironment::forChildren();
    EXPECT_EQ(handed.at("MORVANE_TEST_USERS"), "mine");
    EXPECT_FALSE(handed.contains("MORVANE_TEST_ADDED"));
    EXPECT_TRUE(handed.contains("PATH"));
    g_unsetenv("MORVANE_TEST_USERS");
    g_unsetenv("MORVANE_TEST_ADDED");
}

namespace {
// Talks to `cat` one line at a time: each answer arrives before the next line is written.
Task<std::expected<Lines, PlatformError>> converse(ChildProcess* child) {
    Lines answers;
    for (std::string said : {"one", "two words", ""}) {
        auto wrote = co_await child->write(said + "\n");
        if (!wrote) co_return std::unexpected(wrote.error());
        auto line = co_await child->readLine(ChildProcess::Stream::standardOutput);
        if (!line) co_return std::unexpected(line.error());
        answers.push_back(line->value_or("<end>"));
    }
    child->closeStandardInput();
    auto end = co_await child->readLine(ChildProcess::Stream::standardOutput);
    if (!end) co_return std::unexpected(end.error());
    answers.push_back(end->value_or("<end>"));
    co_return answers;
}
}  // namespace

TEST(PlatformChildProcess, WritesInputAndReadsLinesAsTheyArrive) {
    auto child = started(ChildProcessSpec({"cat"}));
    ASSERT_TRUE(child);
    auto answers = runTask(converse(child.get()));
    ASSERT_TRUE(answers && answers->has_value()) << (answers ? answers->error().message : "timed out");
    EXPECT_EQ(**answers, (Lines{"one", "two words", "", "<end>"}));
    auto status = runTask(child->wait());
    ASSERT_TRUE(status && status->has_value());
    EXPECT_EQ(**status, (ExitStatus{0, std::nullopt}));
}

TEST(PlatformChildProcess, CallbacksGetEveryLineByTheTimeWaitReturns) {
    Lines out, err;
    std::string big(100000, 'z');
    ChildProcessSpec spec({"/bin/sh", "-c", "echo out; echo err >&2; printf '%s\\n' \"$1\"; printf tail; exit 3", "sh", big});
    spec.onStdoutLine = [&](std::string_view line) { out.emplace_back(line); };
    spec.onStderrLine = [&](std::string_view line) { err.emplace_back(line); };
    auto child = started(std::move(spec));
    ASSERT_TRUE(child);
    auto status = runTask(child->wait());
    ASSERT_TRUE(status && status->has_value());
    EXPECT_EQ((*status)->code, 3);
    EXPECT_FALSE((*status)->succeeded());
    EXPECT_EQ(out, (Lines{"out", big, "tail"}));
    EXPECT_EQ(err, (Lines{"err"}));
    EXPECT_EQ(child->exitStatus(), **status);

    auto pulled = runTask(child->readLine(ChildProcess::Stream::standardOutput));
    ASSERT_TRUE(pulled && !pulled->has_value()) << "a stream with a callback cannot also be pulled";
}

TEST(PlatformChildProcess, DeliversSignals) {
    Lines out;
    ChildProcessSpec spec({"/bin/sh", "-c", "trap 'echo got term; exit 7' TERM; echo ready; while :; do sleep 0.05; done"});
    spec.onStdoutLine = [&](std::string_view line) { out.emplace_back(line); };
    auto child = started(std::move(spec));
    ASSERT_TRUE(child);
    ASSERT_TRUE(runUntil([&] { return !out.empty(); }));
    child->terminate();
    auto status = runTask(child->wait());
    ASSERT_TRUE(status && status->has_value());
    EXPECT_EQ((*status)->code, 7);
    EXPECT_EQ(out, (Lines{"ready", "got term"}));

    auto sleeper = started(ChildProcessSpec({"sleep", "60"}));
    ASSERT_TRUE(sleeper);
    sleeper->kill();
    auto killed = runTask(sleeper->wait());
    ASSERT_TRUE(killed && killed->has_value());
    EXPECT_EQ(**killed, (ExitStatus{std::nullopt, SIGKILL}));
    sleeper->terminate();  // already gone: nothing happens
}

TEST(PlatformChildProcess, ReportsWhatCouldNotStart) {
    auto missing = ChildProcess::start(ChildProcessSpec({"/no/such/program", "x"}));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().code, PlatformError::Code::process);
    EXPECT_EQ(missing.error().message.rfind("Could not start “/no/such/program”: ", 0), 0u) << missing.error().message;

    auto empty = ChildProcess::start(ChildProcessSpec({}));
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().message, "There is no program to start.");
}

TEST(PlatformChildProcess, DestroyingItStopsAChildStillRunning) {
    auto child = started(ChildProcessSpec({"sleep", "60"}));
    ASSERT_TRUE(child);
    auto pid = child->pid();
    ASSERT_TRUE(pid.has_value());
    child.reset();
    EXPECT_TRUE(runUntil([&] { return ::kill(*pid, 0) == -1 && errno == ESRCH; }));
}

TEST(PlatformChildProcess, WritingToAChildThatLeftIsAnErrorNotACrash) {
    auto child = started(ChildProcessSpec({"true"}));
    ASSERT_TRUE(child);
    ASSERT_TRUE(runTask(child->wait()).has_value());
    auto wrote = runTask(child->write(std::string(1 << 20, 'x')));
    ASSERT_TRUE(wrote.has_value());
    EXPECT_FALSE(wrote->has_value());
    child->closeStandardInput();
    auto again = runTask(child->write("more"));
    ASSERT_TRUE(again && !again->has_value());
    EXPECT_EQ(again->error().message, "The program's input is already closed.");
}

TEST(PlatformChildProcess, LimitsTheChildBeforeItsProgramRuns) {
    // A listening socket takes a connection into its backlog without accepting it.
    GSocket* listening = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
    ASSERT_TRUE(listening);
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
    ASSERT_TRUE(g_socket_bind(listening, any, TRUE, nullptr) && g_socket_listen(listening, nullptr));
    GSocketAddress* bound = g_socket_get_local_address(listening, nullptr);
    const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    const std::string script = "ulimit -v; ulimit -t; (echo > /dev/tcp/127.0.0.1/" + std::to_string(port) +
                               ") 2>/dev/null && echo connected || echo refused";
    struct Case { ChildLimits limits; Lines expected; };
    for (const auto& c : std::vector<Case>{
             {{512ull << 20, 30, true}, {"524288", "30", "refused"}},
             {{512ull << 20, std::nullopt, false}, {"524288", "", "connected"}},
         }) {
        ChildProcessSpec spec({"bash", "-c", script});
        spec.limits = c.limits;
        auto child = started(std::move(spec));
        ASSERT_TRUE(child);
        auto result = runTask(collect(child.get()));
        ASSERT_TRUE(result && result->has_value());
        Lines lines = (*result)->first;
        if (!c.limits.cpuSeconds) lines[1] = "";  // whatever this machine allows
        EXPECT_EQ(lines, c.expected);
    }
    g_object_unref(bound);
    g_object_unref(any);
    g_object_unref(loopback);
    g_object_unref(listening);
}

namespace {
// Every chunk of standard output, read `most` bytes at a time, after one line read first.
Task<std::expected<std::pair<std::string, std::vector<std::string>>, PlatformError>> rawChunks(ChildProcess* child,
                                                                                                 std::size_t most) {
    auto first = co_await child->readLine(ChildProcess::Stream::standardOutput);
    if (!first) co_return std::unexpected(first.error());
    std::vector<std::string> chunks;
    while (true) {
        auto chunk = co_await child->read(ChildProcess::Stream::standardOutput, most);
        if (!chunk) co_return std::unexpected(chunk.error());
        if (chunk->empty()) break;
        chunks.push_back(std::move(*chunk));
    }
    co_return std::make_pair(first->value_or("<end>"), std::move(chunks));
}
}  // namespace

TEST(PlatformChildProcess, ReadsRawBytesInBoundedChunksAfterALine) {
    // A line, then binary bytes with no newline at all (NULs included); standard error, silenced,
    // may say anything without being read.
    ChildProcessSpec spec({"/bin/sh", "-c", "echo head; head -c 70000 /dev/zero; printf '\\001\\377'; yes err | head -c 300000 >&2"});
    spec.discardStderr = true;
    auto child = started(std::move(spec));
    ASSERT_TRUE(child);
    auto result = runTask(rawChunks(child.get(), 4096));
    ASSERT_TRUE(result && result->has_value()) << (result ? result->error().message : "timed out");
    EXPECT_EQ((*result)->first, "head");
    std::string all;
    for (const auto& chunk : (*result)->second) {
        EXPECT_LE(chunk.size(), 4096u);
        all += chunk;
    }
    EXPECT_EQ(all, std::string(70000, '\0') + "\001\377");
    auto status = runTask(child->wait());
    ASSERT_TRUE(status && status->has_value());
    EXPECT_TRUE((*status)->succeeded());
    auto errors = runTask(child->read(ChildProcess::Stream::standardError, 10));
    ASSERT_TRUE(errors && !errors->has_value()) << "silenced output cannot be read";
}
