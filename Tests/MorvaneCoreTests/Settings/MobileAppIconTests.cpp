#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MorvaneCore/Settings/MobileAppIcon.h"

using namespace morvane;
using namespace morvane::MobileAppIcons;

TEST(MobileAppIcon, NamesFollowTheLabel) {
    struct Case { MobileAppIcon icon; std::string id, label; std::optional<std::string> alternate; std::string preview; };
    for (const auto& c : std::vector<Case>{
             {MobileAppIcon::segments, "segments", "Morvane", std::nullopt, "AppIcon-Preview"},
             {MobileAppIcon::midnight, "midnight", "Midnight", "AppIcon-Midnight", "AppIcon-Midnight-Preview"},
             {MobileAppIcon::flutedGlass, "fluted-glass", "Fluted Glass", "AppIcon-FlutedGlass", "AppIcon-FlutedGlass-Preview"},
             {MobileAppIcon::schoolbook, "schoolbook", "Schoolbook", "AppIcon-Schoolbook", "AppIcon-Schoolbook-Preview"},
             {MobileAppIcon::earlyBirds, "early-birds", "Early Birds", "AppIcon-EarlyBirds", "AppIcon-EarlyBirds-Preview"},
         }) {
        EXPECT_EQ(id(c.icon), c.id);
        EXPECT_EQ(label(c.icon), c.label);
        EXPECT_EQ(alternateName(c.icon), c.alternate);
        EXPECT_EQ(previewName(c.icon), c.preview);
    }
    std::set<std::string> names;
    for (auto icon : allCases<MobileAppIcon>()) {
        EXPECT_EQ(fromAlternateName(alternateName(icon)), icon) << id(icon);
        EXPECT_TRUE(names.insert(previewName(icon)).second) << previewName(icon);
        EXPECT_EQ(enumFromRaw<MobileAppIcon>(id(icon)), icon);
    }
    EXPECT_EQ(allCases<MobileAppIcon>().size(), 13u);
}

TEST(MobileAppIcon, AnUnknownOrPrimaryNameIsThePrimaryIcon) {
    for (std::optional<std::string_view> name : {std::optional<std::string_view>{}, std::optional<std::string_view>{"AppIcon-Nope"},
                                                 std::optional<std::string_view>{"appicon-midnight"},
                                                 std::optional<std::string_view>{"AppIcon"}, std::optional<std::string_view>{""}})
        EXPECT_EQ(fromAlternateName(name), MobileAppIcon::segments) << name.value_or("none");
    EXPECT_EQ(fromAlternateName("AppIcon-FlutedGlass"), MobileAppIcon::flutedGlass);
    EXPECT_EQ(onboardingChoices, (std::array{MobileAppIcon::segments, MobileAppIcon::midnight, MobileAppIcon::mono, MobileAppIcon::violet}));
}
