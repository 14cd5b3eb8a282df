#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include <filesystem>
#include <set>
#include <vector>

#include "MorvaneCore/ContentBlocking/DesktopHidingRules.h"
#include "MorvaneCore/ContentBlocking/DesktopNetworkRules.h"
#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneCore/ContentBlocking/MobileBlocklist.h"
#include "MorvaneCore/ContentBlocking/WebKitContentRules.h"
#include "MorvaneKit/ContentBlocking/CheckedRuleList.h"
#include "Tests/Support/BlockListAssets.h"
#include "Tests/Support/PeerInstall.h"

namespace morvane::test {
namespace {

// A scratch store (never the user's cache) and a loopback page that asks for scripts and
// images and holds elements to hide or keep; the server notes every path asked for.
class BlockingFixture {
public:
    BlockingFixture() {
        char pattern[] = "/tmp/morvane-blocking-XXXXXX";
        folder_ = g_mkdtemp(pattern);
        store_ = webkit_user_content_filter_store_new(folder_.c_str());
        server_ = std::move(*LoopbackServer::start());
        server_->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            asked.insert(request.path);
            if (request.path == "/page.html") {
                responder.send(200,
                               "<!doctype html><title>Page</title>"
                               "<script src='/pagead/conversion.js'></script><script src='/kept.js'></script>"
                               "<script src='/blocked.js'></script>"
                               "<div class='banner-ad'>ad</div><div class='hide-me'>x</div><div class='keep-me'>y</div>"
                               "<img src='/ads/banners/b.png'><img src='/kept.png'>",
                               "text/html");
            } else if (request.path.ends_with(".js")) {
                responder.send(200, "window.loaded = (window.loaded || 0) + 1;", "text/javascript");
            } else {
                responder.send(404, "none");
            }
        });
    }
    ~BlockingFixture() {
        g_object_unref(store_);
        std::filesystem::remove_all(folder_);
    }

    WebKitUserContentFilterStore* store() const { return store_; }
    std::string url(const std::string& path) const { return server_->url(path); }

    // Loads the page with `filter` switched on and tells what it shows.
    struct Seen {
        std::set<std::string> asked;
        std::string display(const std::string& className) const { return displays.at(className); }
        std::map<std::string, std::string> displays;
    };
    Seen load(WebKitUserContentFilter* filter) {
        BridgePage page;
        webkit_user_content_manager_add_filter(page.manager(), filter);
        asked.clear();
        EXPECT_TRUE(page.load(server_->url("/page.html")));
        Seen seen{asked, {}};
        for (std::string name : {"banner-ad", "hide-me", "keep-me"})
            seen.displays[name] = page.eval("getComputedStyle(document.querySelector('." + name + "')).display");
        return seen;
    }

    std::set<std::string> asked;

private:
    std::string folder_;
    WebKitUserContentFilterStore* store_ = nullptr;
    std::unique_ptr<LoopbackServer> server_;
};

std::vector<std::string> objectsOf(const FilterList& list) {
    std::vector<std::string> out;
    for (const auto& rule : list.rules()) out.push_back(rule.json().dump());
    return out;
}

TEST(ContentBlockingPage, EasyListAndEasyPrivacyBlockAndHideInAPage) {
    auto easyList = blockListText("easylist.txt"), easyPrivacy = blockListText("easyprivacy.txt");
    if (!easyList || !easyPrivacy) MORVANE_PEER_MISSING(missingBlockListsMessage());
    const FilterList lists = FilterList(*easyList).merging(FilterList(*easyPrivacy));
    ASSERT_GT(lists.blocking().size(), 10000u);
    BlockingFixture fixture;
    auto saved = runTask(CheckedRuleList::save(fixture.store(), std::string(CheckedRuleList::identifierPrefix) + "easy", lists.rules()),
                         std::chrono::minutes(3));
    ASSERT_TRUE(saved);
    ASSERT_TRUE(*saved) << saved->error();
    // What the converter wrote is what WebKit takes: nothing was found refused after writing.
    EXPECT_EQ((*saved)->refusedRules, 0);
    const auto seen = fixture.load((*saved)->filter.get());
    EXPECT_FALSE(seen.asked.contains("/pagead/conversion.js"));
    EXPECT_FALSE(seen.asked.contains("/ads/banners/b.png"));
    EXPECT_TRUE(seen.asked.contains("/kept.js"));
    EXPECT_TRUE(seen.asked.contains("/kept.png"));
    EXPECT_EQ(seen.display("banner-ad"), "none");
    EXPECT_EQ(seen.display("keep-me"), "block");

    // WebKit drops a hiding rule whose selector list it cannot parse without a word: its own
    // CSS parser takes every selector list written.
    Json selectors = Json::array();
    for (const auto& rule : lists.hiding()) selectors.push_back(rule.action.selector);
    BridgePage page;
    ASSERT_TRUE(page.load(fixture.url("/page.html")));
    const std::string refused = page.eval(
        "(() => { const bad = []; for (const s of " + selectors.dump() +
        ") { try { document.querySelector(s); } catch (e) { bad.push(s); } } return JSON.stringify(bad.slice(0, 5)) + ' of ' + bad.length; })()");
    EXPECT_EQ(refused, "[] of 0") << selectors.size() << " selector lists";
}

