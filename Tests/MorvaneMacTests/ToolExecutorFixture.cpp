// Only the standard library here, so that a change to the browser's headers leaves this file be.
#include <regex>
#include <string>

namespace morvane::test {

std::string refOf(const std::string& snapshot, const std::string& name) {
    std::smatch match;
    const std::regex pattern("\"" + name + "\"[^\\n]*\\[ref=(e\\d+)\\]");
    return std::regex_search(snapshot, match, pattern) ? match[1].str() : std::string();
}

}  // namespace morvane::test
