/*
 * Holds the logic of a live folder's stored record: where to sign in, which repository an item
 * belongs to, which notice to show, when to fetch again, and how the record is written to and read
 * from JSON. The methods compute their answers from the record's fields and change none of them.
 * The last error and the plug-in's snapshot warning drive both the notice and the shorter retry
 * wait. Enums are stored as words, read back by searching the same tables that write them.
 */
#include "MorvaneCore/LiveFolders/LiveFolderData.h"

#include <charconv>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/LiveFolders/LiveFolderAddress.h"
#include "MorvaneCore/LiveFolders/LiveFolderDate.h"

namespace morvane {

std::string_view rawValue(LiveFolderSource source) {
    switch (source) {
        case LiveFolderSource::github: return "github";
        case LiveFolderSource::gitlab: return "gitlab";
        case LiveFolderSource::plugin: return "plugin";
    }
    return "plugin";
}

std::optional<LiveFolderSource> liveFolderSourceFromRaw(std::string_view raw) {
    for (auto s : {LiveFolderSource::github, LiveFolderSource::gitlab, LiveFolderSource::plugin})
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

std::string_view title(LiveFolderSource source) {
    switch (source) {
        case LiveFolderSource::github: return "GitHub";
        case LiveFolderSource::gitlab: return "GitLab";
        case LiveFolderSource::plugin: return "Live Folder";
    }
    return "Live Folder";
}

std::string_view rawValue(LiveFolderError error) {
    switch (error) {
        case LiveFolderError::notSignedIn: return "notSignedIn";
        case LiveFolderError::rateLimited: return "rateLimited";
        case LiveFolderError::unexpectedPage: return "unexpectedPage";
        case LiveFolderError::network: return "network";
    }
    return "network";
}

std::optional<LiveFolderError> liveFolderErrorFromRaw(std::string_view raw) {
    for (auto e : {LiveFolderError::notSignedIn, LiveFolderError::rateLimited, LiveFolderError::unexpectedPage, LiveFolderError::network})
        if (rawValue(e) == raw) return e;
    return std::nullopt;
}

std::string_view LiveFolderAlert::symbol() const { return kind == Kind::singleSignOn ? "key" : "exclamationmark.triangle"; }

std::optional<std::string> LiveFolderAlert::help() const {
    // A failed alert carries an error code in place of text, and the front end words it.
    if (kind == Kind::failed) return std::nullopt;
    return helpText;
}

std::optional<std::string> LiveFolderAlert::url() const {
    if (kind == Kind::failed) return std::nullopt;
    return address;
}

// Compares just the fields the kind uses: two failed alerts with the same error are equal even if
// their help texts differ.
bool LiveFolderAlert::operator==(const LiveFolderAlert& other) const {
    if (kind != other.kind) return false;
    if (kind == Kind::failed) return error == other.error;
    return helpText == other.helpText && address == other.address;
}

std::string LiveFolderData::signInURL() const {
    // A plug-in's own sign-in action wins over whatever the source says.
    if (plugin && plugin->signIn) return plugin->signIn->url;
    // The stored server is used as it stands; without one the public GitLab host is taken.
    if (source == LiveFolderSource::gitlab)
        return serverURL.value_or("https://" + std::string(LiveFolderAddress::gitLabHost)) + "/users/sign_in";
    const std::string web = "https://" + std::string(LiveFolderAddress::gitHubHost);
    if (enterprise) return web + "/enterprises/" + *enterprise + "/sso";
    // The slash is escaped because the return path "/pulls" travels as a query value.
    return web + "/login?return_to=%2Fpulls";
}

// The result follows the order of allGitLabLiveCategories. Filter value 10 (2 + 8) gives review
// and assigned; the default 7 gives authored and review, its bit 4 having no GitLab category.
std::vector<GitLabLiveCategory> LiveFolderData::gitLabCategories() const {
    std::vector<GitLabLiveCategory> out;
    for (auto category : allGitLabLiveCategories)
        if (filter.attributes.contains(attribute(category))) out.push_back(category);
    return out;
}

namespace {

// Splits at "/" and drops empty pieces, so "/a//b/" gives "a" and "b". The pieces are views into
// the path, whose text must outlive them.
std::vector<std::string_view> nonEmptyPieces(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) pieces.push_back(path.substr(start, slash - start));
        // After the last piece this moves start past the end, to size + 1, which ends the loop.
        start = slash + 1;
    }
    return pieces;
}

// Base-10, above zero; a leading "+" and leading zeros are fine.
bool isPullNumber(std::string_view text) {
    // The digits are checked without being converted, so a long number cannot overflow. "+007"
    // passes; "0", "+" and "12a" do not.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return false;
    bool aboveZero = false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        aboveZero = aboveZero || c != '0';
    }
    return aboveZero;
}

}  // namespace

