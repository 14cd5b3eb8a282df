#include "MorvaneKit/Platform/ChildProcess.h"

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <mutex>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fmt/format.h>

#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Platform/ProgramEnvironment.h"
#include "MorvaneKit/Platform/ResumeOnce.h"

namespace morvane {

struct ChildProcess::Shared {
    GObjectRef<GSubprocess> process;
    GObjectRef<GOutputStream> input;
    GObjectRef<GDataInputStream> output;
    GObjectRef<GDataInputStream> errors;
    std::function<void(std::string_view)> onOutput;
    std::function<void(std::string_view)> onErrors;
    std::vector<TaskHandle> pumps;
    int pumping = 0;
    std::vector<ResumeOnce<void>> pumpWaiters;
    int writing = 0;
    bool closeInputWhenWritten = false;
    std::optional<ExitStatus> status;

    void closeInput() {
        if (!input) return;
        if (writing > 0) {
            closeInputWhenWritten = true;
            return;
        }
        g_output_stream_close(input.get(), nullptr, nullptr);
        input = {};
    }

    // Reads how it ended once GIO has reaped it.
    std::optional<ExitStatus> reapedStatus() {
        if (status) return status;
        if (!process || g_subprocess_get_identifier(process.get())) return std::nullopt;
        ExitStatus out;
        if (g_subprocess_get_if_exited(process.get())) out.code = g_subprocess_get_exit_status(process.get());
        else if (g_subprocess_get_if_signaled(process.get())) out.signal = g_subprocess_get_term_sig(process.get());
        status = out;
        return status;
    }
};

namespace {

PlatformError processError(PlatformError error) {
    if (error.code == PlatformError::Code::io) error.code = PlatformError::Code::process;
    return error;
}

Task<std::expected<std::optional<std::string>, PlatformError>> readLineFrom(GDataInputStream* stream) {
    gsize length = 0;
    auto line = co_await gioAsync(
        [stream](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
            g_data_input_stream_read_line_async(stream, G_PRIORITY_DEFAULT, c, cb, data);
        },
        [stream, &length](GAsyncResult* result, GError** error) {
            return g_data_input_stream_read_line_finish(stream, result, &length, error);
        });
    if (!line) co_return std::unexpected(processError(line.error()));
    if (!*line) co_return std::optional<std::string>();
    std::string text(*line, length);
    g_free(*line);
    co_return std::optional<std::string>(std::move(text));
}

Task<void> pump(std::shared_ptr<ChildProcess::Shared> shared, GObjectRef<GDataInputStream> stream, bool errors) {
    while (true) {
        auto line = co_await readLineFrom(stream.get());
        if (!line || !*line) break;
        auto& callback = errors ? shared->onErrors : shared->onOutput;
        if (callback) callback(**line);
    }
    if (--shared->pumping == 0) {
        auto waiters = std::move(shared->pumpWaiters);
        for (auto& waiter : waiters) waiter.resume();
    }
}

Task<std::expected<void, PlatformError>> writeAll(std::shared_ptr<ChildProcess::Shared> shared, std::string bytes) {
    if (!shared->input)
        co_return std::unexpected(
            PlatformError::make(PlatformError::Code::process, "The program's input is already closed."));
    ++shared->writing;
    GObjectRef<GOutputStream> input = shared->input;
    GBytes* all = g_bytes_new(bytes.data(), bytes.size());
    std::size_t offset = 0;
    std::expected<void, PlatformError> outcome;
    while (offset < bytes.size()) {
        GBytes* rest = g_bytes_new_from_bytes(all, offset, bytes.size() - offset);
        GOutputStream* stream = input.get();
        auto written = co_await gioAsync(
            [stream, rest](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
                g_output_stream_write_bytes_async(stream, rest, G_PRIORITY_DEFAULT, c, cb, data);
            },
            [stream](GAsyncResult* result, GError** error) { return g_output_stream_write_bytes_finish(stream, result, error); });
        g_bytes_unref(rest);
        if (!written) {
            outcome = std::unexpected(processError(written.error()));
            break;
        }
        offset += static_cast<std::size_t>(*written);
    }
    g_bytes_unref(all);
    if (--shared->writing == 0 && shared->closeInputWhenWritten) shared->closeInput();
    co_return outcome;
}

Task<std::expected<ExitStatus, PlatformError>> waitFor(std::shared_ptr<ChildProcess::Shared> shared) {
    if (!shared->reapedStatus()) {
        GSubprocess* process = shared->process.get();
        auto waited = co_await gioAsync(
            [process](GCancellable* c, GAsyncReadyCallback cb, gpointer data) { g_subprocess_wait_async(process, c, cb, data); },
            [process](GAsyncResult* result, GError** error) { return g_subprocess_wait_finish(process, result, error); });
        if (!waited) co_return std::unexpected(processError(waited.error()));
    }
    if (shared->pumping > 0) {
        ChildProcess::Shared* s = shared.get();
        auto join = [s](ResumeOnce<void> once) { s->pumpWaiters.push_back(std::move(once)); };
        auto drained = co_await withResumeOnce<void>(std::move(join));
        if (!drained) co_return std::unexpected(drained.error());
    }
    co_return *shared->reapedStatus();
}

#if defined(__x86_64__)
constexpr std::uint32_t ownArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t ownArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t ownArchitecture = 0;
#endif

// A filter that makes socket() (and io_uring, which can open sockets too) fail with EACCES. Calls
// of another architecture's numbering (x32, i386 socketcall) end the process instead.
bool forbidSockets() {
    if (ownArchitecture == 0) return false;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ownArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Lowers a bound, never raising the hard one (which only a privileged process may do).
bool lower(int resource, rlim_t soft, rlim_t hard) {
    rlimit bound{};
    if (getrlimit(resource, &bound) != 0) return false;
    bound.rlim_max = std::min(bound.rlim_max, hard);
    bound.rlim_cur = std::min(soft, bound.rlim_max);
    return setrlimit(resource, &bound) == 0;
}

// Runs in the forked child before exec: only calls that are safe there.
void applyLimits(gpointer data) {
    const auto& limits = *static_cast<const ChildLimits*>(data);
    bool ok = true;
    if (limits.addressSpaceBytes) ok = lower(RLIMIT_AS, *limits.addressSpaceBytes, *limits.addressSpaceBytes);
    if (limits.cpuSeconds) ok = ok && lower(RLIMIT_CPU, *limits.cpuSeconds, *limits.cpuSeconds + 1);
    if (limits.noNetwork) ok = ok && forbidSockets();
    if (!ok) _exit(127);
}

}  // namespace

std::expected<std::unique_ptr<ChildProcess>, PlatformError> ChildProcess::start(ChildProcessSpec spec) {
    // A child that exits before reading its input must give us EPIPE, not end this program.
    static std::once_flag ignoreBrokenPipes;
    std::call_once(ignoreBrokenPipes, [] { std::signal(SIGPIPE, SIG_IGN); });

    if (spec.arguments.empty() || spec.arguments.front().empty())
        return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput, "There is no program to start."));

