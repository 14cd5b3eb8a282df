#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

namespace morvane::PythonJson {

// Python's own JSON reader, as a second opinion on what we write: the member count, the first
// and the last key.
inline std::string pythonReads(const std::filesystem::path& file) {
    const std::string command =
        "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(len(d), list(d)[0], list(d)[-1])' '" + file.string() + "'";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
    return out;
}

}  // namespace morvane::PythonJson
