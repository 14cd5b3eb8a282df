#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MobileAgentSites.h"
#include "MorvaneCore/Settings/MobilePadSettings.h"

namespace morvane {
namespace {

using namespace MobileAgentSites;

TEST(ToolsSiteAccess, ReadingAndActing) {
    MobilePadSettings settings;
    settings.agentNeverReads = {"example.org"};
    EXPECT_TRUE(mayRead(std::nullopt, settings));
    EXPECT_TRUE(mayRead(std::string(), settings));
    EXPECT_FALSE(mayRead(std::string("WWW.EXAMPLE.ORG"), settings));
    // A rule covers the one host, not those under it: shop.example.org stays readable.
    EXPECT_TRUE(mayRead(std::string("shop.example.org"), settings));
    EXPECT_TRUE(mayAct(std::nullopt, {"a.example"}));
    EXPECT_FALSE(mayAct(std::string("www.A.example"), {"a.example"}));
    EXPECT_TRUE(asksFirst(std::nullopt, settings, true));
    EXPECT_EQ(readRefusal("example.org"),
              "The user doesn't let Morvane read pages on example.org. Don't read or act on it; tell the user what to "
              "do there.");
    EXPECT_EQ(refusal("example.org"),
              "The user doesn't let Morvane click or type on example.org. Read the page if that helps, and tell the "
              "user what to do there.");
}

TEST(ToolsSiteAccess, ChangingTheLists) {
    MobilePadSettings settings;
    setMayRead(false, "B.example", settings);
    setMayRead(false, "a.example", settings);
    // Adding a site twice leaves one entry, and the list is kept sorted and in lower case.
    setMayRead(false, "B.example", settings);
    EXPECT_EQ(settings.agentNeverReads, (std::vector<std::string>{"a.example", "b.example"}));
    setMayRead(true, "a.example", settings);
    EXPECT_EQ(settings.agentNeverReads, (std::vector<std::string>{"b.example"}));

    setActing(Acting::auto_, "shop.example", settings, true);
    EXPECT_EQ(settings.agentAsks.at("shop.example"), false);
    EXPECT_FALSE(asksFirst(std::string("shop.example"), settings, true));
    // The last argument is the default for asking first. A choice equal to it is stored as no
    // entry, whereas auto_ above, which differs, is stored as false.
    setActing(Acting::askFirst, "shop.example", settings, true);
    EXPECT_FALSE(settings.agentAsks.contains("shop.example"));
    EXPECT_EQ(acting("shop.example", settings, true), Acting::askFirst);

    setActing(Acting::auto_, "shop.example", settings, true);
    setActing(Acting::never, "shop.example", settings, true);
    EXPECT_FALSE(settings.agentAsks.contains("shop.example"));
    EXPECT_EQ(settings.agentNeverActsOn, (std::vector<std::string>{"shop.example"}));
    // never counts as asking first even where the default, here false, wouldn't ask.
    EXPECT_TRUE(asksFirst(std::string("shop.example"), settings, false));
    setActing(Acting::auto_, "shop.example", settings, true);
    EXPECT_TRUE(settings.agentNeverActsOn.empty());

    settings.agentScripts["example.org"] = true;
    setMayRead(false, "example.org", settings);
    forget("www.example.org", settings);
    EXPECT_EQ(settings.agentNeverReads, (std::vector<std::string>{"b.example", "example.org"}));
    forget("example.org", settings);
    EXPECT_EQ(settings.agentNeverReads, (std::vector<std::string>{"b.example"}));
    EXPECT_TRUE(settings.agentScripts.empty());

    EXPECT_EQ(summary({}), "None");
    EXPECT_EQ(summary({"a"}), "1 site");
    EXPECT_EQ(summary({"a", "b"}), "2 sites");
    EXPECT_EQ(label(Acting::auto_), "Without asking");
    EXPECT_EQ(actingFromRaw("auto"), Acting::auto_);
    EXPECT_EQ(actingFromRaw("Auto"), std::nullopt);
}

// The settings list hands back the stored key; changing a rule through it must reach that rule.
TEST(ToolsSiteAccess, ARuleChangedThroughItsStoredKeyIsTheSameRule) {
    MobilePadSettings settings;
    setActing(Acting::never, "www.www.shop.example", settings, true);
    ASSERT_EQ(settings.agentNeverActsOn.size(), 1u);
    const std::string stored = settings.agentNeverActsOn.front();
    EXPECT_EQ(acting(stored, settings, true), Acting::never);
    EXPECT_FALSE(mayAct(std::string("www.www.shop.example"), settings.agentNeverActsOn));
    setActing(Acting::auto_, stored, settings, true);
    EXPECT_TRUE(settings.agentNeverActsOn.empty());
    EXPECT_EQ(acting("www.www.shop.example", settings, true), Acting::auto_);
}

}  // namespace
}  // namespace morvane
