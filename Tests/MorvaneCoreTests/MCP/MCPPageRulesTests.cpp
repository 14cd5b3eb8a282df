/*
 * Pins down the rules of several small helpers: form values, text read back from fields,
 * differences between page elements, redacted addresses, keys for site notes, searches over
 * history and tabs, element refs, and the choice of a file input. Most are checked by direct calls
 * with fixed inputs. MCPFieldReadback and MCPReferences instead keep state between calls, bound to
 * a document string, so the order of the calls in their tests matters and a new document string
 * starts them over.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/MCP/MCPChanges.h"
#include "MorvaneCore/MCP/MCPFieldValue.h"
#include "MorvaneCore/MCP/MCPRedaction.h"
#include "MorvaneCore/MCP/MCPReferences.h"
#include "MorvaneCore/MCP/MCPSearch.h"

using namespace morvane;
using namespace std::chrono_literals;

TEST(MCPFieldValue, ValuesTakeTheFormTheirInputTypeAccepts) {
    struct Case {
        const char* type;
        const char* value;
        std::optional<std::string> normal;
    };
    // A nullopt means the value is refused, which differs from "", the result for blank input.
    // Dates follow the calendar, so February 29 passes in 2024 and fails in 2023. On the
    // twelve-hour clock 12:00 am becomes 00:00 and 1:05 pm becomes 13:05, but 13:00 PM is refused.
    // Fractions of a second have at most three digits. Short colors double each digit, so #ABC
    // gives #aabbcc; full-width letters are folded, a full-width ＃ is not. The text type accepts
    // nothing but blank input.
    const Case cases[] = {
        {"date", "2024-02-29", "2024-02-29"},      {"date", "2023-02-29", std::nullopt},   {"date", "2024-2-9", std::nullopt},
        {"date", "24-02-09", std::nullopt},        {"date", "2024-13-01", std::nullopt},   {"date", "  2024-02-09 ", "2024-02-09"},
        {"time", "9:05", "09:05"},                 {"time", "9:5", std::nullopt},          {"time", "12:00 am", "00:00"},
        {"time", "12:00 PM", "12:00"},             {"time", "1:05 pm", "13:05"},           {"time", "13:00 PM", std::nullopt},
        {"time", "23:59:59.123", "23:59:59.123"},  {"time", "23:59:60", std::nullopt},     {"time", "23:59:5", std::nullopt},
        {"time", "23:59:59.1234", std::nullopt},   {"datetime-local", "2024-05-01T09:30", "2024-05-01T09:30"},
        {"datetime-local", "2024-05-01 9:30 pm", "2024-05-01T21:30"},                     {"datetime-local", "2024-05-01t09:30", std::nullopt},
        {"week", "2024-w07", "2024-W07"},          {"week", "2024-W54", std::nullopt},     {"month", "2024-12", "2024-12"},
        {"month", "2024-00", std::nullopt},        {"color", "#ABC", "#aabbcc"},           {"color", "A1B2C3", "#a1b2c3"},
        {"color", "＃ＡＢＣ", std::nullopt},       {"color", "#ＡＢＣ", "#aabbcc"},        {"color", "#abcd", std::nullopt},
        {"color", "#ggg", std::nullopt},           {"range", "42", "42"},                  {"range", "-1.5", "-1.5"},
        {"range", "1e3", "1e3"},                   {"range", "ten", std::nullopt},         {"text", "anything", std::nullopt},
        {"text", "  ", ""},                        {"date", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MCPFieldValue::normalized(c.type, c.value), c.normal) << c.type << " " << c.value;
}

TEST(MCPFieldReadback, ReadsWhatWasAddedSinceTheFirstTouch) {
    using R = MCPFieldReadback;
    EXPECT_FALSE(R::browserFillable("off", false));
    // Only a lone "off" forbids filling; case is ignored and a further token lifts it. For an
    // empty string the second argument decides.
    EXPECT_TRUE(R::browserFillable("OFF email", false));
    EXPECT_FALSE(R::browserFillable("", false));
    EXPECT_TRUE(R::browserFillable("", true));
    EXPECT_TRUE(R::qualifies("field", ""));
    EXPECT_FALSE(R::qualifies("field", "date"));

    R readback;
    // The first touch stores "ab" as the baseline that all later reads of this node are measured
    // against.
    readback.touch(7, "D", "ab");
    // The addition is what remains when the baseline is found around it: "aXb" is a, then X, then
    // b. The values "a" and "ba" cannot be split that way, so they report a changed original.
    EXPECT_EQ(readback.read(7, "D", "aXb"), R::Reading(R::Added{"X"}));
    EXPECT_EQ(readback.read(7, "D", "abc"), R::Reading(R::Added{"c"}));
    EXPECT_EQ(readback.read(7, "D", "ab"), R::Reading(R::Added{""}));
    EXPECT_EQ(readback.read(7, "D", "a"), R::Reading(R::OriginalChanged{}));
    EXPECT_EQ(readback.read(7, "D", "ba"), R::Reading(R::OriginalChanged{}));
    // Another node, or the same node under another document, has no baseline and must not borrow
    // this one.
    EXPECT_EQ(readback.read(8, "D", "ab"), R::Reading(R::NotTouched{}));
    EXPECT_EQ(readback.read(7, "E", "ab"), R::Reading(R::NotTouched{}));
    // A second touch keeps the first baseline. Storing "abX" would make text that was added
    // earlier look original.
    readback.touch(7, "D", "abX");
    EXPECT_EQ(readback.baselines.at(7), "ab");
    // Additions are cut at 4000 characters and the flag says that something was lost: 4001 sets
    // it, exactly 4000 does not.
    EXPECT_EQ(readback.read(7, "D", "a" + std::string(4001, 'z') + "b"), R::Reading(R::Added{std::string(4000, 'z'), true}));
    EXPECT_EQ(readback.read(7, "D", "a" + std::string(4000, 'z') + "b"), R::Reading(R::Added{std::string(4000, 'z'), false}));

    for (int node = 100; node < 200; ++node) readback.touch(node, "F", "");
    // The table is full at 100 nodes. A further node is turned away and no earlier baseline is
    // evicted for it.
    readback.touch(500, "F", "");
    EXPECT_EQ(readback.baselines.size(), 100u);
    EXPECT_FALSE(readback.baselines.contains(500));
    // A touch from a new document clears the old baselines, so the same node now fits and is the
    // only one.
    readback.touch(500, "G", "v");
    EXPECT_EQ(readback.baselines.size(), 1u);
}

TEST(MCPChanges, DiffsFoldRunsAndCapLists) {
    using E = MCPChanges::Element;
    EXPECT_TRUE(MCPChanges::diff({}, {}, 10).empty());
    const std::vector<E> same{{"e-1", "button", "Save", ""}};
    EXPECT_TRUE(MCPChanges::diff(same, same, 10).empty());

    // Elements are paired by ref. Each line shows the new values and then the old ones that
    // changed; an empty earlier state is printed as [].
    auto changed = MCPChanges::diff({{"e-5", "button", "Save", ""}, {"e-9", "checkbox", "Theme", ""}},
                                    {{"e-5", "button", "Saved", ""}, {"e-9", "switch", "Theme", "selected=true"}}, 10);
    EXPECT_EQ(changed["changed"], (std::vector<std::string>{R"(button "Saved" e-5 (name was "Save"))",
                                                            R"(switch "Theme" [selected=true] e-9 (was [], role was checkbox))"}));

    auto links = [](int n, int from) {
        std::vector<E> out;
        for (int i = 0; i < n; ++i) out.push_back({"e-" + std::to_string(from + i), "link", "L" + std::to_string(i), ""});
        return out;
    };
    // A run of five like elements is still listed in full; folding begins at six.
    EXPECT_EQ(MCPChanges::fold(links(5, 1)).size(), 5u);
    auto six = links(6, 1);
    six.push_back({"e-7", "button", "Go", ""});
    EXPECT_EQ(MCPChanges::fold(six), (std::vector<std::string>{"6 link: L0 … L5 (e-1 … e-6)", R"(button "Go" e-7)"}));
    auto eight = links(8, 1);
    // Disabled elements keep a line of their own after the folded one, so L1, L3 and L4 appear
    // again. Neither disabled=false on L2 nor selected=true on L6 earns one here.
    eight[1].state = eight[3].state = eight[4].state = "disabled=true";
    eight[6].state = "selected=true";
    eight[2].state = "disabled=false";
    EXPECT_EQ(MCPChanges::fold(eight), (std::vector<std::string>{"8 link: L0 … L7 (e-1 … e-8)", R"(link "L1" [disabled=true] e-2)",
                                                                 R"(link "L3" [disabled=true] e-4)", R"(link "L4" [disabled=true] e-5)"}));

    std::vector<E> mixed;
    // Alternating roles keep any run from folding, so the checks below see the limit alone.
    for (int i = 0; i < 5; ++i) mixed.push_back({"e-" + std::to_string(i), i % 2 ? "link" : "button", "N", ""});
    auto two = MCPChanges::diff({}, mixed, 2)["added"];
    // Two lines fit the limit and a third counts the remaining three. A limit equal to the number
    // of elements adds no such line, and a limit of 0 leaves nothing but the count.
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[2], "… 3 more; page_snapshot interactive=true for all");
    EXPECT_EQ(MCPChanges::diff({}, mixed, 5)["added"].size(), 5u);
    EXPECT_EQ(MCPChanges::diff({}, mixed, 0)["added"], (std::vector<std::string>{"… 5 more; page_snapshot interactive=true for all"}));

    // Removed elements ignore the limit of 1: seven give a total and the first three, while five
    // are all listed.
    auto removed = MCPChanges::diff(links(7, 1), {}, 1)["removed"];
    EXPECT_EQ(removed, (std::vector<std::string>{"7 elements", R"(link "L0" e-1)", R"(link "L1" e-2)", R"(link "L2" e-3)"}));
    EXPECT_EQ(MCPChanges::diff(links(5, 1), {}, 1)["removed"].size(), 5u);

    // A ref seen twice before is compared with its first element.
    auto twice = MCPChanges::diff({{"e-1", "button", "A", ""}, {"e-1", "button", "B", ""}}, {{"e-1", "button", "A", ""}}, 5);
    EXPECT_TRUE(twice.empty());
}

TEST(MCPRedaction, AddressesLoseTheirSecretsAndKeepTheirShape) {
    struct Case {
        std::string address, shown;
    };
    // User info and fragments are dropped and the host is kept as written. A path segment is
    // hidden when it mixes letters and digits over 20 characters; 19 such characters, or 20
    // letters alone, stay. Query names are matched loosely, so Author and statement lose their
    // values along with apiKey, while q keeps its own. Empty pairs vanish, and an empty or encoded
    // name is hidden with its value. Other schemes keep only their name, and text without a scheme
    // becomes "…".
    const Case cases[] = {
        {"https://Shop.Example/orders/a1b2c3d4e5f6g7h8i9j0?id=42&token=abc#frag", "https://Shop.Example/orders/…?id=42&token=…"},
        {"https://user:pw@site.example:8443/a?x=1", "https://site.example:8443/a?x=1"},
        {"https://s.example/a1b2c3d4e5f6g7h8i9j/abcdefghijklmnopqrst/x:y", "https://s.example/a1b2c3d4e5f6g7h8i9j/abcdefghijklmnopqrst/…"},
        {"https://s.example/?a%20b=1&&flag&=x", "https://s.example/?…=…&flag&…=…"},
        {"https://s.example/?sessionId=1&Author=me&apiKey=k&passcode=p&statement=s&q=kept",
         "https://s.example/?sessionId=…&Author=…&apiKey=…&passcode=…&statement=…&q=kept"},
        {"ftp://files.example/x", "ftp:…"},
        {"mailto:someone@example.org", "mailto:…"},
        {"not a url", "…"},
        {"example.org/x", "…"},
        {"http:/nohost", "http:…"},
    };
    for (const auto& c : cases) EXPECT_EQ(MCPRedaction::url(c.address), c.shown) << c.address;
    const std::string longest = MCPRedaction::url("https://s.example/?" + std::string(600, 'q'));
    // The input is 619 ASCII characters, 19 before the query and 600 in it, and the result stops
    // at 500 bytes.
    EXPECT_EQ(longest.size(), 500u);
}

TEST(MCPSiteNotes, SiteKeysAndFileNames) {
    struct Case {
        const char* given;
        std::optional<std::string> key;
    };
    // Port 443 is dropped even after http, while port 80 is kept after https. A leading www stays,
    // so it makes a separate key, and an address with a path is refused instead of being cut down
    // to its host.
    const Case cases[] = {
        {"Example.org", "example.org"},        {"https://example.org:8443/", "example.org:8443"},
        {"http://example.org:443", "example.org"}, {"https://example.org:80", "example.org:80"},
        {"  www.example.org\t", "www.example.org"}, {"example.org/path", std::nullopt},
        {".example.org", std::nullopt},        {"a..b", std::nullopt},
        {"ex_ample.org", std::nullopt},        {"ftp://example.org", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MCPSiteNotes::site(c.given), c.key) << c.given;
    // An underscore is refused in a site key, as ex_ample.org shows, so the one written for the
    // port's colon cannot clash with another site's name.
    EXPECT_EQ(MCPSiteNotes::fileName("example.org:8443"), "example.org_8443.md");
}

TEST(MCPSearch, HistoryNewestFirstAndTabsFolded) {
    // The clock is read once, so the entries and the bounds below differ by exact amounts.
    const auto now = std::chrono::system_clock::now();
    const std::vector<HistoryEntry> history{
        {"https://paper.example/today", "Daily News", now - 1h},
        {"file:///tmp/news.html", "Daily News", now},
        {"https://old.example/news", "Daily News", now - 49h},
        {"https://a.example/", "Same time A", now - 2h},
        {"https://b.example/", "Same time B", now - 2h},
    };
    const auto since = now - 48h;
    auto found = MCPHistory::search(history, "news Daily", since, 50);
    // Three titles hold both words, in the other order and case. The file address is left out
    // although it is the newest, and the entry from 49 hours ago lies before the bound.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].url, "https://paper.example/today");
    // The bound is inclusive: an entry exactly 49 hours old is found, and moving the bound one
    // second later loses it.
    EXPECT_EQ(MCPHistory::search(history, "news", now - 49h, 50).size(), 2u);
    EXPECT_EQ(MCPHistory::search(history, "news", now - 49h + 1s, 50).size(), 1u);
    auto all = MCPHistory::search(history, std::nullopt, since, 50);
    ASSERT_EQ(all.size(), 3u);
    // Entries with the same time keep the order they had in the history.
    EXPECT_EQ(all[1].title, "Same time A");
    EXPECT_EQ(all[2].title, "Same time B");
    // A blank query counts as no query here, so only the limit shortens the list. A negative limit
    // gives nothing and is not taken for a huge one.
    EXPECT_EQ(MCPHistory::search(history, "  ", since, 2).size(), 2u);
    EXPECT_TRUE(MCPHistory::search(history, "news", since, -3).empty());

    auto tab = [](std::string_view q, std::string_view title, std::optional<std::string_view> space,
                  std::optional<std::string_view> spaceFilter, std::optional<std::string_view> folderFilter = std::nullopt) {
        return MCPTabSearch::matches(q, title, "https://docs.example/wiki", space, std::nullopt, std::nullopt, spaceFilter,
                                     folderFilter, std::nullopt);
    };
    // A blank tab query matches nothing, the opposite of the history search.
    EXPECT_FALSE(tab("  ", "Résumé", "work", std::nullopt));
    EXPECT_TRUE(tab("resume", "Résumé", "work", std::nullopt));
    EXPECT_TRUE(tab("ＡＢＣ", "abc page", "work", std::nullopt));
    // Words may be found in the address as well as in the title, but each of them has to be found
    // somewhere.
    EXPECT_TRUE(tab("docs wiki", "Anything", "work", std::nullopt));
    EXPECT_FALSE(tab("docs nothere", "Anything", "work", std::nullopt));
    // The space filter is trimmed and ignores case, yet must equal the whole name, so "Work stuff"
    // fails. A blank filter lets every space through.
    EXPECT_TRUE(tab("resume", "Résumé", "work", "  Work "));
    EXPECT_FALSE(tab("resume", "Résumé", "Work stuff", "  Work "));
    EXPECT_TRUE(tab("resume", "Résumé", "Work stuff", "   "));
    EXPECT_FALSE(tab("resume", "Résumé", "work", std::nullopt, "Reading"));
}

TEST(MCPReferences, RefsPerDocumentWithABound) {
    MCPReferences refs;
    const std::string p = refs.prefix;
    // The prefix belongs to one instance and is part of each ref; the last check shows that
    // another instance gets a different one.
    EXPECT_EQ(p.size(), 36u);
    EXPECT_EQ(refs.reference(10, "D"), "e-" + p + "-1");
    EXPECT_EQ(refs.reference(11, "D"), "e-" + p + "-2");
    EXPECT_EQ(refs.reference(10, "D"), "e-" + p + "-1");
    EXPECT_EQ(refs.resolve("e-" + p + "-2", "D"), 11);
    // The same node under a new document gets the next number, 3, and not its old ref. Refs of the
    // earlier document stop resolving, so a stale one cannot point at an element of the new page.
    EXPECT_EQ(refs.reference(10, "E"), "e-" + p + "-3");
    EXPECT_EQ(refs.resolve("e-" + p + "-1", "E"), std::nullopt);
    EXPECT_EQ(refs.resolve("e-" + p + "-3", "D"), std::nullopt);

    for (int node = 0; node < 2000; ++node) ASSERT_TRUE(refs.reference(1000 + node, "F"));
    // With 2000 refs in use a new node gets none, but a node that already has one can still be
    // looked up.
    EXPECT_EQ(refs.reference(99999, "F"), std::nullopt);
    EXPECT_EQ(refs.resolve(*refs.reference(1000, "F"), "F"), 1000);
    // Retaining for a document that is not the current one must change nothing, or a late call
    // would wipe valid refs.
    refs.retain({1000, 1001}, "other");
    EXPECT_EQ(refs.refs.size(), 2000u);
    refs.retain({1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}, "F");
    EXPECT_EQ(refs.refs.size(), 10u);
    // Keeping ten nodes freed room, so the node refused above now gets a ref.
    EXPECT_TRUE(refs.reference(99999, "F"));
    EXPECT_NE(MCPReferences().prefix, p);
}

TEST(MCPUploadTarget, ChoosesTheInputAnElementStandsFor) {
    using namespace MCPUploadTarget;
    // Each case starts from fresh surroundings and sets only what it is about, so the order of the
    // rules can be read from the pairs that compete.
    auto s = [](auto set) {
        Surroundings x;
        set(x);
        return choose(x);
    };
    // The element being a file input outranks its being another field, and below a label wins even
    // when three inputs are inside.
    EXPECT_EQ(s([](auto& x) { x.isFileInput = x.isOtherField = true; }), Choice(Simple::itself));
    EXPECT_EQ(s([](auto& x) { x.labelsFileInput = true, x.inside = 3; }), Choice(Simple::label));
    // Several inputs inside are refused with their number instead of guessing; exactly one is
    // taken, ahead of any component.
    EXPECT_TRUE(std::get<Refused>(s([](auto& x) { x.inside = 3; })).text.starts_with("3 file inputs are inside this element. "));
    EXPECT_EQ(s([](auto& x) { x.inside = 1, x.components = {2}; }), Choice(Simple::inside));
    // The list holds a count of file inputs per level, and the first level that is not zero
    // decides. In {0, 1, 4} that is level 1 with a single input, so the 4 is not considered; in
    // {0, 2} it holds two and is refused.
    EXPECT_EQ(s([](auto& x) { x.components = {0, 1, 4}; }), Choice(Component{1}));
    EXPECT_TRUE(std::get<Refused>(s([](auto& x) { x.components = {0, 2}; })).text.starts_with("This element's component holds 2 file inputs, "));
    // A button is left to open a chooser only when no input was found and it does not submit a
    // form.
    EXPECT_EQ(s([](auto& x) { x.isButton = true; }), Choice(Simple::chooser));
    EXPECT_TRUE(std::get<Refused>(s([](auto& x) { x.isButton = x.submitsForm = true; })).text.starts_with("No file input belongs"));
    EXPECT_TRUE(std::get<Refused>(s([](auto& x) { x.isOtherField = true; })).text.starts_with("That is a form field"));
    EXPECT_EQ(via(Choice(Component{0})), "component");
    EXPECT_EQ(via(Choice(Simple::itself)), std::nullopt);
    // Setting the second argument to 0 or the third to 1 each turns the answer to false, so both
    // conditions have to hold.
    EXPECT_TRUE(selectionConfirmed(2, 1, 2));
    EXPECT_FALSE(selectionConfirmed(2, 0, 2));
    EXPECT_FALSE(selectionConfirmed(2, 1, 1));
}
