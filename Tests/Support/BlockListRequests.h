#pragma once
// Typed requests made from filter lists' own lines, for checking and timing a matcher on what
// the lists are about.
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::test {

struct BlockListRequest {
    std::string type, url, page;
};

// Requests made from the lists' own lines: every 40th "||host" rule, every 10th "@@||host"
// exception and every 10th path rule ("/ads/…", on a plain CDN host), each as the address the
// line names, as a script, an image, a call and a frame, from a page of another site and from
// the host's own site, so type, party and exception options are all tried.
inline std::vector<BlockListRequest> requestsFromLists(const std::vector<std::string>& lists) {
    std::vector<BlockListRequest> out;
    std::set<std::string> seen;
    std::map<std::string, std::size_t> counts;
    auto address = [](std::string_view body, std::string url) {
        for (char c : body) {
            if (c == '|') break;
            url += c == '^' ? '/' : c == '*' ? 'x' : c;
        }
        return url;
    };
    for (const auto& text : lists) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find("##") != std::string::npos || line.find("#@#") != std::string::npos || line.find("#?#") != std::string::npos)
                continue;
            const std::string kind = line.starts_with("@@||") ? "@@||"
                                     : line.starts_with("||") ? "||"
                                     : line.starts_with('/') && !line.starts_with("//") ? "/"
                                                                                         : "";
            if (kind.empty() || ++counts[kind] % (kind == "||" ? 40 : 10) != 0) continue;
            const std::string rest = kind == "/" ? line : line.substr(kind.size());
            const std::string body = rest.substr(0, rest.find('$'));
            if (body.empty() || body.find_first_of(" \"") != std::string::npos) continue;
            if (kind == "/" && body.size() > 1 && body.ends_with('/') && body.find_first_of("\\()[]{}") != std::string::npos) continue;
            std::string url, host;
            if (kind == "/") {
                host = "cdn.example.net";
                url = address(body, "https://" + host);
            } else {
                url = address(body, "https://");
                const std::size_t slash = url.find('/', 8);
                host = url.substr(8, slash == std::string::npos ? std::string::npos : slash - 8);
                if (host.empty() || host.find('.') == std::string::npos || host[0] == ':' || host[0] == 'x') continue;
                if (slash == std::string::npos) url += "/";
            }
            if (url.back() == '/') url += "a";
            if (!seen.insert(url).second) continue;
            for (const char* type : {"script", "image", "xmlhttprequest", "sub_frame"}) {
                out.push_back({type, url, "news.example.com"});
                out.push_back({type, url, kind == "/" ? host : "www." + host});
            }
        }
    }
    return out;
}


// A second corpus from the lines with options: every other such line (exceptions too, regular
// expressions left out), asked as the types it names and one of the twelve by turn, from a
// page its `domain=` names (or another site's and its own), as a third- and a first-party
// load; every third address carries "[", "]" and "%" in its query and every fifth is in upper
// case, as pages send them.
inline std::vector<BlockListRequest> requestsFromOptions(const std::vector<std::string>& lists) {
    static constexpr const char* everyType[] = {"script", "image",  "stylesheet", "font",      "media",      "object",
                                                "xmlhttprequest", "websocket", "ping", "sub_frame", "main_frame", "other"};
    static const std::map<std::string, std::string> named{
        {"script", "script"},     {"image", "image"},   {"stylesheet", "stylesheet"}, {"css", "stylesheet"}, {"font", "font"},
        {"media", "media"},       {"object", "object"}, {"xmlhttprequest", "xmlhttprequest"}, {"xhr", "xmlhttprequest"},
        {"websocket", "websocket"}, {"ping", "ping"},   {"subdocument", "sub_frame"}, {"document", "main_frame"}, {"other", "other"},
    };
    std::vector<BlockListRequest> out;
    std::set<std::string> seen;
    std::size_t count = 0, turn = 0;
    for (const auto& text : lists) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '!' || line.find('#') != std::string::npos) continue;
            const std::size_t dollar = line.rfind('$');
            if (dollar == std::string::npos || ++count % 2 != 0) continue;
            std::string body = line.substr(0, dollar);
            const std::string options = line.substr(dollar + 1);
            if (body.starts_with("@@")) body = body.substr(2);
            if (body.size() > 1 && body.front() == '/' && body.back() == '/') continue;
            if (body.find_first_of(" \"") != std::string::npos) continue;
            std::string url, host;
            auto address = [](std::string_view from) {
                std::string out;
                for (char c : from) {
                    if (c == '|') break;
                    out += c == '^' ? '/' : c == '*' ? 'x' : c;
                }
                return out;
            };
            if (body.starts_with("||")) {
                url = "https://" + address(std::string_view(body).substr(2));
                const std::size_t slash = url.find('/', 8);
                host = url.substr(8, slash == std::string::npos ? std::string::npos : slash - 8);
                if (host.empty() || host.find('.') == std::string::npos || host[0] == 'x' || host.back() == '.' || host.find(':') != std::string::npos)
                    continue;
                if (slash == std::string::npos) url += "/";
            } else if (body.starts_with("|http")) {
                url = address(std::string_view(body).substr(1));
                const std::size_t start = url.find("://");
                if (start == std::string::npos) continue;
                const std::size_t slash = url.find('/', start + 3);
                host = url.substr(start + 3, slash == std::string::npos ? std::string::npos : slash - start - 3);
                if (host.empty() || host.find('.') == std::string::npos) continue;
                if (slash == std::string::npos) url += "/";
            } else {
                host = "cdn.example.net";
                const std::string path = address(body);
                url = "https://" + host + (path.starts_with('/') ? "" : "/x") + path;
            }
            if (url.back() == '/') url += "a";
            // The page: the first site `domain=` names, and the first it excepts.
            std::vector<std::string> pages, types;
            std::istringstream pieces(options);
            for (std::string piece; std::getline(pieces, piece, ',');) {
                if (piece.starts_with("domain=")) {
                    std::istringstream sites(piece.substr(7));
                    std::string only, unless;
                    for (std::string site; std::getline(sites, site, '|');) {
                        if (site.starts_with('~')) {
                            if (unless.empty()) unless = site.substr(1);
                        } else if (only.empty()) {
                            only = site;
                        }
                    }
                    if (!only.empty() && only.find('*') == std::string::npos) pages.push_back("www." + only);
                    if (!unless.empty() && unless.find('*') == std::string::npos) pages.push_back(unless);
                } else if (auto type = named.find(piece); type != named.end()) {
                    types.push_back(type->second);
                }
            }
            if (pages.empty()) pages = {"news.example.com", host};
            types.push_back(everyType[turn++ % std::size(everyType)]);
            const std::size_t variant = out.size();
            if (variant % 3 == 0) url += (url.find('?') == std::string::npos ? "?" : "&") + std::string("q=[1]&p=10%");
            if (variant % 5 == 0)
                for (std::size_t i = url.find('/', 8); i != std::string::npos && i < url.size(); ++i)
                    url[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(url[i])));
            if (!seen.insert(url).second) continue;
            for (const auto& type : std::set<std::string>(types.begin(), types.end())) {
                // A page's own load comes from the page itself.
                if (type == "main_frame") out.push_back({type, url, host});
                else
                    for (const auto& page : pages) out.push_back({type, url, page});
            }
        }
    }
    return out;
}

}  // namespace morvane::test
