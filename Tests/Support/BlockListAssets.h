#pragma once
// The real filter lists Debian ships inside its ad-block extension package
// (webext-ublock-origin-chromium), found through the package's own file list.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace morvane::test {

inline constexpr const char* blockListPackage = "webext-ublock-origin-chromium";

// The path of the packaged list whose name ends `/<folder>/<name>`, nullopt without the package.
// The package keeps EasyList and EasyPrivacy under "easylist", its own lists under "ublock".
inline std::optional<std::string> blockListAsset(const std::string& name, const std::string& folder = "easylist") {
    const std::string command = std::string("dpkg -L ") + blockListPackage + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string listing;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) listing.append(buffer, n);
    pclose(pipe);
    std::istringstream lines(listing);
    const std::string ending = "/" + folder + "/" + name;
    for (std::string line; std::getline(lines, line);)
        if (line.size() > ending.size() && line.ends_with(ending)) return line;
    return std::nullopt;
}

// The list's text, nullopt when it is not installed or cannot be read.
inline std::optional<std::string> blockListText(const std::string& name, const std::string& folder = "easylist") {
    auto path = blockListAsset(name, folder);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string missingBlockListsMessage() {
    return std::string("the packaged filter lists are missing (scripts/install-deps --tests installs ") + blockListPackage + ")";
}

}  // namespace morvane::test
