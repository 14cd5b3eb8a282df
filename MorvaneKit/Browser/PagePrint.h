#pragma once
#include <expected>
#include <filesystem>
#include <string>

#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Prints a page into a PDF file without a dialog, on paper of the given size in points with the
// same margin on every side. The file appears whole or not at all; a failure gives the engine's
// or the file system's reason.
namespace PagePrint {

Task<std::expected<void, std::string>> savePDF(WebKitWebView* view, std::filesystem::path file, Size paper, double margin);

}  // namespace PagePrint

}  // namespace morvane
