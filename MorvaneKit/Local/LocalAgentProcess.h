#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Agent/AgentEvent.h"
#include "MorvaneKit/Local/LocalAgentCLI.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Runs one local agent program for one chat message: writes the message to its input, turns
// its output lines into the agent's events as they come, takes further messages while it
// works (Claude Code), and stops it with every process it started. Main context only.
// callback-safe: the chat's run awaits it from a task that holds it (a shared_ptr)
class LocalAgentProcess {
public:
    using Emit = std::function<void(const AgentEvent&)>;

    // `environment` is the child's whole environment: nothing else is inherited. The program
    // runs in a process group of its own, whose id no other process can take while anything is
    // still sent to it.
    LocalAgentProcess(LocalAgentCLI cli, std::string executable, std::vector<std::string> arguments,
                      std::map<std::string, std::string> environment, std::string folder);
    // Kills the program's group when it is still running; what a finished run left in it keeps
    // its `terminateAfter` to go after the terminate.
    ~LocalAgentProcess();
    LocalAgentProcess(const LocalAgentProcess&) = delete;
    LocalAgentProcess& operator=(const LocalAgentProcess&) = delete;

    // Starts the program once and returns its session id when the run is over. The events end
    // with `finished`; a run that did not report the end of its turn fails first.
    Task<std::optional<std::string>> run(std::string prompt, Emit emit);
    // Writes a further user message while the input is open; dropped otherwise.
    void steer(const std::string& text);
    // Interrupts the program's group, then terminates it `terminateAfter` later if still running.
    void stop();
    // The same at once, for when nothing will wait: interrupts the group, waits up to `grace`
    // for it to go, then kills whatever is left of it.
    void stopNow(std::chrono::milliseconds grace = quitGrace);

    LocalAgentCLI cli() const { return cli_; }
    // The program's process id while it runs.
    std::optional<int> pid() const;

    // "<name> stopped (exit N): <last line of its error output>", or with "." when there is none.
    static std::string failure(LocalAgentCLI cli, int status, std::string_view errors);

    // How long output may stay open after the program has exited (its children may hold it).
    static constexpr std::chrono::milliseconds exitGrace{500};
    static constexpr std::chrono::milliseconds terminateAfter{2000};
    static constexpr std::chrono::milliseconds quitGrace{1000};
    // The bytes of the error output kept for the failure text.
    static constexpr std::size_t errorTailBytes = 4096;

    struct State;

private:
    LocalAgentCLI cli_;
    std::string executable_;
    std::vector<std::string> arguments_;
    std::map<std::string, std::string> environment_;
    std::string folder_;
    std::shared_ptr<State> state_;
};

}  // namespace morvane