    int flags = G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                (spec.mergeStderrIntoStdout ? G_SUBPROCESS_FLAGS_STDERR_MERGE
                 : spec.discardStderr     ? G_SUBPROCESS_FLAGS_STDERR_SILENCE
                                          : G_SUBPROCESS_FLAGS_STDERR_PIPE);
    auto launcher = GObjectRef<GSubprocessLauncher>::adopt(g_subprocess_launcher_new(GSubprocessFlags(flags)));
    // An inherited environment has the user's values back in place of those set for this program.
    std::map<std::string, std::optional<std::string>> changes;
    if (spec.clearEnvironment) {
        const char* empty[] = {nullptr};
        g_subprocess_launcher_set_environ(launcher.get(), const_cast<char**>(empty));
    } else {
        changes = ProgramEnvironment::userValues();
    }
    for (const auto& [name, value] : spec.environment) changes[name] = value;
    for (const auto& [name, value] : changes) {
        if (value) g_subprocess_launcher_setenv(launcher.get(), name.c_str(), value->c_str(), TRUE);
        else g_subprocess_launcher_unsetenv(launcher.get(), name.c_str());
    }
    if (!spec.workingFolder.empty()) g_subprocess_launcher_set_cwd(launcher.get(), spec.workingFolder.c_str());
    if (spec.limits != ChildLimits{})
        g_subprocess_launcher_set_child_setup(launcher.get(), applyLimits, new ChildLimits(spec.limits),
                                              [](gpointer data) { delete static_cast<ChildLimits*>(data); });

