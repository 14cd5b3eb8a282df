#pragma once
#include <string>
#include <string_view>

namespace morvane {

// What names a tab whose document ended its load without a title, so that a file shown as it is
// does not keep the previous page's title.
namespace UntitledPage {
// A file the engine shows as it is (a PDF, a picture, plain text) goes by its name in the
// address; a page of markup by nothing (it keeps the tab's title, as any empty title does).
std::string title(std::string_view address, std::string_view mimeType);
}  // namespace UntitledPage

}  // namespace morvane
