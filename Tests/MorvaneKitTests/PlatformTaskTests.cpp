#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gio/gunixinputstream.h>
#include <glib/gstdio.h>

#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Platform/Worker.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using morvane::test::runTask;
using morvane::test::runUntil;

namespace {

Task<int> immediate(int value) { co_return value; }

Task<int> sumOfImmediates(int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += co_await immediate(i);
    co_return sum;
}

Task<std::expected<std::string, PlatformError>> sleepThen(std::chrono::milliseconds d, std::string text) {
    auto slept = co_await sleepFor(d);
    if (!slept) co_return std::unexpected(slept.error());
    co_return text;
}

Task<int> throwing() {
    co_await sleepFor(1ms);
    throw std::runtime_error("broken");
}

Task<std::string> catching() {
    try {
        co_await throwing();
    } catch (const std::exception& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "not thrown";
}

}  // namespace

TEST(PlatformTask, ValuesFlowThroughNestedTasks) {
    EXPECT_EQ(runTask(sumOfImmediates(2000)), 1999 * 2000 / 2);
    auto text = runTask(sleepThen(5ms, "woke"));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(**text, "woke");
}

TEST(PlatformTask, ExceptionsReachTheAwaitingTaskAndNeverEscapeASpawn) {
    EXPECT_EQ(runTask(catching()), "caught broken");
    // Escaping a spawned task: reported and dropped, and the handle still says finished.
    TaskHandle handle = spawn(throwing());
    EXPECT_TRUE(runUntil([&] { return handle.isFinished(); }));
}

TEST(PlatformTask, CancelResumesAPendingSleepAtOnceButNotInsideCancel) {
    std::optional<std::expected<std::string, PlatformError>> result;
    TaskHandle handle = spawn(sleepThen(1h, "late"), [&](auto r) { result = std::move(r); });
    EXPECT_FALSE(handle.isFinished());
    handle.cancel();
    EXPECT_FALSE(result.has_value()) << "resumed from inside cancel()";
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    EXPECT_TRUE(result->error().isCancelled());
    EXPECT_TRUE(handle.isCancelled());
}

namespace {
struct Observed {
    bool childSawCancel = false;
    bool cancelledAfterwards = false;
    GCancellable* inner = nullptr;
    GCancellable* outer = nullptr;
};

Task<void> child(Observed* seen) {
    seen->inner = co_await currentCancellable();
    auto slept = co_await sleepFor(1h);
    seen->childSawCancel = !slept && slept.error().isCancelled();
}

Task<void> parent(Observed* seen) {
    seen->outer = co_await currentCancellable();
    co_await child(seen);
    // Still cancelled: a later await fails at once without suspending for long.
    auto again = co_await sleepFor(1h);
    seen->cancelledAfterwards = !again && (co_await isCancelled());
}
}  // namespace

TEST(PlatformTask, AwaitedTasksShareTheirParentsCancellation) {
    Observed seen;
    TaskHandle handle = spawn(parent(&seen));
    ASSERT_TRUE(runUntil([&] { return seen.inner != nullptr; }));
    EXPECT_EQ(seen.inner, handle.cancellable());
    EXPECT_EQ(seen.outer, handle.cancellable());
    handle.cancel();
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    EXPECT_TRUE(seen.childSawCancel);
    EXPECT_TRUE(seen.cancelledAfterwards);
}

TEST(PlatformTask, SpawnKeepsACapturingCallableAliveWhileItsTaskRuns) {
    auto text = std::make_shared<std::string>("kept");
    std::string out;
    TaskHandle handle = spawn(
        [text]() -> Task<std::string> {
            co_await sleepFor(2ms);
            co_return *text + " alive";
        },
        [&](std::string s) { out = std::move(s); });
    text.reset();
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    EXPECT_EQ(out, "kept alive");
}

TEST(PlatformTask, AScopedTaskIsCancelledWithItsOwner) {
    std::optional<std::expected<std::string, PlatformError>> first, second;
    ScopedTask owned = spawn(sleepThen(1h, "never"), [&](auto r) { first = r; });
    owned = spawn(sleepThen(1h, "never either"), [&](auto r) { second = r; });  // lets go of the first
    EXPECT_TRUE(owned.isRunning());
    ASSERT_TRUE(runUntil([&] { return first.has_value(); }));
    EXPECT_TRUE(!first->has_value() && first->error().isCancelled());
    EXPECT_FALSE(second.has_value());
    { ScopedTask gone = std::move(owned); }
    ASSERT_TRUE(runUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(!second->has_value() && second->error().isCancelled());
}

// ResumeOnce

namespace {
Task<std::expected<int, PlatformError>> resumedLater(int* starts) {
    co_return co_await withResumeOnce<int>([starts](ResumeOnce<int> once) {
        ++*starts;
        g_idle_add_once(
            [](gpointer data) {
                auto* o = static_cast<ResumeOnce<int>*>(data);
                o->resume(7);
                o->resume(8);  // ignored
                delete o;
            },
            new ResumeOnce<int>(once));
    });
}

Task<std::expected<int, PlatformError>> resumedInsideStart() {
    co_return co_await withResumeOnce<int>([](ResumeOnce<int> once) {
        once.resume(1);
        once.resume(2);
    });
}

Task<std::expected<void, PlatformError>> abandoned() {
    co_return co_await withResumeOnce<void>([](ResumeOnce<void>) {});
}

Task<std::expected<std::string, PlatformError>> resumedFromThreads(std::vector<std::thread>* threads) {
    co_return co_await withResumeOnce<std::string>([threads](ResumeOnce<std::string> once) {
        for (int i = 0; i < 4; ++i)
            threads->emplace_back([once, i] { once.resume("thread " + std::to_string(i)); });
    });
}

Task<std::expected<int, PlatformError>> neverResumed(std::optional<ResumeOnce<int>>* keep) {
    co_return co_await withResumeOnce<int>([keep](ResumeOnce<int> once) { keep->emplace(once); });
}
}  // namespace

TEST(PlatformResumeOnce, TheFirstResumeWinsWhereverItComesFrom) {
    int starts = 0;
    EXPECT_EQ(runTask(resumedLater(&starts)), (std::expected<int, PlatformError>(7)));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(runTask(resumedInsideStart()), (std::expected<int, PlatformError>(1)));

    std::vector<std::thread> threads;
    auto fromThreads = runTask(resumedFromThreads(&threads));
    for (auto& t : threads) t.join();
    ASSERT_TRUE(fromThreads && fromThreads->has_value());
    EXPECT_EQ(fromThreads->value().rfind("thread ", 0), 0u);
}

TEST(PlatformResumeOnce, GivenUpOrCancelledItStillResumes) {
    auto gone = runTask(abandoned());
    ASSERT_TRUE(gone.has_value());
    ASSERT_FALSE(gone->has_value());
    EXPECT_EQ(gone->error().code, PlatformError::Code::abandoned);

    std::optional<ResumeOnce<int>> kept;
    std::optional<std::expected<int, PlatformError>> result;
    TaskHandle handle = spawn(neverResumed(&kept), [&](auto r) { result = r; });
    ASSERT_TRUE(kept.has_value());
    handle.cancel();
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    ASSERT_TRUE(result && !result->has_value());
    EXPECT_TRUE(result->error().isCancelled());
    EXPECT_TRUE(kept->isSpent());
    kept->resume(3);  // too late: ignored
    kept.reset();
}

TEST(PlatformResumeOnce, ACancelledTaskNeverStartsTheWork) {
    std::optional<ResumeOnce<int>> kept;
    std::optional<std::expected<int, PlatformError>> result;
    TaskHandle handle = spawn(
        [&kept]() -> Task<std::expected<int, PlatformError>> {
            co_await sleepFor(1h);  // cancelled below
            co_return co_await neverResumed(&kept);
        },
        [&](auto r) { result = r; });
    handle.cancel();
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    EXPECT_FALSE(kept.has_value());
    ASSERT_TRUE(result && !result->has_value());
    EXPECT_TRUE(result->error().isCancelled());
}

// Deadlines

namespace {
Task<std::expected<int, PlatformError>> sleepyNumber(std::chrono::milliseconds d, int value, bool* sawCancel) {
    auto slept = co_await sleepFor(d);
    if (!slept) {
        if (sawCancel) *sawCancel = slept.error().isCancelled();
        co_return std::unexpected(slept.error());
    }
    co_return value;
}

Task<std::expected<int, PlatformError>> failing() {
    co_await sleepFor(1ms);
    co_return std::unexpected(PlatformError::make(PlatformError::Code::io, "The disk is gone."));
}
}  // namespace

TEST(PlatformDeadline, ExpiresCancellingTheOperation) {
    bool sawCancel = false;
    auto result = runTask(withDeadline(30ms, "Reading the page", sleepyNumber(1h, 1, &sawCancel)), 5s);
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().what, "Reading the page");
    EXPECT_EQ(result->error().after, 30ms);
    EXPECT_TRUE(sawCancel);
}

TEST(PlatformDeadline, PassesOnTheValueOrTheFailureWhenInTime) {
    auto fine = runTask(withDeadline(10s, "Quick", sleepyNumber(1ms, 5, nullptr)));
    ASSERT_TRUE(fine && fine->has_value());
    EXPECT_EQ(**fine, (std::expected<int, PlatformError>(5)));

    auto failed = runTask(withDeadline(10s, failing()));
    ASSERT_TRUE(failed && failed->has_value());
    ASSERT_FALSE((*failed)->has_value());
    EXPECT_EQ((*failed)->error().message, "The disk is gone.");

    auto voidTask = []() -> Task<void> { co_await sleepFor(1ms); };
    auto done = runTask(withDeadline(10s, voidTask()));
    EXPECT_TRUE(done && done->has_value());
}

TEST(PlatformDeadline, ACancelledCallerGetsACancellationNotATimeOut) {
    bool sawCancel = false;
    std::optional<std::expected<std::expected<int, PlatformError>, DeadlineExceeded>> result;
    TaskHandle handle =
        spawn(withDeadline(1h, "Waiting", sleepyNumber(1h, 1, &sawCancel)), [&](auto r) { result = r; });
    handle.cancel();
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    ASSERT_TRUE(result && result->has_value());
    ASSERT_FALSE((*result)->has_value());
    EXPECT_TRUE((*result)->error().isCancelled());
    EXPECT_TRUE(sawCancel);
}

TEST(PlatformDeadline, DescribesItselfInWholeSeconds) {
    struct Case { std::chrono::milliseconds after; std::string expected; };
    for (const auto& c : std::vector<Case>{
             {25s, "Reading the page timed out after 25s"},
             {1500ms, "Reading the page timed out after 1s"},
             {200ms, "Reading the page timed out after 0s"},
         }) {
        EXPECT_EQ((DeadlineExceeded{"Reading the page", c.after}.description()), c.expected);
    }
}

// Worker threads

namespace {
Task<std::expected<std::thread::id, PlatformError>> workerThreadId() {
    co_return co_await runOnWorker([] { return std::this_thread::get_id(); });
}

Task<std::string> workerThrows() {
    try {
        co_await runOnWorker([]() -> int { throw std::runtime_error("bad pixels"); });
    } catch (const std::exception& e) {
        co_return e.what();
    }
    co_return "";
}

Task<std::expected<void, PlatformError>> workerBlockedUntil(std::shared_ptr<std::atomic<bool>> release) {
    auto spin = [release] {
        while (!release->load()) std::this_thread::yield();
    };
    co_return co_await runOnWorker(std::move(spin));
}
}  // namespace

TEST(PlatformWorker, RunsOffTheMainThreadAndAnswersOnIt) {
    auto main = std::this_thread::get_id();
    auto id = runTask(workerThreadId());
    ASSERT_TRUE(id && id->has_value());
    EXPECT_NE(**id, main);
    EXPECT_EQ(runTask(workerThrows()), "bad pixels");
}

TEST(PlatformWorker, CancelDoesNotWaitForTheWork) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    std::optional<std::expected<void, PlatformError>> result;
    TaskHandle handle = spawn(workerBlockedUntil(release), [&](auto r) { result = r; });
    handle.cancel();
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    ASSERT_TRUE(result && !result->has_value());
    EXPECT_TRUE(result->error().isCancelled());
    release->store(true);
}

