#pragma once
#include <string>
#include <vector>

namespace morvane {

// The texts of the bundled page scripts, read once. A build without one of them cannot act on
// pages: the program checks `missing()` at start-up and stops, naming them.
namespace PageAgentSources {
// The scripts named here that the bundle lacks or holds empty, in order.
std::vector<std::string> missing(const std::vector<std::string>& names = {"page-agent.js", "page-paint-check.js", "page-masks.js",
                                                                          "upload-hook.js", "page-script-guard.js"});
const std::string& pageAgent();       // page-agent.js
const std::string& pagePaintCheck();  // page-paint-check.js
const std::string& pageMasks();   // page-masks.js
const std::string& uploadHook();  // upload-hook.js
const std::string& scriptGuard(); // page-script-guard.js
}  // namespace PageAgentSources

}  // namespace morvane
