#pragma once
#include <optional>
#include <string>

#include <webkit/webkit.h>

#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// The page in a web view as a Markdown document: a script in the program's own world reads the
// page's blocks, and the document is written from them with the page's title and address. None
// when the page gives no readable answer.
namespace PageMarkdown {

Task<std::optional<std::string>> document(WebKitWebView* view);

}  // namespace PageMarkdown

}  // namespace morvane