std::optional<std::string> LiveFolderData::repository(std::string_view itemAddress) const {
    if (source == LiveFolderSource::gitlab) {
        if (!serverURL) return std::nullopt;
        auto base = GitLabLiveClient::serverURL(*serverURL);
        if (!base) return std::nullopt;
        const std::string prefix = *base + "/";
        if (!itemAddress.starts_with(prefix)) return std::nullopt;
        auto marker = itemAddress.rfind("/-/merge_requests/");
        if (marker == std::string_view::npos || marker < prefix.size()) return std::nullopt;
        std::string_view project = itemAddress.substr(prefix.size(), marker - prefix.size());
        // A project needs at least a namespace and a name: "group/sub/app" passes, "app" alone
        // does not. The pieces serve for counting; the path is returned unsplit.
        if (nonEmptyPieces(project).size() < 2) return std::nullopt;
        return std::string(project);
    }
    // Plug-in folders take this branch as well, so their items yield a repository when they link
    // to a GitHub pull request.
    auto url = URL::parse(itemAddress);
    if (!url) return std::nullopt;
    auto host = url->host();
    if (!host || Text::lowercased(*host) != LiveFolderAddress::gitHubHost) return std::nullopt;
    if (!url->hasScheme("http") && !url->hasScheme("https")) return std::nullopt;
    // Kept in a local because the pieces below are views into it.
    const std::string path = url->path();
    auto pieces = nonEmptyPieces(path);
    // Pieces after the number are ignored: "/owner/repo/pull/12/files" gives "owner/repo".
    if (pieces.size() < 4 || pieces[2] != "pull" || !isPullNumber(pieces[3])) return std::nullopt;
    return std::string(pieces[0]) + "/" + std::string(pieces[1]);
}

std::optional<LiveFolderAlert> LiveFolderData::alert() const {
    using Kind = LiveFolderAlert::Kind;
    // The order of the tests is the priority: the plug-in's sign-in wording, then a plain failure,
    // then the snapshot's warning. Without a sign-in warning, notSignedIn falls through to the
    // failure alert.
    if (lastError == LiveFolderError::notSignedIn && plugin && plugin->signInWarning) {
        std::optional<std::string> address;
        if (plugin->signIn) address = plugin->signIn->url;
        return LiveFolderAlert{Kind::signIn, *plugin->signInWarning, address};
    }
    if (lastError) return LiveFolderAlert{Kind::failed, "", std::nullopt, *lastError};
    // Reached when the last fetch left no error, so a warning does not cover up a failure. Its
    // link comes from the first action, if there is one.
    if (plugin && plugin->snapshot && plugin->snapshot->warning) {
        std::optional<std::string> address;
        if (!plugin->snapshot->actions.empty()) address = plugin->snapshot->actions.front().url;
        return LiveFolderAlert{Kind::singleSignOn, *plugin->snapshot->warning, address};
    }
    return std::nullopt;
}

double LiveFolderData::effectiveRefreshInterval(double defaultInterval) const {
    // A stored zero, negative, infinite or NaN interval counts as unset, which keeps the threshold
    // in isRefreshDue meaningful.
    if (refreshInterval && std::isfinite(*refreshInterval) && *refreshInterval > 0) return *refreshInterval;
    return defaultInterval;
}

