#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Local/LocalAgentProcess.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/ProcessGone.h"
#include "Tests/Support/FixtureFile.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::processGone;
using test::waitUntilGone;
using test::runUntil;

namespace {

const std::string fixtures = std::string(MORVANE_FIXTURES_DIR) + "/local-agents/";

// One run of the stand-in program, with its record folder and every event it gave.
struct FakeRun {
    std::filesystem::path record;
    std::map<std::string, std::string> environment;
    std::shared_ptr<LocalAgentProcess> process;
    std::vector<std::string> events;
    std::optional<std::optional<std::string>> session;  // set once the run is over
    TaskHandle task;

    FakeRun(LocalAgentCLI cli, std::map<std::string, std::string> fake, std::string executable = fixtures + "fake-agent") {
        char pattern[] = "/tmp/morvane-local-XXXXXX";
        record = g_mkdtemp(pattern);
        environment = {{"PATH", "/usr/bin:/bin"}, {"FAKE_RECORD", record.string()}};
        environment.merge(fake);
        process = std::make_shared<LocalAgentProcess>(cli, executable, std::vector<std::string>{"--flag", "two words", ""},
                                                      environment, record.string());
    }
    ~FakeRun() {
        task.cancel();
        runUntil([&] { return task.isFinished(); }, 5s);
        process.reset();
        std::filesystem::remove_all(record);
    }
    void start(const std::string& prompt = "hi") {
        task = spawn(process->run(prompt, [this](const AgentEvent& e) { events.push_back(e.description()); }),
                     [this](std::optional<std::string> s) { session = s; });
    }
    bool over() { return runUntil([&] { return session.has_value(); }, 30s); }
    // Whether a process this run started has gone: a pid the system has since given to another
    // process (a busy machine wraps its pids within a minute) counts as gone.
    bool gone(int pid) const {
        if (processGone(pid)) return true;
        std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
        std::stringstream kept;
        kept << in.rdbuf();
        const std::string text = kept.str();
        return !text.empty() && text.find("FAKE_RECORD=" + record.string() + '\0') == std::string::npos;
    }
};

}  // namespace

TEST(LocalAgentProcess, AClaudeCodeTurnEndsWithItsOwnEventsAndItsInputClosed) {
    FakeRun run(LocalAgentCLI::claudeCode, {{"FAKE_OUTPUT", fixtures + "claude-turn.jsonl"}, {"FAKE_INPUT", "1"}});
    run.start("Open the form");
    ASSERT_TRUE(run.over());
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.front(), "thinkingDelta(Look first.)");
    EXPECT_EQ(run.events.back(), "finished");
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "finished"), 1);
    EXPECT_EQ(std::count_if(run.events.begin(), run.events.end(), [](auto& e) { return e.starts_with("failed"); }), 0);
    EXPECT_EQ(*run.session, "0b1c6e0e-5f0a-4c55-9a53-4f1f1c2a7d10");
    // It saw its input end after the result, and got its arguments, folder and nothing but the
    // environment it was given.
    EXPECT_EQ(test::fileText(run.record / "stdin"), LocalAgentCLIs::input(LocalAgentCLI::claudeCode, "Open the form"));
    EXPECT_EQ(test::fileText(run.record / "argv"), "--flag\ntwo words\n\n");
    EXPECT_EQ(std::filesystem::path(test::fileText(run.record / "folder")).string(), run.record.string() + "\n");
    const std::string env = test::fileText(run.record / "env");
    EXPECT_NE(env.find("FAKE_RECORD="), std::string::npos);
    EXPECT_EQ(env.find("HOME="), std::string::npos) << env;
}

