#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gio/gio.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/PlatformError.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// How a child process ended: `code` when it exited, `signal` when a signal ended it.
struct ExitStatus {
    std::optional<int> code;
    std::optional<int> signal;
    bool succeeded() const { return code == 0; }
    bool operator==(const ExitStatus&) const = default;
};

// Bounds a child sets on itself before the program runs, so that what it reads can cost at most
// the child. A bound it cannot set stops the child before the program starts.
struct ChildLimits {
    std::optional<std::uint64_t> addressSpaceBytes;  // allocations past it fail
    std::optional<std::uint64_t> cpuSeconds;         // SIGXCPU past it, SIGKILL a second later
    bool noNetwork = false;                          // no socket of any kind can be made
    bool operator==(const ChildLimits&) const = default;
};

// What to start. The program and its arguments are a list handed to exec as they are: no shell
// ever sees them.
class ChildProcessSpec {
public:
    explicit ChildProcessSpec(std::vector<std::string> arguments) : arguments(std::move(arguments)) {}

    std::vector<std::string> arguments;   // the program (looked up in PATH) first
    std::map<std::string, std::optional<std::string>> environment;  // set (or, with nullopt, unset) over the inherited one
    bool clearEnvironment = false;        // start from an empty environment instead
    std::string workingFolder;            // empty: this process's own
    // Called on the main context for every line (without its "\n") as it arrives, the last one
    // even without a newline. Without a callback the lines are read with `readLine`.
    std::function<void(std::string_view)> onStdoutLine;
    std::function<void(std::string_view)> onStderrLine;
    bool mergeStderrIntoStdout = false;
    bool discardStderr = false;           // standard error goes to the null device
    ChildLimits limits;
};

// A running child process with pipes on its standard input, output and error. Owned by whoever
// started it: destroying it kills a child still running.
// callback-safe: its owner awaits each read and write in the frame that holds it; the pipes' answers reach only the shared state
class ChildProcess {
public:
    enum class Stream { standardOutput, standardError };

    static std::expected<std::unique_ptr<ChildProcess>, PlatformError> start(ChildProcessSpec spec);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The process id while it runs.
    std::optional<int> pid() const;

    // Writes all of `bytes` to its standard input.
    Task<std::expected<void, PlatformError>> write(std::string bytes);
    // Closes its standard input (it sees the end of its input).
    void closeStandardInput();

    // The next line of a stream that has no callback; nothing at its end.
    Task<std::expected<std::optional<std::string>, PlatformError>> readLine(Stream stream);
    // Up to `most` raw bytes of a stream that has no callback, as soon as any arrive; empty at its
    // end, or once the child has ended and nothing more waits (a process it left behind may hold
    // the pipe open). Holds no more than `most` bytes, however long the line.
    Task<std::expected<std::string, PlatformError>> read(Stream stream, std::size_t most);

    // Signals go only to a child not yet reaped, so never to a reused pid; they may be sent from
    // any thread while this object lives.
    void sendSignal(int signal);
    void terminate();  // SIGTERM
    void kill();       // SIGKILL

    // Resolves when it has ended and every line of its output has been delivered.
    Task<std::expected<ExitStatus, PlatformError>> wait();
    // How it ended, once it has.
    std::optional<ExitStatus> exitStatus() const;

    struct Shared;

private:
    ChildProcess() = default;
    std::shared_ptr<Shared> shared_;
};

}  // namespace morvane
