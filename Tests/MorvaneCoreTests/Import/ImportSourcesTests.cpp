/*
 * Checks the choice of browsers to import from and the memory of those already used. A catalogue
 * of browsers with their folders is the shared input: it decides what is offered, where native
 * messaging hosts are looked up, and which browser a host link belongs to. The remembered ids are
 * kept most recent first and stored as a plain JSON array.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Import/ImportSources.h"

using namespace morvane;
using Browser = OtherBrowserData::Browser;

namespace {

const std::vector<Browser> catalogue{
    {"firefox", "/h/.mozilla", "/h/.mozilla/native-messaging-hosts", false},
    {"safari", "/h/safari", std::nullopt, true},
    {"brave", "/h/brave", "/h/brave/NativeMessagingHosts/", false},
    {"chrome", "/h/chrome", "/h/chrome/NativeMessagingHosts", false},
};

TEST(OtherBrowserData, OffersAndNativeMessagingFolders) {
    std::vector<std::string> asked;
    // The folder check is passed in, so the test can record what was asked. Safari's last member
    // is true, which offers it without a question, and so its folder is absent from the list
    // asked.
    auto offered = OtherBrowserData::offered(catalogue, [&](const std::string& folder) {
        asked.push_back(folder);
        return folder == "/h/chrome";
    });
    EXPECT_EQ(offered, (std::vector<std::string>{"safari", "chrome"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"/h/.mozilla", "/h/brave", "/h/chrome"}));
    // Safari has no host folder and adds nothing. Chrome's comes ahead of firefox's although the
    // catalogue and the ids both name firefox first, and the system folders follow; the closing
    // slash in the catalogue is no obstacle.
    EXPECT_EQ(OtherBrowserData::nativeMessagingFolders(catalogue, {"firefox", "safari", "chrome"}, {"/etc/a", "/etc/b"}),
              (std::vector<std::string>{"/h/chrome/NativeMessagingHosts", "/h/.mozilla/native-messaging-hosts", "/etc/a", "/etc/b"}));
    EXPECT_EQ(OtherBrowserData::nativeMessagingFolders(catalogue, {}, {"/etc/a"}), std::vector<std::string>{"/etc/a"});
}

TEST(ImportSourceList, OrderAndDockNeighbours) {
    // The ids in the second list move to the front but keep the order of the first list, so "c",
    // "a" comes out as a, c.
    EXPECT_EQ(ImportSourceList::ordered({"a", "b", "c", "d"}, {"c", "a"}), (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_EQ(ImportSourceList::ordered({"a", "b"}, {}), (std::vector<std::string>{"a", "b"}));
    const std::set<std::string, std::less<>> installed{"chrome", "firefox", "qor", "brave"};
    auto isQor = [](const std::string& id) { return id == "qor"; };
    const std::vector<std::string> fallbacks{"qor", "chrome", "edge", "firefox", "brave"};
    using N = ImportSourceList::Neighbours;
    // The second place goes to the first fallback that is installed, is not Qor and is not the
    // default browser. The first place goes to the default browser if it is installed and not Qor,
    // otherwise to the next fallback. For "qor" or the absent "edge", chrome is thus taken second
    // and firefox first; with brave alone and no default, the first place stays empty.
    EXPECT_EQ(ImportSourceList::dockNeighbours("chrome", installed, isQor, fallbacks), (N{"chrome", "firefox"}));
    EXPECT_EQ(ImportSourceList::dockNeighbours("qor", installed, isQor, fallbacks), (N{"firefox", "chrome"}));
    EXPECT_EQ(ImportSourceList::dockNeighbours("edge", installed, isQor, fallbacks), (N{"firefox", "chrome"}));
    EXPECT_EQ(ImportSourceList::dockNeighbours(std::nullopt, {"brave"}, isQor, fallbacks), (N{std::nullopt, "brave"}));
    EXPECT_EQ(ImportSourceList::dockNeighbours("brave", {"brave"}, isQor, fallbacks), (N{"brave", std::nullopt}));
}

TEST(ImportedBrowsers, MostRecentFirstStoredAsABareArray) {
    // A repeated id counts once, at its first and so most recent place. Adding a known id moves it
    // to the front instead of repeating it.
    auto read = decodeJson<ImportedBrowsers>(R"(["b","a","b"])");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ids, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(read->adding("a").ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(read->adding("c").ids, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(read->contains("a"));
    EXPECT_FALSE(read->contains("c"));
    EXPECT_EQ(Json(*read).dump(), R"(["b","a"])");
    for (const char* bad : {R"({"ids":["a"]})", R"(["a",1])", R"("a")"}) EXPECT_FALSE(decodeJson<ImportedBrowsers>(bad)) << bad;
}

TEST(ImportedBrowsers, MigratedFromLinksIntoHostFolders) {
    // The folder is compared whole, so "native-messaging-hosts-old" does not pass for firefox's
    // folder, and two links in chrome's folder name it once.
    auto migrated = ImportedBrowsers::migrated({"/h/brave/NativeMessagingHosts/x.json", "/h/.mozilla/native-messaging-hosts-old/y.json",
                                                "/h/chrome/NativeMessagingHosts/z.json", "/h/chrome/NativeMessagingHosts/w.json"},
                                               catalogue);
    EXPECT_EQ(migrated.ids, (std::vector<std::string>{"brave", "chrome"}));
}

}  // namespace
