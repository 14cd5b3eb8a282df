#include <gtest/gtest.h>

#include "MorvaneKit/Browser/PageAgentSources.h"
#include "MorvaneKit/Platform/AppResources.h"

using namespace morvane;

TEST(AppResources, FindsBundledFilesAndNotOthers) {
    auto css = bundledResource("morvane.css");
    ASSERT_TRUE(css.has_value());
    EXPECT_NE(css->find("morvane-window"), std::string::npos);
    EXPECT_FALSE(bundledResource("no-such-file.js").has_value());
}

// The start-up check: the bundle holds every page script, and a name it lacks is reported.
TEST(AppResources, ThePageScriptsAreBundledAndAMissingOneIsNamed) {
    EXPECT_TRUE(PageAgentSources::missing().empty());
    EXPECT_FALSE(PageAgentSources::pageAgent().empty());
    EXPECT_EQ(PageAgentSources::missing({"page-agent.js", "no-such-script.js", "upload-hook.js"}),
              (std::vector<std::string>{"no-such-script.js"}));
}