TEST(LocalAgentProcess, ClaudeCodeTakesMessagesWhileItWorksAndCodexDoesNot) {
    FakeRun claude(LocalAgentCLI::claudeCode, {{"FAKE_CONVERSE", "1"}});
    claude.start("first");
    ASSERT_TRUE(runUntil([&] { return claude.events.size() == 1; }));
    claude.process->steer("please finish");
    ASSERT_TRUE(claude.over());
    claude.process->steer("too late");  // the turn has ended: dropped
    EXPECT_EQ(claude.events, (std::vector<std::string>{"assistantText(heard 1)", "assistantText(heard 2)",
                                                       "turnFinished(end_turn)", "finished"}));
    EXPECT_EQ(*claude.session, "s-2");
    EXPECT_EQ(test::fileText(claude.record / "stdin"), LocalAgentCLIs::input(LocalAgentCLI::claudeCode, "first") +
                                                  LocalAgentCLIs::input(LocalAgentCLI::claudeCode, "please finish"));

    // Codex reads its prompt to the end of its input, which closes at once.
    FakeRun codex(LocalAgentCLI::codex, {{"FAKE_INPUT", "1"}, {"FAKE_OUTPUT", fixtures + "codex-turn.jsonl"}});
    codex.start("do it");
    codex.process->steer("more");
    ASSERT_TRUE(codex.over());
    EXPECT_EQ(test::fileText(codex.record / "stdin"), "do it");
    EXPECT_EQ(codex.events.back(), "finished");
    EXPECT_EQ(*codex.session, "0199a213-81c0-7800-8aa1-bbab2a035a53");
}

TEST(LocalAgentProcess, AProgramThatEndsWithoutItsTurnFailsWithItsLastErrorLine) {
    struct Case {
        LocalAgentCLI cli;
        std::map<std::string, std::string> fake;
        std::vector<std::string> tail;
        std::optional<std::string> session;
    };
    const std::string longLine(400, 'z');
    for (const auto& c : std::vector<Case>{
             {LocalAgentCLI::codex, {{"FAKE_ERRORS", "first problem\\n  second problem \\n\\n \\n"}, {"FAKE_EXIT", "2"}},
              {"failed(Codex stopped (exit 2): second problem)", "finished"}, std::nullopt},
             {LocalAgentCLI::claudeCode, {{"FAKE_EXIT", "1"}}, {"failed(Claude Code stopped (exit 1).)", "finished"}, std::nullopt},
             {LocalAgentCLI::claudeCode, {{"FAKE_ERRORS", longLine}, {"FAKE_EXIT", "3"}},
              {"failed(Claude Code stopped (exit 3): " + std::string(300, 'z') + ")", "finished"}, std::nullopt},
             // A truncated last line gives nothing; the session seen before is still returned.
             {LocalAgentCLI::claudeCode, {{"FAKE_OUTPUT", fixtures + "claude-cut.jsonl"}}, {"failed(Claude Code stopped (exit 0).)", "finished"}, "s-cut"},
             // A last line without its line feed is still read.
             {LocalAgentCLI::codex, {{"FAKE_OUTPUT", fixtures + "codex-cut.jsonl"}}, {"failed(stream disconnected)", "finished"}, "th-1"},
         }) {
        FakeRun run(c.cli, c.fake);
        run.start();
        ASSERT_TRUE(run.over());
        ASSERT_GE(run.events.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(run.events.end() - 2, run.events.end()), c.tail) << run.events.front();
        EXPECT_EQ(*run.session, c.session);
    }
}

TEST(LocalAgentProcess, AMissingProgramDidNotStart) {
    FakeRun run(LocalAgentCLI::codex, {}, "/nonexistent/codex");
    run.start();
    ASSERT_TRUE(run.over());
    ASSERT_EQ(run.events.size(), 2u);
    EXPECT_TRUE(run.events[0].starts_with("failed(Codex didn't start: ")) << run.events[0];
    EXPECT_EQ(run.events[1], "finished");
    EXPECT_EQ(*run.session, std::nullopt);
}

TEST(LocalAgentProcess, StoppingInterruptsThenTerminatesTheWholeGroup) {
    FakeRun run(LocalAgentCLI::claudeCode, {{"FAKE_IGNORE_INT", "1"}, {"FAKE_HELPER", "1"}, {"FAKE_HANG", "1"}});
    run.start();
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(run.record / "helper"); }));
    const int helper = std::stoi(test::fileText(run.record / "helper"));
    ASSERT_TRUE(run.process->pid());
    run.process->stop();
    ASSERT_TRUE(run.over());
    EXPECT_EQ(run.events, (std::vector<std::string>{"failed(Stopped.)", "finished"}));
    EXPECT_TRUE(runUntil([&] { return run.gone(helper); })) << "the helper it started outlived the run";
}

