// Descriptor reservation on real descriptors, and Debian's Chromium driven over the pipe on 3 and
// 4 in a fresh process that reserved them first thing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include <glib.h>

#include "MorvaneKit/Chromium/DevToolsPipeDescriptors.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using Found = DevToolsPipeDescriptors::Found;
namespace Pipe = DevToolsPipeDescriptors;

namespace {

// F_GETFD fails on a closed number and changes nothing on an open one, so this can be asked at any
// point.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A scratch folder named for these tests.
struct Scratch : test::ScratchFolder {
    Scratch() : test::ScratchFolder("devtools") {}
};

// Two numbers far above what this process uses, so its own descriptors are never touched.
constexpr int low = 900, high = 901;

// Puts the file at `path` on exactly the number `fd`. dup2 closes whatever held that number, so a
// placeholder there is silently replaced, and the copy it makes has no close-on-exec flag. The
// mode 0600 counts only when `flags` holds O_CREAT. A failed ASSERT leaves this helper alone; the
// calling test goes on.
void placeFile(const std::filesystem::path& path, int fd, int flags = O_RDONLY) {
    const int opened = ::open(path.c_str(), flags, 0600);
    ASSERT_GE(opened, 0) << path;
    ASSERT_EQ(::dup2(opened, fd), fd);
    ::close(opened);
}

}  // namespace

TEST(DevToolsPipeDescriptors, TakesFreeAndOrdinaryDescriptorsAndFreesExactlyItsOwn) {
    Scratch scratch;
    const auto log = scratch.folder / "engine.log";
    ASSERT_FALSE(isOpen(low));
    // One number stays closed and the other holds an ordinary file, so a single reserve call meets
    // both cases.
    placeFile(log, high, O_WRONLY | O_CREAT);
    struct stat before {};
    ASSERT_EQ(::fstat(high, &before), 0);

    // The map tells what each number held before the call, which can't be learned afterwards
    // because both then point at /dev/null.
    auto found = Pipe::reserve({low, high});
    EXPECT_EQ(found, (std::map<int, Found>{{low, Found::free()}, {high, Found::open(log.string())}}));
    // Both now hold placeholders on /dev/null, invisible to children.
    for (int fd : {low, high}) {
        ASSERT_TRUE(isOpen(fd));
        EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
        EXPECT_EQ(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)), "/dev/null");
    }
    const auto freed = Pipe::release({low, high});
    EXPECT_EQ(freed, (std::vector<int>{low, high}));
    EXPECT_FALSE(isOpen(low));
    EXPECT_FALSE(isOpen(high));
    EXPECT_EQ(Pipe::logLine(found, freed, {low, high}),
              "devtools pipe: descriptors 900 and 901 free for Chromium; open at launch, taken over: 901 (" +
                  log.string() + ")");
    // Released once, a number is not released again.
    EXPECT_EQ(Pipe::release({low, high}), std::vector<int>{});
}

TEST(DevToolsPipeDescriptors, LeavesSystemFilesAndReplacedPlaceholdersOpen) {
    Scratch scratch;
    const std::filesystem::path system = "/usr/bin/env";
    // The mirror of the ordinary file above: a file under /usr is reported but left in place, so
    // only 900 gets a placeholder.
    placeFile(system, high);
    auto found = Pipe::reserve({low, high});
    ASSERT_EQ(found.at(high), Found::system(std::filesystem::canonical(system).string()));
    // The 901 in this path is `high` written out; change both together.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/fd/901"), std::filesystem::canonical(system));
    // 901 was asked for but never taken over, so release skips it and the log line below reports
    // the pipe as unavailable.
    auto freed = Pipe::release({low, high});
    EXPECT_EQ(freed, std::vector<int>{low});
    EXPECT_EQ(Pipe::logLine(found, freed, {low, high}),
              "devtools pipe: descriptors 900 and 901 not all free (freed 900 only): Chromium starts without the "
              "pipe; macOS's own at launch, left: 901 (" + std::filesystem::canonical(system).string() + ")");
    ::close(high);

    // Something else put on a reserved number stays where it is.
    found = Pipe::reserve({low});
    ASSERT_EQ(found.at(low), Found::free());
    // This replaces the placeholder behind the back of the reservation. Release has to look at
    // what the number holds now, not just at its own record, or it would close a file belonging to
    // someone else.
    placeFile(scratch.folder / "other", low, O_WRONLY | O_CREAT);
    EXPECT_EQ(Pipe::release({low}), std::vector<int>{});
    EXPECT_TRUE(isOpen(low));
    ::close(low);

    EXPECT_EQ(Pipe::release({low, high}), std::vector<int>{}) << "never reserved";
    EXPECT_EQ(Pipe::reserve({}), (std::map<int, Found>{}));
    EXPECT_EQ(Pipe::reserve({INT_MAX}), (std::map<int, Found>{})) << "no room for the spare";
}

