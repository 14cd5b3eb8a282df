/*
 * Checks the link that carries a folder of tabs: folder builds a tree from sidebar items or reads
 * one from a link, picked builds one from loose tabs, and url writes a tree as a link. The payload
 * is JSON, deflated and then base64 in its URL form. Trees are compared after a round trip, and
 * hand-written payloads go through linkOf, so the reader also meets input that url would not
 * write.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"
#include "Tests/MorvaneCoreTests/Sidebar/PythonPeer.h"

using namespace morvane;
using namespace morvane::FolderShareLink;

namespace {

const Date now{};

// A small sidebar: items by id with a children function over them.
struct Sidebar {
    std::vector<SidebarItem> items;
    // A parent must be added before its children, since the new id is appended to the parent's
    // list here. The item is taken by value, so fields set on the caller's variable afterwards do
    // not reach the sidebar.
    UUID add(SidebarItem item) {
        const UUID id = item.id;
        if (item.parentID)
            for (auto& i : items)
                if (i.id == *item.parentID) i.children.push_back(id);
        items.push_back(std::move(item));
        return id;
    }
    // The id must be one that add returned, because the search result is used without a check. A
    // later add may move the items, so don't keep the reference across it.
    const SidebarItem& at(const UUID& id) const { return *std::find_if(items.begin(), items.end(), [&](auto& i) { return i.id == id; }); }
    // The returned function captures this and must not outlive the Sidebar. It gives copies, in
    // the order the children were added.
    Children children() const {
        return [this](const UUID& parent) {
            std::vector<SidebarItem> out;
            for (const UUID& id : at(parent).children) out.push_back(at(id));
            return out;
        };
    }
};

// A link carrying `json` as its payload, made the way any writer would.
std::string linkOf(const std::string& json) { return std::string(prefix) + Base64::urlEncoded(*RawDeflate::deflate(json)); }

}  // namespace

TEST(FolderShareLink, SidebarFolderBecomesATree) {
    Sidebar s;
    const UUID root = s.add(SidebarItem::folder("  Trip  ", std::nullopt, now));
    const UUID sub = s.add(SidebarItem::folder("", root, now));
    SidebarItem live = SidebarItem::tab("https://now.example/x", "Now", sub, now);
    // The live item's address goes into the link in place of the tab's current one.
    live.tab()->liveItemURL = "https://live.example/item";
    s.add(live);
    SidebarItem moved = SidebarItem::tab("https://elsewhere.example/", "Elsewhere", sub, now);
    // The saved address and home title win over the page the tab has wandered to.
    moved.tab()->savedURL = "https://home.example/";
    moved.tab()->homeTitle = "Home";
    s.add(moved);
    s.add(SidebarItem::folder("Empty", root, now));
    SidebarItem blank = SidebarItem::tab("about:blank", "", root, now);
    blank.tab()->savedURL = "";
    s.add(blank);
    // A split has no node of its own in the tree: its two panes appear directly in the root
    // folder, at the split's place.
    const UUID split = s.add(SidebarItem::split(root, now));
    SidebarItem pane = SidebarItem::tab("https://pane.example/a?utm_source=x", "", split, now);
    s.add(pane);
    SidebarItem named = SidebarItem::tab("https://b.example/", "", split, now);
    // One character over the limit of 120, so the title is cut to 119 characters plus the
    // ellipsis.
    named.title = std::string(121, 'n');
    s.add(named);

    const Folder tree = folder(s.at(root), s.children());
    EXPECT_EQ(tree, (Folder{"Trip",
                            {Node::folder("Folder", {Node::link("Now", "https://live.example/item"), Node::link("Home", "https://home.example/")}),
                             Node::link("pane.example", "https://pane.example/a?utm_source=x"),
                             Node::link(std::string(119, 'n') + "…", "https://b.example/")}}));
    // Links are counted at every depth: two in the subfolder and two from the split.
    EXPECT_EQ(tree.linkCount(), 4);
    auto link = url(tree);
    ASSERT_TRUE(link);
    EXPECT_EQ(folder(*link), tree);

    Sidebar empty;
    const UUID e = empty.add(SidebarItem::folder("E", std::nullopt, now));
    empty.add(SidebarItem::folder("Inner", e, now));
    SidebarItem nothing = SidebarItem::tab("about:blank", "", e, now);
    nothing.tab()->savedURL = "";
    empty.add(nothing);
    // A folder holding only things that give no link is itself dropped, so the tree ends up empty
    // and url refuses to write a link for it.
    EXPECT_TRUE(folder(empty.at(e), empty.children()).items.empty());
    EXPECT_EQ(url(folder(empty.at(e), empty.children())), std::nullopt);
}

TEST(FolderShareLink, PickedTabsAreCleanedAndCounted) {
    SidebarItem tab = SidebarItem::tab("https://a.example/p?fbclid=1&x=2", "", std::nullopt, now);
    SidebarItem titled = SidebarItem::tab("https://b.example/", "  Bee  ", std::nullopt, now);
    SidebarItem mail = SidebarItem::tab("mailto:a@b.example", "Mail", std::nullopt, now);
    // The title counts the links that remain, not the items picked: the folder and the mail
    // address fall out of the four. Here fbclid is stripped and x=2 kept, whereas the folder tree
    // above keeps its utm_source.
    const Folder picks = picked({tab, SidebarItem::folder("F", std::nullopt, now), titled, mail});
    EXPECT_EQ(picks, (Folder{"2 Items", {Node::link("a.example", "https://a.example/p?x=2"), Node::link("Bee", "https://b.example/")}}));
    EXPECT_EQ(picked({tab}).title, "1 Items");
    EXPECT_EQ(picked({SidebarItem::split(std::nullopt, now)}).title, "0 Items");
    EXPECT_EQ(url(picked({})), std::nullopt);
}

TEST(FolderShareLink, ClipAndWebURL) {
    EXPECT_EQ(clip(" \n "), std::nullopt);
    // One flag is a single grapheme made of two code points and eight bytes, so cutting eight
    // bytes off 121 flags leaves exactly 120. Counting bytes or code points would cut far too
    // early, or through the middle of a flag.
    const std::string flags = [] {
        std::string s;
        for (int i = 0; i < 121; ++i) s += "🇫🇷";
        return s;
    }();
    EXPECT_EQ(clip(flags.substr(0, flags.size() - 8)), flags.substr(0, flags.size() - 8));  // 120 stay
    EXPECT_EQ(Text::graphemeCount(*clip(flags)), 120u);
    EXPECT_TRUE(clip(flags)->ends_with("🇫🇷…"));
    // The scheme may be in capitals, but a host is required and a space is refused. Other schemes
    // fail even when the address is well formed.
    for (auto [text, ok] : std::vector<std::pair<const char*, bool>>{{"HTTPS://a.example", true},
                                                                     {"http://a.example/x y", false},
                                                                     {"http:///path", false},
                                                                     {"javascript:alert(1)", false},
                                                                     {"file:///etc/passwd", false},
                                                                     {"mailto:a@b.example", false}})
        EXPECT_EQ(webURL(text).has_value(), ok) << text;
}

TEST(FolderShareLink, ReadsOnlyWellFormedLinks) {
    struct Case {
        std::string link;
        bool reads;
    };
    const std::string good = R"({"i":[{"t":"A","u":"https://a.example"}],"t":"T","v":1})";
    // The version must be there and equal 1, though 1.0 also passes, and an unknown field such as
    // "x" is ignored. One entry without a title, or with an "i" that is no array, spoils the whole
    // link, while an unusable address only drops its entry; if none remains, the link is refused.
    // Scheme, host and path of the prefix must match exactly.
    for (const auto& c : std::vector<Case>{
             {linkOf(good), true},
             {linkOf(R"({"i":[{"t":"A","u":"https://a.example"}],"t":"T"})"), false},
             {linkOf(R"({"i":[{"t":"A","u":"https://a.example"}],"t":"T","v":2})"), false},
             {linkOf(R"({"i":[{"t":"A","u":"mailto:x@y.example"},{"t":"B","u":"http:///x"}],"t":"T","v":1})"), false},
             {linkOf(R"({"i":[{"t":"A","u":"https://a.example"},{"u":"https://b.example"}],"t":"T","v":1})"), false},
             {linkOf(R"({"i":[{"t":"A","u":"https://a.example","i":7}],"t":"T","v":1})"), false},
             {linkOf(R"({"i":[{"t":"A","u":"https://a.example"}],"t":"T","v":1.0,"x":[1]})"), true},
             {linkOf(good) + " ", false},
             {linkOf(good) + "A", false},  // a remainder of one takes three "=" and does not decode
             {"http://morvane.app/folder#" + linkOf(good).substr(prefix.size()), false},
             {"https://example.com/folder#" + linkOf(good).substr(prefix.size()), false},
             {std::string(prefix) + Base64::encoded(*RawDeflate::deflate(good)), true},  // plain base64 reads too
             {std::string(prefix) + "not*base64", false},
             {std::string(prefix) + Base64::urlEncoded("not deflate"), false},
         }) {
        EXPECT_EQ(folder(c.link).has_value(), c.reads) << c.link;
    }
    // "i" makes a folder whatever "u" holds; a folder whose links all drop is dropped.
    auto mixed = folder(linkOf(R"({"i":[{"t":"F","u":"https://x.example","i":[{"t":"","u":"https://a.example/p"}]},)"
                               R"({"t":"G","i":[{"t":"bad","u":"ftp://x.example"}]}],"t":" ","v":1})"));
    ASSERT_TRUE(mixed);
    // The blank root title falls back to "Folder". G loses its only link and goes with it, while F
    // stays and its own "u" is ignored.
    EXPECT_EQ(*mixed, (Folder{"Folder", {Node::folder("F", {Node::link("a.example", "https://a.example/p")})}}));
}

// A link without a title is titled by its host, cut like any title, so it reads back the same.
TEST(FolderShareLink, AHostTitleIsCutLikeAnyTitle) {
    // The host has 200 + 8 = 208 characters, well over the limit.
    const std::string host = std::string(200, 'b') + ".example";
    auto read = folder(linkOf(R"({"i":[{"t":"","u":"http://)" + host + R"(/"}],"t":"T","v":1})"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->items.size(), 1u);
    EXPECT_EQ(read->items[0].title, std::string(titleLimit - 1, 'b') + "\u2026");
    auto link = url(*read);
    ASSERT_TRUE(link);
    // If the reader kept the full host, writing the tree and reading it again could give a shorter
    // title, and the two trees would differ.
    EXPECT_EQ(folder(*link), read);

    Sidebar s;
    const UUID f = s.add(SidebarItem::folder("F", std::nullopt, now));
    s.add(SidebarItem::tab("http://" + host + "/", "", f, now));
    EXPECT_EQ(FolderShareLink::folder(s.at(f), s.children()).items[0].title, read->items[0].title);
}

// A hostile link is bounded: it may not unpack past the cap nor nest without end.
TEST(FolderShareLink, HostileLinksAreRefused) {
    // Spaces after the JSON are legal and deflate to almost nothing, so the link is short and its
    // JSON valid. Only the unpacked size can refuse it.
    const std::string padding(FolderShareLink::maxInflatedBytes, ' ');
    EXPECT_FALSE(folder(linkOf(R"({"i":[{"t":"A","u":"https://a.example"}],"t":"T","v":1})" + padding)));

    // Wraps one valid link in the given number of folders inside the root, so depth is the only
    // thing that varies.
    auto nested = [](std::size_t levels) {
        std::string open, close;
        for (std::size_t i = 0; i < levels; ++i) {
            open += R"({"t":"f","i":[)";
            close += "]}";
        }
        return R"({"v":1,"t":"T","i":[)" + open + R"({"t":"A","u":"https://a.example"})" + close + "]}";
    };
    EXPECT_TRUE(folder(linkOf(nested(maxNesting - 1))));
    EXPECT_FALSE(folder(linkOf(nested(maxNesting + 1))));
    // A reader that recursed once per level could exhaust the stack here if no cap stopped it
    // first.
    EXPECT_FALSE(folder(linkOf(nested(100000))));
}

// Python's zlib, base64 and json read what we write byte for byte, and write links we read.
TEST(FolderShareLink, PythonPeerAgrees) {
    MORVANE_REQUIRE_PYTHON();
    const Folder tree{"Café / 東京", {Node::link("A \"q\"", "https://a.example/x/y?z=1"), Node::folder("Sub", {Node::link("B", "http://b.example")})}};
    const std::string link = *url(tree);
    // The -15 selects raw deflate without a zlib header, and the padding that the link omits is
    // put back: a payload of 6 characters gets 2. Dumping the tree again with sorted keys and no
    // spaces must give our exact bytes. The reply is written with default spacing and unsorted
    // keys, so our reader can't rely on its own writer's layout.
    const std::string script = R"(
import base64, json, sys, zlib
link = open(sys.argv[1], encoding="utf-8").read()
prefix = "https://morvane.app/folder#"
assert link.startswith(prefix)
payload = link[len(prefix):]
assert "=" not in payload and "+" not in payload and "/" not in payload
raw = zlib.decompress(base64.urlsafe_b64decode(payload + "=" * (-len(payload) % 4)), -15)
tree = json.loads(raw)
same = json.dumps(tree, sort_keys=True, separators=(",", ":"), ensure_ascii=False).encode() == raw
tree["i"].append({"t": "Ç", "u": "https://c.example/%C3%A9"})
c = zlib.compressobj(9, zlib.DEFLATED, -15)
data = c.compress(json.dumps(tree, ensure_ascii=False).encode()) + c.flush()
print(same)
print(prefix + base64.urlsafe_b64encode(data).decode().rstrip("="))
)";
    const std::string out = PythonPeer::run(script, link);
    ASSERT_TRUE(out.starts_with("True\n")) << out;
    // Skips the five characters of "True" and its newline. The newline that print adds at the end
    // must go too, since a link with trailing white space does not read.
    auto back = folder(Text::trimmingWhitespaceAndNewlines(out.substr(5)));
    ASSERT_TRUE(back) << out;
    Folder expected = tree;
    expected.items.push_back(Node::link("Ç", "https://c.example/%C3%A9"));
    EXPECT_EQ(*back, expected);
}