TEST(LocalAgentProcess, OutputHeldOpenByAHelperEndsSoonAfterTheProgramExits) {
    FakeRun run(LocalAgentCLI::codex, {{"FAKE_HELPER", "1"}, {"FAKE_EXIT", "4"}});
    run.start();
    ASSERT_TRUE(run.over());
    EXPECT_EQ(run.events, (std::vector<std::string>{"failed(Codex stopped (exit 4).)", "finished"}));
    const int helper = std::stoi(test::fileText(run.record / "helper"));
    EXPECT_TRUE(runUntil([&] { return run.gone(helper); }));
}

TEST(LocalAgentProcess, AHelperLeftInItsGroupGoesAtTheEndOfANormalRun) {
    FakeRun run(LocalAgentCLI::claudeCode, {{"FAKE_HELPER", "quiet"}, {"FAKE_OUTPUT", fixtures + "claude-turn.jsonl"}});
    run.start();
    ASSERT_TRUE(run.over());
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "finished");
    const int helper = std::stoi(test::fileText(run.record / "helper"));
    EXPECT_TRUE(runUntil([&] { return run.gone(helper); })) << "the helper outlived a run that ended normally";
}

TEST(LocalAgentProcess, StoppingAtOnceEndsTheGroupWithoutTheMainLoop) {
    // The helper is a background job, which ignores the interrupt: it has to be killed.
    FakeRun run(LocalAgentCLI::claudeCode, {{"FAKE_HELPER", "quiet"}, {"FAKE_HANG", "1"}});
    run.start();
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(run.record / "helper"); }));
    const int program = std::stoi(test::fileText(run.record / "pid"));
    const int helper = std::stoi(test::fileText(run.record / "helper"));
    run.process->stopNow(200ms);
    // Nothing here turns the main loop: the program and its helper must already be on their way.
    waitUntilGone(program);
    waitUntilGone(helper);
    EXPECT_TRUE(processGone(program));
    EXPECT_TRUE(processGone(helper));
    ASSERT_TRUE(run.over());
    EXPECT_EQ(run.events, (std::vector<std::string>{"failed(Stopped.)", "finished"}));
}

TEST(LocalAgentProcess, StoppedBeforeItRunsStartsWithItsInputClosed) {
    FakeRun run(LocalAgentCLI::claudeCode, {{"FAKE_INPUT", "1"}});
    run.process->stop();
    run.start("never read");
    ASSERT_TRUE(run.over());
    EXPECT_EQ(run.events, (std::vector<std::string>{"failed(Stopped.)", "finished"}));
    EXPECT_EQ(test::fileText(run.record / "stdin"), "");
}

TEST(LocalAgentProcess, FailureTextsNameTheProgramAndItsLastErrorLine) {
    EXPECT_EQ(LocalAgentProcess::failure(LocalAgentCLI::claudeCode, 1, ""), "Claude Code stopped (exit 1).");
    EXPECT_EQ(LocalAgentProcess::failure(LocalAgentCLI::codex, 2, "a\n\tb\t\n \n"), "Codex stopped (exit 2): b");
    EXPECT_EQ(LocalAgentProcess::failure(LocalAgentCLI::codex, 2, "é" + std::string(310, 'e')),
              "Codex stopped (exit 2): é" + std::string(299, 'e'));
}

TEST(LocalAgentProcess, AHelperThatIgnoresTheTerminateIsKilledAMomentAfterTheRun) {
    FakeRun run(LocalAgentCLI::claudeCode, {{"FAKE_HELPER", "stubborn"}, {"FAKE_OUTPUT", fixtures + "claude-turn.jsonl"}});
    run.start();
    ASSERT_TRUE(run.over());
    const int helper = std::stoi(test::fileText(run.record / "helper"));
    EXPECT_TRUE(runUntil([&] { return run.gone(helper); })) << "a helper that ignores the terminate outlived the run";
}

