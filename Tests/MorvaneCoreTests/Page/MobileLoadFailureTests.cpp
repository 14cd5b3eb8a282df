#include <gtest/gtest.h>

#include <set>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Page/MobileLoadFailure.h"
#include "MorvaneCore/Page/MobilePageError.h"

using namespace morvane;
namespace LF = MobileLoadFailure;

TEST(MobileLoadFailure, AnswersByDomainCodeAndAddress) {
    using A = LF::Answer;
    const std::string url(LF::urlErrorDomain), web(LF::webKitErrorDomain);
    struct Case { std::string domain; int code; std::optional<std::string> address; A expected; };
    for (const auto& c : std::vector<Case>{
             {url, -999, std::nullopt, A::nothing},
             {url, -1202, std::nullopt, A::certificateWarning},
             {url, -1200, std::nullopt, A::certificateWarning},
             {url, -1001, std::nullopt, A::errorPage},
             {web, 102, std::nullopt, A::nothing},
             {web, 302, std::nullopt, A::nothing},
             {web, 103, std::nullopt, A::errorPage},
             {"g-io-error-quark", -1001, std::nullopt, A::nothing},
             {"urlerrordomain", -1001, std::nullopt, A::nothing},
             {url, -1002, "sms:+123", A::nothing},
             {url, -1002, "https://a.example", A::errorPage},
             {url, -1002, std::nullopt, A::errorPage},
             {web, 101, "MAPS:q", A::nothing},
             {web, 101, "relative", A::errorPage},
         })
        EXPECT_EQ(c.address ? LF::answer(c.domain, c.code, std::string_view(*c.address)) : LF::answer(c.domain, c.code, std::nullopt), c.expected)
            << c.domain << " " << c.code;
}

TEST(MobileLoadFailure, RefusesRestrictedPortsAndAllZeroHosts) {
    EXPECT_EQ(std::set<int>(LF::restrictedPorts.begin(), LF::restrictedPorts.end()).size(), 83u);
    struct Case { const char* address; bool refused; };
    for (const auto& c : std::vector<Case>{
             {"http://127.0.0.1:6000/", true},
             {"HTTP://example.com:25/x", true},
             {"http://example.com:8080/", false},
             {"http://example.com/", false},
             {"ftp://example.com:21/", false},
             {"ftp://example.com:22/", false},
             {"ftp://example.com:25/", true},
             {"file://0.0.0.0:6000/tmp", false},
             {"example.com:6000", false},
             {"http://0.0.0.0/", true},
             {"https://0.0.0.0:8443/", true},
             {"http://[::]:8080/", true},
             {"http://127.0.0.1/", false},
             {"http://[::1]/", false},
             {"http://0/", false},
             {"not a url", false},
         })
        EXPECT_EQ(LF::webKitRefuses(c.address), c.refused) << c.address;
    EXPECT_TRUE(LF::answersBeforeLoading("http://a.example:6000/", true, false));
    EXPECT_FALSE(LF::answersBeforeLoading("http://a.example:6000/", false, false));
    EXPECT_FALSE(LF::answersBeforeLoading("http://a.example:6000/", true, true));
    EXPECT_TRUE(LF::isRefusedAsBlank("http://a.example:6000/", "about:blank"));
    EXPECT_FALSE(LF::isRefusedAsBlank("http://a.example:6000/", "about:blank#x"));
    EXPECT_FALSE(LF::isRefusedAsBlank("http://a.example/", "about:blank"));
}

TEST(MobileLoadFailure, TheErrorDocumentExactlyWithEscapedText) {
    EXPECT_EQ(LF::page("a&b<c>.example", "x &amp; <y>"),
              "<!doctype html><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\"><meta name=\"color-scheme\" "
              "content=\"light dark\">\n"
              "<title>a&amp;b&lt;c&gt;.example</title>\n"
              "<style>body{font:17px -apple-system,system-ui,sans-serif;margin:0;display:grid;place-items:center;min-height:100vh;"
              "color:CanvasText;background:Canvas}\n"
              "div{max-width:520px;padding:24px}h1{font-size:22px;font-weight:600;margin:0 0 8px}p{opacity:.7;margin:0}</style>\n"
              "<div><h1>This page couldn\u2019t load</h1><p>a&amp;b&lt;c&gt;.example: x &amp;amp; &lt;y&gt;</p></div>");
}

