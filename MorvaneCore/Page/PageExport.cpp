/*
 * Builds the DevTools command that saves a page and the address of the password manager page, both
 * as plain values that the caller has to send or open.
 */
#include "MorvaneCore/Page/PageExport.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

DevToolsRequest request(PageExportFormat format) {
    if (format == PageExportFormat::singleFile) return {"Page.captureSnapshot", R"({"format":"mhtml"})"};
    // outerHTML of the root element leaves out the doctype, so one is put in front. The raw string
    // keeps both backslashes, which JSON turns into the script's own newline escape.
    return {"Runtime.evaluate", R"({"expression":"'<!DOCTYPE html>\\n'+document.documentElement.outerHTML","returnByValue":true})"};
}

std::string PasswordManagerPage::address(const std::optional<std::string>& page, bool incognito) {
    if (incognito || !page) return std::string(list);
    const auto url = URL::parse(*page);
    if (!url || !url->scheme()) return std::string(list);
    const std::string scheme = Text::asciiLowercased(*url->scheme());
    if (scheme != "http" && scheme != "https") return std::string(list);
    auto host = url->host();
    if (!host || host->empty()) return std::string(list);
    std::string site = Text::lowercased(*host);
    if (site.starts_with("www.")) site.erase(0, 4);
    return std::string(list) + "?q=" + percentEncode(site, PercentEncodeSet::queryValueAllowed());
}

}  // namespace morvane
