/*
 * Titles a document that is not HTML with the last path component of its address, or with nothing.
 */
#include "MorvaneCore/Page/UntitledPage.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

std::string UntitledPage::title(std::string_view address, std::string_view mimeType) {
    // Parameters and case are dropped first, so "Text/HTML; charset=utf-8" counts as markup.
    const std::string type = Text::asciiLowercased(mimeType.substr(0, mimeType.find(';')));
    if (type.empty() || type == "text/html" || type == "application/xhtml+xml") return {};
    auto url = URL::parse(address);
    if (!url) return {};
    std::string name = url->lastPathComponent();
    return name == "/" ? std::string() : name;
}

}  // namespace morvane