// Network lines compiled for the Chromium engine, then written as WebKit lists: exceptions
// beat plain blocks, important blocks beat exceptions, a site exception turns all of it off.
TEST(ContentBlockingPage, NetworkRulesWrittenForWebKitBlockAndAllowByPriority) {
    BlockingFixture fixture;
    const std::vector<std::string> lines{"/pagead/*", "/ads/banners/*", "@@/ads/banners/b.png", "/kept.png$important", "@@/kept.png",
                                         "/blocked.js$script", "/kept.js$image"};
    const auto compiled = DesktopNetworkRules::compile({}, lines);
    ASSERT_EQ(compiled.size(), lines.size());
    const auto save = [&](const std::vector<DesktopNetworkRules::Rule>& rules, const std::string& name) {
        auto lists = WebKitContentRules::lists(rules);
        EXPECT_TRUE(lists && lists->size() == 1u);
        if (!lists || lists->empty()) return std::shared_ptr<WebKitUserContentFilter>();
        const Json array = parseJson(lists->front()).value();
        std::vector<std::string> objects;
        for (const auto& object : array) objects.push_back(object.dump());
        auto saved = runTask(CheckedRuleList::saveObjects(fixture.store(), std::string(CheckedRuleList::identifierPrefix) + name, objects),
                             std::chrono::minutes(1));
        if (!saved || !*saved) {
            ADD_FAILURE() << (saved ? saved->error() : "no answer from the store");
            return std::shared_ptr<WebKitUserContentFilter>();
        }
        EXPECT_EQ((*saved)->refusedRules, 0);
        return (*saved)->filter;
    };
    const auto blocking = save(compiled, "network");
    ASSERT_TRUE(blocking);
    auto seen = fixture.load(blocking.get());
    EXPECT_TRUE(seen.asked.contains("/page.html"));  // the page load itself is never blocked
    EXPECT_FALSE(seen.asked.contains("/pagead/conversion.js"));
    EXPECT_TRUE(seen.asked.contains("/ads/banners/b.png"));  // the exception at priority 2
    EXPECT_FALSE(seen.asked.contains("/kept.png"));          // important at 3 beats the exception
    EXPECT_FALSE(seen.asked.contains("/blocked.js"));
    EXPECT_TRUE(seen.asked.contains("/kept.js"));            // an image rule leaves scripts alone

    auto withSite = compiled;
    const auto host = URL::parse(fixture.url("/")).value().host().value();
    for (auto& rule : DesktopNetworkRules::siteExceptions({host}, static_cast<std::int64_t>(compiled.size()))) withSite.push_back(rule);
    const auto excepted = save(withSite, "network-site");
    ASSERT_TRUE(excepted);
    seen = fixture.load(excepted.get());
    for (std::string path : {"/pagead/conversion.js", "/kept.png", "/blocked.js"}) EXPECT_TRUE(seen.asked.contains(path)) << path;
}

