#pragma once
#include <webkit/webkit.h>

namespace morvane {

// The process's one store of compiled content rule lists, in the user's cache folder
// (Morvane/ContentRules); every rule list this program compiles is kept there.
WebKitUserContentFilterStore* contentRuleStore();

}  // namespace morvane
