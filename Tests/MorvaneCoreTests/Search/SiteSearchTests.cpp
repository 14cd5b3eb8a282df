/*
 * Checks searching inside one site from the address field. A SiteSearch is either built in or made
 * by SiteSearch::of from a browser keyword engine, and both give the same hints and addresses.
 * match answers the Tab key by weighing exact keywords, the completion and prefixes; spaceMatch
 * answers a typed space and is far stricter. The last checks cover how the stored space setting is
 * read and when it counts as unset.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Search/SiteSearch.h"

using namespace morvane;

namespace {

// Fills the record by position, so a field added or moved in ChromiumSearchEngine shifts these
// values. An active value of 2 marks an engine that matching must skip; 0 and 1 both take part.
ChromiumSearchEngine keyword(std::string kw, std::string url, std::int64_t active = 0) {
    return {0, "Engine " + kw, kw, std::move(url), "", "", 0, false, active, 0, ""};
}

TEST(SiteSearch, BuiltInSitesTextsAndAddresses) {
    ASSERT_EQ(SiteSearch::all().size(), 19u);
    // Sites are picked by index here, so inserting a built-in one before these shifts the checks.
    const auto& youtube = SiteSearch::all()[11];
    EXPECT_EQ(youtube.hint(), "Search YouTube");
    EXPECT_EQ(youtube.placeholder(), "Search\u2026");
    EXPECT_EQ(youtube.rowCaption(), "Search YouTube");
    // "&" is escaped but "+" is left as typed, unlike in the main search engines' addresses.
    EXPECT_EQ(youtube.searchURL("a&b c+d"), "https://www.youtube.com/results?search_query=a%26b%20c+d");
    EXPECT_EQ(SiteSearch::all()[1].searchURL("x y"), "https://mail.google.com/mail/u/0/#search/x%20y");
    EXPECT_EQ(SiteSearch::all()[9].url, SiteSearch::all()[10].url);

    const auto& chat = SiteSearch::chatGPT();
    EXPECT_EQ(chat.hint(), "Ask ChatGPT");
    EXPECT_EQ(chat.placeholder(), "Send a Message\u2026");
    EXPECT_EQ(chat.rowCaption(), std::nullopt);
    // The "Ask" wording depends on comparing the whole value with the built-in ChatGPT entry.
    // Changing nothing but the colour makes it an ordinary site again, with the normal hint and
    // caption.
    auto recoloured = chat;
    recoloured.color = "#000000";
    EXPECT_EQ(recoloured.hint(), "Search ChatGPT");
    EXPECT_EQ(recoloured.rowCaption(), "Search ChatGPT");

    // {searchTerms} takes the escaped text, and the other placeholder is replaced by nothing. The
    // colour is found through the host in the address, while the host field holds the keyword.
    const auto scoped = SiteSearch::of(keyword("yt", "https://www.youtube.com/results?q={searchTerms}&x={google:RLZ}"));
    EXPECT_EQ(scoped.color, "#FF0000");
    EXPECT_EQ(scoped.host, "yt");
    EXPECT_EQ(scoped.searchURL("a&b c"), "https://www.youtube.com/results?q=a%26b%20c&x=");
    // The host must match at a dot, so notyoutube.com does not get YouTube's colour. An address
    // that begins with a placeholder has no host to compare, so it gets no colour.
    EXPECT_EQ(SiteSearch::of(keyword("u", "https://notyoutube.com/?q={searchTerms}")).color, std::nullopt);
    EXPECT_EQ(SiteSearch::of(keyword("u", "{google:baseURL}search?q={searchTerms}")).color, std::nullopt);
    EXPECT_EQ(SiteSearch::of(keyword("m", "https://maps.google.com/?q={searchTerms}")).color, "#FBBC05");
}

TEST(SiteSearch, TabMatching) {
    const std::vector<ChromiumSearchEngine> engines{keyword("gh", "https://gh.example/?q={searchTerms}"),
                                                    keyword("github.com", "https://code.example/?q={searchTerms}", 1),
                                                    keyword("wiki", "https://w.example/?q={searchTerms}", 2),
                                                    keyword("docsearch", "https://d.example/?q={searchTerms}")};
    const auto& sites = SiteSearch::all();
    // Turns a miss into the text "none", so a failure prints names and not an empty optional.
    auto name = [&](std::string_view typed, std::optional<std::string> completion = std::nullopt) {
        auto found = SiteSearch::match(typed, completion, engines, sites);
        return found ? found->name : std::string("none");
    };
    EXPECT_EQ(name("www.YouT"), "YouTube");
    EXPECT_EQ(name("g"), "GitHub");
    EXPECT_EQ(name("GitHub.com"), "Engine github.com");
    EXPECT_EQ(name("gi"), "GitHub");
    EXPECT_EQ(name("gh"), "Engine gh");
    // The completion shown in the field breaks a tie between sites that share a prefix. When it
    // belongs to no known site, the first prefix match is taken.
    EXPECT_EQ(name("d", "dropbox.com"), "Dropbox");
    EXPECT_EQ(name("d", "elsewhere.com"), "Google Drive");
    EXPECT_EQ(name("tw"), "X");
    EXPECT_EQ(name("wik"), "Wikipedia");
    // The wiki keyword would be an exact match, but its engine is marked 2 and skipped, so the
    // built-in site answers.
    EXPECT_EQ(name("wiki"), "Wikipedia");
    EXPECT_EQ(name("docsea"), "Engine docsearch");
    EXPECT_EQ(name("d"), "Google Drive");
    EXPECT_EQ(name("gh x"), "none");
    EXPECT_EQ(name("gh/"), "none");
    EXPECT_EQ(name("www."), "none");
    EXPECT_EQ(name("zz"), "none");
}

TEST(SiteSearch, SpaceTriggering) {
    const std::vector<ChromiumSearchEngine> engines{keyword("KW", "https://k.example/?q={searchTerms}"),
                                                    keyword("off", "https://o.example/?q={searchTerms}", 2)};
    EXPECT_EQ(SiteSearch::spaceMatch("kw", "kw ", true, engines, true)->host, "KW");
    EXPECT_EQ(SiteSearch::spaceMatch("www.kw", "www.kw ", true, engines, true)->host, "KW");
    EXPECT_FALSE(SiteSearch::spaceMatch("kw", "kw  ", true, engines, true));
    EXPECT_FALSE(SiteSearch::spaceMatch("kw", "kw ", false, engines, true));
    EXPECT_FALSE(SiteSearch::spaceMatch("kw", "kw ", true, engines, false));
    EXPECT_FALSE(SiteSearch::spaceMatch("off", "off ", true, engines, true));
    EXPECT_FALSE(SiteSearch::spaceMatch("k", "k ", true, engines, true));
    EXPECT_FALSE(SiteSearch::spaceMatch("you", "you ", true, engines, true));
    EXPECT_FALSE(SiteSearch::spaceMatch("", " ", true, engines, true));

    // The setting is on by default, and only the trimmed word "false" turns it off here; "0" does
    // not count as false.
    EXPECT_TRUE(SiteSearch::spaceTriggers(std::nullopt));
    EXPECT_FALSE(SiteSearch::spaceTriggers(" false\n"));
    EXPECT_TRUE(SiteSearch::spaceTriggers("true"));
    EXPECT_TRUE(SiteSearch::spaceTriggers("0"));

    // True needs both a stored "true" and a preferences object without the key, in its nested or
    // its dotted form. Anything missing, unparsable or not an object gives false, so an unreadable
    // file is never taken as proof that the key is unset.
    EXPECT_FALSE(SiteSearch::spaceTriggersUnset("true", R"({"omnibox": {"keyword_space_triggering_enabled": false}})"));
    EXPECT_FALSE(SiteSearch::spaceTriggersUnset("true", R"({"omnibox.keyword_space_triggering_enabled": false})"));
    EXPECT_TRUE(SiteSearch::spaceTriggersUnset("true", "{}"));
    EXPECT_TRUE(SiteSearch::spaceTriggersUnset("true", R"({"omnibox": {"other": 1}})"));
    EXPECT_FALSE(SiteSearch::spaceTriggersUnset(std::nullopt, "{}"));
    EXPECT_FALSE(SiteSearch::spaceTriggersUnset("true", std::nullopt));
    EXPECT_FALSE(SiteSearch::spaceTriggersUnset("true", "not json"));
    EXPECT_FALSE(SiteSearch::spaceTriggersUnset("true", "[]"));
}

}  // namespace
