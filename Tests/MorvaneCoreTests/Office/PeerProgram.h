#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

namespace morvane::test {

// What a real reader (LibreOffice, xmllint, python-docx, poppler) printed and how it ended.
struct Ran {
    int status = -1;
    std::string output;
};

// Runs a command line of the tests' own making, its error stream folded into the output.
inline Ran run(const std::string& command) {
    Ran ran;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.output.append(buffer, n);
    ran.status = ::pclose(pipe);
    return ran;
}

// A temp path for a command line; the tests' paths hold no quote.
inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace morvane::test