// EasyList and EasyPrivacy read by the desktop list reader, compiled to network rules and
// converted into WebKit lists: WebKit takes every rule written, and the lists block in a page.
TEST(ContentBlockingPage, RealListsNetworkRulesConvertedForWebKitCompileWhole) {
    auto easyList = blockListText("easylist.txt"), easyPrivacy = blockListText("easyprivacy.txt");
    if (!easyList || !easyPrivacy) MORVANE_PEER_MISSING(missingBlockListsMessage());
    std::vector<std::string> hosts, lines;
    for (const auto* text : {&*easyList, &*easyPrivacy}) {
        const auto entry = DesktopHidingRules::read(*text, "https://lists.example/a.txt", Date{});
        hosts.insert(hosts.end(), entry.plainDomains().begin(), entry.plainDomains().end());
        lines.insert(lines.end(), entry.networkRules.begin(), entry.networkRules.end());
    }
    const auto rules = DesktopNetworkRules::rulesForEngine(hosts, lines, {});
    ASSERT_TRUE(rules) << rules.error();
    ASSERT_GT(rules->size(), 10000u);
    const auto lists = WebKitContentRules::lists(*rules);
    ASSERT_TRUE(lists) << lists.error();
    ASSERT_FALSE(lists->empty());
    BlockingFixture fixture;
    for (std::size_t i = 0; i < lists->size(); ++i) {
        const Json array = parseJson((*lists)[i]).value();
        std::vector<std::string> objects;
        for (const auto& object : array) objects.push_back(object.dump());
        auto saved = runTask(CheckedRuleList::saveObjects(fixture.store(), std::string(CheckedRuleList::identifierPrefix) + "real-" + std::to_string(i),
                                                          objects),
                             std::chrono::minutes(3));
        ASSERT_TRUE(saved && *saved) << (saved ? saved->error() : "no answer from the store");
        EXPECT_EQ((*saved)->refusedRules, 0) << "list " << i << " of " << objects.size() << " rules";
        if (i > 0) continue;
        const auto seen = fixture.load((*saved)->filter.get());
        EXPECT_TRUE(seen.asked.contains("/page.html"));
        EXPECT_FALSE(seen.asked.contains("/pagead/conversion.js"));
        EXPECT_TRUE(seen.asked.contains("/kept.js"));
    }
}

// The tablet and phone edition's fixed rule texts are lists WebKit takes as written.
TEST(ContentBlockingPage, TabletDomainAndCookieBannerTextsCompileAndHide) {
    BlockingFixture fixture;
    std::vector<std::string> objects;
    for (const std::string& text : {MobileBlocklist::rulesJSON({"ads.example", "t-r_k0.example", "a\"b.example"}),
                                    MobileBlocklist::cookieBannerRulesJSON({".hide-me", "div[title=\"x\\\"y\"]"})}) {
        const Json array = parseJson(text).value();
        for (const auto& object : array) objects.push_back(object.dump());
    }
    ASSERT_EQ(objects.size(), 3u);
    auto saved = runTask(CheckedRuleList::saveObjects(fixture.store(), std::string(CheckedRuleList::identifierPrefix) + "tablet", objects),
                         std::chrono::minutes(1));
    ASSERT_TRUE(saved && *saved) << (saved ? saved->error() : "no answer from the store");
    EXPECT_EQ((*saved)->refusedRules, 0);
    const auto seen = fixture.load((*saved)->filter.get());
    EXPECT_EQ(seen.display("hide-me"), "none");
    EXPECT_EQ(seen.display("keep-me"), "block");
}

// The tablet and phone domain lists at the size of the real lists: every host EasyList and
// EasyPrivacy block, sorted into ads and trackers, compile with nothing refused.
TEST(ContentBlockingPage, TabletDomainListsOfTheRealListsCompileWhole) {
    auto easyList = blockListText("easylist.txt"), easyPrivacy = blockListText("easyprivacy.txt");
    if (!easyList || !easyPrivacy) MORVANE_PEER_MISSING(missingBlockListsMessage());
    std::string hosts;
    for (const auto* text : {&*easyList, &*easyPrivacy})
        for (const auto& domain : DesktopHidingRules::read(*text, "https://lists.example/a.txt", Date{}).domains) hosts += domain + "\n";
    const MobileBlocklist blocklist(hosts);
    ASSERT_GT(blocklist.domains().size(), 50000u);
    BlockingFixture fixture;
    for (const auto kind : {MobileBlocklist::Kind::ads, MobileBlocklist::Kind::trackers}) {
        const auto domains = blocklist.domains(kind);
        const Json array = parseJson(MobileBlocklist::rulesJSON(domains)).value();
        std::vector<std::string> objects;
        for (const auto& object : array) objects.push_back(object.dump());
        ASSERT_EQ(objects.size(), domains.size());
        auto saved = runTask(CheckedRuleList::saveObjects(fixture.store(), std::string(CheckedRuleList::identifierPrefix) + "tablet-" +
                                                                               std::to_string(static_cast<int>(kind)),
                                                          objects),
                             std::chrono::minutes(5));
        ASSERT_TRUE(saved && *saved) << (saved ? saved->error() : "no answer from the store");
        EXPECT_EQ((*saved)->refusedRules, 0) << objects.size() << " rules";
    }
}

