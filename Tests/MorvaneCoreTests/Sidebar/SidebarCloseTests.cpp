#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/SidebarClose.h"

namespace morvane {
namespace {

using namespace SidebarClose;

TEST(SidebarClose, ButtonsAndTheCloseCommand) {
    EXPECT_EQ(tab(true, false, false, false), (Button{Action::archive, "Archive this tab"}));
    EXPECT_EQ(tab(true, true, false, false), (Button{Action::keep, "Close and Keep Pinned (Ctrl+W)"}));
    EXPECT_EQ(tab(true, false, true, false), (Button{Action::keep, "Close and Keep Pinned"}));
    EXPECT_EQ(tab(false, true, true, true), (Button{Action::archive, "Archive this tab (Ctrl+W)"}));
    EXPECT_TRUE(tab(true, false, false, true).minus());
    EXPECT_FALSE(tab(false, false, true, true).minus());
    EXPECT_EQ(split(true, true), (SplitButtons{false, {Action::keep, "Close this item (Ctrl+W)"}}));
    EXPECT_EQ(split(false, true), (SplitButtons{true, {Action::archive, "Archive this item"}}));
    EXPECT_EQ(split(true, false), (SplitButtons{false, {Action::archive, "Archive this item"}}));
    EXPECT_EQ(split(false, false), (SplitButtons{false, {Action::archive, "Archive this item"}}));
    EXPECT_EQ(commandW(false), Action::keep);
    EXPECT_EQ(commandW(true), Action::archive);
}

TEST(SidebarClose, PinnedTabsLeaveForAnotherHost) {
    EXPECT_FALSE(PinnedNavigation::linkLeavesHost("https://Example.com/a", "https://example.COM/b"));
    EXPECT_FALSE(PinnedNavigation::typedURLOpensNewTab("https://Example.com/a", "https://example.COM/b"));
    EXPECT_TRUE(PinnedNavigation::linkLeavesHost("https://www.example.com/", "https://example.com/"));
    EXPECT_FALSE(PinnedNavigation::linkLeavesHost("/relative", "https://example.com/"));
    EXPECT_FALSE(PinnedNavigation::linkLeavesHost("mailto:a@b.test", "https://example.com/"));
    EXPECT_TRUE(PinnedNavigation::linkLeavesHost("https://a.test/", "not a url"));
    EXPECT_FALSE(PinnedNavigation::linkLeavesHost("file:///tmp/a", "https://example.com/"));   // an empty host
    EXPECT_TRUE(PinnedNavigation::typedURLOpensNewTab("file:///tmp/a", "https://example.com/"));
    EXPECT_FALSE(PinnedNavigation::typedURLOpensNewTab("https://example.com:8443/x?q#f", "http://example.com/"));
}

}  // namespace
}  // namespace morvane