// These calls work on made-up maps and paths, so no descriptor is opened or closed here.
TEST(DevToolsPipeDescriptors, LogLinesAndSystemFiles) {
    const std::map<int, Found> found{{3, Found::open(std::nullopt)}, {4, Found::system("/usr/lib/x")}, {5, Found::free()}};
    // 5 is in `found` but not among the numbers asked about, so it goes unmentioned. The empty
    // freed list leaves two spaces in "(freed  only)", and a file without a known path prints as
    // "?".
    EXPECT_EQ(Pipe::logLine(found, {}, {3, 4}),
              "devtools pipe: descriptors 3 and 4 not all free (freed  only): Chromium starts without the pipe; open "
              "at launch, taken over: 3 (?); macOS's own at launch, left: 4 (/usr/lib/x)");
    // Freed as 5, 3 but asked as 3, 5: order doesn't matter for success. The system file on 4 is
    // left out because 4 was not asked about.
    EXPECT_EQ(Pipe::logLine(found, {5, 3}, {3, 5}), "devtools pipe: descriptors 3 and 5 free for Chromium; open at launch, taken over: 3 (?)");
    // Three numbers are joined by commas where two take "and", and the freed ones keep the order
    // they were given in.
    EXPECT_EQ(Pipe::logLine({}, {5, 3}, {3, 4, 5}), "devtools pipe: descriptors 3, 4, 5 not all free (freed 5, 3 only): Chromium starts without the pipe");

    // A folder counts only with its slash: "/usr/share/a" is a system file, while "/usr" itself
    // and "/usrx/a" are not.
    struct Case { std::optional<std::string> path; bool system; };
    for (const auto& c : std::vector<Case>{{std::nullopt, false}, {"/System/Library/x", true}, {"/usr/share/a", true},
                                           {"/usr", false}, {"/usrx/a", false}, {"/home/u/log", false}, {"", false}})
        EXPECT_EQ(Pipe::isSystemFile(c.path), c.system) << c.path.value_or("(none)");
}

TEST(DataFolderOwner, OwnsTheFolderByHostAndLiveProcess) {
    // `target` is the text of the lock link, empty when there is no lock. `deadProcesses` makes
    // the liveness callback answer false for every pid, so a row that is still not free was
    // refused for its text or host.
    struct Case { std::optional<std::string> target; bool deadProcesses; bool free; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, false, true},
             {"myhost-123", false, true},      // this process
             {"myhost-42", false, false},      // alive
             {"myhost-42", true, true},        // gone
             {"myhost-+42", true, true},
             {"myhost-0", true, false},
             {"myhost-abc", true, false},
             {"myhost-", true, false},
             {"myhost", true, false},
             {"myhost-4294967338", true, false},  // beyond 32 bits
             {"otherhost-42", true, false},    // another machine's lock is never free
             {"my-myhost-42", true, false},
         }) {
        // The callback reports 123 as alive in the second row, yet the folder is free, because 123
        // is passed as our own pid. 4294967338 is 2^32 + 42: cut to 32 bits it would become the
        // dead process 42 and wrongly free the folder.
        const bool free =
            DataFolderOwner::isFree(c.target, "myhost", 123, [&](std::int32_t) { return !c.deadProcesses; });
        EXPECT_EQ(free, c.free) << c.target.value_or("(none)");
    }
    // The host contains a hyphen itself, so the pid has to be split off at the last one: "my-host"
    // and 42.
    EXPECT_TRUE(DataFolderOwner::isFree("my-host-42", "my-host", 1, [](std::int32_t pid) { return pid != 42; }));
}

TEST(DataFolderPath, FollowsEveryLinkOrKeepsThePath) {
    Scratch scratch;
    std::filesystem::create_directories(scratch.folder / "real" / "data");
    std::filesystem::create_directory_symlink(scratch.folder / "real", scratch.folder / "link");
    // The scratch folder is made canonical first, as the temporary folder may itself lie behind a
    // link.
    const auto canonical = std::filesystem::canonical(scratch.folder) / "real" / "data";
    EXPECT_EQ(DataFolderPath::resolved(scratch.folder / "link" / "data"), canonical);
    // ".." applies after the link is followed: link leads to real, its parent is the scratch
    // folder, and the second link leads to real/data.
    EXPECT_EQ(DataFolderPath::resolved(scratch.folder / "link" / ".." / "link" / "data"), canonical);
    EXPECT_EQ(DataFolderPath::resolved(scratch.folder / "missing"), scratch.folder / "missing");
}