TEST(ContentBlockingPage, ARuleWebKitRefusesNeverTurnsBlockingOff) {
    const std::string good = "/blocked.js\n##.hide-me\n";
    auto raw = [](const std::string& filter, const std::string& action = R"({"type":"block"})") {
        return R"({"trigger":{"url-filter":)" + Json(filter).dump() + R"(},"action":)" + action + "}";
    };
    struct Case { std::string name, extraLines; std::vector<std::string> badObjects; std::int64_t refused; };
    for (const auto& c : std::vector<Case>{
             {"bad regex", "", {raw("(a|b"), raw("(c|d"), raw("(e|f")}, 3},
             {"look-ahead", "", {raw("a(?=b)")}, 1},
             {"non-ASCII", "", {raw("b\xC3\xA4r")}, 1},
             {"bad action", "", {raw("x", R"({"type":"bogus"})")}, 1},
             // WebKit saves a bad selector; checked one by one, it never reaches the list.
             {"bad selector", "##div[[[\n", {raw(".*", R"({"type":"css-display-none","selector":"div[[["})")}, 0},
             // Joined with a good one, a bad selector would hide nothing of the group.
             {"joined selectors", "##.other\n##div[[[\n##p.more\n", {}, 0},
         }) {
        SCOPED_TRACE(c.name);
        BlockingFixture fixture;
        auto objects = objectsOf(FilterList(good + c.extraLines));
        objects.insert(objects.begin() + 1, c.badObjects.begin(), c.badObjects.end());
        auto saved = runTask(CheckedRuleList::saveObjects(fixture.store(), "morvane-block-list-case", objects), std::chrono::seconds(60));
        ASSERT_TRUE(saved);
        ASSERT_TRUE(*saved) << saved->error();
        EXPECT_EQ((*saved)->refusedRules, c.refused);
        const auto seen = fixture.load((*saved)->filter.get());
        EXPECT_FALSE(seen.asked.contains("/blocked.js"));
        EXPECT_TRUE(seen.asked.contains("/kept.js"));
        EXPECT_EQ(seen.display("hide-me"), "none");
        EXPECT_EQ(seen.display("keep-me"), "block");
    }
}

// Written after the exceptions, an important rule is one no exception cancels; a page's own
// load rule and an empty pattern narrowed by type are rules WebKit takes.
TEST(ContentBlockingPage, AnImportantRuleOutlastsItsExceptionInWebKit) {
    BlockingFixture fixture;
    const FilterList list("/blocked.js$important\n@@/blocked.js\n/kept.js\n@@/kept.js\n||elsewhere.example^$document\n$ping,third-party\n");
    EXPECT_EQ(list.skippedRules(), 0);
    auto saved = runTask(CheckedRuleList::save(fixture.store(), "morvane-block-list-important", list.rules()), std::chrono::seconds(60));
    ASSERT_TRUE(saved);
    ASSERT_TRUE(*saved) << saved->error();
    EXPECT_EQ((*saved)->refusedRules, 0);
    const auto seen = fixture.load((*saved)->filter.get());
    EXPECT_FALSE(seen.asked.contains("/blocked.js"));
    EXPECT_TRUE(seen.asked.contains("/kept.js"));
    EXPECT_TRUE(seen.asked.contains("/page.html"));
}

// Why block lists leave hiding rules on IPv6 sites out of the content rules: WebKit knows an
// IPv4 page by its site, but an IPv6 page by none, neither bracketed as its own URL parser
// writes the host nor bare. Should WebKit start to, this fails and they can be written again.
TEST(ContentBlockingPage, WebKitKnowsAnIPv4PageByItsSiteButNoIPv6Page) {
    BlockingFixture fixture;
    // Both loopbacks on one port.
    GObjectRef<SoupServer> server = GObjectRef<SoupServer>::adopt(soup_server_new("server-header", "Morvane", nullptr));
    soup_server_add_handler(
        server.get(), "/",
        +[](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer) {
            static constexpr std::string_view page = "<!doctype html><title>Page</title><div class='v4'>a</div><div class='v6'>b</div>"
                                                     "<div class='bare'>c</div><div class='everywhere'>d</div>";
            soup_server_message_set_status(message, 200, nullptr);
            soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, page.data(), page.size());
        },
        nullptr, nullptr);
    GError* error = nullptr;
    ASSERT_TRUE(soup_server_listen_local(server.get(), 0, SoupServerListenOptions(0), &error)) << (error ? error->message : "");
    GSList* uris = soup_server_get_uris(server.get());
    ASSERT_TRUE(uris);
    const std::string port = std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));

    std::vector<FilterList::Rule> rules;
    for (auto [selector, site] : std::vector<std::pair<std::string, std::string>>{
             {".v4", "*127.0.0.1"}, {".v6", "*[::1]"}, {".bare", "*::1"}, {".everywhere", ""}}) {
        FilterList::Trigger trigger{".*"};
        if (!site.empty()) trigger.ifDomains = {site};
        rules.push_back({trigger, FilterList::Action::hide(selector)});
    }
    auto saved = runTask(CheckedRuleList::save(fixture.store(), "morvane-block-list-addresses", rules), std::chrono::seconds(60));
    ASSERT_TRUE(saved);
    ASSERT_TRUE(*saved) << saved->error();
    EXPECT_EQ((*saved)->refusedRules, 0);
    struct Case { std::string address, host; std::vector<std::string> hidden; };
    for (const auto& c : std::vector<Case>{{"127.0.0.1", "127.0.0.1", {"v4", "everywhere"}}, {"[0:0::1]", "[::1]", {"everywhere"}}}) {
        BridgePage page;
        webkit_user_content_manager_add_filter(page.manager(), (*saved)->filter.get());
        ASSERT_TRUE(page.load("http://" + c.address + ":" + port + "/page.html")) << c.address;
        EXPECT_EQ(page.eval("location.hostname"), c.host);
        for (std::string name : {"v4", "v6", "bare", "everywhere"}) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), name) != c.hidden.end();
            EXPECT_EQ(page.eval("getComputedStyle(document.querySelector('." + name + "')).display"), hidden ? "none" : "block")
                << name << " on " << c.host;
        }
    }
}