// The program object goes as soon as the run is over: a leftover that saves a file when told to
// terminate still has its time to finish the file.
TEST(LocalAgentProcess, ALeftoverSavingAsItTerminatesFinishesAfterTheProgramObjectGoes) {
    FakeRun run(LocalAgentCLI::claudeCode, {{"FAKE_HELPER", "saving"}, {"FAKE_OUTPUT", fixtures + "claude-turn.jsonl"}});
    run.start();
    ASSERT_TRUE(run.over());
    const int helper = std::stoi(test::fileText(run.record / "helper"));
    run.process.reset();
    ASSERT_TRUE(runUntil([&] { return run.gone(helper); })) << "the leftover outlived its time to terminate";
    EXPECT_EQ(test::fileText(run.record / "saved"), "begun\nsaved\n");
}

namespace {

// Whether the child `pid` (not reaped by anyone else) has exited.
bool exited(int pid) {
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Starts `sleep` in a group of its own, as the next pid after `previous` when the system can give it.
int strangerAfter(int previous) {
    if (std::ofstream last("/proc/sys/kernel/ns_last_pid"); last) last << previous;
    const gchar* argv[] = {"sleep", "300", nullptr};
    GPid pid = 0;
    g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                  [](gpointer) { ::setpgid(0, 0); }, nullptr, &pid, nullptr);
    return pid;
}

}  // namespace

// Run inside a pid space of its own (the test below starts it there), where the next pid can be
// chosen: a program that starts once the run's leftovers are gone and is given the run's group id
// for its own group must not be killed with them.
TEST(LocalAgentProcessInItsOwnPids, AnotherProgramGivenTheGroupsIdIsNotKilledWithTheLeftovers) {
    if (!g_getenv("MORVANE_OWN_PIDS")) GTEST_SKIP() << "runs inside the pid space the next test makes";
    FakeRun run(LocalAgentCLI::claudeCode, {{"FAKE_HELPER", "quiet"}, {"FAKE_OUTPUT", fixtures + "claude-turn.jsonl"}});
    run.start();
    ASSERT_TRUE(run.over());
    const int helper = std::stoi(test::fileText(run.record / "helper"));
    const int group = std::stoi(test::fileText(run.record / "group"));
    // The helper goes on the terminate sent as the run ends; the kill of what is left comes later.
    ASSERT_TRUE(runUntil([&] { return run.gone(helper); }));
    const std::filesystem::path groupEntry = "/proc/" + std::to_string(group);
    int stranger = 0;
    for (int attempt = 0; attempt < 5; attempt++) {
        stranger = strangerAfter(group - 1);
        ASSERT_GT(stranger, 0);
        // Another thread may have taken the id first: then the stranger tries again.
        if (stranger == group || std::filesystem::exists(groupEntry)) break;
        ::kill(stranger, SIGKILL);
        ::waitpid(stranger, nullptr, 0);
    }
    // Until the run lets its group's id go, or the stranger is killed.
    EXPECT_TRUE(runUntil([&] { return exited(stranger) || (stranger != group && !std::filesystem::exists(groupEntry)); }));
    EXPECT_FALSE(exited(stranger)) << "a program given the run's old group id was killed with its leftovers";
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
}

TEST(LocalAgentProcess, AnotherProgramGivenTheGroupsIdIsNotKilledWithTheLeftovers) {
    char exe[4096];
    const ssize_t size = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(size, 0);
    exe[size] = 0;
    // A shell as the space's first process reaps what the program leaves, as init does.
    const std::string filter = "--gtest_filter=LocalAgentProcessInItsOwnPids.*";
    const gchar* argv[] = {"unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc", "sh", "-c",
                           "\"$@\"; exit $?", "sh", exe, filter.c_str(), nullptr};
    gchar** environment = g_environ_setenv(g_get_environ(), "MORVANE_OWN_PIDS", "1", TRUE);
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    const bool spawned = g_spawn_sync(nullptr, const_cast<gchar**>(argv), environment,
                                      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr, &out,
                                      nullptr, &status, &error);
    g_strfreev(environment);
    const std::string output = out ? out : "";
    g_free(out);
    if (error) g_error_free(error);
    if (!spawned || output.find("[ RUN      ]") == std::string::npos)
        GTEST_SKIP() << "no pid space of its own can be made here";
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
