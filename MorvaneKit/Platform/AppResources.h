#pragma once
#include <optional>
#include <string>

namespace morvane {

// The program's bundled files (page scripts, CSS, icons), addressed by their path
// under Resources/, e.g. "page-agent.js".
std::optional<std::string> bundledResource(const std::string& relativePath);

}  // namespace morvane