namespace {

// Runs in a fresh copy of this program (started by the test below): the reservation has to come
// before anything opens descriptors, as it does in the application's `main`.
void reserveThenDriveChromium(const std::filesystem::path& profile) {
    const auto found = Pipe::reserve(Pipe::chromium);
    // Releasing straight away closes the placeholders, leaving 3 and 4 empty for the browser's
    // pipe.
    const auto freed = Pipe::release(Pipe::chromium);
    EXPECT_EQ(found, (std::map<int, Found>{{3, Found::free()}, {4, Found::free()}}));
    ASSERT_EQ(Pipe::logLine(found, freed, Pipe::chromium), "devtools pipe: descriptors 3 and 4 free for Chromium");

    auto browser = test::HeadlessChromium::start({profile, {}, "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();
    auto version = (*browser)->call("Browser.getVersion");
    ASSERT_TRUE(version) << version.error() << (*browser)->errors();
    EXPECT_TRUE((*version)["result"]["product"].get<std::string>().starts_with("Chrome/")) << version->dump();
    auto targets = (*browser)->call("Target.getTargets");
    ASSERT_TRUE(targets) << targets.error();
    EXPECT_TRUE((*targets)["result"]["targetInfos"].is_array()) << targets->dump();

    // Its lock names this machine and the browser's process; the folder is not free while it runs.
    char host[256] = {};
    // The buffer starts zeroed and its last byte is withheld, so the name stays terminated even if
    // cut short.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const auto lock = std::filesystem::read_symlink(profile / "SingletonLock").string();
    EXPECT_EQ(lock, std::string(host) + "-" + std::to_string(*(*browser)->pid()));
    // Signal 0 delivers nothing and only asks whether the process exists.
    const auto alive = [](std::int32_t pid) { return ::kill(pid, 0) == 0; };
    EXPECT_FALSE(DataFolderOwner::isFree(lock, host, ::getpid(), alive));

    auto closed = (*browser)->call("Browser.close");
    ASSERT_TRUE(closed) << closed.error();
    // Wait before asking again: a child that has exited but has not been collected still answers
    // signal 0. `lock` was read while the browser ran, so the last check judges the old text
    // against a dead pid.
    auto status = (*browser)->waitForExit(60s);
    ASSERT_TRUE(status) << (*browser)->errors();
    EXPECT_EQ(status->code, 0);
    EXPECT_TRUE(DataFolderOwner::isFree(lock, host, ::getpid(), alive)) << "its process has gone";
}

}  // namespace

// One test plays both roles. Without the variable it starts this program again, filtered to
// itself; with it, the copy runs the real checks. The detour is needed because 3 and 4 may already
// be in use in a long test run.
TEST(DevToolsPipeFreshProcess, ChromiumAnswersOnTheReservedDescriptors) {
    if (const char* profile = std::getenv("MORVANE_PIPE_PROFILE")) return reserveThenDriveChromium(profile);
    if (auto program = test::HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    Scratch scratch;
    // The filter repeats this test's name, so renaming the test means changing it here too.
    ChildProcessSpec spec({std::filesystem::read_symlink("/proc/self/exe").string(),
                           "--gtest_filter=DevToolsPipeFreshProcess.ChromiumAnswersOnTheReservedDescriptors"});
    spec.environment["MORVANE_PIPE_PROFILE"] = (scratch.folder / "chromium").string();
    spec.mergeStderrIntoStdout = true;
    auto output = std::make_shared<std::string>();
    spec.onStdoutLine = [output](std::string_view line) { *output += std::string(line) + "\n"; };
    auto child = ChildProcess::start(std::move(spec));
    ASSERT_TRUE(child) << child.error().message;
    auto status = test::runTask((*child)->wait(), 120s);
    ASSERT_TRUE(status && *status) << *output;
    EXPECT_EQ((**status).code, 0) << *output;
    // A filter that matches nothing also exits with 0, so the code alone doesn't prove that the
    // copy ran its test.
    EXPECT_NE(output->find("[  PASSED  ] 1 test"), std::string::npos) << *output;
}
