#pragma once
#include <fstream>
#include <sstream>
#include <string>

namespace morvane::test {

// The bytes of a file under the fixtures folder, e.g. fixtureFile("tools/form.html"); empty when
// it cannot be read.
inline std::string fixtureFile(const std::string& path) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace morvane::test
