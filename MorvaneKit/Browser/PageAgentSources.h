#pragma once
#include <string>

namespace morvane {

// The texts of the bundled page scripts, read once; a missing resource gives the empty text.
namespace PageAgentSources {
const std::string& pageAgent();   // page-agent.js
const std::string& uploadHook();  // upload-hook.js
const std::string& scriptGuard(); // page-script-guard.js
}  // namespace PageAgentSources

}  // namespace morvane
