// The URL matcher against an independent ad-block engine (npm @ghostery/adblocker) on the real
// EasyList and EasyPrivacy, over a fixed table of typed (URL, page host) pairs and over requests
// made from the lists' own host rules, each as several types from its own site and another;
// and over a second corpus made from the lines with options: exceptions, `domain=` pages,
// every request type, both parties and addresses with "[", "]", "%" and upper case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "Tests/Support/BlockListAssets.h"
#include "Tests/Support/BlockListRequests.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;

using Pair = BlockListRequest;

const std::vector<Pair> pairs{
    {"script", "https://www.googletagmanager.com/gtm.js?id=GTM-ABC123", "news.example.com"},
    {"script", "https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js?client=ca-pub-1", "blog.example.org"},
    {"script", "https://cdn.example.com/assets/app.3f2a1b.js", "www.example.com"},
    {"image", "https://www.example.com/images/logo.png", "www.example.com"},
    {"script", "https://connect.facebook.net/en_US/fbevents.js", "shop.example.co.uk"},
    {"stylesheet", "https://fonts.googleapis.com/css?family=Roboto:400,700", "www.example.com"},
    {"script", "https://static.doubleclick.net/instream/ad_status.js", "video.example.com"},
    {"xhr", "https://api.example.com/v1/items?page=2&sort=recent", "app.example.com"},
    {"script", "https://www.google-analytics.com/analytics.js", "www.example.net"},
    {"image", "https://images.example.org/banner/ad/300x250.jpg", "www.example.org"},
    {"script", "https://example.com/wp-content/plugins/slider/js/slider.min.js?ver=1.2.3", "example.com"},
    {"script", "https://cdn.jsdelivr.net/npm/jquery@3.7.1/dist/jquery.min.js", "docs.example.com"},
    {"script", "https://securepubads.g.doubleclick.net/tag/js/gpt.js", "weather.example.com"},
    {"script", "https://sb.scorecardresearch.com/beacon.js", "sports.example.com"},
    {"media", "https://media.example.net/videos/intro.mp4", "www.example.net"},
    {"script", "https://www.example.com/pagead/conversion.js", "www.example.com"},
    {"image", "https://www.example.com/ads/banners/b.png", "www.example.com"},
    {"script", "https://cdn.taboola.com/libtrc/site/loader.js", "news.example.com"},
    {"script", "https://widgets.outbrain.com/outbrain.js", "news.example.com"},
    {"script", "https://static.hotjar.com/c/hotjar-123.js?sv=6", "shop.example.com"},
    {"script", "https://cdn.segment.com/analytics.js/v1/abc/analytics.min.js", "app.example.io"},
    {"image", "https://www.facebook.com/tr?id=1&ev=PageView", "shop.example.com"},
    {"script", "https://platform.twitter.com/widgets.js", "blog.example.com"},
    {"script", "https://www.youtube.com/iframe_api", "video.example.com"},
    {"script", "https://ajax.googleapis.com/ajax/libs/jquery/3.6.0/jquery.min.js", "www.example.com"},
    {"image", "https://www.example.org/static/img/advertisement-banner.gif", "www.example.org"},
    {"script", "https://c.amazon-adsystem.com/aax2/apstag.js", "news.example.com"},
    {"image", "https://bat.bing.com/action/0?ti=1", "shop.example.com"},
    {"script", "https://js.stripe.com/v3/", "pay.example.com"},
    {"script", "https://www.example.com/js/prebid.js", "www.example.com"},
    {"xhr", "https://www.example.com/api/track?event=view&id=42", "www.example.com"},
    {"image", "https://pixel.quantserve.com/pixel/p-1.gif", "news.example.com"},
    {"script", "https://cdn.cookielaw.org/scripttemplates/otSDKStub.js", "www.example.com"},
    {"stylesheet", "https://www.example.com/css/site.css", "www.example.com"},
    {"script", "https://s0.2mdn.net/instream/html5/ima3.js", "video.example.com"},
    {"image", "https://ad.doubleclick.net/ddm/activity/src=1", "shop.example.com"},
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where the two engines answer a request differently, and why; none remain on the packaged
// lists, so a new difference is a fault until it is explained here.
const std::map<std::string, std::string> divergences{};

// The oracle's answers on `all`, one each, from a run of its script over both lists.
struct Oracle {
    std::vector<bool> answers;
    std::string problem;
};

Oracle askOracle(const std::vector<Pair>& all, const std::string& name, const std::string& easyList, const std::string& easyPrivacy) {
    Oracle out;
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    if (auto problem = installPeer(peers, "@ghostery/adblocker@2")) {
        out.problem = "the oracle (@ghostery/adblocker from npm) could not be installed here: " + *problem;
        return out;
    }
    const std::filesystem::path table = std::filesystem::path(MORVANE_BINARY_DIR) / "test-artifacts" / name;
    {
        std::filesystem::create_directories(table.parent_path());
        std::ofstream file(table);
        for (const auto& p : all) file << p.type << ' ' << p.url << ' ' << p.page << '\n';
    }
    ChildProcessSpec spec({"node", std::string(MORVANE_FIXTURES_DIR) + "/content-blocking/oracle.cjs", peers.string(), table.string(), easyList,
                           easyPrivacy});
    auto answers = std::make_shared<std::vector<bool>>();
    auto errors = std::make_shared<std::string>();
    spec.onStdoutLine = [answers](std::string_view line) { answers->push_back(line == "1"); };
    spec.onStderrLine = [errors](std::string_view line) { *errors += std::string(line) + "\n"; };
    auto child = ChildProcess::start(std::move(spec));
    EXPECT_TRUE(child) << child.error().message;
    if (!child) return out;
    std::shared_ptr<ChildProcess> held = std::move(*child);
    auto status = runTask(held->wait(), 120s);
    EXPECT_TRUE(status && *status && (*status)->succeeded()) << *errors;
    EXPECT_EQ(answers->size(), all.size()) << *errors;
    out.answers = std::move(*answers);
    return out;
}

// The requests where the two answer differently and the table does not say why, and how many
// differ in all.
struct Comparison {
    std::vector<std::string> unexpected;
    std::size_t differing = 0, blocked = 0;
};

Comparison compare(const FilterList& lists, const std::vector<Pair>& all, const std::vector<bool>& answers,
                   const std::map<std::string, std::string>& explained) {
    Comparison out;
    for (std::size_t i = 0; i < all.size() && i < answers.size(); ++i) {
        const auto type = FilterList::requestType(all[i].type);
        EXPECT_TRUE(type) << all[i].type;
        if (!type) continue;
        const bool ours = lists.blocks(all[i].url, all[i].page, *type);
        out.blocked += ours;
        const bool differs = ours != answers[i];
        out.differing += differs;
        if (differs != explained.contains(all[i].type + " " + all[i].url + " " + all[i].page))
            out.unexpected.push_back(all[i].type + " " + all[i].url + " " + all[i].page + ": ours " + (ours ? "blocks" : "lets through") +
                                     ", the oracle " + (answers[i] ? "blocks" : "lets through"));
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

TEST(ContentBlockingOracle, TheMatcherAgreesWithAnIndependentEngineOnRealLists) {
    auto easyList = blockListAsset("easylist.txt"), easyPrivacy = blockListAsset("easyprivacy.txt");
    if (!easyList || !easyPrivacy) MORVANE_PEER_MISSING(missingBlockListsMessage());
    const std::string easyListText = readFile(*easyList), easyPrivacyText = readFile(*easyPrivacy);
    std::vector<Pair> all = pairs;
    const auto made = requestsFromLists({easyListText, easyPrivacyText});
    all.insert(all.end(), made.begin(), made.end());
    const Oracle oracle = askOracle(all, "blocking-oracle-pairs.txt", *easyList, *easyPrivacy);
    if (!oracle.problem.empty()) MORVANE_PEER_MISSING(oracle.problem);
    ASSERT_EQ(oracle.answers.size(), all.size());

    const FilterList lists = FilterList(easyListText).merging(FilterList(easyPrivacyText));
    const Comparison seen = compare(lists, all, oracle.answers, divergences);
    EXPECT_TRUE(seen.unexpected.empty()) << joined(seen.unexpected);
    std::printf("differential: %zu of %zu requests answered differently\n", seen.differing, all.size());
    // The table is not one-sided: both lists block a good share of it.
    EXPECT_GT(seen.blocked, all.size() / 4);
    // The generated requests are the most of it.
    EXPECT_GT(made.size(), 4 * pairs.size());
}

// Where the two engines answer the second corpus differently, and why.
const std::string negatedTypes = "a negated type option (\"$~xhr\") names subresources here; the peer also blocks the page itself with it";
const std::string documentAndPopup = "\"$document,popup\" blocks the page and its popups; the peer reads only the popup";
const std::map<std::string, std::string> optionDivergences{
    {"main_frame https://cdn.example.net/X.CA/ADS/A cdn.example.net", negatedTypes},
    {"main_frame https://cdn.example.net/ads.pl? cdn.example.net", negatedTypes},
    {"main_frame https://cdn.example.net/module/ads/x cdn.example.net", negatedTypes},
    {"main_frame https://cdn.example.net/plugins/ads/x?q=[1]&p=10% cdn.example.net", negatedTypes},
    {"main_frame https://cdn.example.net/x://adsserver. cdn.example.net", negatedTypes},
    {"main_frame https://ads.adthrive.com/builds/core/x/prebid.min.js ads.adthrive.com", negatedTypes},
    {"main_frame https://ads.shopee.x/A ads.shopee.x", negatedTypes},
    {"main_frame https://cdn.example.net/v4/analytics/x cdn.example.net", negatedTypes},
    {"main_frame https://css-load.com/a?q=[1]&p=10% css-load.com", documentAndPopup},
    {"main_frame https://html-load.com/a?q=[1]&p=10% html-load.com", documentAndPopup},
    {"main_frame https://html-load.com/a html-load.com", documentAndPopup},
    // "@@||tag.aticdn.net^$script,domain=gouv.fr|…" names a public suffix.
    {"script https://tag.aticdn.net/a www.gouv.fr",
     "a `domain=` name covers every page under it, a public suffix too; the peer looks only at the page's registrable name and above"},
};

// What the content-rule JSON cannot hold of what the matcher answers: such lines are matched
// here and left out of the rules WebKit compiles, so there WebKit lets through what the
// matcher blocks (or blocks what it excepts):
//   - regular expressions with counted repeats beyond the blocker's bound, class escapes it
//     has no class for, look-arounds and back-references (`/(https?:\/\/)104\.154\..{100,}/`);
//   - `domain=` lists that name an IPv6 page (`domain=::1`);
//   - a page's exception on a path or on some sites (`@@||x.example/p/$document,domain=…`):
//     the matcher knows a page by its host only, so only the other types it names are kept.

TEST(ContentBlockingOracle, TheMatcherAgreesOnRequestsMadeFromTheListsOptions) {
    auto easyList = blockListAsset("easylist.txt"), easyPrivacy = blockListAsset("easyprivacy.txt");
    if (!easyList || !easyPrivacy) MORVANE_PEER_MISSING(missingBlockListsMessage());
    const std::string easyListText = readFile(*easyList), easyPrivacyText = readFile(*easyPrivacy);
    const auto all = requestsFromOptions({easyListText, easyPrivacyText});
    const Oracle oracle = askOracle(all, "blocking-oracle-option-pairs.txt", *easyList, *easyPrivacy);
    if (!oracle.problem.empty()) MORVANE_PEER_MISSING(oracle.problem);
    ASSERT_EQ(oracle.answers.size(), all.size());

    const FilterList lists = FilterList(easyListText).merging(FilterList(easyPrivacyText));
    const Comparison seen = compare(lists, all, oracle.answers, optionDivergences);
    EXPECT_TRUE(seen.unexpected.empty()) << joined(seen.unexpected);
    std::printf("differential on options: %zu of %zu requests answered differently\n", seen.differing, all.size());
    // Every type, exceptions and sites' pages are asked, and both answers occur often.
    std::set<std::string> types;
    for (const auto& p : all) types.insert(p.type);
    EXPECT_EQ(types.size(), 12u);
    EXPECT_GT(all.size(), 10000u);
    EXPECT_GT(seen.blocked, all.size() / 5);
    EXPECT_LT(seen.blocked, all.size() * 4 / 5);
}

}  // namespace
}  // namespace morvane::test
