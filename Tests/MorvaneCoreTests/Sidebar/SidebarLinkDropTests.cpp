/*
 * Runs dropped items through SidebarLinkDrop::tab and checks the address and name of the tab that
 * comes back, or that none does. The three builders each fill one kind of Item, and drop() passes
 * the list on with a fixed home folder and an optional search callback. The first test covers
 * files, links and web addresses in text; the second covers refused schemes and the fallback to a
 * search.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/SidebarLinkDrop.h"

namespace morvane {
namespace {

using SidebarLinkDrop::Item;
using SidebarLinkDrop::Tab;

Item file(std::string f) { return Item{.file = std::move(f)}; }
Item link(std::string u, std::optional<std::string> name = std::nullopt) { return Item{.url = std::move(u), .name = std::move(name)}; }
Item text(std::string t) { return Item{.text = std::move(t)}; }

std::optional<Tab> drop(const std::vector<Item>& items, bool withSearch = false, std::string* searched = nullptr) {
    // Left empty, this std::function stands for having no search, and then plain words give no
    // tab. The lambda copies the pointer, not the string, so the query lands in the caller's
    // variable.
    std::function<std::string(const std::string&)> search;
    if (withSearch)
        search = [searched](const std::string& q) {
            if (searched) *searched = q;
            return "https://search.example/?q=" + q;
        };
    return SidebarLinkDrop::tab(items, search, "/home/u");
}

TEST(SidebarLinkDrop, OpensShownFilesAndWebLinks) {
    EXPECT_EQ(drop({file("file:///tmp/a.pdf")}), (Tab{"file:///tmp/a.pdf", ""}));
    EXPECT_EQ(drop({file("file:///tmp/A.PDF")}), (Tab{"file:///tmp/A.PDF", ""}));
    // The trailing slash marks a folder, so the .pdf in its name does not count.
    EXPECT_EQ(drop({file("file:///tmp/folder.pdf/")}), std::nullopt);
    EXPECT_EQ(drop({file("file:///tmp/a.zip")}), std::nullopt);
    EXPECT_EQ(drop({file("https://example.com/a.pdf")}), std::nullopt);
    EXPECT_EQ(drop({file("not a url.pdf")}), std::nullopt);
    // Another extension passes over to the item's link.
    EXPECT_EQ(drop({Item{.url = "https://example.com/x", .file = "file:///tmp/a.zip"}}), (Tab{"https://example.com/x", ""}));

    // A name that merely repeats the address comes back empty.
    EXPECT_EQ(drop({link("https://example.com/", "https://example.com/")}), (Tab{"https://example.com/", ""}));
    EXPECT_EQ(drop({link(" https://example.com/ ", "A\n  long\t name ")}), (Tab{"https://example.com/", "A long name"}));
    EXPECT_EQ(drop({link("ftp://example.com/a")}), std::nullopt);
    EXPECT_EQ(drop({link("ftp://example.com/a"), text("hello")}, true), std::nullopt);  // a link was offered
    EXPECT_EQ(drop({text("http://example.com/b")}), (Tab{"http://example.com/b", ""}));
    // The first item that gives a tab wins.
    EXPECT_EQ(drop({link("mailto:a@example.com"), link("https://b.example/")}), (Tab{"https://b.example/", ""}));
}

TEST(SidebarLinkDrop, RefusesScriptsAndSearchesForPlainText) {
    for (const std::string bad : {"javascript:alert(1)", "JavaScript:alert(1)", "JAVASCRIPT:void(0)", "data:text/html,<b>x</b>"})
        EXPECT_EQ(drop({link(bad)}, true), std::nullopt) << bad;
    // Text that holds a scheme gives no tab even with search on; it is not turned into a query.
    for (const std::string bad : {"javascript:alert(1)", "  JavaScript:alert(document.cookie)", "see ftp://a.example/b", "x://y"})
        EXPECT_EQ(drop({text(bad)}, true), std::nullopt) << bad;

    std::string searched;
    EXPECT_EQ(drop({text("hello   world")}, true, &searched), (Tab{"https://search.example/?q=hello world", ""}));
    EXPECT_EQ(searched, "hello world");
    // The 600 characters are cut to 512 before the callback runs, so the address is the prefix
    // plus 512.
    EXPECT_EQ(drop({text(std::string(600, 'a'))}, true, &searched)->url.size(), std::string("https://search.example/?q=").size() + 512);
    EXPECT_EQ(searched, std::string(512, 'a'));

    // A bare host gets https, but localhost gets http.
    EXPECT_EQ(drop({text("example.com")}, true), (Tab{"https://example.com", ""}));
    EXPECT_EQ(drop({text("localhost:8080/a")}, true), (Tab{"http://localhost:8080/a", ""}));
    EXPECT_EQ(drop({text("plain words")}), std::nullopt);
    EXPECT_EQ(drop({text("  \n\t "), text("")}, true), std::nullopt);
    // A blank text does not end the walk; the next item is still tried.
    EXPECT_EQ(drop({text("  "), text("second one")}, true), (Tab{"https://search.example/?q=second one", ""}));
    EXPECT_EQ(drop({}, true), std::nullopt);
}

}  // namespace
}  // namespace morvane
