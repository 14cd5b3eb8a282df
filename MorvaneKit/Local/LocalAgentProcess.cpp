/*
 * Runs a local agent program as a child in a process group of its own, writes user messages to its
 * input and turns its output into events. run() makes the group, starts the program and the tasks
 * that write input, collect error output and watch for the exit, then reads lines until the output
 * ends and settles what is left. Stopping, steering and destruction work on the same shared State
 * as those tasks. The group's id is held by an unreaped leader, so signals to the group must come
 * before releaseGroup().
 */
#include "MorvaneKit/Local/LocalAgentProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>

#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Local/LocalAgentEvents.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Platform/ResumeOnce.h"

namespace morvane {

namespace {

// Whether a process other than a zombie stands in group `group`.
bool liveMemberOf(int group) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return true;  // could not look: the group is taken as still there
    bool found = false;
    while (const dirent* entry = ::readdir(proc)) {
        // Process folders are named by their number; other entries of /proc are skipped.
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        // A process can vanish between the listing and the open, which only means that it is not a
        // member any more.
        if (fd < 0) continue;
        char stat[512];
        // One byte is left for the ending zero that strrchr and sscanf need. The fields wanted
        // stand near the start, so a cut line does no harm.
        const ssize_t size = ::read(fd, stat, sizeof stat - 1);
        ::close(fd);
        if (size <= 0) continue;
        stat[size] = 0;
        // "pid (name) state ppid pgrp ...": the name may hold anything but ends at the last ')'.
        const char* close = std::strrchr(stat, ')');
        char state = 0;
        int parent = 0, memberGroup = 0;
        // For "812 (a) b) S 1 790" the scan starts after the last ')' and reads state S, parent 1
        // and group 790.
        if (!close || std::sscanf(close + 1, " %c %d %d", &state, &parent, &memberGroup) != 3) continue;
        // Zombies must not count: the group's own leader stays one until releaseGroup(), and would
        // make the group look alive for as long.
        if (memberGroup == group && state != 'Z' && state != 'X') {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

}  // namespace

// Each task holds a shared_ptr to this, so it stays valid while a task is suspended, even after
// the LocalAgentProcess is gone.
struct LocalAgentProcess::State {
    GObjectRef<GSubprocess> process;
    std::optional<int> pid;
    // The program's group is led by a child of ours that exits at once and is reaped only once
    // nothing more is sent to the group: while it is unreaped, no other process can be given the
    // group's id, so a signal sent to the group reaches only what the program started.
    int group = 0;
    // True from the spawn until the exit has been noticed. It gates signalGroup() and pid(), but
    // not killGroup(), which must also reach helpers left after the exit.
    bool running = false;
    // Goes to false once and never back; from then on write() drops messages.
    bool inputOpen = true;
    // A drainInput task is at work. There is at most one, which keeps messages whole and in order.
    bool writing = false;
    std::deque<std::string> queued;
    std::string errorTail;
    bool errorsEnded = false;
    // Set only while run() waits for the error output to end.
    std::optional<ResumeOnce<void>> errorsDone;
    bool stopped = false;
    // The run is over and what it left in its group was told to terminate: that is given its time
    // (a save under way) by a task of its own, which outlives this object.
    bool leftoversGoing = false;
    std::vector<ScopedTask> helpers;

    // A negative id addresses a whole group. The check for zero matters: kill with 0 would signal
    // the browser's own group.
    void signalGroup(int signal) const {
        if (running && group > 0) ::kill(-group, signal);
    }
    void killGroup(int signal) const {
        if (group > 0) ::kill(-group, signal);
    }
    // Whether anything of the program's group is left, its leader gone or not.
    bool groupLeft() const { return group > 0 && liveMemberOf(group); }
    // Lets the group's id go: nothing is sent to the group after this.
    void releaseGroup() {
        // Reaping the leader frees the id for reuse, so the field is zeroed with it. After that
        // killGroup(), groupLeft() and a second release do nothing.
        if (group <= 0) return;
        while (::waitpid(group, nullptr, 0) < 0 && errno == EINTR) {}
        group = 0;
    }
    // Makes the group the program joins; false when it could not be made.
    bool makeGroup() {
        const pid_t leader = ::fork();
        if (leader < 0) return false;
        // The child makes itself leader of a new group, whose id is therefore its pid, and reports
        // success by its exit status. _exit leaves out the exit handlers and buffers copied from
        // the parent.
        if (leader == 0) _exit(::setpgid(0, 0) == 0 ? 0 : 1);
        // Waited for without reaping: the exited leader keeps the group, and its id, to itself.
        siginfo_t info{};
        while (::waitid(P_PID, id_t(leader), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
        group = leader;
        // The group exists only if the child exited by itself with 0; otherwise the child is
        // reaped here and the id forgotten.
        if (info.si_code != CLD_EXITED || info.si_status != 0) {
            releaseGroup();
            return false;
        }
        return true;
    }
    void closeStream() const {
        if (process)
            if (auto* in = g_subprocess_get_stdin_pipe(process.get())) g_output_stream_close(in, nullptr, nullptr);
    }
    // May come before the program starts: there is no stream to close yet, but the flag stays and
    // run() closes the stream after the spawn.
    void closeInput() {
        if (!inputOpen) return;
        inputOpen = false;
        // A write in flight closes the input once it is done.
        if (!writing) closeStream();
    }
};

namespace {

// Writing to a pipe whose reader has gone raises SIGPIPE, which by default ends the whole process.
// Ignored, it becomes a write error that drainInput handles. The setting is process-wide, so once
// is enough.
void ignoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// Invalid bytes are replaced, as the JSON and GLib text functions expect UTF-8. Called on whole
// lines rather than chunks, since a chunk may end in the middle of a character.
std::string decoded(std::string_view bytes) {
    gchar* valid = g_utf8_make_valid(bytes.data(), gssize(bytes.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

// An empty string means the end of the stream; a failed or cancelled read comes back as the error.
Task<std::expected<std::string, PlatformError>> readChunk(GInputStream* in) {
    auto read = co_await gioAsync(
        [in](GCancellable* c, GAsyncReadyCallback cb, gpointer d) { g_input_stream_read_bytes_async(in, 65536, G_PRIORITY_DEFAULT, c, cb, d); },
        [in](GAsyncResult* r, GError** e) { return g_input_stream_read_bytes_finish(in, r, e); });
    if (!read) co_return std::unexpected(read.error());
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(*read, &size));
    std::string out(data ? data : "", size);
    g_bytes_unref(*read);
    co_return out;
}

Task<void> drainInput(std::shared_ptr<LocalAgentProcess::State> state) {
    GOutputStream* in = g_subprocess_get_stdin_pipe(state->process.get());
    // Checked again after each message, so one queued during a write is sent by this same task.
    while (!state->queued.empty()) {
        std::string bytes = std::move(state->queued.front());
        state->queued.pop_front();
        GBytes* whole = g_bytes_new(bytes.data(), bytes.size());
        std::size_t sent = 0;
        bool failed = false;
        while (sent < bytes.size() && !failed) {
            // A write may take only part: if 4 of 10 bytes went, the next piece starts at 4 and
            // holds 6.
            GBytes* rest = g_bytes_new_from_bytes(whole, sent, bytes.size() - sent);
            auto wrote = co_await gioAsync(
                [in, rest](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
                    g_output_stream_write_bytes_async(in, rest, G_PRIORITY_DEFAULT, c, cb, d);
                },
                [in](GAsyncResult* r, GError** e) { return g_output_stream_write_bytes_finish(in, r, e); });
            g_bytes_unref(rest);
            if (!wrote || *wrote <= 0) failed = true;  // the program has gone away: dropped
            else sent += std::size_t(*wrote);
        }
        g_bytes_unref(whole);
        if (failed) state->queued.clear();
    }
    // Nothing is awaited between the last look at the queue and this line, so no message is left
    // queued without a writer.
    state->writing = false;
    // closeInput() leaves the closing to this task when a write was under way.
    if (!state->inputOpen) state->closeStream();
}

// Messages are dropped once the input is closed or while no program has been started.
void write(const std::shared_ptr<LocalAgentProcess::State>& state, std::string bytes) {
    if (!state->inputOpen || !state->process) return;
    state->queued.push_back(std::move(bytes));
    if (state->writing) return;
    state->writing = true;
    state->helpers.emplace_back(spawn(drainInput(state)));
}

Task<void> readErrors(std::shared_ptr<LocalAgentProcess::State> state) {
    GInputStream* errors = g_subprocess_get_stderr_pipe(state->process.get());
    while (true) {
        auto chunk = co_await readChunk(errors);
        if (!chunk || chunk->empty()) break;
        state->errorTail += *chunk;
        // Drops the oldest bytes, as failure() needs only the last line.
        if (state->errorTail.size() > LocalAgentProcess::errorTailBytes)
            state->errorTail.erase(0, state->errorTail.size() - LocalAgentProcess::errorTailBytes);
    }
    // Set before resuming, so that run() doesn't begin to wait for an end that has already come.
    state->errorsEnded = true;
    if (state->errorsDone) state->errorsDone->resume();
}

// Ends the output stream `exitGrace` after the program exits, even when something it left
// behind still holds the output open.
Task<void> watchExit(std::shared_ptr<LocalAgentProcess::State> state, GObjectRef<GCancellable> output) {
    GSubprocess* process = state->process.get();
    auto waited = co_await gioAsync(
        [process](GCancellable* c, GAsyncReadyCallback cb, gpointer d) { g_subprocess_wait_async(process, c, cb, d); },
        [process](GAsyncResult* r, GError** e) { return g_subprocess_wait_finish(process, r, e); });
    if (!waited) co_return;
    state->running = false;
    auto slept = co_await sleepFor(LocalAgentProcess::exitGrace);
    // Ends the pending read in run(), which would otherwise wait for as long as a leftover process
    // holds the pipe.
    if (slept) g_cancellable_cancel(output.get());
}

// What is left in the group a moment after it was told to terminate (a helper that ignores the
// signal or has it blocked) is killed.
Task<void> killLeftLater(std::shared_ptr<LocalAgentProcess::State> state) {
    auto slept = co_await sleepFor(LocalAgentProcess::terminateAfter);
    if (!slept) co_return;
    // The kill must come before the release, while the id is still sure to mean this group.
    if (state->groupLeft()) state->killGroup(SIGKILL);
    state->releaseGroup();
}

Task<void> terminateLater(std::shared_ptr<LocalAgentProcess::State> state) {
    auto slept = co_await sleepFor(LocalAgentProcess::terminateAfter);
    // signalGroup() sends nothing if the program has exited in the meantime.
    if (slept) state->signalGroup(SIGTERM);
}

}  // namespace

LocalAgentProcess::LocalAgentProcess(LocalAgentCLI cli, std::string executable, std::vector<std::string> arguments,
                                     std::map<std::string, std::string> environment, std::string folder)
    : cli_(cli), executable_(std::move(executable)), arguments_(std::move(arguments)),
      environment_(std::move(environment)), folder_(std::move(folder)), state_(std::make_shared<State>()) {
    ignoreBrokenPipes();
}

LocalAgentProcess::~LocalAgentProcess() {
    state_->helpers.clear();
    // killLeftLater() now looks after the group and will release it; killing here would cut short
    // the time it was given.
    if (state_->leftoversGoing) return;
    if (state_->running || state_->groupLeft()) state_->killGroup(SIGKILL);
    state_->releaseGroup();
}

std::optional<int> LocalAgentProcess::pid() const { return state_->running ? state_->pid : std::nullopt; }

// Uses the last line that isn't blank: status 1 with "warning", then "bad key" gives "Codex
// stopped (exit 1): bad key". Without such a line the text ends after the status. The errors must
// be valid UTF-8, because the cut at 300 counts characters.
std::string LocalAgentProcess::failure(LocalAgentCLI cli, int status, std::string_view errors) {
    std::string last;
    std::size_t from = 0;
    while (from <= errors.size()) {
        auto end = errors.find('\n', from);
        std::string_view piece = errors.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        if (!piece.empty()) last = std::string(piece);
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    std::string out = std::string(LocalAgentCLIs::name(cli)) + " stopped (exit " + std::to_string(status) + ")";
    if (last.empty()) return out + ".";
    gchar* cut = g_utf8_substring(last.c_str(), 0, std::min<glong>(300, g_utf8_strlen(last.c_str(), -1)));
    out += ": " + std::string(cut);
    g_free(cut);
    return out;
}

// Has no effect on Codex, whose input run() closes right after the prompt.
void LocalAgentProcess::steer(const std::string& text) { write(state_, LocalAgentCLIs::input(cli_, text)); }

// Asks in steps and returns at once: the input is closed, SIGINT is sent, and SIGTERM follows
// after terminateAfter if the program still runs. Before the start only the flags are set, and
// run() acts on them.
void LocalAgentProcess::stop() {
    state_->stopped = true;
    state_->closeInput();
    if (!state_->running) return;
    state_->signalGroup(SIGINT);
    state_->helpers.emplace_back(spawn(terminateLater(state_)));
}

// Blocks the calling thread for up to about `grace`, looking every 10 ms, then kills what is left.
// It goes by the group rather than `running`, so helpers that outlived the program are stopped
// too.
void LocalAgentProcess::stopNow(std::chrono::milliseconds grace) {
    state_->stopped = true;
    state_->closeInput();
    if (!state_->groupLeft()) return;
    state_->killGroup(SIGINT);
    const auto until = std::chrono::steady_clock::now() + grace;
    while (state_->groupLeft() && std::chrono::steady_clock::now() < until) g_usleep(10'000);
    if (state_->groupLeft()) state_->killGroup(SIGKILL);
}

// Gives back the session to continue, or none if the program didn't start or named none. Where the
// reader has reported no Finished event, one is emitted here, so the receiver still learns of the
// end.
Task<std::optional<std::string>> LocalAgentProcess::run(std::string prompt, Emit emit) {
    auto state = state_;
    const std::string name(LocalAgentCLIs::name(cli_));

    GSubprocessLauncher* launcher = g_subprocess_launcher_new(
        GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
    std::vector<std::string> entries;
    for (const auto& [key, value] : environment_) entries.push_back(key + "=" + value);
    std::vector<const gchar*> envp;
    // A separate loop, since the pointers lead into `entries`: adding to it could move its
    // strings.
    for (const auto& entry : entries) envp.push_back(entry.c_str());
    envp.push_back(nullptr);
    // Replaces the inherited environment, so the program sees just the entries of environment_.
    g_subprocess_launcher_set_environ(launcher, const_cast<gchar**>(envp.data()));
    if (!folder_.empty()) g_subprocess_launcher_set_cwd(launcher, folder_.c_str());
    // A group of its own, so that stopping it reaches the helpers it starts too.
    if (!state->makeGroup()) {
        g_object_unref(launcher);
        emit(AgentEvent::failed(name + " didn't start: no process group could be made for it."));
        emit(AgentEvent::finished());
        co_return std::nullopt;
    }
    // Runs in the child before the program does, where only simple system calls are allowed. The
    // id travels inside the pointer itself, so there is nothing to free.
    g_subprocess_launcher_set_child_setup(
        launcher, [](gpointer group) { ::setpgid(0, pid_t(GPOINTER_TO_INT(group))); }, GINT_TO_POINTER(state->group), nullptr);
    std::vector<const gchar*> argv{executable_.c_str()};
    for (const auto& argument : arguments_) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* started = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
    g_object_unref(launcher);
    if (!started) {
        // No program joined the group, so its leader is reaped at once.
        state->releaseGroup();
        emit(AgentEvent::failed(name + " didn't start: " + std::string(error ? error->message : "unknown error")));
        if (error) g_error_free(error);
        emit(AgentEvent::finished());
        co_return std::nullopt;
    }
    state->process = GObjectRef<GSubprocess>::adopt(started);
    if (const gchar* identifier = g_subprocess_get_identifier(started)) state->pid = std::atoi(identifier);
    state->running = true;

    // The reads below end either when this run is cancelled or when watchExit() cancels the output
    // after the exit.
    LinkedCancellable output(co_await currentCancellable());
    state->helpers.emplace_back(spawn(readErrors(state)));
    state->helpers.emplace_back(spawn(watchExit(state, GObjectRef<GCancellable>::retain(output.get()))));

    write(state, LocalAgentCLIs::input(cli_, prompt));
    // The prompt is already queued, so the stream closes only after it is written, and Codex then
    // sees the end of its input.
    if (cli_ == LocalAgentCLI::codex) state->closeInput();
    else if (!state->inputOpen) state->closeStream();  // stopped before it started

    LocalAgentEvents reader(cli_);
    bool finished = false;
    std::string pending;
    const auto take = [&](std::string_view line) {
        for (const auto& event : reader.events(line)) {
            if (event.is<AgentEvent::Finished>()) finished = true;
            emit(event);
        }
        // Once the turn is over no more messages are taken, and the end of input lets a program
        // waiting for one exit.
        if (reader.ended()) state->closeInput();
    };
    GInputStream* out = g_subprocess_get_stdout_pipe(started);
    while (true) {
        auto reading = readChunk(out);
        auto chunk = co_await std::move(reading).cancelledBy(output.get());
        if (!chunk) break;
        if (chunk->empty()) {
            // A last line without a newline still counts.
            if (!pending.empty()) take(decoded(std::exchange(pending, std::string())));
            break;
        }
        pending += *chunk;
        std::size_t from = 0;
        // A chunk may hold several lines or part of one: two lines and a half give two calls, and
        // the half stays in `pending` for the next chunk.
        for (std::size_t at; (at = pending.find('\n', from)) != std::string::npos; from = at + 1)
            take(decoded(std::string_view(pending).substr(from, at - from)));
        pending.erase(0, from);
    }

    // Tells cancellation of the run itself from the output being cut off by watchExit(), which
    // goes on to the normal ending below.
    if (co_await isCancelled()) {
        // The run's owner has gone: nothing waits for the program any more.
        state->stopped = true;
        // The group is not released here; the destructor does that.
        state->killGroup(SIGKILL);
        if (!finished) {
            emit(AgentEvent::failed(std::string(agentStoppedText)));
            emit(AgentEvent::finished());
        }
        co_return reader.session();
    }
    GSubprocess* process = started;
    // The output can end before the program does, and its exit status can be read only after the
    // exit.
    auto waited = co_await gioAsync(
        [process](GCancellable* c, GAsyncReadyCallback cb, gpointer d) { g_subprocess_wait_async(process, c, cb, d); },
        [process](GAsyncResult* r, GError** e) { return g_subprocess_wait_finish(process, r, e); });
    (void)waited;
    // Whatever it left behind in its group goes with it, holding its output open or not.
    if (state->groupLeft()) {
        state->killGroup(SIGTERM);
        // Set before the task starts, so that the destructor leaves the group to it.
        state->leftoversGoing = true;
        spawn(killLeftLater(state));
    } else {
        state->releaseGroup();
    }
    state->running = false;
    // A leftover process may hold the error pipe open, so the wait for the last error text is
    // limited to exitGrace.
    if (!state->errorsEnded) {
        auto waiting = withDeadline(exitGrace, "The error output",
                                    [](std::shared_ptr<State> s) -> Task<void> {
                                        co_await withResumeOnce<void>([&](ResumeOnce<void> once) { s->errorsDone = once; });
                                    }(state));
        co_await std::move(waiting);
        // Cleared so that error output ending later doesn't resume a wait that is over.
        state->errorsDone.reset();
    }

    if (!finished) {
        // After a requested stop the exit status says nothing useful, so the stopped text is given
        // in its place.
        if (state->stopped) {
            emit(AgentEvent::failed(std::string(agentStoppedText)));
        } else {
            const int status = g_subprocess_get_if_exited(started) ? g_subprocess_get_exit_status(started)
                               : g_subprocess_get_if_signaled(started) ? g_subprocess_get_term_sig(started)
                                                                       : -1;
            emit(AgentEvent::failed(failure(cli_, status, decoded(state->errorTail))));
        }
        emit(AgentEvent::finished());
    }
    co_return reader.session();
}

}  // namespace morvane
