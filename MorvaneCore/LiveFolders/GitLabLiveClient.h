#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/LiveFolders/GitHubLiveFilter.h"

namespace morvane {

// The kinds of merge request a GitLab folder shows; stored as their flags in the filter.
enum class GitLabLiveCategory { authored, review, assigned };

inline constexpr std::array<GitLabLiveCategory, 3> allGitLabLiveCategories{GitLabLiveCategory::authored, GitLabLiveCategory::review,
                                                                          GitLabLiveCategory::assigned};
std::string_view rawValue(GitLabLiveCategory category);
std::optional<GitLabLiveCategory> gitLabLiveCategoryFromRaw(std::string_view raw);
std::string_view title(GitLabLiveCategory category);
GitHubLiveFilter::Attributes attribute(GitLabLiveCategory category);

void to_json(Json& j, GitLabLiveCategory category);
void from_json(const Json& j, GitLabLiveCategory& category);

namespace GitLabLiveClient {

inline constexpr std::string_view folderTitle = "Merge Requests";

// A server address normalised ("GitLab.Example.com/" -> "https://gitlab.example.com"), or none.
std::optional<std::string> serverURL(std::string_view text);
// The short label shown for a server: the address without its scheme.
std::string serverLabel(std::string_view text);

}  // namespace GitLabLiveClient

}  // namespace morvane
