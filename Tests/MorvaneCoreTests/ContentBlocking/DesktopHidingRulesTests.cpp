#include "MorvaneCore/ContentBlocking/DesktopHidingRules.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

std::string hide(const std::string& s) { return s + "{display:none!important}"; }

TEST(DesktopHidingRules, HostsExclusionsAndExceptions) {
    const DesktopHidingRules rules({"##.ad", "example.com##.ad", "~example.com##.elsewhere", "example.com#@#.ad", "##.b",
                                    "shop.example.com##.only-shop", "##.ad-container"});
    EXPECT_EQ(rules.css("shop.example.com"), hide(".ad-container") + "\n" + hide(".b") + "\n" + hide(".only-shop") +
                                                 "\n.ad-container{min-block-size:0!important;max-block-size:0!important;overflow:clip!important}");
    EXPECT_EQ(rules.css("WWW.Other.COM"), hide(".ad") + "\n" + hide(".ad-container") + "\n" + hide(".b") + "\n" +
                                              hide(".elsewhere") +
                                              "\n.ad-container{min-block-size:0!important;max-block-size:0!important;overflow:clip!important}");
    EXPECT_EQ(rules.css(""), "");
    EXPECT_EQ(DesktopHidingRules().css("a.example"), "");
    EXPECT_FALSE(DesktopHidingRules().hasRules());
    EXPECT_EQ(DesktopHidingRules({"##.x", "#@#.x"}).css("a.example"), "");
    EXPECT_EQ(DesktopHidingRules({"##.x", "#@#.x"}).hasRules(), true);
    EXPECT_EQ(DesktopHidingRules({"##.b", "##[id^=\"div-gpt-ad\"]", "##.dfp-slot"}).css("a.example"),
              hide(".b") + "\n" + hide(".dfp-slot") + "\n" + hide("[id^=\"div-gpt-ad\"]") +
                  "\n.dfp-slot,[id^=\"div-gpt-ad\"]{min-block-size:0!important;max-block-size:0!important;overflow:clip!important}");
}

TEST(DesktopHidingRules, OnlyTheRestrictedSyntaxWholeNeverSmuggledCSS) {
    struct Case { std::string line; bool taken; };
    std::string deep = "example.com##.a";
    for (int i = 0; i < 17; ++i) deep += ":has(.b";
    deep += std::string(17, ')');
    std::string deep16 = "example.com##.a";
    for (int i = 0; i < 16; ++i) deep16 += ":has(.b";
    deep16 += std::string(16, ')');
    for (const auto& c : std::vector<Case>{
             {"##div.banner[data-ad=top]:not(.keep)", true},
             {"##.a:not(.b):not([x=\"1;2\"])", true},
             {"##.a .b", false},
             {"example.com##.feed:has(.sponsored)", true},
             {"example.com##.feed:has(> .x, .y) ~ p", true},
             {"##.feed:has(.sponsored)", false},
             {"##.a:empty", true},
             {deep16, true},
             {deep, false},
             {"example.com##.a:has(.b))", false},
             {"example.com##.a:has(.b", false},
             {"##." + std::string(2045, 'a'), true},
             {"##." + std::string(2046, 'a'), false},
             {",,##.a", false},
             {"example.com#?#.a", false},
             // A valid start followed by CSS of its own is refused, whatever the route.
             {"##.a{}body{background:red}", false},
             {"##.a:not(.b){}body{color:red}", false},
             {"##.a:not(.b);color:red", false},
             {"example.com##.a:has(.b){}x{", false},
             {"example.com##.a:has(.b);}", false},
             {"##.a:empty{}", false},
             {"##[x=\"a;b\"]", false},
             {"##.a\n}", false},
         }) {
        const bool taken = DesktopHidingRules::parse(c.line).has_value();
        EXPECT_EQ(taken, c.taken) << c.line;
        if (taken) continue;
        EXPECT_EQ(DesktopHidingRules({c.line}).css("example.com"), "") << c.line;
    }
    EXPECT_EQ(DesktopHidingRules::suffixes("a.b.example.com"),
              (std::vector<std::string>{"a.b.example.com", "b.example.com", "example.com", "com"}));
    EXPECT_EQ(DesktopHidingRules::suffixes("example.com."), (std::vector<std::string>{"example.com.", "com."}));
}

}  // namespace
}  // namespace morvane
