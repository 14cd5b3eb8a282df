/*
 * Checks how icon addresses are read from a page's HTML, which of them may be fetched, and which
 * downloaded bytes count as an icon. Candidates come out best first with the site's root icon as
 * the last resort. Two checks then keep a public page from reaching into the local network:
 * mayFetch looks at the icon's address, and mayConnect at the addresses its host resolved to. What
 * arrives is judged by its type, or by its content when no type is known.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/SiteIcons/SiteIcon.h"

using namespace morvane;

namespace {

// The default page lies in a folder, so a relative "s.png" resolves to /a/s.png while "/a.ico"
// resolves from the root.
std::vector<std::string> listed(std::string_view html, const char* page = "https://example.com/a/b.html") {
    std::vector<std::string> out;
    for (const auto& url : SiteIcon::candidates(html, *URL::parse(page))) out.push_back(url.string());
    return out;
}

URL at(const char* text) { return *URL::parse(text); }

}  // namespace

TEST(SiteIconCandidates, OrdersIconLinksAndEndsWithTheRootIcon) {
    using L = std::vector<std::string>;
    const std::string root = "https://example.com/favicon.ico";
    struct Case { std::string html; L expected; };
    // Larger sizes come first, so 32x32 precedes 16x16, and links without a usable size follow in
    // page order. SVG links go behind those even at 512x512. They are known by path or by the
    // exact lower-case type, which is why caps.png keeps its place among the unsized links. With
    // several sizes the largest counts: "16x16 48x48" ranks as 48, ahead of "+40x40". The root
    // icon is not added again when a link already names it, though other repeated addresses stay.
    for (const auto& c : std::vector<Case>{
             {"<html><head></head></html>", {root}},
             {"<link rel=\"shortcut icon\" href=\"/a.ico\">", {"https://example.com/a.ico", root}},
             {"<link rel=icon href=/favicon.ico>", {root}},
             {"<link rel=icon href=s.png sizes=16x16><LINK REL=ICON HREF=l.png SIZES=32x32><link rel=icon href=any.png sizes=any>"
              "<link rel=icon href=none.png><link rel=icon href=v.svg sizes=512x512><link rel=icon href=t.png type=image/svg+xml sizes=64x64>"
              "<link rel=icon href=caps.png type=IMAGE/SVG+XML>",
              {"https://example.com/a/l.png", "https://example.com/a/s.png", "https://example.com/a/any.png",
               "https://example.com/a/none.png", "https://example.com/a/caps.png", "https://example.com/a/v.svg",
               "https://example.com/a/t.png", root}},
             {"<link rel=icon href=a.png sizes='16x16 48x48'><link rel=icon href=b.png sizes=X32><link rel=icon href=c.png sizes=+40x40>"
              "<link rel=icon href=d.png sizes=-9x9>",
              {"https://example.com/a/a.png", "https://example.com/a/c.png", "https://example.com/a/b.png",
               "https://example.com/a/d.png", root}},
             // Entities, dropped schemes, unquoted values, rel pieces split at spaces only.
             {"<link rel=icon href='/i.png?a=1&amp;b=2'><link rel=icon href=\"data:image/png;base64,AA\">"
              "<link rel=icon href=/u.png\"x><link rel=apple-touch-icon-precomposed href=/p.png><link rel=mask-icon href=/m.svg>"
              "<link rel=\"foo\ticon\" href=/tab.png><link rel=\"x  apple-touch-icon\" href=/t.png><link href=/norel.png>"
              "<link rel=icon><link rel=icon href=HTTPS://example.com/caps.png>",
              {"https://example.com/i.png?a=1&b=2", "https://example.com/u.png", "https://example.com/t.png", root}},
             // Only the first rel counts; a ">" in quotes ends the tag.
             {"<link rel=stylesheet rel=icon href=/no.png><link title=\"a>b\" rel=icon href=/cut.png>", {root}},
             {"<link rel=icon href=/same.png><link rel=icon href=/same.png>",
              {"https://example.com/same.png", "https://example.com/same.png", root}},
             // A tag left open ends the scan; what came before stays.
             {"<link rel=icon href=/first.png><link rel=icon href=/open.png", {"https://example.com/first.png", root}},
         })
        EXPECT_EQ(listed(c.html), c.expected) << c.html;
    // The root icon keeps the scheme and port of the page.
    EXPECT_EQ(listed("", "http://example.com:8080/x/y"), (L{"http://example.com:8080/favicon.ico"}));
}

TEST(SiteIconHosts, LocalHostsAndAddresses) {
    for (const std::string local : {"localhost.", "LOCALHOST", "printer.local", "a.localhost", "intranet", "[::1]", "::1", "::",
                                    "fe80::1%eth0", "FEBF::1", "fc00::1", "fd12::3", "::ffff:192.168.1.1", "10.1", "100.64.0.1",
                                    "169.254.1.1", "127.0.0.1", "0.0.0.0", "172.16.0.1", "172.31.255.255", "192.168.0.1", "0x7f.1",
                                    "017700000001", "10.0.0.1..", ""})
        EXPECT_TRUE(SiteIcon::isLocal(local)) << local;
    // These lie just outside the ranges: 172.32 follows 172.16 to 172.31, 100.128 follows 100.64
    // to 100.127, and fec0 follows fe80 to febf. Five number parts or an unclosed bracket do not
    // make an address.
    for (const std::string remote : {"8.8.8.8", "172.32.0.1", "::ffff:8.8.8.8", "2001:db8::1", "example.com", "a.b.c",
                                     "fec0::1", "100.128.0.1", "169.255.0.1", "1.2.3.4.5", "notlocal.example", "::2", "[::1"})
        EXPECT_FALSE(SiteIcon::isLocal(remote)) << remote;

    // The same local icon is refused to a public page and allowed to a local one. The scheme must
    // be http or https in either case.
    EXPECT_FALSE(SiteIcon::mayFetch(at("http://192.168.1.1/i.png"), at("https://example.com/")));
    EXPECT_TRUE(SiteIcon::mayFetch(at("http://192.168.1.1/i.png"), at("https://nas.local/")));
    EXPECT_TRUE(SiteIcon::mayFetch(at("HTTPS://cdn.example.com/i.png"), at("https://example.com/")));
    EXPECT_FALSE(SiteIcon::mayFetch(at("ftp://cdn.example.com/i.png"), at("https://example.com/")));
    EXPECT_FALSE(SiteIcon::mayFetch(at("file:///tmp/i.png"), at("file:///tmp/page.html")));
    EXPECT_TRUE(SiteIcon::mayFetch(at("http://localhost/i.png"), at("file:///tmp/page.html"))) << "no page host counts as local";

    // One local address among the resolved ones is enough to refuse a public page, because the
    // connection could go to any of them.
    EXPECT_FALSE(SiteIcon::mayConnect({"93.184.216.34", "127.0.0.1"}, at("https://example.com/")));
    EXPECT_TRUE(SiteIcon::mayConnect({"93.184.216.34", "2606:2800::1"}, at("https://example.com/")));
    // An empty list holds no local address, so it does not refuse.
    EXPECT_TRUE(SiteIcon::mayConnect({}, at("https://example.com/")));
    EXPECT_TRUE(SiteIcon::mayConnect({"127.0.0.1"}, at("http://localhost:3000/")));
}

TEST(SiteIconBytes, IconImagesAndSVGDocuments) {
    EXPECT_TRUE(SiteIcon::isIcon("public.png", "anything"));
    // A known type decides alone: bytes that begin like SVG do not rescue a type that is not
    // accepted.
    EXPECT_FALSE(SiteIcon::isIcon("public.svg-image", "<svg>"));
    EXPECT_FALSE(SiteIcon::isIcon("public.tiff", ""));
    struct Case { std::string bytes; bool svg; };
    // The document must open with "<svg" in lower case, followed by a space, tab, "/" or ">",
    // after an optional byte order mark and white space. Only behind an "<?xml" opening is the tag
    // searched for further on, past a doctype, a lookalike such as "<svgx/>" or bytes that are not
    // valid UTF-8. That search has a limited reach: 4096 spaces put the tag beyond it.
    for (const auto& c : std::vector<Case>{
             {"\uFEFF\n  <svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\"/>", true},
             {"<svg>", true}, {"<svg/>", true}, {"<svg\tid=a>", true}, {"\u2003<svg>", true},
             {"<?xml version=\"1.0\"?>\n<!DOCTYPE svg><svg width=\"1\">", true},
             {"<?xml version=\"1.0\"?><svgx/><svg>", true},
             {"<svgx></svgx>", false}, {"<svg", false}, {"<SVG>", false},
             {"<!-- c --><svg>", false}, {"<!DOCTYPE svg><svg>", false},
             {"<?xml version=\"1.0\"?>" + std::string(4096, ' ') + "<svg>", false},
             {"<?xml?>\xFF\xFE<svg>", true},
             {"", false},
         }) {
        EXPECT_EQ(SiteIcon::isSVG(c.bytes), c.svg) << c.bytes.substr(0, 40);
        // Without a type the content decides, so both functions agree on these samples.
        EXPECT_EQ(SiteIcon::isIcon(std::nullopt, c.bytes), c.svg);
    }
}
