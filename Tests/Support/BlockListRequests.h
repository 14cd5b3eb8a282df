#pragma once
// Typed requests made from filter lists' own lines, for checking and timing a matcher on what
// the lists are about.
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

}  // namespace morvane::test
