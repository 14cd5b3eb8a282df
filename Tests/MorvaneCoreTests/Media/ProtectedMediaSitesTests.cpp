/*
 * Checks which engine a web address gets, Chromium or WebKit, and how the user's stored choices
 * change that answer. Most tests build a site list with builtIn() or with their own additions and
 * removals, then ask it about addresses. Some sites are listed whole, while mixed sites such as
 * YouTube stay on Chromium until one page is moved, which a SwitchedPage record describes. The
 * later tests derive new choices from old ones by value and take them through their JSON form and
 * a settings file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <glib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Media/ProtectedMediaSites.h"
#include "MorvaneCore/Settings/SettingsFile.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;

namespace {
// The three empty lists are, in order, the user's added entries, the removed entries and the
// user's own mixed sites, so the result holds only what is built in.
ProtectedMediaSites builtIn(bool enabled = true) { return ProtectedMediaSites(enabled, {}, {}, {}); }
}  // namespace

// One address inside each built-in entry, with the service it is named as.
TEST(ProtectedMediaSites, EveryBuiltInEntryListsItsServiceAndNotItsNeighbours) {
    struct Case { std::string url, entry, name; };
    const std::vector<Case> table{
        {"https://open.spotify.com/track/1", "open.spotify.com", "Spotify"},
        {"https://www.netflix.com/watch/8", "netflix.com", "Netflix"},
        {"https://www.disneyplus.com/video/x", "disneyplus.com", "Disney+"},
        {"https://play.max.com/video/watch/a", "max.com", "Max"},
        {"https://play.hbomax.com/", "hbomax.com", "HBO Max"},
        {"https://www.primevideo.com/detail/1", "primevideo.com", "Prime Video"},
        {"https://www.hulu.com/watch/1", "hulu.com", "Hulu"},
        {"https://www.paramountplus.com/shows/", "paramountplus.com", "Paramount+"},
        {"https://www.peacocktv.com/watch", "peacocktv.com", "Peacock"},
        {"https://tv.apple.com/us/show/x", "tv.apple.com", "Apple TV"},
        {"https://music.apple.com/us/album/1", "music.apple.com", "Apple Music"},
        {"https://listen.tidal.com/album/1", "listen.tidal.com", "Tidal"},
        {"https://www.deezer.com/en/album/1", "www.deezer.com", "Deezer"},
        {"https://www.crunchyroll.com/watch/1", "crunchyroll.com", "Crunchyroll"},
        {"https://www.hotstar.com/in", "hotstar.com", "Hotstar"},
        {"https://www.jiohotstar.com/", "jiohotstar.com", "JioHotstar"},
        {"https://v.qq.com/x/cover/1.html", "v.qq.com", "Tencent Video"},
        {"https://www.joyn.de/serien", "joyn.de", "Joyn"},
        {"https://www.joyn.at/", "joyn.at", "Joyn"},
        {"https://www.joyn.ch/", "joyn.ch", "Joyn"},
        {"https://www.rakuten.tv/uk", "rakuten.tv", "Rakuten TV"},
        {"https://www.skyshowtime.com/", "skyshowtime.com", "SkyShowtime"},
        {"https://www.nowtv.com/watch", "nowtv.com", "NOW"},
        {"https://www.wowtv.de/", "wowtv.de", "WOW"},
        {"https://www.showmax.com/", "showmax.com", "Showmax"},
        {"https://www.amazon.com/gp/video/detail/B0", "amazon.com/gp/video", "Prime Video"},
        {"https://www.amazon.co.uk/gp/video", "amazon.co.uk/gp/video", "Prime Video"},
        {"https://www.amazon.de/gp/video/storefront", "amazon.de/gp/video", "Prime Video"},
        {"https://www.amazon.fr/gp/video/", "amazon.fr/gp/video", "Prime Video"},
        {"https://www.amazon.it/gp/video/x", "amazon.it/gp/video", "Prime Video"},
        {"https://www.amazon.es/gp/video/x", "amazon.es/gp/video", "Prime Video"},
        {"https://www.amazon.ca/gp/video/x", "amazon.ca/gp/video", "Prime Video"},
        {"https://www.amazon.co.jp/gp/video/x", "amazon.co.jp/gp/video", "Prime Video"},
        {"https://www.amazon.com.au/gp/video/x", "amazon.com.au/gp/video", "Prime Video"},
        {"https://www.amazon.in/gp/video/x", "amazon.in/gp/video", "Prime Video"},
        {"https://www.amazon.com.mx/gp/video/x", "amazon.com.mx/gp/video", "Prime Video"},
        {"https://www.amazon.com.br/GP/Video/x", "amazon.com.br/gp/video", "Prime Video"},
        {"https://music.amazon.com/albums/1", "music.amazon.com", "Amazon Music"},
        {"https://music.amazon.co.uk/", "music.amazon.co.uk", "Amazon Music"},
        {"https://music.amazon.de/", "music.amazon.de", "Amazon Music"},
        {"https://music.amazon.fr/", "music.amazon.fr", "Amazon Music"},
        {"https://music.amazon.it/", "music.amazon.it", "Amazon Music"},
        {"https://music.amazon.es/", "music.amazon.es", "Amazon Music"},
        {"https://music.amazon.ca/", "music.amazon.ca", "Amazon Music"},
        {"https://music.amazon.co.jp/", "music.amazon.co.jp", "Amazon Music"},
        {"https://music.amazon.com.au/", "music.amazon.com.au", "Amazon Music"},
        {"https://music.amazon.in/", "music.amazon.in", "Amazon Music"},
        {"https://music.amazon.com.mx/", "music.amazon.com.mx", "Amazon Music"},
        {"https://music.amazon.com.br/", "music.amazon.com.br", "Amazon Music"},
    };
    const auto sites = builtIn();
    // The loop below indexes the defaults by table row, so a length mismatch has to stop the test
    // here. Adding a built-in entry means adding a row at the same position and raising both
    // counts.
    ASSERT_EQ(ProtectedMediaSites::defaultHosts().size(), 49u);
    ASSERT_EQ(ProtectedMediaSites::serviceNames().size(), 49u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(ProtectedMediaSites::defaultHosts()[i], table[i].entry);
        EXPECT_EQ(sites.listedHost(table[i].url), table[i].entry) << table[i].url;
        EXPECT_EQ(sites.serviceName(table[i].url), table[i].name) << table[i].url;
        EXPECT_EQ(sites.engine(table[i].url), PageEngine::webKit) << table[i].url;
    }
    for (std::string url : {"https://deezer.com/en/album/1", "https://spotify.com/", "https://www.amazon.com/gp/videos",
                            "https://www.amazon.com/dp/B0", "https://apple.com/tv", "https://qq.com/", "https://notnetflix.com/",
                            "ftp://netflix.com/", "https://netflix.com.evil.example/", "not an address"}) {
        EXPECT_EQ(sites.listedHost(url), std::nullopt) << url;
        EXPECT_EQ(sites.engine(url), PageEngine::chromium) << url;
    }
    // Surrounding blanks, letter case, and the dot that ends a fully qualified host name are all
    // ignored before matching.
    EXPECT_EQ(sites.listedHost("  https://WWW.NETFLIX.COM./title/1\t"), "netflix.com");
    // %76 is the letter v, so the path reads /gp/video/x by the time it is compared with the
    // entry.
    EXPECT_EQ(sites.listedHost("https://www.amazon.com/gp/%76ideo/x"), "amazon.com/gp/video");  // decoded before matching
}

// The master switch overrides both kinds of site. A listed address and a mixed one each get no
// match, no page key and no handoff, and a Widevine failure on an unlisted page moves nothing
// either.
TEST(ProtectedMediaSites, SwitchedOffNothingIsListedMixedOrMoved) {
    const auto off = builtIn(false);
    for (std::string url : {"https://www.netflix.com/", "https://www.youtube.com/watch?v=a"}) {
        EXPECT_EQ(off.listedHost(url), std::nullopt);
        EXPECT_EQ(off.mixedSite(url), std::nullopt);
        EXPECT_EQ(off.pageKey(url), std::nullopt);
        EXPECT_EQ(off.engine(url), PageEngine::chromium);
        EXPECT_EQ(off.handoff(PageEngine::chromium, url, "GET"), std::nullopt);
        EXPECT_FALSE(off.movesWhenWidevineFails("https://example.com/", {}, false));
    }
}

// A page key identifies one video however its address is written, so that a decision about that
// video can be found again. It consists of the site's host, the path without a closing slash, and
// the v parameter where the site uses one.
TEST(ProtectedMediaSites, MixedSitesCoverVideoPagesWithOneKeyPerVideo) {
    const auto sites = builtIn();
    // music.youtube.com is a subdomain of youtube.com but is carved out of the mixed site, so it
    // gets no match.
    EXPECT_EQ(sites.mixedSite("https://music.youtube.com/watch?v=a"), std::nullopt);
    for (std::string url : {"https://www.youtube.com/", "https://m.youtube.com/watch?v=a", "https://youtube.com/watch?v=a"})
        EXPECT_EQ(sites.mixedSite(url)->name, "YouTube") << url;
    // The time and list parameters are dropped: /watch/?v=abc&t=10&list=x and /watch?v=abc share
    // one key. Without that, a new position in the same video would count as another page.
    EXPECT_EQ(sites.pageKey("https://www.youtube.com/watch/?v=abc&t=10&list=x"), "youtube.com/watch?v=abc");
    // With no v parameter the key is the bare path. A v without a value, tested below, still
    // counts as present and leaves "v=" in the key, so the two differ.
    EXPECT_EQ(sites.pageKey("https://www.youtube.com/watch?t=10"), "youtube.com/watch");
    EXPECT_EQ(sites.pageKey("https://m.youtube.com/watch?list=x&v=abc"), sites.pageKey("https://www.youtube.com/watch/?v=abc"));
    EXPECT_EQ(sites.pageKey("https://www.youtube.com/watch?v"), "youtube.com/watch?v=");
    EXPECT_EQ(sites.pageKey("https://www.netflix.com/watch/1"), std::nullopt);  // listed, never mixed

    // This site names its video in the path, so the whole query is left out of the key.
    const std::string play = "https://athome.fandango.com/content/browse/play/123?x=1";
    EXPECT_EQ(sites.pageKey(play), "athome.fandango.com/content/browse/play/123");
    EXPECT_TRUE(sites.playsVideo(play));
    // playsVideo accepts a path that equals one of the site's video paths or continues it after a
    // slash. That is why /content/browse/live passes without anything following it, while /players
    // fails although it begins with /play.
    EXPECT_TRUE(sites.playsVideo("https://athome.fandango.com/content/browse/live"));
    EXPECT_FALSE(sites.playsVideo("https://athome.fandango.com/content/browse/players"));
    EXPECT_FALSE(sites.playsVideo("https://athome.fandango.com/content/browse"));
    EXPECT_FALSE(sites.playsVideo("https://www.fandango.com/content/browse/play/1"));  // the main domain is no part of it

    // User hosts are normalised first and then checked for duplicates. " Vimeo.com/ " becomes
    // vimeo.com, the second vimeo.com repeats it, and youtube.com is already built in. Two
    // built-in sites plus one new one make three.
    const ProtectedMediaSites withMine(true, {}, {}, {" Vimeo.com/ ", "youtube.com", "vimeo.com"});
    ASSERT_EQ(withMine.mixedSites().size(), 3u);
    // A site added by the user has no display name of its own, so its host serves as the name.
    EXPECT_EQ(withMine.mixedSites()[2], (MixedMediaSite{.host = "vimeo.com", .name = "vimeo.com"}));
    // The key starts with the site's host and not the page's, so player.vimeo.com becomes
    // vimeo.com, and the query is dropped along with the closing slash.
    EXPECT_EQ(withMine.pageKey("https://player.vimeo.com/video/1/?h=2"), "vimeo.com/video/1");
}

TEST(ProtectedMediaSites, AMovedPageHoldsItsVideoAndTheSignInFlow) {
    const auto sites = builtIn();
    // The fields are the site's host, the key of the moved page, how it was moved, and the
    // position in seconds to resume at. holds() looks up the site by the first and compares the
    // page with the second.
    const SwitchedPage youtube{"youtube.com", "youtube.com/watch?v=abc", SwitchedPage::How::once, 30};
    EXPECT_TRUE(sites.holds(youtube, "https://m.youtube.com/watch?t=99&v=abc"));
    // Signing in leaves the video's address for a while. The site's sign-in hosts and paths count
    // as part of the moved page, otherwise the tab would change engine halfway through the login.
    // The path rule again ends at a slash, so /signing is outside it.
    EXPECT_TRUE(sites.holds(youtube, "https://accounts.google.com/ServiceLogin"));
    EXPECT_TRUE(sites.holds(youtube, "https://www.youtube.com/signin/next?v=zzz"));
    EXPECT_FALSE(sites.holds(youtube, "https://www.youtube.com/signing"));
    EXPECT_FALSE(sites.holds(youtube, "https://www.youtube.com/watch?v=other"));
    EXPECT_FALSE(sites.holds(youtube, "https://music.youtube.com/signin"));  // excluded from the site
    // The record names a site that is not among the mixed ones, so nothing is held, even for an
    // address that would fit another record.
    EXPECT_FALSE(sites.holds({"gone.example", "k"}, "https://www.youtube.com/watch?v=abc"));
    // The same address gives both answers: the moved-page record is the only thing that puts a
    // mixed site's page on WebKit.
    EXPECT_EQ(sites.engine("https://www.youtube.com/watch?v=abc", youtube), PageEngine::webKit);
    EXPECT_EQ(sites.engine("https://www.youtube.com/watch?v=abc", std::nullopt), PageEngine::chromium);
    EXPECT_FALSE(builtIn(false).holds(youtube, "https://www.youtube.com/watch?v=abc"));
}

// A handoff needs three things at once: the navigation starts in Chromium, the address belongs on
// WebKit, and the method is GET in any letter case. Each refusal below breaks exactly one of them.
TEST(ProtectedMediaSites, OnlyGetNavigationsFromChromiumAreHandedOff) {
    const auto sites = builtIn();
    EXPECT_EQ(sites.handoff(PageEngine::chromium, "https://www.netflix.com/browse", "get"), PageEngine::webKit);
    EXPECT_EQ(sites.handoff(PageEngine::chromium, "https://www.netflix.com/browse", "POST"), std::nullopt);
    EXPECT_EQ(sites.handoff(PageEngine::webKit, "https://www.netflix.com/browse", "GET"), std::nullopt);
    EXPECT_EQ(sites.handoff(PageEngine::chromium, "https://example.com/", "GET"), std::nullopt);
}

TEST(ProtectedMediaSites, UserEntriesAreNormalisedAddedAndRemovedOnce) {
    const ProtectedMediaSites sites(true, {"Example.com/Films/", "example.com/films", "https://netflix.com/x", "bad host"},
                                    {"netflix.com", "NETFLIX.COM", ".hulu.com."}, {});
    const auto& hosts = sites.hosts();
    EXPECT_EQ(std::ranges::count(hosts, "netflix.com"), 0);
    EXPECT_EQ(std::ranges::count(hosts, "hulu.com"), 0);
    EXPECT_EQ(std::ranges::count(hosts, "example.com/films"), 1);
    EXPECT_EQ(hosts.back(), "example.com/films");
    // 49 built-in entries, minus netflix.com and hulu.com, plus example.com/films, which is
    // counted once although it was given twice.
    EXPECT_EQ(hosts.size(), 48u);
    EXPECT_EQ(sites.serviceName("https://example.com/films/1"), "example.com/films");  // no display name: the entry

    struct Case { std::string text; std::optional<std::string> expected; };
    // Text with a scheme is reduced to its host. Text without one may keep a path, but a blank or
    // a question mark in it makes the whole entry invalid. Dots around the host and slashes at the
    // end are trimmed, and if nothing is left, as with "...", there is no entry.
    for (const auto& c : std::vector<Case>{
             {"  HTTPS://WWW.Example.COM/path?q=1  ", "www.example.com"},
             {"example.com/a b", std::nullopt},
             {"example.com/a?b", std::nullopt},
             {"..example.com../films//", "example.com/films"},
             {"example.com/", "example.com"},
             {"...", std::nullopt},
             {"a b.com", std::nullopt},
             {"\n\tExample.com\n", "example.com"},
         })
        EXPECT_EQ(ProtectedMediaSites::normalizedHost(c.text), c.expected) << c.text;
}

TEST(ProtectedMediaChoices, ChoosingAnEngineForASite) {
    // WebKit for a removed built-in entry puts it back and adds nothing.
    ProtectedMediaChoices choices{.removed = {"netflix.com"}, .kept = {"www.netflix.com", "other.example"}};
    auto webKit = choices.choosing(PageEngine::webKit, "https://www.netflix.com/watch/1");
    EXPECT_TRUE(webKit.added.empty());
    EXPECT_TRUE(webKit.removed.empty());
    EXPECT_EQ(webKit.kept, std::vector<std::string>{"other.example"});
    // WebKit for an unlisted site adds its whole host, once.
    auto unlisted = ProtectedMediaChoices{}.choosing(PageEngine::webKit, "https://www.films.example/x");
    EXPECT_EQ(unlisted.added, std::vector<std::string>{"www.films.example"});
    // The second address differs only in its path. The host is already listed, so the choice adds
    // no second entry.
    EXPECT_EQ(unlisted.choosing(PageEngine::webKit, "https://www.films.example/y").added, unlisted.added);
    // Chromium for a listed site drops the user's covering entries, removes the built-in one, keeps the host.
    ProtectedMediaChoices mine{.added = {"hulu.com", "www.hulu.com/films", "example.com"}, .told = {"t"}};
    auto chromium = mine.choosing(PageEngine::chromium, "https://www.hulu.com/watch/2");
    EXPECT_EQ(chromium.added, std::vector<std::string>{"example.com"});
    EXPECT_EQ(chromium.removed, std::vector<std::string>{"hulu.com"});
    EXPECT_EQ(chromium.kept, std::vector<std::string>{"www.hulu.com"});
    EXPECT_EQ(chromium.told, mine.told);
    EXPECT_EQ(chromium.choosing(PageEngine::chromium, "https://www.hulu.com/watch/2"), chromium);  // nothing twice
    // A mailto address has no host to choose for, so the added list comes back unchanged.
    EXPECT_EQ(mine.choosing(PageEngine::chromium, "mailto:a@b.example").added, mine.added);

    const auto& youtube = ProtectedMediaSites::defaultMixedSites()[0];
    // Switching on twice stores the site once. The site is stored by its host, which is what
    // switching it off takes out again.
    auto always = ProtectedMediaChoices{}.switchingProtectedVideos(true, youtube).switchingProtectedVideos(true, youtube);
    EXPECT_EQ(always.protectedVideos, std::vector<std::string>{"youtube.com"});
    EXPECT_TRUE(always.switchesProtectedVideos(youtube));
    EXPECT_FALSE(always.switchingProtectedVideos(false, youtube).switchesProtectedVideos(youtube));
    EXPECT_EQ(ProtectedMediaChoices{}.telling("a.example").telling("a.example").told, std::vector<std::string>{"a.example"});
}

// After a Widevine failure an ordinary web page may move to WebKit. The move is refused when the
// last argument is true, when the user kept the host on Chromium, when the site is already listed
// or mixed, and when the address is not a web address.
TEST(ProtectedMediaChoices, WidevineFailuresMoveOnlyPagesNobodyKept) {
    const auto sites = builtIn();
    const ProtectedMediaChoices choices{.kept = {"Films.example", "bad host"}};
    EXPECT_TRUE(sites.movesWhenWidevineFails("https://video.example/", choices, false));
    EXPECT_FALSE(sites.movesWhenWidevineFails("https://video.example/", choices, true));
    EXPECT_FALSE(sites.movesWhenWidevineFails("https://www.films.example/", choices, false));
    EXPECT_FALSE(sites.movesWhenWidevineFails("https://www.netflix.com/", choices, false));
    EXPECT_FALSE(sites.movesWhenWidevineFails("https://www.youtube.com/watch?v=1", choices, false));
    EXPECT_FALSE(sites.movesWhenWidevineFails("file:///tmp/a.html", choices, false));
}

TEST(ProtectedMediaChoices, StoredFormAndAFileThatFailsItsRead) {
    // The first three lists are written even when empty. protectedVideos and kept are left out
    // unless they hold something.
    EXPECT_EQ(ProtectedMediaChoices{.told = {"a"}}.bytes(), R"({"added":[],"removed":[],"told":["a"]})");
    // Filled by position, so each letter shows where its list ends up: added, removed, told,
    // protectedVideos, kept. Reordering the members would break this line and the expected text
    // below.
    const ProtectedMediaChoices full{{"a"}, {"b"}, {"c"}, {"d"}, {"e"}};
    EXPECT_EQ(full.bytes(), R"({"added":["a"],"removed":["b"],"told":["c"],"protectedVideos":["d"],"kept":["e"]})");
    EXPECT_EQ(ProtectedMediaChoices::read(full.bytes()), full);
    EXPECT_EQ(ProtectedMediaChoices::read("{}"), ProtectedMediaChoices{});
    // A null or missing list reads as empty, and unknown keys are ignored.
    EXPECT_EQ(ProtectedMediaChoices::read(R"({"added":null,"other":1})"), ProtectedMediaChoices{});
    // A value of the wrong type fails the whole read, even when other lists or items in it are
    // fine. Reading it in part would silently lose some of the user's choices at the next save.
    for (std::string bad : {R"({"kept":3})", R"({"added":["a",1]})", "[]", "{", R"({"told":"a"})"})
        EXPECT_FALSE(ProtectedMediaChoices::read(bad)) << bad;

    const test::ScratchFolder folderScratch("media-choices");
    const std::filesystem::path& folder = folderScratch.folder;
    const auto path = folder / "protected-media.json";
    // This is valid JSON with a usable added list, but kept is a number, so the reader rejects it
    // as a whole.
    ASSERT_TRUE(writeFileAtomically(path, R"({"kept":3,"added":["mine.example"]})"));
    SettingsFile file(path);
    auto loaded = file.load<ProtectedMediaChoices>(ProtectedMediaChoices::read);
    EXPECT_EQ(loaded.value, ProtectedMediaChoices{});
    // Loading falls back to defaults and moves the rejected file aside with its bytes intact, so
    // mine.example can still be recovered. The save that follows writes to the original path
    // without destroying that copy.
    ASSERT_TRUE(loaded.setAside);
    EXPECT_EQ(readFile(*loaded.setAside).value_or(""), R"({"kept":3,"added":["mine.example"]})");
    ASSERT_TRUE(file.save(full.bytes()));
    EXPECT_EQ(ProtectedMediaChoices::read(readFile(path).value_or("")), full);
}
