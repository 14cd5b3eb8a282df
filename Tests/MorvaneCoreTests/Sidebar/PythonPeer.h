#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace morvane::PythonPeer {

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
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
    std::filesystem::remove_all(dir);
    return out;
}

}  // namespace morvane::PythonPeer
