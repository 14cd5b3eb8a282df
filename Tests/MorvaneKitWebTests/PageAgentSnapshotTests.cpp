#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

namespace morvane::test {
namespace {

TEST(PageAgentSnapshot, Smoke) {
    BridgeServers servers;
    BridgePage page;
    ASSERT_TRUE(page.load(servers.a("/form.html")));
    std::cout << page.tree() << "\n-----\n" << page.full() << "\n";
}

TEST(PageAgentSnapshot, FramesSmoke) {
    BridgeServers servers;
    BridgePage page;
    ASSERT_TRUE(page.load(servers.a("/frames.html"), 2));
    for (auto& f : page.frames().subframes(page.view())) std::cout << f.doc << " " << f.path << " " << f.info.frameId << "\n";
    std::cout << page.tree() << "\n-----\n" << page.full() << "\n";
}

}  // namespace
}  // namespace morvane::test