    std::vector<const char*> argv;
    for (const auto& argument : spec.arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher.get(), argv.data(), &error);
    if (!process) {
        PlatformError failure = PlatformError::fromGError(error);
        failure.code = PlatformError::Code::process;
        failure.message = fmt::format("Could not start “{}”: {}", spec.arguments.front(), failure.message);
        return std::unexpected(failure);
    }

    std::unique_ptr<ChildProcess> child(new ChildProcess());
    auto shared = std::make_shared<Shared>();
    shared->process = GObjectRef<GSubprocess>::adopt(process);
    shared->input = GObjectRef<GOutputStream>::retain(g_subprocess_get_stdin_pipe(process));
    auto lines = [](GInputStream* stream) {
        auto data = GObjectRef<GDataInputStream>::adopt(g_data_input_stream_new(stream));
        g_data_input_stream_set_newline_type(data.get(), G_DATA_STREAM_NEWLINE_TYPE_LF);
        return data;
    };
    shared->output = lines(g_subprocess_get_stdout_pipe(process));
    if (!spec.mergeStderrIntoStdout && !spec.discardStderr) shared->errors = lines(g_subprocess_get_stderr_pipe(process));
    shared->onOutput = std::move(spec.onStdoutLine);
    shared->onErrors = std::move(spec.onStderrLine);
    child->shared_ = shared;

    if (shared->onOutput) {
        ++shared->pumping;
        shared->pumps.push_back(spawn(pump(shared, shared->output, false)));
    }
    if (shared->onErrors && shared->errors) {
        ++shared->pumping;
        shared->pumps.push_back(spawn(pump(shared, shared->errors, true)));
    }
    return child;
}

ChildProcess::~ChildProcess() {
    if (!shared_) return;
    if (!shared_->reapedStatus()) g_subprocess_force_exit(shared_->process.get());
    for (auto& pump : shared_->pumps) pump.cancel();
    shared_->closeInputWhenWritten = true;
    shared_->closeInput();
}

std::optional<int> ChildProcess::pid() const {
    const char* identifier = g_subprocess_get_identifier(shared_->process.get());
    if (!identifier) return std::nullopt;
    return std::atoi(identifier);
}

Task<std::expected<void, PlatformError>> ChildProcess::write(std::string bytes) {
    return writeAll(shared_, std::move(bytes));
}

void ChildProcess::closeStandardInput() { shared_->closeInput(); }

namespace {
// The stream that has no callback, or nothing.
GObjectRef<GDataInputStream> pulledFrom(const ChildProcess::Shared& shared, ChildProcess::Stream stream) {
    bool errors = stream == ChildProcess::Stream::standardError;
    bool pumped = errors ? static_cast<bool>(shared.onErrors) : static_cast<bool>(shared.onOutput);
    return pumped ? GObjectRef<GDataInputStream>() : errors ? shared.errors : shared.output;
}

PlatformError notPulled() {
    return PlatformError::make(PlatformError::Code::invalidInput, "This output goes to a callback or elsewhere.");
}
}  // namespace

Task<std::expected<std::optional<std::string>, PlatformError>> ChildProcess::readLine(Stream stream) {
    return [](GObjectRef<GDataInputStream> keep) -> Task<std::expected<std::optional<std::string>, PlatformError>> {
        if (!keep) co_return std::unexpected(notPulled());
        co_return co_await readLineFrom(keep.get());
    }(pulledFrom(*shared_, stream));
}