TEST(ContentBlockingPage, RulesRefusedBeforeSavingAreCountedAndStoreErrorsReported) {
    BlockingFixture fixture;
    std::vector<FilterList::Rule> rules = FilterList("/blocked.js\n").rules();
    rules.push_back({FilterList::Trigger{"(a|b"}, FilterList::Action::block()});
    rules.push_back({FilterList::Trigger{".*"}, FilterList::Action::hide(".hide-me, div[[[")});
    auto saved = runTask(CheckedRuleList::save(fixture.store(), "morvane-block-list-checked", rules), std::chrono::seconds(60));
    ASSERT_TRUE(saved && *saved);
    EXPECT_EQ((*saved)->refusedRules, 2);
    EXPECT_FALSE(fixture.load((*saved)->filter.get()).asked.contains("/blocked.js"));

    // A store that cannot write is an error, never a saved list.
    WebKitUserContentFilterStore* broken = webkit_user_content_filter_store_new("/dev/null/rules");
    auto failed = runTask(CheckedRuleList::save(broken, "morvane-block-list-broken", FilterList("/blocked.js\n").rules()),
                          std::chrono::seconds(60));
    g_object_unref(broken);
    ASSERT_TRUE(failed);
    ASSERT_FALSE(*failed);
    EXPECT_TRUE(failed->error().starts_with("Morvane couldn't save the block list's rules")) << failed->error();
    auto empty = runTask(CheckedRuleList::save(fixture.store(), "morvane-block-list-empty", {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->error(), "The block list has no rules Morvane can use.");
}

}  // namespace
}  // namespace morvane::test