// GIO calls

namespace {
Task<std::expected<std::string, PlatformError>> loadFile(std::string path) {
    GObjectRef<GFile> file = GObjectRef<GFile>::adopt(g_file_new_for_path(path.c_str()));
    char* contents = nullptr;
    gsize length = 0;
    auto loaded = co_await gioAsync(
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) { g_file_load_contents_async(file.get(), c, cb, data); },
        [&](GAsyncResult* r, GError** e) { return g_file_load_contents_finish(file.get(), r, &contents, &length, nullptr, e); });
    if (!loaded) co_return std::unexpected(loaded.error());
    std::string text(contents, length);
    g_free(contents);
    co_return text;
}

Task<std::expected<GBytes*, PlatformError>> readPipe(GInputStream* stream) {
    co_return co_await gioAsync(
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
            g_input_stream_read_bytes_async(stream, 16, G_PRIORITY_DEFAULT, c, cb, data);
        },
        [&](GAsyncResult* r, GError** e) { return g_input_stream_read_bytes_finish(stream, r, e); });
}
}  // namespace

TEST(PlatformGioAsync, FinishesACallAndReportsItsError) {
    const test::ScratchFolder scratch("gio");
    const std::string dir = scratch.folder.string();
    std::string path = dir + "/a.txt";
    ASSERT_TRUE(g_file_set_contents(path.c_str(), "hello", -1, nullptr));
    auto text = runTask(loadFile(path));
    ASSERT_TRUE(text && text->has_value());
    EXPECT_EQ(**text, "hello");

    auto missing = runTask(loadFile(dir + "/missing.txt"));
    ASSERT_TRUE(missing && !missing->has_value());
    EXPECT_EQ(missing->error().code, PlatformError::Code::io);
    EXPECT_EQ(missing->error().gioCode, G_IO_ERROR_NOT_FOUND);
}

TEST(PlatformGioAsync, CancellingAWaitingReadResumesAtOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    GObjectRef<GInputStream> stream = GObjectRef<GInputStream>::adopt(g_unix_input_stream_new(fds[0], TRUE));
    std::optional<std::expected<GBytes*, PlatformError>> result;
    TaskHandle handle = spawn(readPipe(stream.get()), [&](auto r) { result = r; });
    while (g_main_context_iteration(nullptr, FALSE)) {}
    EXPECT_FALSE(handle.isFinished());  // nothing written: still waiting
    handle.cancel();
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    ASSERT_TRUE(result && !result->has_value());
    EXPECT_TRUE(result->error().isCancelled());
    close(fds[1]);
}
