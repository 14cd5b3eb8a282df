/*
 * Checks how a typed phrase becomes a set of Google searches, and how the links found for them
 * come back. The reading tests cover the small helpers that take a count, a layout, a site name
 * and a comparable signature out of the words. The plan tests feed a model's title, format and
 * searches through plan together with the phrase, and then pass plans to openings, which fixes how
 * many links each search may open. The results tests cover the other end: the script and address
 * for a results page, the engines it applies to, and the filtering of the JSON answer. Most tests
 * are tables, with the input printed on failure.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/InstantLinks.h"

using namespace morvane;
using namespace morvane::InstantLinks;

namespace {

// A digit counts only near the start and with a plural noun after it, so "3 best pizzas" gives 3
// while "iphone 15 cases" and "2 player games" give nothing. Number words work too: "a few" is 3
// and "le prime due" is 2 even at the end of the phrase. "one recipe" states no count, which
// callers must keep apart from a stated 1.
TEST(InstantLinksReading, StatedCountTellsCountsFromNumbersThatNameTheThing) {
    struct Case { std::string phrase; std::optional<std::int64_t> count; };
    for (const auto& c : std::vector<Case>{
             {"top 3 pizza places in naples", 3},
             {"give me 5 pasta recipes", 5},
             {"3 pizza places", 3},
             {"3 best pizzas", 3},
             {"iphone 15 cases", std::nullopt},
             {"2 player games", std::nullopt},
             {"5 for dinner", std::nullopt},
             {"a couple of videos", 2},
             {"a few lasagna recipes", 3},
             {"qualche ricetta", 3},
             {"ricette del tiramisù, apri le prime due", 2},
             {"best 5 results", std::nullopt},
             {"one recipe", std::nullopt},
             {"Show Me TEN Cat Videos", 10},
             {"give me", std::nullopt},
             {"", std::nullopt},
         })
        EXPECT_EQ(statedCount(c.phrase), c.count) << c.phrase;
}

// The first argument is the position of the number among the tokens. The noun need not follow
// directly: in "5 pasta recipes for dinner" the search passes "pasta" and reaches "recipes" before
// "for". Plurals are judged by their endings, so "gas" passes, "glass" does not, and the Italian
// "libri" passes where "ricette" does not.
TEST(InstantLinksReading, CountsThingsOnlyBeforeAPluralNoun) {
    struct Case { std::string phrase; bool counts; };
    for (const auto& c : std::vector<Case>{
             {"5", false}, {"5 ricette", false}, {"5 libri", true}, {"5 gas", true}, {"5 glass", false},
             {"5 for dinner", false}, {"5 pasta recipes for dinner", true}, {"5 tè", false},
         })
        EXPECT_EQ(countsThings(0, tokens(c.phrase)), c.counts) << c.phrase;
    // Tokens are lowercased, and commas split words just as spaces do. The lone comma at the end
    // leaves no empty token, so positions count real words.
    EXPECT_EQ(tokens(" Ricette,del  Tiramisù ,"), (std::vector<std::string>{"ricette", "del", "tiramisù"}));
}

// The model's format survives only if the phrase supports it. One side is not enough for a split:
// "trailer on the left" falls back to tab, and adding "on the right" makes it a split. "my
// chargers folder" is ambiguous, so there the model's choice between folder and tab stands. Whole
// words are compared, which keeps "unfolder" and "splitting" from matching.
TEST(InstantLinksReading, TheFormatIsThePhrasesWhateverTheModelSays) {
    struct Case { Format model; std::string phrase; Format expected; };
    for (const auto& c : std::vector<Case>{
             {Format::split, "greek and italian restaurants", Format::tab},
             {Format::tab, "put these in a folder", Format::folder},
             {Format::split, "trailer on the left and showtimes on the right", Format::split},
             {Format::split, "trailer on the left", Format::tab},
             {Format::folder, "a folder of chargers", Format::folder},
             {Format::folder, "my chargers folder", Format::folder},
             {Format::tab, "my chargers folder", Format::tab},
             {Format::split, "splitting hairs", Format::tab},
             {Format::split, "due video affiancati", Format::split},
             {Format::split, "trailer a sinistra e orari a destra", Format::split},
             {Format::tab, "news IN A SPLIT", Format::split},
             {Format::tab, "foto in una cartella", Format::folder},
             {Format::folder, "unfolder", Format::tab},
         })
        EXPECT_EQ(checkedFormat(c.model, c.phrase), c.expected) << c.phrase;
}

// Whether a word names a site depends on its place and on the word itself. "amazon" needs
// something like "on" before it, "youtube" counts even in the middle, "infatuation" counts at the
// start but not at the end, and "wiki" the other way round. The last two rows are positions
// outside the tokens, which must answer false instead of reading out of bounds.
TEST(InstantLinksReading, SiteNamesSignaturesAndTitles) {
    struct Case { std::string phrase; std::ptrdiff_t at; bool names; };
    for (const auto& c : std::vector<Case>{
             {"best pizza on amazon", 3, true},
             {"amazon rainforest facts", 0, false},
             {"infatuation best pizza", 0, true},
             {"best pizza infatuation", 2, false},
             {"cooking tutorial youtube", 2, true},
             {"give me the youtube cat videos", 3, true},
             {"youtube", 0, true},
             {"wiki pages", 0, false},
             {"pages wiki", 1, true},
             {"threads", 0, false},
             {"cerca da threads", 2, true},
             {"pizza", 0, false},
             {"pizza", 1, false},
             {"pizza", -1, false},
         })
        EXPECT_EQ(namesSite(c.at, tokens(c.phrase)), c.names) << c.phrase << " @" << c.at;
    EXPECT_EQ(siteDomain("twitter"), "x.com");
    EXPECT_EQ(siteDomain("wiki"), siteDomain("wikipedia"));
    EXPECT_EQ(siteDomain("myspace"), std::nullopt);

    // A signature lets differently worded searches compare equal: filler such as "the" and "best"
    // goes, plurals lose their s, and site: terms are held apart from the words. "gas" and "bus"
    // keep their s, while "news" becomes "new", which is harmless in a key that is compared and
    // not shown.
    EXPECT_EQ(signature("the best pizzas site:yelp.com"), (Signature{{"pizza"}, {"site:yelp.com"}}));
    EXPECT_EQ(signature("gas bus news"), (Signature{{"gas", "bus", "new"}, {}}));
    EXPECT_EQ(titleCase("iphone 15 cases"), "Iphone 15 Cases");
    EXPECT_EQ(titleCase("  été   à  paris "), "Été À Paris");
}

// The arguments are the model's title, format and searches, then the phrase as typed. In the first
// case the model asks for 3 results, but the phrase gives no sign of wanting several, so the count
// drops to 1.
TEST(InstantLinksPlan, TheModelsSearchesAreCheckedAgainstThePhrase) {
    EXPECT_EQ(plan("Barbie", Format::tab, {{"barbie trailer", 3}}, "the barbie trailer"),
              (Plan{"Barbie", Format::tab, {{"barbie trailer", 1}}}));
    // Searches about nothing typed are dropped; with none left the phrase is the search.
    EXPECT_EQ(plan("", Format::tab, {{"unrelated words", 2}, {"site:x.com", 1}}, "  the barbie trailer \n"),
              (Plan{"The Barbie Trailer", Format::tab, {{"the barbie trailer", 1}}}));

    const std::string chargers = "folder of iphone chargers on amazon";
    // A site named in words turns into a site: operator, and the "on" before it goes too.
    EXPECT_EQ(plan("iPhone Chargers", Format::folder, {{"iphone chargers on amazon", 1}}, chargers),
              (Plan{"iPhone Chargers", Format::folder, {{"iphone chargers site:amazon.com", 1}}}));
    // Layout words such as "folder of" are cut from the query. The model left the site out here,
    // so it is taken from the phrase.
    EXPECT_EQ(plan("x", Format::folder, {{"folder of iphone chargers", 1}}, chargers).searches,
              (std::vector<Search>{{"iphone chargers site:amazon.com", 1}}));
    // The phrase's one site goes to each search that does not name it already.
    EXPECT_EQ(plan("x", Format::tab, {{"amazon", 1}, {"iphone chargers", 1}}, chargers).searches,
              (std::vector<Search>{{"amazon", 1}, {"iphone chargers site:amazon.com", 1}}));
    // A site named first in the search counts by its place even where the phrase names another.
    EXPECT_EQ(plan("x", Format::tab, {{"youtube chargers", 1}, {"iphone chargers", 1}}, chargers).searches,
              (std::vector<Search>{{"chargers site:youtube.com", 1}, {"iphone chargers", 1}}));

    // Both searches reduce to the same signature once "best" and the plural are gone, so they
    // merge into the first. Its count is then the 3 that "a few" states, not the model's 2 or 3.
    EXPECT_EQ(plan("Lasagna", Format::tab, {{"lasagna recipes", 2}, {"best lasagna recipe", 3}}, "a few lasagna recipes").searches,
              (std::vector<Search>{{"lasagna recipes", 3}}));
    // The site: term makes the signatures differ, so both searches stay. With two of them left,
    // the stated 5 does not overwrite either count; 2 and 3 already add up to it.
    EXPECT_EQ(plan("x", Format::tab, {{"lasagna recipes", 2}, {"lasagna recipes site:reddit.com", 3}}, "5 lasagna recipes").searches,
              (std::vector<Search>{{"lasagna recipes", 2}, {"lasagna recipes site:reddit.com", 3}}));
    // Here the model's counts are kept, unlike in the barbie case, but are held between 1 and 10:
    // 40 becomes 10 and -2 becomes 1.
    EXPECT_EQ(plan("x", Format::tab, {{"pizza", 40}, {"pasta", -2}}, "pizza and pasta, top picks").searches,
              (std::vector<Search>{{"pizza", 10}, {"pasta", 1}}));
    // A digit outside ASCII in the phrase has the same effect as "top picks" above.
    EXPECT_EQ(plan("x", Format::tab, {{"pizza", 40}, {"pasta", -2}}, "pizza and pasta ٣").searches,
              (std::vector<Search>{{"pizza", 10}, {"pasta", 1}}));

    // Nothing in the phrase asks for two sides, so the split becomes tab without losing either
    // search. The empty title is filled from the phrase.
    const auto split = plan("", Format::split, {{"greek restaurants", 1}, {"italian restaurants", 1}}, "greek and italian restaurants");
    EXPECT_EQ(split.format, Format::tab);
    EXPECT_EQ(split.title, "Greek And Italian Restaurants");
    EXPECT_EQ(split.searches.size(), 2u);
}

// plainPlan works from the phrase alone, with no model answer: it reads format and count and
// strips the layout words from title and query.
TEST(InstantLinksPlan, PlainPlansAndOpenings) {
    EXPECT_EQ(plainPlan("a folder of cat videos"), (Plan{"Cat Videos", Format::folder, {{"cat videos", 1}}}));
    EXPECT_EQ(plainPlan("top 3 pizza places"), (Plan{"Top 3 Pizza Places", Format::tab, {{"top 3 pizza places", 3}}}));
    EXPECT_EQ(plainPlan("trailers in a split view"), (Plan{"Trailers", Format::split, {{"trailers", 1}}}));
    // Stripping the layout words would leave nothing to search for, so the phrase itself is kept,
    // trimmed.
    EXPECT_EQ(plainPlan(" in a folder ").searches, (std::vector<Search>{{"in a folder", 1}}));

    // Builds a plan with a distinct query for each given count and returns the counts that
    // openings grants, so the cases below can be read as plain lists.
    auto counts = [](Format format, std::vector<std::int64_t> given) {
        Plan p{"t", format, {}};
        for (std::size_t i = 0; i < given.size(); ++i) p.searches.push_back({"q" + std::to_string(i), given[i]});
        std::vector<std::int64_t> out;
        for (const auto& s : openings(p)) out.push_back(s.count);
        return out;
    };
    using Counts = std::vector<std::int64_t>;
    // A split opens at most 4 links. The first search takes its 3 and the second gets the 1 left.
    EXPECT_EQ(counts(Format::split, {3, 3}), (Counts{3, 1}));
    // Tabs stop at 10 in total, and one place is reserved for each search still waiting: the first
    // takes 5, the second may take 10 - 5 - 1 = 4, and the third gets 1.
    EXPECT_EQ(counts(Format::tab, {5, 5, 5}), (Counts{5, 4, 1}));
    // A folder with a single search for one link is raised to 5; with two searches, as in the next
    // case, the counts stay as given.
    EXPECT_EQ(counts(Format::folder, {1}), (Counts{5}));
    EXPECT_EQ(counts(Format::folder, {1, 1}), (Counts{1, 1}));
    // With more searches than places, the later ones are dropped: 12 become 10 for tabs, and 5
    // become 4 for a split.
    EXPECT_EQ(counts(Format::tab, Counts(12, 1)), Counts(10, 1));
    EXPECT_EQ(counts(Format::split, Counts(5, 1)), Counts(4, 1));
    // Zero and negative counts are raised to 1, which leaves 10 - 2 = 8 for the 99.
    EXPECT_EQ(counts(Format::tab, {0, -4, 99}), (Counts{1, 1, 8}));
    EXPECT_EQ(openings(Plan{"t", Format::tab, {{"a", 2}, {"b", 2}}})[1].query, "b");
}

// Raw format names are matched with case, so "Folder" is no format. The instruction text is pinned
// by its two ends and a few fragments, which leaves the wording between them free to change.
TEST(InstantLinksPlan, TextsAndFormats) {
    EXPECT_EQ(formatFromRaw("folder"), Format::folder);
    EXPECT_EQ(formatFromRaw("Folder"), std::nullopt);
    EXPECT_EQ(rawValue(Format::split), "split");
    const std::string& text = instructions();
    EXPECT_TRUE(text.starts_with("You turn what someone typed into a browser's command bar into Google searches."));
    EXPECT_TRUE(text.ends_with("→ tab \"Ricette del Tiramisù\": [ricetta tiramisù, 2]"));
    EXPECT_NE(text.find("like site:youtube.com."), std::string::npos);
    EXPECT_NE(text.find("[iphone chargers site:amazon.com, 1]\n\""), std::string::npos);
    EXPECT_EQ(text.find("domain of"), std::string::npos);
    EXPECT_EQ(text.find("\n\n\n"), std::string::npos);
}

// The script asks for more links than needed, 3 * limit + 10, so 4 gives 22. Limits below 1 count
// as 1 and give 13. For INT64_MAX the result no longer fits in 64 bits, so it must be written out
// without wrapping.
TEST(InstantLinksResults, ScriptAddressAndEngine) {
    for (auto [limit, want] : std::vector<std::pair<std::int64_t, std::string>>{
             {1, "13"}, {0, "13"}, {-3, "13"}, {4, "22"}, {10, "40"}, {INT64_MAX, "27670116110564327431"}}) {
        const std::string script = resultsScript(limit);
        EXPECT_TRUE(script.starts_with("(async () => {\n  const want = " + want + ";\n  const blocked = ")) << limit;
        EXPECT_TRUE(script.ends_with("blocked: hrefs.length === 0 && blocked() });\n})()")) << limit;
    }
    EXPECT_EQ(googleURL("pasta & wine").absoluteString(), "https://www.google.com/search?q=pasta%20%26%20wine");
    EXPECT_EQ(googleURL("ramen site:reddit.com").absoluteString(), "https://www.google.com/search?q=ramen%20site:reddit.com");
    // A plus sign has to be escaped, since in a query a bare one reads as a space.
    EXPECT_EQ(googleURL("caffè+più").absoluteString(), "https://www.google.com/search?q=caff%C3%A8%2Bpi%C3%B9");
    // Text that is not valid UTF-8 cannot be put in a query, so the address falls back to the home
    // page.
    EXPECT_EQ(googleURL("\xFF").absoluteString(), "https://www.google.com/");

    // Varies just the two fields the cases below differ in: the URL template and the prepopulated
    // number.
    auto engine = [](std::string url, std::int64_t prepopulated = 0) {
        return ChromiumSearchEngine{0, "E", "e", std::move(url), "", "", prepopulated, false, 0, 0, ""};
    };
    EXPECT_FALSE(readsResults(std::nullopt));
    // The prepopulated number 1 is enough by itself; the same URL with 0 is refused below.
    // Otherwise the host decides: country domains, capitals and a missing scheme are accepted, but
    // not the maps subdomain or a Google host that appears in the path.
    EXPECT_TRUE(readsResults(engine("https://duckduckgo.com/?q={searchTerms}", 1)));
    EXPECT_TRUE(readsResults(engine("{google:baseURL}search?q={searchTerms}")));
    EXPECT_TRUE(readsResults(engine("HTTPS://WWW.GOOGLE.CO.UK/search?q={searchTerms}")));
    EXPECT_TRUE(readsResults(engine("google.de?q={searchTerms}")));
    EXPECT_FALSE(readsResults(engine("https://maps.google.com/?q={searchTerms}")));
    EXPECT_FALSE(readsResults(engine("https://duckduckgo.com/?q={searchTerms}")));
    EXPECT_FALSE(readsResults(engine("https://search.example/www.google.com?q={searchTerms}")));
}

TEST(InstantLinksResults, TheAnswerGivesWebLinksWithoutGooglesOwn) {
    auto links = [](const std::string& json, std::int64_t limit) {
        std::vector<std::string> out;
        for (const auto& url : results(json, limit).links) out.push_back(url.absoluteString());
        return out;
    };
    using Links = std::vector<std::string>;
    // Unusable answers give no links instead of failing. The blocked flag is still read when the
    // links are missing, and just one of these inputs has it, so searching the text for the word
    // gives the expected value.
    for (const std::string bad : {"not json", "[1, 2]", R"({"blocked": true, "other": []})", "\"text\"", "{\"links\": \"\xFF\"}"})
        EXPECT_EQ(results(bad, 5), (Results{{}, bad.find("blocked") != std::string::npos})) << bad;
    EXPECT_EQ(results(R"({"links": [], "blocked": true})", 5), (Results{{}, true}));
    EXPECT_EQ(results(R"({"links": ["https://a.example/"], "blocked": "yes"})", 5).blocked, false);

    // Google's redirect links are unwrapped through their q or url parameter and the target is
    // checked again, so the ftp target and the one that is no address are dropped. Google's own
    // pages, relative links and the number 7 are skipped without losing the rest. Duplicates are
    // compared with their fragment, so #one and #two both stay while the second #one goes. The
    // redirect on other.example is left wrapped because its host is not Google's.
    EXPECT_EQ(links(R"({"links": [
        "https://www.google.com/url?sa=t&q=https%3A%2F%2Fa.example%2Fpage%3Fx%3D1&usg=z",
        "https://www.google.com/url?q=not%20an%20address",
        "https://www.google.de/goto?url=http://b.example/",
        "https://google.com/url?q=ftp://c.example/",
        "https://maps.google.com/place/x",
        "https://support.google.com/",
        "ftp://d.example/file",
        "/relative",
        7,
        "https://e.example/#one",
        "https://e.example/#two",
        "https://e.example/#one",
        "https://other.example/url?q=https://f.example/"
    ]})",
                    20),
              (Links{"https://a.example/page?x=1", "http://b.example/", "https://e.example/#one", "https://e.example/#two",
                     "https://other.example/url?q=https://f.example/"}));
    const std::string five = R"({"links": ["http://1.example/", "http://2.example/", "http://3.example/", "http://4.example/", "http://5.example/"]})";
    EXPECT_EQ(links(five, 2), (Links{"http://1.example/", "http://2.example/"}));
    // A limit of 0 or less gives no links here, whereas resultsScript treats it as 1.
    EXPECT_EQ(links(five, 0), Links{});
    EXPECT_EQ(links(five, -1), Links{});
}

}  // namespace