TEST(MobilePageError, ClassifiesAndShowsEachKind) {
    using E = MobilePageError;
    using T = E::Action::Type;
    const std::string url(LF::urlErrorDomain);
    const E::Certificate none = E::certificate(std::nullopt, std::nullopt);

    E offline{E::classify(url, -1009, "gone", none), "a.example"};
    EXPECT_EQ(offline.symbol(), "wifi.slash");
    EXPECT_EQ(offline.actions(), (std::pair<E::Action, std::optional<E::Action>>{{T::reload, {}}, std::nullopt}));
    EXPECT_EQ(offline.labelFor(offline.actions().first), "Try again");
    EXPECT_TRUE(offline.reloadsWhenOnline());
    E elsewhere{E::classify("g-io-error-quark", -1009, "Gone away", none), "a.example"};
    EXPECT_EQ(elsewhere.kind, E::Kind(E::Other{"Gone away"}));
    EXPECT_EQ(elsewhere.code(), "PAGE NOT LOADED");
    EXPECT_EQ(elsewhere.message(), "Gone away");
    EXPECT_FALSE(elsewhere.reloadsWhenOnline());
    EXPECT_EQ(elsewhere.details(), std::nullopt);

    E mismatch{E::classify(url, -1202, "", E::certificate(-67602, "other.example")), "bank.example"};
    EXPECT_EQ(mismatch.code(), "CERTIFICATE NAME MISMATCH");
    EXPECT_NE(mismatch.message().find("pretending to be bank.example"), std::string::npos);
    EXPECT_EQ(mismatch.details(), "The certificate was issued to other.example, not bank.example. A real site does not do this; a copy of one often does.");
    EXPECT_EQ(mismatch.labelFor({T::goOnAnyway, {}}), "Go on to bank.example anyway");
    EXPECT_EQ(E::label({T::goOnAnyway, {}}), "Go on anyway");
    EXPECT_EQ(mismatch.actions().first.type, T::goBack);
    struct Cert { std::optional<int> trust; const char* code; };
    for (const auto& c : std::vector<Cert>{{-67818, "CERTIFICATE EXPIRED"}, {-67819, "CERTIFICATE EXPIRED"}, {-67843, "CERTIFICATE NOT TRUSTED"},
                                           {-25318, "CERTIFICATE NOT TRUSTED"}, {-1, "CERTIFICATE ERROR"}, {std::nullopt, "CERTIFICATE ERROR"}})
        EXPECT_EQ((E{E::classify(url, -1201, "", E::certificate(c.trust, std::nullopt)), "h"}).code(), c.code);

    E stopped{E::Stopped{}, "a.example"};
    EXPECT_EQ(stopped.actions(), (std::pair<E::Action, std::optional<E::Action>>{{T::reload, {}}, E::Action{T::closeTab, {}}}));
    EXPECT_EQ(stopped.labelFor({T::reload, {}}), "Reload");
    EXPECT_EQ(stopped.labelFor({T::closeTab, {}}), "Close tab");

    E notFound{E::classify(url, -1003, "", none), "gogle.example"};
    EXPECT_EQ(notFound.title(), "Can\u2019t find gogle.example");
    EXPECT_EQ(notFound.actions().first.type, T::search);
    E suggested{E::NotFound{"google.example"}, "gogle.example"};
    EXPECT_EQ(suggested.actions().first, (E::Action{T::goTo, "google.example"}));
    EXPECT_EQ(E::label(suggested.actions().first), "Go to google.example");

    // No text names another platform's machine.
    for (const auto& text : {offline.message(), *E{E::NotPrivate{E::certificate(-67818, {})}, "h"}.details(),
                             *E{E::NotPrivate{E::certificate(-67843, {})}, "h"}.details()})
        for (auto word : PlatformWords::foreignWords) EXPECT_EQ(text.find(word), std::string::npos) << text;
}

TEST(MobilePageError, LookAlikeHostsOverGraphemes) {
    using E = MobilePageError;
    EXPECT_EQ(E::distance("", "abcdefg"), 7);
    EXPECT_EQ(E::distance("same", "same"), 0);
    EXPECT_EQ(E::distance("kitten", "sitting"), 3);
    EXPECT_EQ(E::distance("cafe\u0301", "cafe"), 1);  // e and its accent are one character
    EXPECT_EQ(E::distance("\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7"), 1);

    const std::map<std::string, int> visited{{"WWW.Example.com", 1}, {"exampel.com", 50}, {"examples.org", 90}, {"exmple.com", 2}};
    EXPECT_EQ(E::suggestion("examplx.com", visited), "example.com");  // distance 1 beats more visits
    EXPECT_EQ(E::suggestion("www.EXAMPLE.com", visited), std::nullopt);  // visited itself
    EXPECT_EQ(E::suggestion("exampl.com", {{"example.com", 3}, {"exampla.com", 3}}), "exampla.com");  // equal: the first by text
    EXPECT_EQ(E::suggestion("exampl.com", {{"example.com", 3}, {"exampla.com", 9}}), "exampla.com");
    EXPECT_EQ(E::suggestion("abcde", {{"abcdf", 9}}), std::nullopt);  // too short
    EXPECT_EQ(E::suggestion("www.abcde", {{"abcdf", 9}}), std::nullopt);
    EXPECT_EQ(E::suggestion("abcdefgh", {{"abcxyzgh", 9}}), std::nullopt);  // three away
    EXPECT_EQ(E::suggestion("abcdefgh", {{"", 9}}), std::nullopt);
}
