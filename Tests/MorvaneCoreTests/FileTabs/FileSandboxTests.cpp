/*
 * Exercises the morvane-file scheme, through which a page reaches the files of one chat, and the
 * scanner that finds highlight spans in source text. An address holds the chat's ID as host and
 * one file name as path; building and parsing it are inverse steps, and parsing is given the chat
 * the request must belong to. Further tests fix the policy text, the block rules, the MIME types,
 * the lookup of a neighbouring file by name and the page that runs a script. Highlight results are
 * triples of start, length and kind.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MorvaneCore/FileTabs/FileSandbox.h"
#include "MorvaneCore/FileTabs/SourceHighlight.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"

using namespace morvane;

namespace {
// The two IDs differ in their last digit alone, so telling the chats apart takes a comparison of
// the whole ID.
const UUID chat = *UUID::fromString("6A0B4C1E-1111-4222-8333-944455556666");
const UUID other = *UUID::fromString("6A0B4C1E-1111-4222-8333-944455556667");
}  // namespace

TEST(FileSandboxAddress, WritesAndParsesRequests) {
    // The question mark must be escaped, or the rest of the name would be read as a query. The ID
    // is written in lower case.
    std::string url = FileSandbox::url(chat, "my page?.html", false);
    EXPECT_EQ(url, "morvane-file://6a0b4c1e-1111-4222-8333-944455556666/my%20page%3F.html");
    EXPECT_EQ(FileSandbox::request(url, chat), (FileSandbox::Request{chat, "my page?.html", false}));
    EXPECT_EQ(FileSandbox::request(FileSandbox::url(chat, "a;b#c/d", true), chat), std::nullopt) << "a slash never makes a name";
    EXPECT_EQ(FileSandbox::request(FileSandbox::url(chat, "a;b#c", true), chat), (FileSandbox::Request{chat, "a;b#c", true}));
    // Scheme and ID are matched without regard to case, but the run flag is not: "?RUN" below is
    // accepted as a request and leaves `run` false.
    EXPECT_TRUE(FileSandbox::request("MORVANE-FILE://6A0B4C1E-1111-4222-8333-944455556666/a.js", chat));
    EXPECT_FALSE(FileSandbox::request("morvane-file://6a0b4c1e-1111-4222-8333-944455556666/a.js?RUN", chat)->run);
    // The name must be one non-empty path component after percent-decoding, so %2E%2E, %2F, %5C
    // and %00 are refused just like a literal extra folder. A valid address of another chat is
    // refused as well.
    for (std::string bad : {"morvane-file://6a0b4c1e-1111-4222-8333-944455556666/", "morvane-file://6a0b4c1e-1111-4222-8333-944455556666/d/a.js",
                            "morvane-file://6a0b4c1e-1111-4222-8333-944455556666/%2E%2E", "morvane-file://6a0b4c1e-1111-4222-8333-944455556666/a%2Fb",
                            "morvane-file://6a0b4c1e-1111-4222-8333-944455556666/a%00b", "morvane-file://6a0b4c1e-1111-4222-8333-944455556666/a%5Cb",
                            "morvane-file://6a0b4c1e-1111-4222-8333-944455556667/a.js", "morvane-file://not-a-uuid/a.js", "https://x.test/a.js"})
        EXPECT_FALSE(FileSandbox::request(bad, chat)) << bad;
}

TEST(FileSandboxAddress, AllowsOnlyThisChatAndInertSchemes) {
    struct Case { std::string url; bool allowed; };
    // Of the about pages only blank and srcdoc pass, in either case. "relative.css" fails because
    // it has no scheme: addresses are expected to be resolved before they get here.
    for (const auto& c : std::vector<Case>{
             {FileSandbox::url(chat, "style.css", false), true}, {FileSandbox::url(other, "style.css", false), false},
             {"about:blank", true}, {"ABOUT:SrcDoc", true}, {"about:config", false}, {"data:text/plain,hi", true},
             {"blob:morvane-file://x/1", true}, {"https://example.com/", false}, {"http://127.0.0.1/", false},
             {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"ws://x/", false}, {"relative.css", false},
         }) {
        EXPECT_EQ(FileSandbox::allows(c.url, chat), c.allowed) << c.url;
        EXPECT_EQ(FileSandbox::allowsNavigation(c.url, chat, false), c.allowed) << c.url;
        // With the last argument true, navigation is refused for each row, including addresses
        // that may be loaded as resources.
        EXPECT_FALSE(FileSandbox::allowsNavigation(c.url, chat, true)) << c.url;
    }
}

TEST(FileSandboxRules, PolicyRulesAndTypes) {
    // No http or https source is listed, so the policy keeps page fetches to the scheme itself,
    // data and blob. `form-action` is spelled out because `default-src` does not cover form
    // submissions.
    EXPECT_EQ(FileSandbox::contentSecurityPolicy(),
              "default-src 'self' morvane-file: data: blob: 'unsafe-inline' 'unsafe-eval'; connect-src 'self' morvane-file: data: blob:; "
              "worker-src blob:; form-action 'none'");
    // The text is compared as a whole, so the order of rules and keys matters too. The optional s
    // lets one rule cover http and https, and another ws and wss.
    EXPECT_EQ(FileSandbox::contentRules(),
              R"([{"trigger":{"url-filter":"^https?:"},"action":{"type":"block"}},{"trigger":{"url-filter":"^wss?:"},"action":{"type":"block"}},)"
              R"({"trigger":{"url-filter":"^ftp:"},"action":{"type":"block"}},{"trigger":{"url-filter":"^file:"},"action":{"type":"block"}}])");
    struct Case { std::string name, type; };
    // Extensions are matched ignoring case. The .mjs type matters because browsers refuse module
    // scripts that are not served as JavaScript; an unknown or missing extension falls back to
    // plain bytes.
    for (const auto& c : std::vector<Case>{{"a.HTM", "text/html; charset=utf-8"}, {"a.mjs", "text/javascript; charset=utf-8"},
                                           {"a.svg", "image/svg+xml"}, {"a.JPEG", "image/jpeg"}, {"notes.md", "text/plain; charset=utf-8"},
                                           {"f.woff2", "font/woff2"}, {"README", "application/octet-stream"}, {"a.exe", "application/octet-stream"}})
        EXPECT_EQ(FileSandbox::mimeType(c.name), c.type) << c.name;
}

TEST(FileSandboxSibling, MadeFileWinsWhenKept) {
    MadeFile page;
    page.id = *UUID::fromString("00000000-0000-4000-8000-0000000000AB");
    page.name = "Logo.png";
    MadeFileVersion v;
    v.number = 2;
    v.state = MadeFileState::done;
    page.versions = {v};
    MobileMadeFiles made(chat, {page});
    UUID attachedID = UUID::random();
    // The first attachment has the wanted name but is not held, so a match has to pass over it and
    // reach the second.
    std::vector<AttachedFileRef> attached{AttachedFileRef(UUID::random(), "logo.png", std::nullopt, false), AttachedFileRef(attachedID, "LOGO.PNG")};
    // Names match ignoring case, and the path uses the stored spelling "Logo.png" with the version
    // number, not the spelling that was asked for.
    EXPECT_EQ(FileSandbox::sibling("logo.png", &made, attached),
              FileSandbox::Sibling(FileSandbox::MadeSibling{page.id, "00000000-0000-4000-8000-0000000000AB/v2/Logo.png"}));
    // With its sole version still being written, the made file has nothing to serve and the held
    // attachment takes over. The first index holds its own copy of the page, so a new one is
    // built.
    page.versions[0].state = MadeFileState::writing;
    MobileMadeFiles writing(chat, {page});
    EXPECT_EQ(FileSandbox::sibling("logo.png", &writing, attached), FileSandbox::Sibling(FileSandbox::AttachedSibling{attachedID}));
    EXPECT_EQ(FileSandbox::sibling("logo.png", nullptr, {attached[0]}), std::nullopt) << "an attachment not held never matches";
}

TEST(FileSandboxRunShell, EscapesTheSourceAndTitle) {
    std::string page = FileSandbox::runShell("console.log('</script><b>')", "a&b<c>.js");
    // Escaping & and < is enough inside a title element, so > stays as it is.
    EXPECT_NE(page.find("<title>a&amp;b&lt;c>.js</title>"), std::string::npos);
    EXPECT_EQ(page.find("</script><b>"), std::string::npos);
    EXPECT_NE(page.find("\\u003c/script>\\u003cb>"), std::string::npos);
    EXPECT_NE(page.find("const limit = 10000;"), std::string::npos);
    EXPECT_NE(page.find("data-state=\"running\""), std::string::npos);
    // A source that is not valid UTF-8 becomes an empty string, so the page is still built.
    EXPECT_NE(FileSandbox::runShell(std::string("bad \xff utf8"), "x.js").find("const source = \"\";"), std::string::npos);
}

namespace {
using SourceHighlight::Kind;
using SourceHighlight::Language;
using SourceHighlight::Span;
}  // namespace

TEST(SourceHighlightScan, JavaScriptCases) {
    struct Case { std::string text; std::vector<Span> spans; };
    // Open comments and templates run to the end of the text, while a quoted string stops at the
    // line break: in the second row it covers 5 characters from 4. A word after a dot is no
    // keyword, digits inside a name are no number, and "2px" is one number span. Offsets count
    // characters rather than UTF-8 bytes, so "if" after "café" starts at 4. Letters outside ASCII
    // end a word, which is why that "if" is a keyword at all.
    for (const auto& c : std::vector<Case>{
             {"a /* open", {{2, 7, Kind::comment}}},
             {"x = \"open\nnext", {{4, 5, Kind::string}}},
             {"`open\nstill", {{0, 11, Kind::string}}},
             {"'a\\'b' c", {{0, 6, Kind::string}}},
             {"// c\nlet", {{0, 4, Kind::comment}, {5, 3, Kind::keyword}}},
             {"a.default = default", {{12, 7, Kind::keyword}}},
             {"item2 2px typeofx", {{6, 3, Kind::number}}},
             {"0x1F 1.5e3 10n 3.14.15", {{0, 4, Kind::number}, {5, 5, Kind::number}, {11, 3, Kind::number}, {15, 7, Kind::number}}},
             {"a / b / c", {}},
             {"\"\\", {{0, 2, Kind::string}}},
             {"caf\u00e9if", {{4, 2, Kind::keyword}}},
             {"\u00e9if\u00e9", {{1, 2, Kind::keyword}}},
         })
        EXPECT_EQ(SourceHighlight::spans(c.text, Language::javascript), c.spans) << c.text;
}

TEST(SourceHighlightScan, HTMLCases) {
    struct Case { std::string text; std::vector<Span> spans; };
    // The closing > is a tag span of its own, and quoted values include their quotes. A < opens a
    // tag only before a letter, a slash or an exclamation mark in these rows, so "a < b <1" yields
    // nothing. The unquoted value in the last row, at offset 14, gets no span.
    for (const auto& c : std::vector<Case>{
             {"<a href=\"x\" target='_blank'>",
              {{0, 2, Kind::tag}, {3, 4, Kind::attribute}, {8, 3, Kind::string}, {12, 6, Kind::attribute}, {19, 8, Kind::string}, {27, 1, Kind::tag}}},
             {"<!DOCTYPE html>", {{0, 9, Kind::tag}, {10, 4, Kind::attribute}, {14, 1, Kind::tag}}},
             {"x <!-- open", {{2, 9, Kind::comment}}},
             {"a < b <1", {}},
             {"<", {}},
             {"<p class=\"open", {{0, 2, Kind::tag}, {3, 5, Kind::attribute}, {9, 5, Kind::string}}},
             {"</div>", {{0, 5, Kind::tag}, {5, 1, Kind::tag}}},
             {"<x-y data-a:b=1>", {{0, 4, Kind::tag}, {5, 8, Kind::attribute}, {15, 1, Kind::tag}}},
         })
        EXPECT_EQ(SourceHighlight::spans(c.text, Language::html), c.spans) << c.text;
    // Text of exactly `maxLength` is still scanned; one character more and the result is empty,
    // rather than spans for the part that fits.
    EXPECT_EQ(SourceHighlight::spans(std::string(SourceHighlight::maxLength - 2, ' ') + "if", Language::javascript).size(), 1u);
    EXPECT_TRUE(SourceHighlight::spans(std::string(SourceHighlight::maxLength - 1, ' ') + "if", Language::javascript).empty());
    EXPECT_TRUE(SourceHighlight::spans("", Language::html).empty());
    for (auto raw : {"comment", "string", "keyword", "number", "tag", "attribute"})
        EXPECT_EQ(SourceHighlight::rawValue(*SourceHighlight::kindFromRaw(raw)), raw);
}
