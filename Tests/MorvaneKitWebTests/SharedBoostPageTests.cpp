#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include "MorvaneCore/Boosts/SharedBoost.h"
#include "Tests/MorvaneKitWebTests/RawDeflatePageReader.h"

namespace morvane::test {
namespace {

TEST(SharedBoostPage, AWebPageReadsTheLinkWithItsOwnDecompressionStream) {
    BridgeServers servers;
    BridgePage page;
    ASSERT_TRUE(page.load(servers.a("/empty.html")));

    Boost boost(UUID::random(), "www.Example.org", "Calme — ünïcödé / 静か");
    boost.hue = 0.42;
    boost.strength = 0.7;
    boost.textCase = Boost::TextCase::capitalize;
    for (int i = 0; i < 150; ++i) boost.zapped.push_back("div.ad-" + std::to_string(i) + " a[href^=\"/promo/\"]");
    boost.css = "body { letter-spacing: .01em }\n/* ✓ */";
    const SharedBoost shared(boost);
    ASSERT_EQ(shared.problems(), std::vector<std::string>{});
    const auto link = shared.link();
    ASSERT_TRUE(link);
    const std::string payload = link->substr(SharedBoost::linkPrefix.size());

    const std::string json = inflatedInPage(page, payload);
    EXPECT_EQ(SharedBoost::fromJson(json), shared) << json;
    EXPECT_EQ(SharedBoost::fromLink(*link), shared);
}

}  // namespace
}  // namespace morvane::test