bool LiveFolderData::isRefreshDue(Date now, double defaultInterval, double retryInterval) const {
    if (!lastFetch) return true;  // never fetched: due at once
    const double interval = effectiveRefreshInterval(defaultInterval);
    const bool retrying = lastError.has_value() || (plugin && plugin->snapshot && plugin->snapshot->warning);
    // An error or a snapshot warning can shorten the wait but not lengthen it. With a retry of 60
    // seconds, an interval of 300 becomes 60, while an interval of 30 stays 30.
    const double threshold = retrying && retryInterval < interval ? retryInterval : interval;
    return secondsBetween(*lastFetch, now) >= threshold;
}

namespace LiveFolderRefreshInterval {

namespace {
std::string whole(double value) { return std::to_string(static_cast<long long>(value)); }
}  // namespace

std::string title(double seconds) {
    const double minutes = std::round(seconds / 60);
    // Written as a negation so that NaN also ends here, before the conversion to an integer. 89
    // seconds rounds to 1 minute, 90 to 2.
    if (!(minutes > 1)) return "1 minute";
    if (minutes < 60) return whole(minutes) + " minutes";
    if (minutes < 120) return "1 hour";
    // Part hours are cut off: 9000 seconds is 150 minutes and reads "2 hours".
    return whole(std::floor(minutes / 60)) + " hours";
}

}  // namespace LiveFolderRefreshInterval

void to_json(Json& j, const LiveFolderData& d) {
    j = Json::object();
    jsonSetIfPresent(j, "plugin", d.plugin);
    j["source"] = std::string(rawValue(d.source));
    jsonSetIfPresent(j, "serverURL", d.serverURL);
    j["filter"] = d.filter;
    j["hiddenItems"] = d.hiddenItems;
    if (d.lastFetch) j["lastFetch"] = LiveFolderDate::written(*d.lastFetch);
    jsonSetIfPresent(j, "refreshInterval", d.refreshInterval);
    if (d.lastError) j["lastError"] = std::string(rawValue(*d.lastError));
    j["ssoOrganizations"] = d.ssoOrganizations;
    jsonSetIfPresent(j, "enterprise", d.enterprise);
}

void from_json(const Json& j, LiveFolderData& d) {
    if (!j.is_object()) throw JsonDecodingError("A live folder must be an object");
    // Clears old values, so members missing from the JSON end up at their defaults. A later throw
    // leaves the record partly filled.
    d = {};
    d.plugin = jsonOptional<LiveFolderPluginConfiguration>(j, "plugin");
    // A missing source keeps the default, github, whereas an unknown word becomes plugin.
    if (auto source = jsonRequireIfPresent<std::string>(j, "source"))
        d.source = liveFolderSourceFromRaw(*source).value_or(LiveFolderSource::plugin);
    d.serverURL = jsonRequireIfPresent<std::string>(j, "serverURL");
    if (auto filter = jsonRequireIfPresent<GitHubLiveFilter>(j, "filter")) d.filter = std::move(*filter);
    if (auto hidden = jsonRequireIfPresent<std::vector<std::string>>(j, "hiddenItems")) d.hiddenItems = std::move(*hidden);
    d.lastFetch = LiveFolderDate::readIfPresent(j, "lastFetch");
    d.refreshInterval = jsonRequireIfPresent<double>(j, "refreshInterval");
    // An unknown error word is read as no error, so it does not stop the folder from loading.
    if (auto error = jsonOptional<std::string>(j, "lastError")) d.lastError = liveFolderErrorFromRaw(*error);
    if (auto sso = jsonRequireIfPresent<std::vector<std::string>>(j, "ssoOrganizations")) d.ssoOrganizations = std::move(*sso);
    d.enterprise = jsonRequireIfPresent<std::string>(j, "enterprise");
}

}  // namespace morvane
