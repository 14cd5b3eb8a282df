#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "Tests/Support/PeerInstall.h"

namespace morvane::PythonPeer {

// Why the interpreter does not run here, or none.
inline std::optional<std::string> missing(const std::string& python = "python3") {
    if (std::system((python + " -c 'import sys' >/dev/null 2>&1").c_str()) == 0) return std::nullopt;
    return python + " does not run here, so what Python reads of our output was not checked";
}

// Runs a Python 3 script with `input` in a file named by sys.argv[1]; gives what it prints.
// Debian's own interpreter is the one that sees Debian's Python packages.
inline std::string run(const std::string& script, const std::string& input, const std::string& python = "python3") {
    const auto dir = std::filesystem::temp_directory_path() / ("morvane-python-peer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto scriptFile = dir / "peer.py", inputFile = dir / "input";
    std::ofstream(scriptFile, std::ios::binary) << script;
    std::ofstream(inputFile, std::ios::binary) << input;
    const std::string command = python + " '" + scriptFile.string() + "' '" + inputFile.string() + "'";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    if (!p) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
    std::filesystem::remove_all(dir);
    return out;
}

}  // namespace morvane::PythonPeer

// Ends the test when the interpreter is missing (a failure under CI), naming it, rather than
// letting its empty output read as a wrong answer.
#define MORVANE_REQUIRE_PYTHON(...) \
    if (auto why = ::morvane::PythonPeer::missing(__VA_ARGS__)) MORVANE_PEER_MISSING(*why)
