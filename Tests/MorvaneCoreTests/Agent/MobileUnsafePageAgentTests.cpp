/*
 * Checks when the agent must stop on a page that isn't secure and hand it back to the user. The
 * decision combines the page's security, the kinds of steps planned and the sites the user has let
 * through during the task. The second test pins the wording shown to the user and returned to the
 * model.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MobileUnsafePageAgent.h"

namespace morvane {
namespace {

using S = MobilePageSecurity;

TEST(MobileUnsafePageAgent, OnlyDataEntryOnUnsafePagesPausesUntilTheUserLetsItGoOn) {
    MobileUnsafePageAgent agent;
    struct Case { S security; std::vector<std::string> steps; bool pauses; };
    // One data-entry step is enough: "fill" pauses the first case although "click" alone wouldn't.
    // This table has to run before letGoOn, since the agent is shared and an allowed site no
    // longer pauses.
    for (const auto& c : std::vector<Case>{
             {S::insecure, {"click", "fill"}, true},
             {S::dangerous, {"press"}, true},
             {S::insecure, {"click", "scroll", "drag", "hover", "focus", "double_click"}, false},
             {S::secure, {"fill"}, false},
             {S::none, {"select"}, false},
         })
        EXPECT_EQ(agent.pauses("www.example.com", c.security, c.steps), c.pauses) << c.steps.back();
    EXPECT_TRUE(agent.pausesConfirmation("www.example.com", S::dangerous));

    agent.letGoOn("www.example.com");
    EXPECT_FALSE(agent.pauses("shop.example.com", S::insecure, {"fill"}));
    EXPECT_FALSE(agent.pausesConfirmation("EXAMPLE.com", S::dangerous));
    EXPECT_TRUE(agent.pauses("example.org", S::insecure, {"fill"}));
    // An IP address has no parent site, so it is stored whole and not shortened to its last parts.
    agent.letGoOn("192.168.0.10");
    EXPECT_EQ(agent.allowedSites, (std::set<std::string>{"example.com", "192.168.0.10"}));
    // Permissions last for one task; the same host pauses again afterwards.
    agent.taskEnded();
    EXPECT_TRUE(agent.pauses("shop.example.com", S::insecure, {"fill"}));
}

TEST(MobileUnsafePageAgent, Texts) {
    EXPECT_EQ(MobileUnsafePageAgent::banner(S::dangerous), "Agent paused \u00b7 page is dangerous");
    EXPECT_EQ(MobileUnsafePageAgent::banner(S::insecure), "Agent paused \u00b7 page is not secure");
    EXPECT_EQ(MobileUnsafePageAgent::toolResult("www.Shop.test", S::dangerous),
              "PAUSED: www.Shop.test is not secure (its certificate is not trusted). Morvane doesn't sign in, pay or "
              "fill in forms on such pages, so this step was not done and the page is handed back to the user. If they "
              "hand it back to you, you may go on here: try the step again.");
    EXPECT_NE(MobileUnsafePageAgent::toolResult("a.test", S::insecure)
                  .find("(it is plain http, so anything typed can be read on the way)"),
              std::string::npos);
}

}  // namespace
}  // namespace morvane
