#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include <random>

#include "MorvaneCore/Easel/EaselShareLink.h"
#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneKit/Browser/PageScriptCall.h"

namespace morvane::test {
namespace {

// What a web page reading the link does, in its own world: base64url, then the browser's own
// raw inflater.
constexpr const char* pageReader = R"JS(
const b64 = payload.replace(/-/g, '+').replace(/_/g, '/');
const bin = atob(b64 + '='.repeat((4 - b64.length % 4) % 4));
const bytes = Uint8Array.from(bin, c => c.charCodeAt(0));
const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
return await new Response(stream).text();)JS";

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

    auto read = runTask(PageScriptCall::evaluate(page.view(), PageScriptCall::mainFrame(page.view()), "", pageReader,
                                                 {{"payload", payload}}),
                        std::chrono::seconds(30));
    ASSERT_TRUE(read);
    ASSERT_TRUE(*read) << read->error().message;
    ASSERT_TRUE(read->value());
    EXPECT_EQ(*read->value(), *expected);
}

}  // namespace
}  // namespace morvane::test
