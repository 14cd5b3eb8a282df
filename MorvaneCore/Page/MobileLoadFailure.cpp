/*
 * Decides what a failed load shows: nothing, a certificate warning or an error page, whose HTML
 * page() builds. answer() works from the error's domain and code, while webKitRefuses() judges the
 * address itself by port and host. answersBeforeLoading() and isRefusedAsBlank() apply that
 * judgement before a load and after a blank commit.
 */
#include "MorvaneCore/Page/MobileLoadFailure.h"

#include <algorithm>

#include <arpa/inet.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Links/MobileExternalLinks.h"

namespace morvane::MobileLoadFailure {

namespace {

template <std::size_t N>
bool among(const std::array<int, N>& list, int code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

bool allZeroHost(std::string host) {
    while (!host.empty() && host.front() == '[') host.erase(host.begin());
    while (!host.empty() && host.back() == ']') host.pop_back();
    // inet_pton reads IPv4 only in the dotted four-part form.
    unsigned char bytes[16] = {};
    int length = 0;
    if (inet_pton(AF_INET, host.c_str(), bytes) == 1) length = 4;
    else if (inet_pton(AF_INET6, host.c_str(), bytes) == 1) length = 16;
    else return false;
    // Looks only at the bytes the successful parse filled, 4 or 16.
    return std::all_of(bytes, bytes + length, [](unsigned char b) { return b == 0; });
}

}  // namespace

bool isCertificateCode(int code) { return among(certificateCodes, code); }

Answer answer(std::string_view domain, int code) {
    if (domain == urlErrorDomain) {
        if (code == cancelledCode) return Answer::nothing;
        return isCertificateCode(code) ? Answer::certificateWarning : Answer::errorPage;
    }
    if (domain == webKitErrorDomain) return among(takenOverCodes, code) ? Answer::nothing : Answer::errorPage;
    // Errors from other domains show nothing.
    return Answer::nothing;
}

Answer answer(std::string_view domain, int code, std::optional<std::string_view> address) {
    // Both domains have their own code for an address that cannot be shown. With a scheme outside
    // the web ones no error page appears; without a readable scheme the plain answer below
    // applies.
    const bool cannotShow = (domain == urlErrorDomain && code == unsupportedURLCode) || (domain == webKitErrorDomain && code == cannotShowURLCode);
    if (cannotShow && address)
        if (auto scheme = MobileExternalLinks::scheme(*address); scheme && !MobileExternalLinks::webSchemes().contains(*scheme))
            return Answer::nothing;
    return answer(domain, code);
}

bool webKitRefuses(std::string_view address) {
    auto url = URL::parse(address);
    if (!url) return false;
    auto scheme = MobileExternalLinks::scheme(address);
    if (!scheme || *scheme == "file") return false;
    if (auto port = url->port()) {
        const bool ftpOwn = *scheme == "ftp" && (*port == 21 || *port == 22);
        if (among(restrictedPorts, int(*port)) && !ftpOwn) return true;
    }
    auto host = url->host();
    // Reached also when the port passed, so an all-zero host is refused on an ordinary port too.
    return host && allZeroHost(*host);
}

// Frames and back or forward moves are left out, so for them a refusable address is not answered
// ahead of the load.
bool answersBeforeLoading(std::string_view address, bool isMainFrame, bool isBackForward) {
    return isMainFrame && !isBackForward && webKitRefuses(address);
}

// A blank commit alone proves nothing, since a page may ask for "about:blank"; the requested
// address must be one that is refused.
bool isRefusedAsBlank(std::string_view requested, std::string_view committed) { return committed == "about:blank" && webKitRefuses(requested); }

std::string page(std::string_view host, std::string_view message) {
    // Host and message come from outside the page's markup and are escaped before insertion;
    // otherwise a "<" in either could be read as a tag.
    const std::string safeHost = Text::escapedHTML(host);
    std::string out =
        "<!doctype html><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\"><meta name=\"color-scheme\" "
        "content=\"light dark\">\n";
    out += "<title>" + safeHost + "</title>\n";
    out += "<style>body{font:17px -apple-system,system-ui,sans-serif;margin:0;display:grid;place-items:center;min-height:100vh;"
           "color:CanvasText;background:Canvas}\n"
           "div{max-width:520px;padding:24px}h1{font-size:22px;font-weight:600;margin:0 0 8px}p{opacity:.7;margin:0}</style>\n";
    out += "<div><h1>" + std::string(heading) + "</h1><p>";
    out += safeHost + ": " + Text::escapedHTML(message);
    out += "</p></div>";
    return out;
}

}  // namespace morvane::MobileLoadFailure
