#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace morvane::test {

// The bytes of a file; empty when it cannot be read.
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes of a file under the fixtures folder, e.g. fixtureFile("tools/form.html"); empty when
// it cannot be read.
inline std::string fixtureFile(const std::string& path) { return fileText(std::string(MORVANE_FIXTURES_DIR) + "/" + path); }

}  // namespace morvane::test
