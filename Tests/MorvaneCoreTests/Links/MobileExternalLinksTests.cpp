#include <gtest/gtest.h>

#include "MorvaneCore/Links/MobileExternalLinks.h"

using namespace morvane;

TEST(MobileLinkClick, ModifiersRouteLinksAndChevrons) {
    using namespace MobileLinkClick;
    using M = int;
    struct Case { M keys; Place link, chevron; };
    for (const auto& c : std::vector<Case>{
             {0, Place::here, Place::here},
             {Modifiers::option | Modifiers::control, Place::here, Place::here},
             {Modifiers::command, Place::backgroundTab, Place::backgroundTab},
             {Modifiers::command | Modifiers::option | Modifiers::control, Place::backgroundTab, Place::backgroundTab},
             {Modifiers::command | Modifiers::shift, Place::selectedTab, Place::selectedTab},
             {Modifiers::shift, Place::littleWindow, Place::here},
         }) {
        EXPECT_EQ(link(c.keys), c.link) << c.keys;
        EXPECT_EQ(chevron(c.keys), c.chevron) << c.keys;
    }
    EXPECT_TRUE(answers("HTTPS://example.com/a", true, true));
    EXPECT_FALSE(answers("file:///tmp/a", true, true));
    EXPECT_FALSE(answers("https://example.com", true, false));
    EXPECT_FALSE(answers("https://example.com", false, true));
    EXPECT_FALSE(answers("example.com", true, true));
}

TEST(MobileExternalLinks, SchemesAndAnswers) {
    using namespace MobileExternalLinks;
    using S = std::optional<std::string>;
    EXPECT_EQ(scheme("HTTPS://x"), S("https"));
    EXPECT_EQ(scheme("coap+tcp.v-2:x"), S("coap+tcp.v-2"));
    for (const char* none : {"example.com/path", ":nothing", "1abc:x", "sch\u00E9me:x", "a b:c", ""}) EXPECT_EQ(scheme(none), std::nullopt) << none;
    EXPECT_TRUE(goesOut("morvane-browse:x"));
    EXPECT_FALSE(goesOut("JavaScript:void(0)"));
    EXPECT_FALSE(goesOut("relative/path"));

    auto names = [](std::string_view scheme) -> std::optional<std::string> {
        if (scheme == "sms") return "Chatty";
        return std::nullopt;
    };
    using A = Answer;
    struct Case { std::string address; bool mainFrame, gesture; Answer expected; };
    for (const auto& c : std::vector<Case>{
             {"HTTPS://example.com", true, false, {A::Load{}}},
             {"1abc:x", false, false, {A::Load{}}},
             {"morvane-browse:https%3A%2F%2Fa", true, true, {A::Stay{}}},
             {"morvane:x", false, false, {A::Stay{}}},
             {"sms:+123", true, false, {A::Ask{"Chatty"}}},
             {"sms:+123", true, true, {A::Open{}}},
             {"tel:+123", true, false, {A::Open{}}},
             {"weird:thing", true, false, {A::Ask{std::nullopt}}},
             {"maps:q=here", false, false, {A::Stay{}}},
             {"maps:q=here", false, true, {A::Open{}}},
         })
        EXPECT_EQ(answer(c.address, c.mainFrame, c.gesture, names), c.expected) << c.address << c.mainFrame << c.gesture;
    EXPECT_EQ(answer("sms:+1", true, false), (Answer{A::Ask{std::nullopt}}));
    EXPECT_EQ(question(std::nullopt), "Open this page in another app?");
    EXPECT_EQ(question("Maps"), "Open this page in \u201CMaps\u201D?");
}
