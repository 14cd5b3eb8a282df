/*
 * Exercises the stored state of a live folder: its filter flags and hidden repositories, its
 * server address, its JSON form, and what is derived from it, such as sign-in links, alerts and
 * refresh timing. Most tests build a LiveFolderData, change a few fields step by step and check
 * the derived value after each change, so the order of statements within a test matters. Pull
 * requests and the matching of an open page to a listed item are covered at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/LiveFolders/LiveFolderData.h"
#include "MorvaneCore/LiveFolders/LivePullRequest.h"

using namespace morvane;

namespace {

// Parsing and decoding are separate steps, and the tests that expect JsonDecodingError pass
// well-formed JSON, so the exception comes from the conversion to LiveFolderData and not from the
// parser.
LiveFolderData decode(const char* text) { return Json::parse(text).get<LiveFolderData>(); }

LiveFolderPluginConfiguration configuration() { return LiveFolderPluginConfiguration{"reviews"}; }

}  // namespace

TEST(GitHubLiveFilter, FlagsHiddenRepositoriesAndJson) {
    using A = GitHubLiveFilter::Attributes;
    EXPECT_TRUE(A{0}.isEmpty());
    // The assigned flag stands apart from all(), so a filter set to all() does not ask for
    // assigned items.
    EXPECT_TRUE(A::all().contains(A::authored() | A::reviewRequests() | A::teamReviewRequests()));
    EXPECT_FALSE(A::all().contains(A::assigned()));
    // A raw value of 16 comes back from JSON intact; decoding does not mask it or reject it.
    EXPECT_EQ(Json(GitHubLiveFilter{A{16}, {}}).get<GitHubLiveFilter>().attributes, A{16});

    GitHubLiveFilter f;
    f.hiddenRepositories = {"a/keep"};
    f.setRepository("Org/Repo", true);
    // Hiding the same repository under another spelling replaces the earlier entry instead of
    // adding a second one. The list therefore stays at two entries and holds the latest spelling,
    // org/REPO.
    f.setRepository("org/REPO", true);
    EXPECT_EQ(f.hiddenRepositories, (std::vector<std::string>{"a/keep", "org/REPO"}));
    EXPECT_TRUE(f.isRepositoryHidden("ORG/repo"));
    EXPECT_FALSE(f.isRepositoryHidden(""));
    // Showing a repository that was not hidden is a no-op, while the later call removes org/REPO
    // although it is spelled ORG/Repo.
    f.setRepository("nobody/else", false);
    EXPECT_EQ(f.hiddenRepositories.size(), 2u);
    f.setRepository("ORG/Repo", false);
    EXPECT_EQ(f.hiddenRepositories, (std::vector<std::string>{"a/keep"}));

    // Both keys are required once a filter object is decoded, and attributes must be a number, not
    // numeric text. An unknown key such as "more" is ignored.
    EXPECT_THROW((void)Json::parse(R"({"attributes":7})").get<GitHubLiveFilter>(), JsonDecodingError);
    EXPECT_THROW((void)Json::parse(R"({"attributes":"7","hiddenRepositories":[]})").get<GitHubLiveFilter>(), JsonDecodingError);
    EXPECT_EQ(Json::parse(R"({"attributes":3,"hiddenRepositories":["x/y"],"more":1})").get<GitHubLiveFilter>(),
              (GitHubLiveFilter{A{3}, {"x/y"}}));
}

TEST(GitLabLiveClient, ServerAddressesAndLabels) {
    struct Case {
        std::string text;
        std::optional<std::string> url;
        std::string label;
    };
    for (const auto& c : std::vector<Case>{
             {" GitLab.Example.COM/ ", "https://gitlab.example.com", "gitlab.example.com"},
             {"http://git.example.com:80", "http://git.example.com", "git.example.com"},
             {"https://git.example.com:8443/group//", "https://git.example.com:8443/group", "git.example.com:8443/group"},
             {"https://git.example.com:0", "https://git.example.com:0", "git.example.com:0"},
             {"https://git.example.com/?a", std::nullopt, "git.example.com/?a"},
             {"https://git.example.com/#", std::nullopt, "git.example.com/#"},
             {"https://me@git.example.com", std::nullopt, "me@git.example.com"},
             {"ftp://git.example.com", std::nullopt, "git.example.com"},
             {"", std::nullopt, ""},
             {"  ", std::nullopt, "  "},
         }) {
        EXPECT_EQ(GitLabLiveClient::serverURL(c.text), c.url) << c.text;
        EXPECT_EQ(GitLabLiveClient::serverLabel(c.text), c.label) << c.text;
    }
    // Raw category names are matched case-sensitively, so a capitalised name gives no category.
    EXPECT_EQ(gitLabLiveCategoryFromRaw("Review"), std::nullopt);
    EXPECT_EQ(title(GitLabLiveCategory::assigned), "Assigned to Me");
}

TEST(LiveFolderData, ReadsLenientlyWhereItMayAndStrictlyElsewhere) {
    EXPECT_EQ(decode("{}"), LiveFolderData{});
    // Optional fields that are unset are left out of the JSON instead of being written as null,
    // while the source, the filter and the two lists are written even at their defaults.
    EXPECT_EQ(Json(LiveFolderData{}), Json::parse(R"({"source":"github","filter":{"attributes":7,"hiddenRepositories":[]},
                                                      "hiddenItems":[],"ssoOrganizations":[]})"));
    // An unrecognised source falls back to plugin, and an unrecognised error or a malformed plugin
    // object is dropped, so one bad value does not lose the whole folder. The fallback is not
    // reversible: encoding writes "plugin", and the text that was read is gone.
    auto unknown = decode(R"({"source":"GitHub","lastError":"offline","plugin":{"id":3},"hiddenItems":["a"]})");
    EXPECT_EQ(unknown.source, LiveFolderSource::plugin);
    EXPECT_EQ(unknown.lastError, std::nullopt);
    EXPECT_EQ(unknown.plugin, std::nullopt);
    EXPECT_EQ(unknown.hiddenItems, std::vector<std::string>{"a"});
    EXPECT_EQ(Json(unknown)["source"], "plugin");

    // The leniency stops at wrong types and incomplete objects. A folder may omit its filter
    // altogether, as "{}" shows, but a filter that is present must be complete.
    for (const char* broken : {R"({"filter":{"attributes":7}})", R"({"source":3})", R"({"hiddenItems":[1]})",
                               R"({"refreshInterval":"60"})", R"({"lastFetch":"today"})", R"([])"})
        EXPECT_THROW(decode(broken), JsonDecodingError) << broken;

    LiveFolderData full;
    full.plugin = configuration();
    // The source is gitlab although a plugin configuration is set too. The round trip keeps both,
    // so encoding must not drop fields that the current source does not use.
    full.source = LiveFolderSource::gitlab;
    full.serverURL = "https://git.example.com";
    full.lastFetch = dateFromReferenceSeconds(800'000'000);
    full.refreshInterval = 900;
    full.lastError = LiveFolderError::rateLimited;
    full.enterprise = "acme";
    EXPECT_EQ(Json(full).get<LiveFolderData>(), full);
}

// Sign-in addresses depend on the source: an enterprise name switches GitHub to its single sign-on
// page, GitLab without a server uses gitlab.com, and a plugin folder takes the address from its
// signIn action.
TEST(LiveFolderData, SignInCategoriesAndRepositories) {
    LiveFolderData github;
    EXPECT_EQ(github.signInURL(), "https://github.com/login?return_to=%2Fpulls");
    github.enterprise = "acme";
    EXPECT_EQ(github.signInURL(), "https://github.com/enterprises/acme/sso");
    LiveFolderData gitlab;
    gitlab.source = LiveFolderSource::gitlab;
    EXPECT_EQ(gitlab.signInURL(), "https://gitlab.com/users/sign_in");
    LiveFolderData plugin;
    plugin.source = LiveFolderSource::plugin;
    plugin.plugin = configuration();
    plugin.plugin->signIn = LiveFolderPluginSnapshot::Action{"Sign in", "https://example.com/login"};
    EXPECT_EQ(plugin.signInURL(), "https://example.com/login");

    // 15 sets four flags (1, 2, 4 and 8) but yields three categories, in a fixed order. Flag 4 has
    // no GitLab counterpart, so a filter holding just that flag yields an empty list.
    gitlab.filter.attributes = GitHubLiveFilter::Attributes{15};
    EXPECT_EQ(gitlab.gitLabCategories(),
              (std::vector{GitLabLiveCategory::authored, GitLabLiveCategory::review, GitLabLiveCategory::assigned}));
    gitlab.filter.attributes = GitHubLiveFilter::Attributes{4};
    EXPECT_TRUE(gitlab.gitLabCategories().empty());

    // Scheme and host ignore case, but the owner and repository keep the spelling from the
    // address. The segment after them must be exactly "pull", followed by a whole number above
    // zero: +007 counts as 7, while 0 and 12a are refused. Further segments such as /files are
    // allowed.
    for (auto [address, expected] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"https://github.com/Owner/Repo/pull/12/files", "Owner/Repo"},
             {"HTTP://GitHub.com/o/r/pull/+007", "o/r"},
             {"https://github.com/o/r/pulls/12", std::nullopt},
             {"https://github.com/o/r/pull/0", std::nullopt},
             {"https://github.com/o/r/pull/12a", std::nullopt},
             {"https://gist.github.com/o/r/pull/12", std::nullopt},
         })
        EXPECT_EQ(github.repository(address), expected) << address;

    // The stored server address is normalized to git.example.com before comparing, but the item's
    // address is not, so the same host written as GIT.example.com fails to match. At least a group
    // and a project must precede /-/, and nested groups stay in the result.
    gitlab.serverURL = "https://Git.Example.com/";
    EXPECT_EQ(gitlab.repository("https://git.example.com/group/sub/project/-/merge_requests/4"), "group/sub/project");
    EXPECT_EQ(gitlab.repository("https://git.example.com/project/-/merge_requests/4"), std::nullopt);
    EXPECT_EQ(gitlab.repository("https://GIT.example.com/group/project/-/merge_requests/4"), std::nullopt);
    // Without a server address no repository is found, even for gitlab.com, although signInURL()
    // does fall back to gitlab.com in that state.
    gitlab.serverURL.reset();
    EXPECT_EQ(gitlab.repository("https://gitlab.com/group/project/-/merge_requests/4"), std::nullopt);
}

TEST(LiveFolderData, AlertsAndRefreshTiming) {
    using Kind = LiveFolderAlert::Kind;
    LiveFolderData github;
    github.lastError = LiveFolderError::notSignedIn;
    EXPECT_EQ(github.alert(), (LiveFolderAlert{Kind::failed, "", std::nullopt, LiveFolderError::notSignedIn}));

    LiveFolderData plugin;
    plugin.plugin = configuration();
    plugin.plugin->signInWarning = "Sign in to see reviews";
    plugin.lastError = LiveFolderError::notSignedIn;
    // The source is still the default github here, so it is the presence of a plugin configuration
    // that turns a notSignedIn error into a signIn alert carrying the plugin's own warning.
    EXPECT_EQ(plugin.alert(), (LiveFolderAlert{Kind::signIn, "Sign in to see reviews", std::nullopt}));
    EXPECT_EQ(plugin.alert()->symbol(), "exclamationmark.triangle");
    plugin.plugin->snapshot = LiveFolderPluginSnapshot{};
    plugin.plugin->snapshot->warning = "Authorise single sign-on";
    // A fetch error outranks the snapshot's warning. Once the error is cleared, that warning
    // surfaces as singleSignOn, and signInWarning, though still set, is not shown because there is
    // no notSignedIn error.
    plugin.lastError = LiveFolderError::network;
    EXPECT_EQ(plugin.alert()->kind, Kind::failed);
    plugin.lastError.reset();
    EXPECT_EQ(plugin.alert(), (LiveFolderAlert{Kind::singleSignOn, "Authorise single sign-on", std::nullopt}));
    EXPECT_EQ(plugin.alert()->symbol(), "key");

    const Date start = dateFromReferenceSeconds(1'000'000);
    LiveFolderData folder;
    // A folder that has never been fetched is due at once, whatever the intervals.
    EXPECT_TRUE(folder.isRefreshDue(start, 600, 60));
    folder.lastFetch = start;
    // Zero, negative and infinite intervals are treated as unset and give the fallback passed in,
    // here 600 seconds. Used directly, they would make a folder due constantly or never.
    for (double bad : {0.0, -5.0, std::numeric_limits<double>::infinity()}) {
        folder.refreshInterval = bad;
        EXPECT_EQ(folder.effectiveRefreshInterval(600), 600);
    }
    folder.refreshInterval.reset();
    // The boundary is inclusive: with a 600-second interval the folder is not due after 599
    // seconds and is due after exactly 600.
    EXPECT_FALSE(folder.isRefreshDue(start + std::chrono::seconds(599), 600, 60));
    EXPECT_TRUE(folder.isRefreshDue(start + std::chrono::seconds(600), 600, 60));
    // After a failed fetch the shorter third argument applies, so 60 seconds are enough instead of
    // 600.
    folder.lastError = LiveFolderError::network;
    EXPECT_TRUE(folder.isRefreshDue(start + std::chrono::seconds(60), 600, 60));
    EXPECT_FALSE(folder.isRefreshDue(start + std::chrono::seconds(599), 600, 900));
}

// Seconds are rounded to the nearest minute with a minimum of one, then whole hours are cut off
// without rounding. 3570 seconds is 59.5 minutes, which rounds to 60 and reads 1 hour; 9000
// seconds is 150 minutes and reads 2 hours.
TEST(LiveFolderRefreshInterval, Labels) {
    for (auto [seconds, label] : std::vector<std::pair<double, std::string>>{
             {0, "1 minute"}, {89, "1 minute"}, {90, "2 minutes"}, {3540, "59 minutes"}, {3570, "1 hour"},
             {7140, "1 hour"}, {7200, "2 hours"}, {9000, "2 hours"}, {86400, "24 hours"}})
        EXPECT_EQ(LiveFolderRefreshInterval::title(seconds), label) << seconds;
}

TEST(LivePullRequest, AddressJsonAndPages) {
    LivePullRequest pr{"octo", "tools", 42, "Fix it"};
    EXPECT_EQ(pr.id(), "https://github.com/octo/tools/pull/42");
    pr.webURL = "https://git.example.com/g/p/-/merge_requests/42";
    EXPECT_EQ(pr.url(), *pr.webURL);
    EXPECT_EQ(pr.repository(), "octo/tools");

    auto read = Json::parse(R"({"owner":"o","repo":"r","number":1,"title":"t","state":"merged","createdByMe":true,"isAwaitingMyReview":false})")
                    .get<LivePullRequest>();
    EXPECT_EQ(read.state, LivePullRequest::State::merged);
    // The seven keys are the ones in the text above; the unset updatedAt and webURL are not
    // written.
    EXPECT_EQ(Json(read).size(), 7u);
    // Both flags are required, and an unknown state is an error here, unlike the unknown source in
    // LiveFolderData, which has a fallback.
    for (const char* broken : {R"({"owner":"o","repo":"r","number":1,"title":"t","state":"open","isAwaitingMyReview":false})",
                               R"({"owner":"o","repo":"r","number":1,"title":"t","state":"reopened","createdByMe":true,"isAwaitingMyReview":false})"})
        EXPECT_THROW((void)Json::parse(broken).get<LivePullRequest>(), JsonDecodingError) << broken;
    auto later = read;
    // Equality covers the update time but the ID does not, so a changed pull request compares
    // unequal while still being recognised as the same item.
    later.updatedAt = dateFromReferenceSeconds(5);
    EXPECT_NE(later, read);
    EXPECT_EQ(later.id(), read.id());

    const std::string item = "https://github.com/o/r/pull/12";
    struct Case {
        std::string page;
        bool shows;
    };
    // The page must match the item's host and path, ignoring case, and may continue below it or
    // carry a query and fragment. The match ends at a segment boundary, so pull/123 is not taken
    // for pull/12. An explicit :443 is not folded into the default port and fails.
    for (const auto& c : std::vector<Case>{{item, true},
                                           {item + "/files?w=1#diff", true},
                                           {"HTTPS://GitHub.com/O/R/Pull/12", true},
                                           {"https://github.com/o/r/pull/123", false},
                                           {"https://github.com:443/o/r/pull/12", false},
                                           {"not a page", false}})
        EXPECT_EQ(LiveItemPage::shows(c.page, item), c.shows) << c.page;
    // An item without a path matches nothing, not even itself; otherwise it would claim the whole
    // site.
    EXPECT_FALSE(LiveItemPage::shows("https://github.com/", "https://github.com/"));
}
