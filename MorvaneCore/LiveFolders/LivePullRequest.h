#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// A pull request (GitHub) or merge request (GitLab) as a pull-request live folder holds it.
struct LivePullRequest {
    enum class State { open, draft, merged, closed };

    std::string owner;
    std::string repo;
    std::int64_t number = 0;
    std::string title;
    std::optional<std::string> author;
    State state = State::open;
    bool createdByMe = false;
    bool isAwaitingMyReview = false;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;
    std::optional<std::string> webURL;  // a GitLab merge request's address must come from here

    // `webURL`, or the GitHub address made from owner, repository and number.
    std::string url() const;
    std::string id() const { return url(); }
    std::string repository() const { return owner + "/" + repo; }
    bool operator==(const LivePullRequest&) const = default;
};

std::string_view rawValue(LivePullRequest::State state);
std::optional<LivePullRequest::State> livePullRequestStateFromRaw(std::string_view raw);

void to_json(Json& j, const LivePullRequest& pr);
void from_json(const Json& j, LivePullRequest& pr);  // throws JsonDecodingError

namespace LiveItemPage {
// Whether a page is the item's own page or lies below it.
bool shows(std::string_view page, std::string_view item);
}

}  // namespace morvane
