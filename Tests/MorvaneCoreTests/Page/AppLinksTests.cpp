#include <gtest/gtest.h>

#include "MorvaneCore/Page/AppLinks.h"

using namespace morvane;
using namespace morvane::AppLinks;

TEST(AppLinks, SchemesDecideTheKind) {
    struct Case {
        const char* url;
        Kind kind;
    };
    for (const Case& c : std::vector<Case>{
             {"MAILTO:a@b.c", Kind::opens},         {"mailto", Kind::page},         {"zoommtg://x", Kind::asksFirst},
             {"slack://open", Kind::asksFirst},     {"web+coffee:x", Kind::page},   {"vbscript:x", Kind::refused},
             {"qor://settings", Kind::refused},     {"javascript:alert(1)", Kind::page}, {"view-source:https://a", Kind::page},
             {"my_app:x", Kind::page},              {"1app:x", Kind::page},         {":x", Kind::page},
             {"localhost:8080", Kind::asksFirst},   {"\u00E9x:y", Kind::page},      {"ie.http:x", Kind::refused},
             {"snews:x", Kind::opens},              {"HTTPS://a", Kind::page},      {"a+b-c.d:x", Kind::asksFirst},
         })
        EXPECT_EQ(kind(c.url), c.kind) << c.url;
    EXPECT_TRUE(mayGoWithoutClick("mailto:x"));
    EXPECT_TRUE(mayGoWithoutClick("zoommtg:x"));
    EXPECT_FALSE(mayGoWithoutClick("https://a"));
    EXPECT_FALSE(mayGoWithoutClick("shell:x"));
}

TEST(AppLinks, TypedTextAndTheRequestingTab) {
    EXPECT_EQ(typed("localhost:8080", false, false), Typed::search);
    EXPECT_EQ(typed("mailto:a@b.c", false, false), Typed::search);
    EXPECT_EQ(typed("mailto:a@b.c", true, true), Typed::search);
    EXPECT_EQ(typed("mailto:a@b.c", true, false), Typed::openApp);
    EXPECT_EQ(typed("example.com", true, false), Typed::load);
    EXPECT_EQ(typed("shell:x", true, false), Typed::refuse);

    EXPECT_TRUE(closesRequester("", false));
    EXPECT_FALSE(closesRequester("", true));
    EXPECT_FALSE(closesRequester("https://a.test/", false));
    EXPECT_TRUE(closesRequester("zoommtg://x", false));
    EXPECT_TRUE(closesRequester("about:blank?x", false));

    EXPECT_TRUE(isBlank("about:blank#top"));
    EXPECT_FALSE(isBlank("ABOUT:BLANK"));
    EXPECT_FALSE(isBlank("about:blanks"));
}

TEST(AppLinks, HandlerIsThisBrowser) {
    EXPECT_TRUE(handsBackToQor("app.Morvane.desktop", std::nullopt, "app.morvane.desktop", "/x"));
    EXPECT_TRUE(handsBackToQor(std::nullopt, "/usr/share/morvane/", std::nullopt, "/usr/share/morvane"));
    EXPECT_FALSE(handsBackToQor(std::nullopt, std::nullopt, std::nullopt, "/usr/share/morvane"));
    EXPECT_FALSE(handsBackToQor("other.desktop", "/usr/share/other", "app.morvane.desktop", "/usr/share/morvane"));
    EXPECT_FALSE(handsBackToQor(std::nullopt, "/a//", std::nullopt, "/a"));  // only one slash goes
}

TEST(AppLinks, QuestionTexts) {
    EXPECT_EQ(displayOrigin("HTTPS://Zoom.US/j"), "Zoom.US/j");
    EXPECT_EQ(displayOrigin("wss://chat.test"), "chat.test");
    EXPECT_EQ(displayOrigin("http://a.test"), "http://a.test");
    EXPECT_EQ(displayOrigin("https:/"), "https:/");

    EXPECT_EQ(ask("Zoom", std::nullopt, true, std::nullopt), (Ask{"Open Zoom?", "This site wants to open this application.", std::nullopt}));
    EXPECT_EQ(ask("Zoom", std::nullopt, true, "a.test"), (Ask{"Open Zoom?", "a.test wants to open this application.", std::nullopt}));
    EXPECT_EQ(ask("Zoom", "https://b.test", false, "a.test"), (Ask{"Open Zoom?", "b.test wants to open this application.", std::nullopt}));
    EXPECT_EQ(ask("Zoom", "https://b.test", true, std::nullopt).alwaysAllow,
              "Always allow b.test to open links of this type in the associated app");

    RedirectGuard guard;
    EXPECT_TRUE(guard.mayAsk(false));
    EXPECT_FALSE(guard.mayAsk(false));
    EXPECT_TRUE(guard.mayAsk(true));
    EXPECT_FALSE(guard.mayAsk(false));
    guard.pageLoaded();
    EXPECT_TRUE(guard.mayAsk(false));
}
