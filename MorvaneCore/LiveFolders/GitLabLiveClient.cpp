/*
 * Maps GitLab merge request categories to their stored words, display titles and filter flags, and
 * turns a typed server address into a normalised URL or a short label. The stored word is also the
 * JSON form: reading searches the category list through the same switch that writes, so both
 * directions share one table. Address rules live in LiveFolderAddress.
 */
#include "MorvaneCore/LiveFolders/GitLabLiveClient.h"

#include "MorvaneCore/LiveFolders/LiveFolderAddress.h"

namespace morvane {

std::string_view rawValue(GitLabLiveCategory category) {
    switch (category) {
        case GitLabLiveCategory::authored: return "authored";
        case GitLabLiveCategory::review: return "review";
        case GitLabLiveCategory::assigned: return "assigned";
    }
    return "authored";
}

std::optional<GitLabLiveCategory> gitLabLiveCategoryFromRaw(std::string_view raw) {
    for (auto category : allGitLabLiveCategories)
        if (rawValue(category) == raw) return category;
    return std::nullopt;
}

std::string_view title(GitLabLiveCategory category) {
    switch (category) {
        case GitLabLiveCategory::authored: return "My Merge Requests";
        case GitLabLiveCategory::review: return "Review Requests";
        case GitLabLiveCategory::assigned: return "Assigned to Me";
    }
    return "";
}

// The filter is shared with GitHub, so a category is a bit in it. Assigned is 8, outside
// Attributes::all(), which is 7, so a default filter does not contain it.
GitHubLiveFilter::Attributes attribute(GitLabLiveCategory category) {
    switch (category) {
        case GitLabLiveCategory::authored: return GitHubLiveFilter::Attributes::authored();
        case GitLabLiveCategory::review: return GitHubLiveFilter::Attributes::reviewRequests();
        case GitLabLiveCategory::assigned: return GitHubLiveFilter::Attributes::assigned();
    }
    return GitHubLiveFilter::Attributes::none();
}

void to_json(Json& j, GitLabLiveCategory category) { j = std::string(rawValue(category)); }

void from_json(const Json& j, GitLabLiveCategory& category) {
    auto raw = jsonDecode<std::string>(j);
    auto read = raw ? gitLabLiveCategoryFromRaw(*raw) : std::nullopt;
    // An unknown word throws before the assignment, so the target keeps its old value.
    if (!read) throw JsonDecodingError("Not a GitLab category");
    category = *read;
}

namespace GitLabLiveClient {

std::optional<std::string> serverURL(std::string_view text) { return LiveFolderAddress::normalized(text, false, false); }

std::string serverLabel(std::string_view text) {
    std::string address = serverURL(text).value_or(std::string(text));
    auto separator = address.rfind("://");
    return separator == std::string::npos ? address : address.substr(separator + 3);
}

}  // namespace GitLabLiveClient

}  // namespace morvane
