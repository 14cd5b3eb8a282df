/*
 * Covers the text and addresses of the extension menus, the install dialog and the check on
 * package files. The engine's JSON is read into small value types (`ExtensionSiteAccess`,
 * `ExtensionInstallAsk`), which then produce rows, titles and sentences. Extension ids are checked
 * before any address is built from them. The readers differ in strictness: the install prompt is
 * refused over one malformed part, while the site access menu falls back to disabled rows.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Extensions/CrxPackage.h"
#include "MorvaneCore/Extensions/ExtensionInstallAsk.h"
#include "MorvaneCore/Extensions/ExtensionMenus.h"

using namespace morvane;

namespace {
// Has the shape of a real extension id, 32 letters from a to p, so the address builders accept it.
const std::string id = "abcdefghijklmnopabcdefghijklmnop";
}

TEST(ExtensionActionMenu, RowsAndTheirAddresses) {
    using K = ExtensionActionMenu::Row::Kind;
    auto plain = ExtensionActionMenu::rows("Tool", false, false);
    std::vector<K> kinds;
    for (const auto& row : plain) kinds.push_back(row.kind);
    // The rows as the algorithm lists them: eleven, and twelve with options.
    EXPECT_EQ(kinds, (std::vector<K>{K::name, K::separator, K::ownItems, K::siteAccess, K::remove, K::unpin, K::separator, K::manage,
                                     K::webPermissions, K::separator, K::icon}));
    EXPECT_EQ(plain[0], (ExtensionActionMenu::Row{K::name, "Tool", false}));
    // Options goes in at index 4, right after the site access row, and moves the later rows down
    // by one.
    auto withOptions = ExtensionActionMenu::rows("Tool", true, true);
    ASSERT_EQ(withOptions.size(), 12u);
    EXPECT_EQ(withOptions[4].kind, K::options);
    EXPECT_TRUE(withOptions[0].opensWebStore);
    std::vector<std::string> titles;
    // Separators are not the only rows with an empty title. The extension's own items and the site
    // access row have none either, so the kind, not the title, has to tell rows apart.
    for (const auto& row : withOptions) titles.push_back(row.title());
    EXPECT_EQ(titles, (std::vector<std::string>{"Tool", "", "", "", "Options", "Remove from Qor", "Unpin", "", "Manage Extension",
                                                "View Web Permissions", "", "Icon"}));

    EXPECT_EQ(ExtensionActionMenu::managePage(id), "chrome://extensions/?id=" + id);
    // The site is itself an address inside a query, so its colon and slashes are percent-encoded,
    // including the final one.
    EXPECT_EQ(ExtensionActionMenu::webPermissionsPage(id), "chrome://settings/content/siteDetails?site=chrome-extension%3A%2F%2F" + id + "%2F");
    EXPECT_EQ(ExtensionActionMenu::webStorePage(id), "https://chromewebstore.google.com/detail/" + id);
    // Leading slashes are removed however many there are, since the address already ends its host
    // with one. An empty path gives the extension's root.
    for (auto [path, tail] : {std::pair{"options.html", "options.html"}, {"/options.html", "options.html"}, {"//a/b.html", "a/b.html"}, {"", ""}})
        EXPECT_EQ(ExtensionActionMenu::optionsPage(id, path), "chrome-extension://" + id + "/" + tail) << path;
    // Anything but an extension ID never reaches an engine address.
    for (std::string bad : {std::string("../x"), id + "/../y", std::string("ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP")}) {
        EXPECT_EQ(ExtensionActionMenu::managePage(bad), std::nullopt);
        EXPECT_EQ(ExtensionActionMenu::optionsPage(bad, "o.html"), std::nullopt);
        EXPECT_EQ(ExtensionActionMenu::webStorePage(bad), std::nullopt);
    }
}

TEST(ExtensionSiteAccess, ReadsTheEngineAndBuildsTheSubmenu) {
    using C = ExtensionSiteAccess::Choice;
    auto read = [](Json j) { return ExtensionSiteAccess::fromEngine(&j); };
    EXPECT_EQ(ExtensionSiteAccess::fromEngine(nullptr), std::nullopt);
    EXPECT_EQ(read(Json::object()), std::nullopt);
    // This flag is enough on its own; the site and the choices aren't needed, and there is no
    // submenu to build.
    auto cant = read({{"cantAccess", true}});
    ASSERT_TRUE(cant);
    EXPECT_EQ(cant->title(), "Can't Read or Change Site's Data");
    EXPECT_TRUE(cant->rows().empty());

    // "sometimes" is an unknown choice and is skipped without harming "onSite" next to it. Checked
    // and enabled are independent: "onAllSites" is the current choice, so it has the tick although
    // it can't be picked.
    auto access = read({{"cantAccess", false}, {"site", "news.example.com"}, {"enabled", {"onSite", "sometimes"}}, {"current", "onAllSites"}});
    ASSERT_TRUE(access);
    EXPECT_EQ(access->title(), "This Can Read and Change Site Data");
    const std::vector<ExtensionSiteAccess::Row> expected{
        {"When You Click the Extension", C::onClick, false, false},
        {"On news.example.com", C::onSite, false, true},
        {"On All Sites", C::onAllSites, true, false},
        {"", std::nullopt, false, false},
        {"Learn More About Site Access", std::nullopt, false, true},
    };
    EXPECT_EQ(access->rows(), expected);
    EXPECT_TRUE(access->rows()[3].isSeparator());
    // A number in the list makes the whole list unreadable, so even "onSite" ends up disabled,
    // unlike with the unknown word above. The unknown current choice leaves every row without a
    // tick.
    auto bare = read({{"site", "a"}, {"current", "never"}, {"enabled", {"onSite", 3}}});
    for (const auto& row : bare->rows()) {
        EXPECT_FALSE(row.checked);
        EXPECT_EQ(row.enabled, row.title == "Learn More About Site Access");
    }
    // Compares just the part after the host.
    EXPECT_EQ(ExtensionSiteAccess::learnMorePage.substr(ExtensionSiteAccess::learnMorePage.find(".com") + 4), "/chrome?p=enable_extensions");
}

TEST(ExtensionInstallAsk, ReadsThePromptStrictly) {
    using Ask = ExtensionInstallAsk;
    // Details lose their leading bullet and the space after it, and one that holds nothing else is
    // dropped. The name keeps its outer spaces.
    auto ask = Ask::fromBridge({{"name", " Tool "}, {"type", "permissions"},
                                {"permissions", {{{"line", "Read your data"}, {"details", {"\u2022  Read your history", "plain text", "\u2022 \t"}}}}},
                                {"extras", {"more"}}});
    ASSERT_TRUE(ask);
    EXPECT_EQ(*ask, (Ask{Ask::Kind::permissions, " Tool ", {{"Read your data", {"Read your history", "plain text"}}}, {"more"}}));
    // A name of nothing but white space counts as missing. The rest cover a line that is empty or
    // absent, a detail or extra that isn't a string, permissions that aren't a list, and a prompt
    // that isn't an object.
    for (const Json& bad : {Json{{"name", " \n\t"}}, Json{{"type", "install"}}, Json{{"name", "T"}, {"permissions", {{{"line", ""}}}}},
                            Json{{"name", "T"}, {"permissions", {Json::object()}}}, Json{{"name", "T"}, {"permissions", {{{"line", "L"}, {"details", {1}}}}}},
                            Json{{"name", "T"}, {"permissions", "L"}}, Json{{"name", "T"}, {"extras", {1}}}, Json::array()})
        EXPECT_FALSE(Ask::fromBridge(bad)) << bad.dump();
    // An unknown or mistyped type is no reason to refuse: it becomes `other`, which keeps the
    // prompt from passing for a plain install.
    EXPECT_EQ(Ask::fromBridge({{"name", "T"}, {"type", "upgrade"}})->kind, Ask::Kind::other);
    EXPECT_EQ(Ask::fromBridge({{"name", "T"}, {"type", 1}})->kind, Ask::Kind::other);
    EXPECT_EQ(installAskKindFromRaw("reEnable"), Ask::Kind::reEnable);
}

TEST(ExtensionInstallDialogText, TakesPlainInstallsAndWordsTheDialog) {
    using Ask = ExtensionInstallAsk;
    const Ask plain{Ask::Kind::install, " Tool ", {}, {}};
    // The dialog takes a plain install without extras. Any other kind, or extra content that it
    // has no place for, is turned down.
    EXPECT_TRUE(ExtensionInstallDialogText::takes(plain));
    EXPECT_FALSE(ExtensionInstallDialogText::takes(Ask{Ask::Kind::install, "T", {}, {"extra"}}));
    EXPECT_FALSE(ExtensionInstallDialogText::takes(Ask{Ask::Kind::reEnable, "T", {}, {}}));
    EXPECT_EQ(ExtensionInstallDialogText::of(plain),
              (ExtensionInstallDialogText{"Add the \u201C Tool \u201D extension to Qor?", "This extension requires no special permissions.", std::nullopt, {}}));
    // With permission lines present, the sentence about needing none gives way to the heading, so
    // the two don't appear together.
    const Ask withLines{Ask::Kind::install, "T", {{"Read", {}}}, {}};
    EXPECT_EQ(ExtensionInstallDialogText::of(withLines), (ExtensionInstallDialogText{"Add the \u201CT\u201D extension to Qor?", std::nullopt, "It can:", {{"Read", {}}}}));
}

// A header is the four letters "Cr24" and then a 32-bit version, lowest byte first. The last case
// tells the byte orders apart: 00 00 00 03 is 3 times 2^24, or 50,331,648, while reading it the
// other way round would give 3 and accept the file.
TEST(CrxPackage, ChecksTheMagicAndTheLittleEndianVersion) {
    using Check = CrxPackage::Check;
    using namespace std::string_literals;
    struct Case { std::string header; Check expected; };
    // The s suffix keeps the zero bytes; a plain literal would end at the first one. Seven bytes
    // are too few for the version, and bytes after the eighth are ignored.
    for (const auto& c : std::vector<Case>{
             {"", {}},
             {"Cr24\0\0\0"s, {}},
             {"PK\x03\x04\0\0\0\0"s, {}},
             {"Cr24\x03\0\0\0"s, {Check::Kind::crx3}},
             {"Cr24\x03\0\0\0 more"s, {Check::Kind::crx3}},
             {"Cr24\x02\0\0\0"s, {Check::Kind::olderFormat, 2}},
             {"Cr24\0\0\0\x03"s, {Check::Kind::olderFormat, 50331648}},
         })
        EXPECT_EQ(CrxPackage::check(c.header), c.expected) << c.header.size();
    EXPECT_EQ(CrxPackage::message({Check::Kind::crx3}), std::nullopt);
    EXPECT_EQ(CrxPackage::message({}), "That file isn't a Chrome extension package (.crx).");
    EXPECT_EQ(CrxPackage::message({Check::Kind::olderFormat, 2}),
              "This .crx is in an older format (version 2) that Chrome no longer installs. Get a current build of the extension.");
}