namespace {

// Resumes `once` when `pipe` has bytes (or its end) to read, or when the child has been reaped.
void awaitReadableOrGone(GPollableInputStream* pipe, GSubprocess* process, ResumeOnce<void> once,
                         std::shared_ptr<GSource*> source) {
    *source = g_pollable_input_stream_create_source(pipe, nullptr);
    GPollableSourceFunc readable = [](GObject*, gpointer data) -> gboolean {
        static_cast<ResumeOnce<void>*>(data)->resume();
        return G_SOURCE_REMOVE;
    };
    g_source_set_callback(*source, G_SOURCE_FUNC(readable), new ResumeOnce<void>(once),
                          [](gpointer data) { delete static_cast<ResumeOnce<void>*>(data); });
    g_source_attach(*source, g_main_context_get_thread_default());
    g_subprocess_wait_async(process, nullptr, +[](GObject* object, GAsyncResult* result, gpointer data) {
        std::unique_ptr<ResumeOnce<void>> waiting(static_cast<ResumeOnce<void>*>(data));
        g_subprocess_wait_finish(G_SUBPROCESS(object), result, nullptr);
        waiting->resume();
    }, new ResumeOnce<void>(once));
}

}  // namespace

Task<std::expected<std::string, PlatformError>> ChildProcess::read(Stream stream, std::size_t most) {
    return [](std::shared_ptr<Shared> shared, GObjectRef<GDataInputStream> keep,
              std::size_t most) -> Task<std::expected<std::string, PlatformError>> {
        if (!keep) co_return std::unexpected(notPulled());
        most = std::max<std::size_t>(most, 1);
        // What the line reader has buffered comes first, so lines and raw reads can be mixed.
        auto* buffered = G_BUFFERED_INPUT_STREAM(keep.get());
        if (gsize available = g_buffered_input_stream_get_available(buffered); available > 0) {
            std::string out(std::min<std::size_t>(available, most), '\0');
            gssize n = g_input_stream_read(G_INPUT_STREAM(buffered), out.data(), out.size(), nullptr, nullptr);
            out.resize(n > 0 ? std::size_t(n) : 0);
            co_return out;
        }
        // Then the pipe itself, read when bytes wait there. (Through the buffered stream every
        // read would cost a trip to a worker thread.)
        GInputStream* pipe = g_filter_input_stream_get_base_stream(G_FILTER_INPUT_STREAM(buffered));
        if (!G_IS_POLLABLE_INPUT_STREAM(pipe) || !g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(pipe)))
            co_return std::unexpected(PlatformError::make(PlatformError::Code::process, "This output cannot be read in pieces."));
        auto* pollable = G_POLLABLE_INPUT_STREAM(pipe);
        while (true) {
            std::string out(most, '\0');
            GError* error = nullptr;
            gssize n = g_pollable_input_stream_read_nonblocking(pollable, out.data(), most, nullptr, &error);
            if (n >= 0) {
                out.resize(std::size_t(n));
                co_return out;
            }
            if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK))
                co_return std::unexpected(processError(PlatformError::fromGError(error)));
            g_error_free(error);
            // Nothing waits and the child has gone: the end, even while a process it left
            // behind holds the pipe open.
            if (shared->reapedStatus()) co_return std::string();
            auto source = std::make_shared<GSource*>(nullptr);
            GSubprocess* process = shared->process.get();
            auto woken = co_await withResumeOnce<void>(
                [pollable, process, source](ResumeOnce<void> once) { awaitReadableOrGone(pollable, process, std::move(once), source); });
            if (*source) {
                g_source_destroy(*source);
                g_source_unref(*source);
            }
            if (!woken) co_return std::unexpected(woken.error());
        }
    }(shared_, pulledFrom(*shared_, stream), most);
}

void ChildProcess::sendSignal(int signal) {
    // GIO sends it on its worker thread, which also reaps, and only while the child is unreaped.
    g_subprocess_send_signal(shared_->process.get(), signal);
}

void ChildProcess::terminate() { sendSignal(SIGTERM); }

void ChildProcess::kill() { sendSignal(SIGKILL); }

Task<std::expected<ExitStatus, PlatformError>> ChildProcess::wait() { return waitFor(shared_); }

std::optional<ExitStatus> ChildProcess::exitStatus() const { return shared_->reapedStatus(); }

}  // namespace morvane
