// The URL matcher against an independent ad-block engine (npm @ghostery/adblocker) on the real
// EasyList and EasyPrivacy, over a fixed table of typed (URL, page host) pairs and over requests
// made from the lists' own host rules, each as several types from its own site and another.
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

TEST(ContentBlockingOracle, TheMatcherAgreesWithAnIndependentEngineOnRealLists) {
    auto easyList = blockListAsset("easylist.txt"), easyPrivacy = blockListAsset("easyprivacy.txt");
    if (!easyList || !easyPrivacy) MORVANE_PEER_MISSING(missingBlockListsMessage());
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    if (auto problem = installPeer(peers, "@ghostery/adblocker@2"))
        MORVANE_PEER_MISSING("the oracle (@ghostery/adblocker from npm) could not be installed here: " + *problem);

    const std::string easyListText = readFile(*easyList), easyPrivacyText = readFile(*easyPrivacy);
    std::vector<Pair> all = pairs;
    const auto made = requestsFromLists({easyListText, easyPrivacyText});
    all.insert(all.end(), made.begin(), made.end());
    const std::filesystem::path table = std::filesystem::path(MORVANE_BINARY_DIR) / "test-artifacts" / "blocking-oracle-pairs.txt";
    {
        std::filesystem::create_directories(table.parent_path());
        std::ofstream out(table);
        for (const auto& p : all) out << p.type << ' ' << p.url << ' ' << p.page << '\n';
    }
    ChildProcessSpec spec({"node", std::string(MORVANE_FIXTURES_DIR) + "/content-blocking/oracle.cjs", peers.string(), table.string(),
                           *easyList, *easyPrivacy});
    auto answers = std::make_shared<std::vector<bool>>();
    auto errors = std::make_shared<std::string>();
    spec.onStdoutLine = [answers](std::string_view line) { answers->push_back(line == "1"); };
    spec.onStderrLine = [errors](std::string_view line) { *errors += std::string(line) + "\n"; };
    auto child = ChildProcess::start(std::move(spec));
    ASSERT_TRUE(child) << child.error().message;
    std::shared_ptr<ChildProcess> held = std::move(*child);
    auto status = runTask(held->wait(), 120s);
    ASSERT_TRUE(status && *status && (*status)->succeeded()) << *errors;
    ASSERT_EQ(answers->size(), all.size()) << *errors;

    const FilterList lists = FilterList(easyListText).merging(FilterList(easyPrivacyText));
    std::vector<std::string> unexpected;
    std::size_t blocked = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto type = FilterList::requestType(all[i].type);
        ASSERT_TRUE(type) << all[i].type;
        const bool ours = lists.blocks(all[i].url, all[i].page, *type);
        blocked += ours;
        const bool differs = ours != (*answers)[i];
        if (differs != divergences.contains(all[i].type + " " + all[i].url + " " + all[i].page))
            unexpected.push_back(all[i].type + " " + all[i].url + " on " + all[i].page + ": ours " + (ours ? "blocks" : "lets through") +
                                 ", the oracle " + ((*answers)[i] ? "blocks" : "lets through"));
    }
    EXPECT_TRUE(unexpected.empty()) << [&] {
        std::string all;
        for (const auto& u : unexpected) all += u + "\n";
        return all;
    }();
    // The table is not one-sided: both lists block a good share of it.
    EXPECT_GT(blocked, all.size() / 4);
    // The generated requests are the most of it.
    EXPECT_GT(made.size(), 4 * pairs.size());
}

}  // namespace
}  // namespace morvane::test
