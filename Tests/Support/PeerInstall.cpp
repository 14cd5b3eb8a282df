/*
 * Installs one listed npm package by running the npm-peers script as a child process, turning the
 * main loop until it ends. An empty result means success; otherwise the text says what went wrong.
 */
#include "Tests/Support/PeerInstall.h"

#include <fstream>
#include <memory>

#include "MorvaneKit/Platform/ChildProcess.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {

std::optional<std::string> installPeer(const std::filesystem::path& peers, const std::string& package) {
    using namespace std::chrono_literals;
    // The whole run installs what the list names first, so a package must be listed there.
    const std::filesystem::path list = std::filesystem::path(MORVANE_FIXTURES_DIR).parent_path() / "npm-peers.txt";
    std::ifstream in(list);
    bool listed = false;
    // The whole line must match, version included.
    for (std::string line; std::getline(in, line);) listed |= line == package;
    if (!listed) return package + " is not listed in " + list.string();
    ChildProcessSpec spec({std::string(MORVANE_FIXTURES_DIR) + "/../../scripts/npm-peers", peers.string(), package});
    auto errors = std::make_shared<std::string>();
    spec.onStderrLine = [errors](std::string_view line) { *errors += std::string(line) + "\n"; };
    // Output is dropped; the error lines alone make up the message.
    spec.onStdoutLine = [](std::string_view) {};
    auto child = ChildProcess::start(std::move(spec));
    if (!child) return child.error().message;
    std::shared_ptr<ChildProcess> held = std::move(*child);
    auto status = runTask(held->wait(), 170s);
    // The outer optional is empty on time-out, the inner one when the wait gave no status.
    if (!status || !*status) return "npm did not finish";
    if (!(*status)->succeeded()) return *errors;
    return std::nullopt;
}

}  // namespace morvane::test
