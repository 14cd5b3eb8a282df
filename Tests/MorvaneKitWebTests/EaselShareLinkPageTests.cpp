#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include <random>

#include "MorvaneCore/Easel/EaselShareLink.h"
#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "Tests/MorvaneKitWebTests/RawDeflatePageReader.h"

namespace morvane::test {
namespace {

TEST(EaselShareLinkPage, AWebPageInflatesTheLinkWithItsOwnDecompressionStream) {
    BridgeServers servers;
    BridgePage page;
    ASSERT_TRUE(page.load(servers.a("/empty.html")));

    // Text of many characters and a picture no compressor shrinks, so the payload spans blocks.
    std::mt19937 random(11);
    std::string picture = std::string("\x89PNG\r\n\x1A\n", 8);
    for (int i = 0; i < 200000; ++i) picture += static_cast<char>(random());
    Easel board(UUID::random(), "Voyage à Zürich / 旅行");
    for (int i = 0; i < 300; ++i)
        board.items.emplace_back(UUID::random(), Easel::Kind{Easel::Text{"Note " + std::to_string(i) + " — ünïcödé / ✓", 18}},
                                 Easel::Rect{i * 1.5, i * 2.25, 100, 40});
    board.items.emplace_back(UUID::random(), Easel::Kind{Easel::Image{"p.png"}}, Easel::Rect{0, 0, 50, 50});
    auto made = EaselShareLink::link(board, [&](const EaselShareLink::PictureRequest&) { return std::optional(picture); });
    ASSERT_TRUE(made);
    const std::string payload = made->link.substr(EaselShareLink::prefix.size());

    std::string b = payload;
    for (char& c : b) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (b.size() % 4) b += '=';
    auto expected = RawDeflate::inflate(*Base64::decoded(b), EaselShareLink::maxJSONBytes);
    ASSERT_TRUE(expected);
    ASSERT_GT(expected->size(), 200000u);

    EXPECT_EQ(inflatedInPage(page, payload), *expected);
}

}  // namespace
}  // namespace morvane::test
