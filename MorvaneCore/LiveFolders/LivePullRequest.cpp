/*
 * Supplies a pull request's address, its JSON form and a test for whether a page belongs to an
 * item. The address matters beyond linking, since id() returns it as well. The page test stands
 * apart from the struct and works on any two address texts.
 */
#include "MorvaneCore/LiveFolders/LivePullRequest.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/LiveFolders/LiveFolderAddress.h"

namespace morvane {

std::string LivePullRequest::url() const {
    // Setting or clearing webURL can therefore change what id() returns.
    if (webURL) return *webURL;
    return "https://" + std::string(LiveFolderAddress::gitHubHost) + "/" + owner + "/" + repo + "/pull/" + std::to_string(number);
}

std::string_view rawValue(LivePullRequest::State state) {
    switch (state) {
        case LivePullRequest::State::open: return "open";
        case LivePullRequest::State::draft: return "draft";
        case LivePullRequest::State::merged: return "merged";
        case LivePullRequest::State::closed: return "closed";
    }
    // The switch names all four states, so this is reached just for a value outside the enum.
    return "open";
}

std::optional<LivePullRequest::State> livePullRequestStateFromRaw(std::string_view raw) {
    using S = LivePullRequest::State;
    // Searches through rawValue() so the names are written down once. A new state has to be added
    // to this list too, or it could be written but not read back. The match is exact: "Open" gives
    // none.
    for (auto s : {S::open, S::draft, S::merged, S::closed})
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

void to_json(Json& j, const LivePullRequest& pr) {
    j = Json{{"owner", pr.owner},
             {"repo", pr.repo},
             {"number", pr.number},
             {"title", pr.title},
             {"state", std::string(rawValue(pr.state))},
             {"createdByMe", pr.createdByMe},
             {"isAwaitingMyReview", pr.isAwaitingMyReview}};
    jsonSetIfPresent(j, "author", pr.author);
    jsonSetIfPresent(j, "createdAt", pr.createdAt);
    jsonSetIfPresent(j, "updatedAt", pr.updatedAt);
    jsonSetIfPresent(j, "webURL", pr.webURL);
}

void from_json(const Json& j, LivePullRequest& pr) {
    pr.owner = jsonRequire<std::string>(j, "owner");
    pr.repo = jsonRequire<std::string>(j, "repo");
    pr.number = jsonRequire<std::int64_t>(j, "number");
    pr.title = jsonRequire<std::string>(j, "title");
    auto state = livePullRequestStateFromRaw(jsonRequire<std::string>(j, "state"));
    // An unknown state fails the whole decode and does not fall back to open.
    if (!state) throw JsonDecodingError("Not a pull request state");
    pr.state = *state;
    pr.createdByMe = jsonRequire<bool>(j, "createdByMe");
    pr.isAwaitingMyReview = jsonRequire<bool>(j, "isAwaitingMyReview");
    pr.author = jsonRequireIfPresent<std::string>(j, "author");
    pr.createdAt = jsonRequireIfPresent<Date>(j, "createdAt");
    pr.updatedAt = jsonRequireIfPresent<Date>(j, "updatedAt");
    pr.webURL = jsonRequireIfPresent<std::string>(j, "webURL");
}

namespace LiveItemPage {

namespace {

std::string comparablePath(const URL& url) {
    std::string path = Text::lowercased(url.encodedPath());
    // Makes "/a/b/" equal to "/a/b", and turns a bare "/" into an empty path.
    if (path.ends_with('/')) path.pop_back();
    return path;
}

// Keeps a missing host distinct from an empty one.
std::optional<std::string> lowered(std::optional<std::string> text) {
    if (text) return Text::lowercased(*text);
    return std::nullopt;
}

}  // namespace

bool shows(std::string_view page, std::string_view item) {
    auto p = URL::parse(page), i = URL::parse(item);
    if (!p || !i) return false;
    auto ps = p->scheme(), is = i->scheme();
    if (!ps || !is || Text::lowercased(*ps) != Text::lowercased(*is)) return false;
    if (lowered(p->host()) != lowered(i->host())) return false;
    if (p->port() != i->port()) return false;
    const std::string itemPath = comparablePath(*i);
    // With an empty item path, every page on the host would count as lying below the item.
    if (itemPath.empty()) return false;
    const std::string pagePath = comparablePath(*p);
    // The added slash keeps /pull/12 from matching /pull/123, while /pull/12/files still counts.
    // Query and fragment are not compared.
    return pagePath == itemPath || pagePath.starts_with(itemPath + "/");
}

}  // namespace LiveItemPage

}  // namespace morvane
