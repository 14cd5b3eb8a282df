#include <gtest/gtest.h>

#include "MorvaneKit/Platform/AppResources.h"

using namespace morvane;

TEST(AppResources, FindsBundledFilesAndNotOthers) {
    auto css = bundledResource("morvane.css");
    ASSERT_TRUE(css.has_value());
    EXPECT_NE(css->find("morvane-window"), std::string::npos);
    EXPECT_FALSE(bundledResource("no-such-file.js").has_value());
}
