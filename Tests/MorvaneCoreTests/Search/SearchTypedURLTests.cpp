#include <gtest/gtest.h>

#include "MorvaneCore/Search/TypedURL.h"

using namespace morvane;

TEST(TypedURL, LooksLikeURL) {
    struct Case { std::string text; bool filePaths; bool expected; };
    // The filePaths flag opens the door to "/" and "~" paths, and those may contain spaces. "~x"
    // is still refused, because only "~" alone or "~/" means the home folder.
    for (const auto& c : std::vector<Case>{
             {"example.com", false, true},
             {" \texample.com\t ", false, true},
             {"exa mple.com", false, false},
             {"example", false, false},
             {"localhost", false, true},
             {"localhost:3000/x", false, true},
             {"about:blank", false, true},
             {"About:blank", false, false},
             {"view-source:https://a.b", false, true},
             {"data:text/plain,hi", false, true},
             {"file:///etc", false, true},
             {"ftp://files", false, true},
             {"x-y.z://anything", false, true},
             {"1.2", false, false},
             {"1.2.3", false, false},
             {"1.2.3.4", false, true},
             {"999.999.999.999", false, true},
             {"1.2.3.4:80/path", false, true},
             {"1.2.3.4.5", false, false},
             {"example.co.uk:8080/a/b", false, true},
             {"sub.example.c0m", false, true},
             {"example.123", false, false},
             {"münchen.de", false, true},
             {"a..b", false, false},
             {"/usr/bin", false, false},
             {"~", false, false},
             {"~/x", false, false},
             {"/usr/bin", true, true},
             {"~", true, true},
             {"~/x y", true, true},
             {"~x", true, false},
             {"", false, false},
             {"   ", true, false},
             {"a.b\nc", false, false},
         }) {
        EXPECT_EQ(TypedURL::looksLikeURL(c.text, c.filePaths), c.expected) << '"' << c.text << "\" filePaths " << c.filePaths;
    }
}

// A bare host gets https, but a port, localhost or a numeric address gets http, as such servers
// often have no certificate. The qor scheme is matched in any letter case and becomes chrome, with
// the rest left as typed. Paths are escaped into file addresses, and "~" is replaced by the given
// home, whose final slash is neither added nor removed.
TEST(TypedURL, FromInput) {
    struct Case { std::string text, home, expected; };
    for (const auto& c : std::vector<Case>{
             {" example.com ", "/h", "https://example.com"},
             {"example.com:8080", "/h", "http://example.com:8080"},
             {"example.com:8080/a?b#c", "/h", "http://example.com:8080/a?b#c"},
             {"localhost:3000", "/h", "http://localhost:3000"},
             {"1.2.3.4/x", "/h", "http://1.2.3.4/x"},
             {"QoR://Settings/Page", "/h", "chrome://Settings/Page"},
             {"qor://flags", "/h", "chrome://flags"},
             {"weird+scheme://Keep/As/Is", "/h", "weird+scheme://Keep/As/Is"},
             {"about:blank", "/h", "about:blank"},
             {"view-source:x", "/h", "view-source:x"},
             {"/a b/", "/h", "file:///a%20b/"},
             {"/etc/hosts", "/h", "file:///etc/hosts"},
             {"~", "/home/me", "file:///home/me"},
             {"~", "/home/me/", "file:///home/me/"},
             {"~/Docs/", "/home/me", "file:///home/me/Docs/"},
             {"not an address", "/h", "https://not an address"},
         }) {
        EXPECT_EQ(TypedURL::fromInput(c.text, c.home), c.expected) << c.text;
    }
}

TEST(TypedURL, NavigationAndPinnedDestinations) {
    // The address of a chosen row wins over the typed text. Without a row the text itself is
    // judged, and plain words give nullopt so that the caller can search for them.
    EXPECT_EQ(TypedURL::navigation("x.com", std::string("https://row.example/"), true), "https://row.example/");
    EXPECT_EQ(TypedURL::navigation("x.com", std::nullopt, true), "https://x.com");
    EXPECT_EQ(TypedURL::navigation("two words", std::nullopt, false), std::nullopt);
    EXPECT_EQ(TypedURL::navigation("x.com", std::nullopt, false), "https://x.com");

    EXPECT_EQ(TypedURL::pinnedDestination("\n example.com \n"), "https://example.com");
    EXPECT_EQ(TypedURL::pinnedDestination("https://"), std::nullopt);
    EXPECT_EQ(TypedURL::pinnedDestination("http:///path"), std::nullopt);
    EXPECT_EQ(TypedURL::pinnedDestination("about:blank"), "about:blank");
    EXPECT_EQ(TypedURL::pinnedDestination("data:text/plain,hi"), "data:text/plain,hi");
    EXPECT_EQ(TypedURL::pinnedDestination("file:///tmp/"), "file:///tmp/");
    EXPECT_EQ(TypedURL::pinnedDestination("plain words"), std::nullopt);
}
