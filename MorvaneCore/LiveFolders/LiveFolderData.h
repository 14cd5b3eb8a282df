#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/LiveFolders/GitHubLiveFilter.h"
#include "MorvaneCore/LiveFolders/GitLabLiveClient.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginConfiguration.h"

namespace morvane {

enum class LiveFolderSource { github, gitlab, plugin };
std::string_view rawValue(LiveFolderSource source);
std::optional<LiveFolderSource> liveFolderSourceFromRaw(std::string_view raw);
std::string_view title(LiveFolderSource source);  // "GitHub", "GitLab", "Live Folder"

// Why a folder's last fetch failed; the front end words it.
enum class LiveFolderError { notSignedIn, rateLimited, unexpectedPage, network };
std::string_view rawValue(LiveFolderError error);
std::optional<LiveFolderError> liveFolderErrorFromRaw(std::string_view raw);

// The notice a folder shows; computed, never stored.
struct LiveFolderAlert {
    enum class Kind { signIn, failed, singleSignOn };
    Kind kind = Kind::failed;
    std::string helpText;  // signIn and singleSignOn
    std::optional<std::string> address;
    LiveFolderError error = LiveFolderError::network;  // failed

    std::string_view symbol() const;
    std::optional<std::string> help() const;
    std::optional<std::string> url() const;
    bool operator==(const LiveFolderAlert& other) const;
};

// The record a live folder carries in its sidebar item.
struct LiveFolderData {
    std::optional<LiveFolderPluginConfiguration> plugin;
    LiveFolderSource source = LiveFolderSource::github;
    std::optional<std::string> serverURL;
    GitHubLiveFilter filter;
    std::vector<std::string> hiddenItems;
    std::optional<Date> lastFetch;
    std::optional<double> refreshInterval;  // seconds
    std::optional<LiveFolderError> lastError;
    std::vector<std::string> ssoOrganizations;
    std::optional<std::string> enterprise;

    std::string signInURL() const;
    std::vector<GitLabLiveCategory> gitLabCategories() const;
    // "owner/repo" of a GitHub pull request, or a GitLab merge request's project path.
    std::optional<std::string> repository(std::string_view itemAddress) const;
    std::optional<LiveFolderAlert> alert() const;
    double effectiveRefreshInterval(double defaultInterval) const;
    bool isRefreshDue(Date now, double defaultInterval, double retryInterval) const;

    bool operator==(const LiveFolderData&) const = default;
};

namespace LiveFolderRefreshInterval {
// "1 minute", "5 minutes", "1 hour", "2 hours" …
std::string title(double seconds);
}

void to_json(Json& j, const LiveFolderData& data);
void from_json(const Json& j, LiveFolderData& data);  // throws JsonDecodingError

}  // namespace morvane
