#pragma once
#include <string>
#include <string_view>

namespace morvane {

// What names a tab whose document ended its load without a title, so that the previous page's
// title does not stay on it.
namespace UntitledPage {
// A file the engine shows as it is (a PDF, a picture, plain text) goes by its name in the
// address; a page of markup by nothing, so the tab falls back to its host.
std::string title(std::string_view address, std::string_view mimeType);
}  // namespace UntitledPage

}  // namespace morvane
