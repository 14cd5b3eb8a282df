/*
 * Follows a filter list from text to answers: lines are read into rules, the rules are written as
 * WebKit content-rule JSON, and the list is asked directly whether a request is blocked. Merging
 * three lists leaves three matchers side by side, and exceptions and `badfilter` lines reach
 * across them. Asking can change a list even when it is const: a filter that uses up its time is
 * dropped and the skipped count rises, so the order of calls matters in the tests on slow
 * patterns. Other tests pin the memory a list holds, the bounds on compiled patterns and answers
 * given from several threads.
 */
#include "MorvaneCore/ContentBlocking/FilterList.h"

#include <functional>
#include <thread>

#include <malloc.h>

#include <gtest/gtest.h>

#include "MorvaneCore/ContentBlocking/ContentRuleCheck.h"
#include "MorvaneCore/ContentBlocking/FilterListMatcher.h"
#include "MorvaneCore/ContentBlocking/MobileBlocklist.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {
namespace {

using Rule = FilterList::Rule;
using Trigger = FilterList::Trigger;
using Action = FilterList::Action;
using Strings = std::vector<std::string>;
using Type = FilterList::RequestType;
// Taken from the class's own constants, so the expected patterns below follow if their text
// changes. `host` is the prefix a `||` anchor turns into; `sep` is what `^` turns into when it
// does not directly follow a bare host name.
const std::string host(FilterList::hostPrefix);
const std::string sep(FilterList::separator);

Trigger filter(std::string url) { return Trigger{std::move(url)}; }

TEST(FilterListJSON, CompactOnlySetKeysBareSlash) {
    Trigger t = filter("/ads/x");
    // Only one trigger key appears when nothing but the URL filter is set: the unset lists and the
    // false case flag are left out. The slash stays bare instead of becoming `\/`, and keys come
    // in alphabetical order, so the text can be compared whole.
    EXPECT_EQ(Rule({t, Action::block()}).json().dump(), R"({"action":{"type":"block"},"trigger":{"url-filter":"/ads/x"}})");
    t.caseSensitive = true;
    t.resourceTypes = {"script"};
    t.loadTypes = {"third-party"};
    t.loadContexts = {"child-frame"};
    t.ifDomains = {"*a.example"};
    const std::vector<Rule> rules{{t, Action::allow()}, {filter(".*"), Action::hide("a[href^=\"/x\"]")}};
    EXPECT_EQ(FilterList::json(rules),
              R"([{"action":{"type":"ignore-previous-rules"},"trigger":{"if-domain":["*a.example"],"load-context":["child-frame"],)"
              R"("load-type":["third-party"],"resource-type":["script"],"url-filter":"/ads/x","url-filter-is-case-sensitive":true}},)"
              R"({"action":{"selector":"a[href^=\"/x\"]","type":"css-display-none"},"trigger":{"url-filter":".*"}}])");
    EXPECT_EQ(FilterList::json({}), "[]");
    // Text that is no UTF-8 cannot be written: the writer gives the empty array, never a crash.
    EXPECT_EQ(FilterList::json(std::vector<Rule>{{filter("\xFF"), Action::block()}}), "[]");
    // One unwritable text costs the whole array: the first rule is valid, yet it is lost with the
    // second. The three bytes encode a surrogate, U+D800, which has the shape of UTF-8 but is not
    // allowed in it.
    EXPECT_EQ(FilterList::json(std::vector<Rule>{{filter(".*"), Action::hide(".a")}, {filter(".*"), Action::hide("\xED\xA0\x80")}}), "[]");

    // The list writer gives what the JSON library gives for each rule, escapes and every key
    // included.
    Trigger all = filter("^a\"b\\c/d\te\x01f\x7F");
    all.caseSensitive = true;
    all.resourceTypes = {"script", "image"};
    all.loadTypes = {"first-party"};
    all.loadContexts = {"top-frame"};
    all.unlessDomains = {"*b.example", "*[2001:db8::1]"};
    Trigger some = filter(".*");
    some.ifDomains = {"*caf\u00E9.example"};
    // The two writers are compared with each other byte for byte, not with a fixed text, so a key
    // or an escape added to one must be added to the other. The last row has an empty filter and
    // an empty selector, which both must treat alike.
    for (const auto& rule : std::vector<Rule>{{all, Action::block()},
                                              {all, Action::allow()},
                                              {some, Action::hide("a[title=\"\u00E9\\\"\"]\n, .b")},
                                              {filter(""), Action::hide("")}})
        EXPECT_EQ(FilterList::json(std::vector<Rule>{rule}), "[" + rule.json().dump() + "]") << rule.json().dump();
}

TEST(FilterListJSON, ContentRulesOrderAndSplice) {
    // The result is the rules' text joined without the outer brackets, so a caller can splice
    // several lists into one array. An empty list therefore gives an empty string, not `[]`.
    EXPECT_EQ(FilterList("").contentRulesJSON(), "");
    EXPECT_EQ(FilterList("||a.example^").contentRulesJSON(),
              R"({"action":{"type":"block"},"trigger":{"url-filter":)" + Json(host + "a\\.example[/:]").dump() + "}}");
    // Exceptions, hiding and blocking lines in any order come out blocking, hiding, exceptions.
    const FilterList list("@@||b.example^\n##.ad\n||a.example^\n");
    const auto all = list.rules();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].action, Action::block());
    EXPECT_EQ(all[1].action, Action::hide(".ad"));
    // Order is meaning here: `ignore-previous-rules` cancels only what stands before it, so an
    // exception written first, as this text has it, would cancel nothing.
    EXPECT_EQ(all[2].action, Action::allow());
    EXPECT_EQ("[" + list.contentRulesJSON() + "]", FilterList::json(all));
}

TEST(FilterListMerging, AppendsAndSumsAndKeepsAMatcher) {
    // `a` applies one blocking and one hiding line and refuses `bad{`; `b` applies one blocking
    // line. Merged, that is 2 + 1 = 3 applied and 1 skipped, with two blocking rules, and the
    // empty list adds nothing.
    const FilterList a("||a.example^\n##.x\nbad{\n"), empty(""), b("||b.example^\n");
    EXPECT_EQ(a.merging(empty), a);
    const FilterList both = a.merging(b);
    EXPECT_EQ(both.blocking().size(), 2u);
    EXPECT_EQ(both.appliedRules(), 3);
    EXPECT_EQ(both.skippedRules(), 1);
    EXPECT_TRUE(both.blocks("https://b.example/x", "page.example", Type::script));
    EXPECT_EQ(FilterList("||a.example^"), FilterList("||a.example^").merging(empty));
}

TEST(FilterListMerging, MergedListsAnswerTogetherAndListTheirRulesInOrder) {
    // Each list carries an exception for the other's host. The one for `a.example/ok` is limited
    // to scripts and the one for `b.example/ok` names no type, so an image is still blocked on the
    // first and let through on the second.
    const FilterList a("||a.example^\n##.ad\n@@||b.example/ok^\n"), b("||b.example^\n##.banner\n@@||a.example/ok^$script\n");
    const FilterList both = a.merging(b), three = both.merging(FilterList("/track/\n"));
    // One list's exception reaches the other's rules, for its own types only.
    EXPECT_FALSE(both.blocks("https://a.example/ok/x", "p.example", Type::script));
    EXPECT_TRUE(both.blocks("https://a.example/ok/x", "p.example", Type::image));
    EXPECT_FALSE(both.blocks("https://b.example/ok/x", "p.example", Type::image));
    EXPECT_TRUE(both.blocks("https://b.example/x", "p.example", Type::image));
    // `/track/` was merged into `three` only. The same address answers differently on the two,
    // which shows that merging builds a new list and leaves `both` as it was.
    EXPECT_FALSE(both.blocks("https://c.example/track/x", "p.example", Type::image));
    EXPECT_TRUE(three.blocks("https://c.example/track/x", "p.example", Type::image));
    EXPECT_EQ(three.matchers().size(), 3u);
    auto joined = [](const std::vector<Rule>& x, const std::vector<Rule>& y) {
        std::vector<Rule> out = x;
        out.insert(out.end(), y.begin(), y.end());
        return out;
    };
    EXPECT_EQ(both.blocking(), joined(a.blocking(), b.blocking()));
    EXPECT_EQ(both.hiding(), joined(a.hiding(), b.hiding()));
    EXPECT_EQ(both.exceptions(), joined(a.exceptions(), b.exceptions()));
    EXPECT_EQ(both.rules().size(), a.rules().size() + b.rules().size());
    EXPECT_EQ(three.blockingCount(), three.blocking().size());
    EXPECT_EQ(three.exceptionCount(), three.exceptions().size());
    // Equality looks at contents, so a second merge in the same order is equal; it also minds the
    // order of the lists, so swapping them is not.
    EXPECT_EQ(both, a.merging(b));
    EXPECT_FALSE(both == b.merging(a));
}

TEST(FilterListMerging, ABadFilterReachesTheListsMergedWithIt) {
    // `b` repeats two lines of `a` with `badfilter` added. `a` has three blocking rules and `b`
    // one, so once the two cancelled ones go, 3 + 1 - 2 = 2 remain: `keep.example` and
    // `b.example`.
    const FilterList a("||a.example^\n||keep.example^\n/ad.js$script\n"), b("||a.example^$badfilter\n/ad.js$script,badfilter\n||b.example^\n");
    // Tries the cancelling list second, first, and joined to a list that is itself a merge, since
    // a `badfilter` line has to work on lines read before it as well as after it.
    for (const FilterList& both : {a.merging(b), b.merging(a), a.merging(FilterList("")).merging(b)}) {
        EXPECT_FALSE(both.blocks("https://a.example/x", "p.example", Type::script));
        EXPECT_FALSE(both.blocks("https://c.example/ad.js", "p.example", Type::script));
        EXPECT_TRUE(both.blocks("https://keep.example/x", "p.example", Type::script));
        EXPECT_TRUE(both.blocks("https://b.example/x", "p.example", Type::script));
        EXPECT_EQ(both.blocking().size(), a.blocking().size() + b.blocking().size() - 2);
        EXPECT_EQ(both.blockingCount(), both.blocking().size());
        EXPECT_EQ(both.appliedRules(), a.appliedRules() + b.appliedRules() - 2);
    }
    // Each list read alone keeps its own rules.
    EXPECT_TRUE(a.blocks("https://a.example/x", "p.example", Type::script));
    EXPECT_TRUE(a.blocks("https://c.example/ad.js", "p.example", Type::script));
}

TEST(FilterListGrammar, LinesToRules) {
    // One line can give a single rule or several. An absent value means the line was refused,
    // which is different from an empty vector; a line whose parts cannot share one trigger is
    // split into several rules.
    struct Case { std::string line; std::optional<std::vector<Rule>> expected; };
    auto rule = [](std::string url, Action action = Action::block()) { return Rule{filter(std::move(url)), std::move(action)}; };
    auto with = [](Rule r, auto change) { change(r.trigger); return r; };
    // A `^` right after the bare host becomes `[/:]`. Elsewhere it may also stand for the end of
    // the address, and as the URL filter has no alternation the line becomes two rules:
    // `/ads/banner^` gives one ending in the separator and one ending in `$`. In the middle, as in
    // `x^y`, or before a closing bar, one rule is enough. Types split too: `script,subdocument`
    // needs two triggers, because the child-frame context belongs to the frame rule alone. Of two
    // party options the later one counts, so `3p,1p` is first-party.
    std::vector<Case> cases{
        {"||ads.example.com^", std::vector{rule(host + "ads\\.example\\.com[/:]")}},
        {"||ads.example.com^$third-party",
         std::vector{with(rule(host + "ads\\.example\\.com[/:]"), [](Trigger& t) { t.loadTypes = {"third-party"}; })}},
        {"||ads.example.com^$3p,1p",
         std::vector{with(rule(host + "ads\\.example\\.com[/:]"), [](Trigger& t) { t.loadTypes = {"first-party"}; })}},
        {"/ads/banner^", std::vector{rule("/ads/banner" + sep), rule("/ads/banner$")}},
        {"/ads/banner^|", std::vector{rule("/ads/banner" + sep + "$")}},
        {"|data:text/ads.js", std::vector{rule("^data:text/ads\\.js")}},
        {"ads*banner", std::vector{rule("ads.*banner")}},
        {"*ads*", std::vector{rule("ads")}},
        {"||a.example/x^y", std::vector{rule(host + "a\\.example/x" + sep + "y")}},
        {"||a.example^x", std::vector{rule(host + "a\\.example[/:]x")}},
        {"@@||example.com^$document",
         std::vector{with(rule(".*", Action::allow()), [](Trigger& t) { t.ifDomains = {"*example.com"}; })}},
        // Blocking the page itself: a top frame's document.
        {"||example.com^$document",
         std::vector{with(rule(host + "example\\.com[/:]"), [](Trigger& t) { t.resourceTypes = {"document"}, t.loadContexts = {"top-frame"}; })}},
        {"||example.com^$document,subdocument",
         std::vector{with(rule(host + "example\\.com[/:]"), [](Trigger& t) { t.resourceTypes = {"document"}; })}},
        // A page's exception, and the scripts from the host on any page.
        {"@@||example.com^$document,script",
         std::vector{with(rule(".*", Action::allow()), [](Trigger& t) { t.ifDomains = {"*example.com"}; }),
                     with(rule(host + "example\\.com[/:]", Action::allow()), [](Trigger& t) { t.resourceTypes = {"script"}; })}},
        {"@@||example.com/x^$document", std::nullopt},
        {"||example.com^$subdocument",
         std::vector{with(rule(host + "example\\.com[/:]"), [](Trigger& t) { t.resourceTypes = {"document"}, t.loadContexts = {"child-frame"}; })}},
        {"||example.com^$script,subdocument",
         std::vector{with(rule(host + "example\\.com[/:]"), [](Trigger& t) { t.resourceTypes = {"script"}; }),
                     with(rule(host + "example\\.com[/:]"), [](Trigger& t) { t.resourceTypes = {"document"}, t.loadContexts = {"child-frame"}; })}},
        {"ads$css,stylesheet,XHR", std::vector{with(rule("ads"), [](Trigger& t) { t.resourceTypes = {"style-sheet", "raw"}; })}},
        {"ads$domain=a.example|~b.example", std::nullopt},
        {"ads$domain=a.example|b.example|a.example",
         std::vector{with(rule("ads"), [](Trigger& t) { t.ifDomains = {"*a.example", "*b.example"}; })}},
        // A repeated domain option accumulates.
        {"ads$domain=a.example,from=B.example",
         std::vector{with(rule("ads"), [](Trigger& t) { t.ifDomains = {"*a.example", "*b.example"}; })}},
        {"ads$domain=", std::nullopt},
        {"ads$domain=bad_host", std::nullopt},
        {"ads$important,ALL", std::vector{rule("ads")}},
        {"ads$badfilter", std::nullopt},
        {"ads$redirect=noop.js", std::vector{rule("ads")}},
        {"ads$redirect-rule=noop.js", std::nullopt},
        {"@@ads$redirect=noop.js", std::nullopt},
        {"ads$domain=localhost|edu", std::vector{with(rule("ads"), [](Trigger& t) { t.ifDomains = {"*localhost", "*edu"}; })}},
        {"ads$domain=-bad", std::nullopt},
        {"$ping,third-party",
         std::vector{with(rule(".*"), [](Trigger& t) { t.resourceTypes = {"ping"}, t.loadTypes = {"third-party"}; })}},
        // A negated type keeps the groups that none of it is in, and frames.
        {"ads$~script",
         std::vector{with(rule("ads"), [](Trigger& t) { t.resourceTypes = {"image", "style-sheet", "font", "media", "raw", "ping"}; }),
                     with(rule("ads"), [](Trigger& t) { t.resourceTypes = {"document"}, t.loadContexts = {"child-frame"}; })}},
        {"ads$~xmlhttprequest,~subdocument",
         std::vector{with(rule("ads"), [](Trigger& t) { t.resourceTypes = {"script", "image", "style-sheet", "font", "media", "ping"}; })}},
        {"ads$script,~image", std::vector{with(rule("ads"), [](Trigger& t) { t.resourceTypes = {"script"}; })}},
        {"ads$script,~script", std::nullopt},
        {"ads$~script,~image,~stylesheet,~font,~media,~object,~ping,~subdocument", std::nullopt},
        {"@@||a.example^$document,~script", std::nullopt},
        {"ads$domain=~192.168.0.1|~192.168.1.1",
         std::vector{with(rule("ads"), [](Trigger& t) { t.unlessDomains = {"*192.168.0.1", "*192.168.1.1"}; })}},
        {"ads$domain=192.168.0.256", std::nullopt},
        {"ads$domain=1.2.3", std::nullopt},
        {"*", std::nullopt},
        {"*$third-party", std::nullopt},
        {"*$domain=example.com", std::vector{with(rule(".*"), [](Trigger& t) { t.ifDomains = {"*example.com"}; })}},
        {"$domain=example.com", std::vector{with(rule(".*"), [](Trigger& t) { t.ifDomains = {"*example.com"}; })}},
        {"$domain=~example.com", std::nullopt},
        {"0.0.0.0 ads.example.com", std::nullopt},
        {"ads.example.com", std::vector{rule("ads\\.example\\.com")}},
        {"ad{2}", std::nullopt},
        // A bar is an anchor at either end only.
        {"a|b", std::vector{rule("a\\|b")}},
        {"/adiframe|*|adtech;", std::vector{rule("/adiframe\\|.*\\|adtech;")}},
        {"a\\b", std::nullopt},
        {"ads$$script", std::nullopt},
        {"b\xC3\xA4r", std::nullopt},
        {"/ads[0-9]+/$script", std::vector{with(rule("ads[0-9]+"), [](Trigger& t) { t.resourceTypes = {"script"}; })}},
        {"/ads[0-9]+/", std::vector{rule("ads[0-9]+")}},
        {"/a$/$~third-party", std::vector{with(rule("a$"), [](Trigger& t) { t.loadTypes = {"first-party"}; })}},
        {"/(a|b)c/", std::vector{rule("ac"), rule("bc")}},
        {"/a(?=b/", std::nullopt},
        {"//", std::vector{rule("//")}},
        {"ADS$match-case", std::vector{with(rule("ADS"), [](Trigger& t) { t.caseSensitive = true; })}},
        {"@@ads$script", std::vector{with(rule("ads", Action::allow()), [](Trigger& t) { t.resourceTypes = {"script"}; })}},
    };
    // Some refusals in the table keep out rules that are too wide or have no single form: a bare
    // `*` would block everything, and mixing `a.example` with `~b.example` would need both domain
    // keys in one trigger. Repeated sites are merged, so `a.example|b.example|a.example` gives two
    // names.
    for (const auto& c : cases) EXPECT_EQ(FilterList::networkRules(c.line), c.expected) << c.line;
    // Reads a pattern that is nothing but a host name: two bars are required, the trailing `^|` is
    // accepted, and letters are lowered. A single bar anchors the start of the address, not a
    // host.
    EXPECT_EQ(FilterList::wholeHost("||A.Example^|"), "a.example");
    EXPECT_EQ(FilterList::wholeHost("|a.example"), std::nullopt);
    EXPECT_EQ(FilterList::unique({"b", "a", "b"}), (Strings{"b", "a"}));
}

TEST(FilterListGrammar, LinesTheContentRulesCannotHoldAndRulesNoExceptionCancels) {
    // `written` tells whether the content rules can hold the line; when it is false the line is
    // still read and matched, just left out of the JSON. `filter` is compared with the first
    // rule's URL filter, so for such a line it holds the original expression.
    struct Case { std::string line; bool written, important; FilterList::TypeMask types; std::string filter; };
    const auto bit = FilterList::typeBit;
    // A small counted repeat is unrolled: `\d{3}` becomes three `[0-9]` classes and can be
    // written. `\d{41}` is not, and keeps its text with `written` false. An empty pattern before
    // the options becomes `.*`, and an IPv6 site turns `written` off even though the pattern
    // itself is plain.
    for (const auto& c : std::vector<Case>{
             // Counted repeats and class escapes: the matcher runs the expression as written.
             {"/x\\d{3}y/", true, false, FilterList::everyType, "x[0-9][0-9][0-9]y"},
             {"/x\\d{41}y/", false, false, FilterList::everyType, "x\\d{41}y"},
             {"/(https?:\\/\\/)104\\.154\\..{100,}/", false, false, FilterList::everyType, "(https?:\\/\\/)104\\.154\\..{100,}"},
             {"/a(?=b)/$script", false, false, bit(Type::script), "a(?=b)"},
             // An IPv6 page is no name the content-rule form takes.
             {"ads$domain=::1", false, false, FilterList::everyType, "ads"},
             {"ads$domain=[2001:DB8::1]|x.example", false, false, FilterList::everyType, "ads"},
             {"ads$important", true, true, FilterList::everyType, "ads"},
             {"||a.example^$document", true, false, bit(Type::document), host + "a\\.example[/:]"},
             {"||a.example^$document,script", true, false, static_cast<FilterList::TypeMask>(bit(Type::document) | bit(Type::script)),
              host + "a\\.example[/:]"},
             {"$ping,third-party", true, false, bit(Type::ping), ".*"},
             {"||a.example^$script,redirect=noop.js,important", true, true, bit(Type::script), host + "a\\.example[/:]"},
         }) {
        const auto read = FilterList::network(c.line);
        ASSERT_TRUE(read) << c.line;
        EXPECT_EQ(read->written, c.written) << c.line;
        EXPECT_EQ(read->important, c.important) << c.line;
        EXPECT_EQ(read->types, c.types) << c.line;
        ASSERT_FALSE(read->rules.empty()) << c.line;
        EXPECT_EQ(read->rules[0].trigger.urlFilter, c.filter) << c.line;
    }
    EXPECT_EQ(FilterList::network("ads$domain=[::1]")->rules[0].trigger.ifDomains, (Strings{"*[::1]"}));
    // Counted repeats nested beyond a thousand ways per character are refused.
    EXPECT_TRUE(FilterList::network("/((a){0,30}b){0,30}c/"));
    EXPECT_FALSE(FilterList::network("@@ads$important")->important);
    // Repeats multiply when nested: 40 x 40 x 40 = 64000 ways is refused, while the 30 x 30 = 900
    // accepted above stays under the limit. Other rows have an unclosed count, sites that are no
    // address, and a pattern that fits everything.
    for (std::string line : {"/x\\d{3/", "ads$domain=1.2.3.4.5", "ads$domain=:::", "*$third-party",
                             "/(((a){0,40}){0,40}){0,40}/", "/((a{2,}){0,40}){50,}/"})
        EXPECT_EQ(FilterList::network(line), std::nullopt) << line;

    // What the content rules cannot hold is matched, counted as read, and left out of them.
    const FilterList list("/x.{100,}y/\nads$domain=::1\n||a.example^$important\n@@||a.example^\n||b.example^\n");
    EXPECT_EQ(list.skippedRules(), 0);
    EXPECT_EQ(list.appliedRules(), 5);
    EXPECT_EQ(list.networks().size(), 5u);
    // Of the five lines read, the counted repeat and the IPv6 page cannot be written and one is an
    // exception. That leaves two in `blocking`, the important rule and the one for `b.example`;
    // `cancellable` holds the second only.
    EXPECT_EQ(list.blocking().size(), 2u);
    ASSERT_EQ(list.important().size(), 1u);
    // The important rule is written after the exception that would cancel it.
    const auto rules = list.rules();
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].trigger.urlFilter, host + "b\\.example[/:]");
    EXPECT_EQ(rules[1].action, Action::allow());
    EXPECT_EQ(rules[2], list.important()[0]);
    EXPECT_EQ(list.cancellable(), std::vector<Rule>{rules[0]});
}

TEST(FilterListBlocks, LinesReadAsTheSyntaxSays) {
    struct Case { std::string rules, url; std::optional<std::string> page; Type type; bool blocked; };
    const std::string longTail(100, 'a');
    // Rows worth tracing: `t.example` on a `news.example` page is third-party and blocked, while
    // `t.news.example` is the same site and is not. `$document` concerns the page itself, so a
    // frame from the same host passes. `domain=edu` covers names below `edu`, and an exclusion
    // such as `~local` frees `printer.local` but not `printer.example`. `.{100,}` fails on `short`
    // because only nine characters follow `104.154.` there.
    for (const auto& c : std::vector<Case>{
             // Options with an empty pattern: every address of those types.
             {"$ping,third-party", "https://t.example/collect", "news.example", Type::ping, true},
             {"$ping,third-party", "https://t.news.example/collect", "news.example", Type::ping, false},
             {"$ping,third-party", "https://t.example/collect", "news.example", Type::script, false},
             // The page itself.
             {"||a.example^$document", "https://a.example/", "a.example", Type::document, true},
             {"||a.example^$document", "https://a.example/", "b.example", Type::subdocument, false},
             {"||a.example^$document", "https://a.example/x.js", "a.example", Type::script, false},
             // A page's exception that also names frames.
             {"||news.example^\n@@||news.example^$document,subdocument", "https://news.example/f", "other.example", Type::subdocument, false},
             {"||news.example^\n@@||news.example^$document,subdocument", "https://news.example/f.js", "other.example", Type::script, true},
             {"||ads.example^\n@@||news.example^$document,subdocument", "https://ads.example/x.js", "news.example", Type::script, false},
             // On a path or some sites, a page's exception keeps only the other types it names.
             {"||snack.example^\n@@||snack.example/banners/$document,subdocument,domain=cards.example", "https://snack.example/banners/a",
              "www.cards.example", Type::subdocument, false},
             {"||snack.example^\n@@||snack.example/banners/$document,subdocument,domain=cards.example", "https://snack.example/banners/a",
              "www.cards.example", Type::script, true},
             // No exception cancels an important rule, nor a page's exception.
             {"||ads.example^$important\n@@||ads.example^", "https://ads.example/x.js", "news.example", Type::script, true},
             {"||ads.example^$important\n@@||news.example^$document", "https://ads.example/x.js", "news.example", Type::script, true},
             {"||ads.example^$important,image\n@@||ads.example^", "https://ads.example/x.js", "news.example", Type::script, false},
             {"||ads.example^\n@@||ads.example^$important", "https://ads.example/x.js", "news.example", Type::script, false},
             {"||ads.example^$important\n@@||ads.example^$important", "https://ads.example/x.js", "news.example", Type::script, true},
             // Sites of one label and IPv6 pages.
             {"ads$domain=localhost", "https://x.example/ads", "localhost", Type::script, true},
             {"ads$domain=localhost", "https://x.example/ads", "other.example", Type::script, false},
             {"ads$domain=edu|gov", "https://x.example/ads", "www.mit.edu", Type::script, true},
             {"ads$domain=~local", "https://x.example/ads", "printer.local", Type::script, false},
             {"ads$domain=~local", "https://x.example/ads", "printer.example", Type::script, true},
             {"ads$domain=::1", "https://x.example/ads", "[::1]", Type::script, true},
             {"ads$domain=[2001:db8::1]", "https://x.example/ads", "[2001:DB8::1]", Type::script, true},
             {"ads$domain=::1", "https://x.example/ads", "[::2]", Type::script, false},
             // Expressions the content-rule form cannot write.
             {"/x\\d{3}y/", "https://s.example/x123y", "p.example", Type::script, true},
             {"/x\\d{3}y/", "https://s.example/x12y", "p.example", Type::script, false},
             {"/(https?:\\/\\/)104\\.154\\..{100,}/", "http://104.154.1.2/" + longTail, "p.example", Type::script, true},
             {"/(https?:\\/\\/)104\\.154\\..{100,}/", "http://104.154.1.2/short", "p.example", Type::script, false},
             {"||ads.example^$script,redirect=noop.js", "https://ads.example/a.js", "p.example", Type::script, true},
             {"||ads.example^$script,redirect=noop.js", "https://ads.example/a.png", "p.example", Type::image, false},
         }) {
        const FilterList list(c.rules);
        // Checked before the answer: a refused line also blocks nothing, so a row expecting false
        // could pass for the wrong reason.
        EXPECT_EQ(list.skippedRules(), 0) << c.rules;
        EXPECT_EQ(list.blocks(c.url, c.page, c.type), c.blocked) << c.rules << " / " << c.url << " on " << c.page.value_or("(none)");
    }
}

TEST(FilterListGrammar, AddressedSitesTakeTheFormAPagesHostHas) {
    // However a list writes an IPv6 address, it names the page whose host the browser writes
    // compressed, in lower case and without a dotted tail.
    struct Case { std::string written; std::optional<std::string> site; };
    for (const auto& c : std::vector<Case>{
             {"[2001:DB8:0:0::1]", "[2001:db8::1]"},
             {"2001:0db8:0000:0000:0000:0000:0000:0001", "[2001:db8::1]"},
             {"::ffff:1.2.3.4", "[::ffff:102:304]"},
             {"[::FFFF:1.2.3.4]", "[::ffff:102:304]"},
             {"1:2:3:4:5:6:1.2.3.4", "[1:2:3:4:5:6:102:304]"},
             {"::1", "[::1]"},
             {"0:0:0:0:0:0:0:0", "[::]"},
             {"1::", "[1::]"},
             {"1:0:0:0:0:0:0:0", "[1::]"},
             // The longest run of zero groups is the one left out, the first of two as long;
             // a single zero group stays.
             {"2001:db8:0:1:0:0:0:1", "[2001:db8:0:1::1]"},
             {"1:0:0:2:0:0:3:4", "[1::2:0:0:3:4]"},
             {"1:0:2:3:4:5:6:7", "[1:0:2:3:4:5:6:7]"},
             {"[1:0:0:2:0:0:0:3]", "[1:0:0:2::3]"},
             // IPv4 sites stay as written; names lower-case.
             {"10.0.0.1", "10.0.0.1"},
             {"LocalHost", "localhost"},
             {"[::1", std::nullopt},
             {"fe80::1%eth0", std::nullopt},
             {"1:2:3:4:5:6:7:8:9", std::nullopt},
             {":::", std::nullopt},
             {"[]", std::nullopt},
         }) {
        EXPECT_EQ(FilterList::siteName(c.written), c.site) << c.written;
        // The result must be its own canonical form: reading it again may not change it, or a
        // list's site and a page's host could differ by how often they had been passed through.
        if (c.site) EXPECT_EQ(FilterList::siteName(*c.site), c.site) << c.written;
    }

    struct Page { std::string rules; std::string page; bool blocked; };
    // Pages in this table must be in brackets, because the loop cuts the first and last character
    // to get the bare address. The `domain=~` rows check the reverse case: the excluded address is
    // free and another one is blocked.
    for (const auto& c : std::vector<Page>{
             {"ads$domain=[2001:DB8:0:0::1]", "[2001:db8::1]", true},
             {"ads$domain=2001:db8::0:1", "[2001:db8::1]", true},
             {"ads$domain=::ffff:1.2.3.4", "[::ffff:102:304]", true},
             {"ads$domain=x.example|[0:0::1]", "[::1]", true},
             {"ads$domain=[2001:db8::2]", "[2001:db8::1]", false},
             {"ads\n@@ads$domain=[2001:DB8:0::1]", "[2001:db8::1]", false},
             {"ads$domain=~[2001:DB8:0::1]", "[2001:db8::1]", false},
             {"ads$domain=~[2001:DB8:0::1]", "[2001:db8::2]", true},
         }) {
        EXPECT_EQ(FilterList(c.rules).blocks("https://x.example/ads", c.page, Type::script), c.blocked) << c.rules << " on " << c.page;
        // The page's host as a parsed address gives it: bare, or in another written form.
        const std::string bare = c.page.substr(1, c.page.size() - 2);
        EXPECT_EQ(FilterList(c.rules).blocks("https://x.example/ads", bare, Type::script), c.blocked) << c.rules << " on " << bare;
        // A full address with a port and a path, so what is compared is the host as the URL parser
        // gives it. The assertion covers both the parse and the host, as both are read through
        // afterwards.
        const auto parsed = URL::parse("http://[" + bare + "]:8080/a");
        ASSERT_TRUE(parsed && parsed->host()) << bare;
        EXPECT_EQ(FilterList(c.rules).blocks("https://x.example/ads", *parsed->host(), Type::script), c.blocked) << c.rules << " on " << *parsed->host();
    }
    EXPECT_TRUE(FilterList("ads$domain=2001:db8::1").blocks("https://x.example/ads", "2001:DB8:0:0::1", Type::script));
    EXPECT_TRUE(FilterList("ads$domain=::ffff:1.2.3.4").blocks("https://x.example/ads", "::ffff:1.2.3.4", Type::script));
    // The page's own loads are first-party however its host is given.
    EXPECT_FALSE(FilterList("||[2001:db8::1]^$third-party").blocks("http://[2001:db8::1]/a.js", "2001:db8::1", Type::script));
    EXPECT_TRUE(FilterList("||[2001:db8::1]^$third-party").blocks("http://[2001:db8::1]/a.js", "x.example", Type::script));
    // A hiding rule only the content rules could apply is left out and counted when it names
    // an IPv6 site: WebKit knows no such page by its site.
    for (std::string line : {"::FFFF:1.2.3.4,2001:DB8:0:0::1##.ad", "a.example,::1##.ad", "~::1##.ad", "::1#@#.ad"}) {
        // The plain `.kept` line shows that only the IPv6 line is dropped. `a.example,::1##.ad`
        // goes as a whole: it is not trimmed to the name WebKit could apply, and it counts once
        // however many sites it lists.
        const FilterList list(line + "\n##.kept\n");
        EXPECT_EQ(list.skippedRules(), 1) << line;
        EXPECT_EQ(list.hiding(), (std::vector<Rule>{{filter(".*"), Action::hide(".kept")}})) << line;
    }
}

TEST(FilterListBlocks, WordsAndRunsInsideGroupsAreNotNeeded) {
    // Each expression matches an address without the word or run its optional group holds.
    for (auto [line, url] : std::vector<std::pair<std::string, std::string>>{
             {"/ads(\\/banner\\/)?track\\d/", "https://s.example/adstrack1"},
             {"/ads(\\/banner\\/)?track/", "https://s.example/adstrack"},
             {"/ads(\\/banner\\/)?track/", "https://s.example/ads/banner/track"},
             {"/x(a[)]bc)?yz\\d/", "https://s.example/xyz1"},
             {"/\\/px\\/(beacon|pixel)?\\d/", "https://s.example/px/7"},
             {"/-ad-|\\/promo\\d/", "https://s.example/promo1"},
             {"/\\/ad(-[a-z]+){0,2}\\.js\\b/", "https://s.example/ad.js"},
         }) {
        const FilterList list(line);
        ASSERT_EQ(list.skippedRules(), 0) << line;
        EXPECT_TRUE(list.blocks(url, "p.example", Type::script)) << line << " on " << url;
    }
    // With the group absent the address reads `adstrack`, so neither `ads` nor `track` is sure to
    // be a word of its own and nothing can be demanded.
    EXPECT_EQ(FilterListMatcher::words("ads(\\/banner\\/)?track"), Strings{});
    EXPECT_EQ(FilterListMatcher::words("\\/x\\/(a|b)\\/y\\/"), (Strings{"x", "y"}));
    EXPECT_EQ(FilterListMatcher::words("\\/x\\/|\\/y\\/"), Strings{});
    // The `)` in the class does not close the group. Taking it as the end would make `bc` look
    // required and pass over `xyz1`, which matches the expression in the table above.
    EXPECT_EQ(FilterListMatcher::literals("x(a[)]bc)?yz"), (Strings{"yz"}));
}

TEST(FilterListParse, CountsAndHidingGroups) {
    std::string many;
    // 250 plain selectors are cut into lists of 100, 100 and 50. The third starts at `.s200`, and
    // a list of 100 has 99 commas.
    for (int i = 0; i < 250; ++i) many += "##.s" + std::to_string(i) + "\n";
    const FilterList generic(many);
    const auto genericHiding = generic.hiding();
    ASSERT_EQ(genericHiding.size(), 3u);
    EXPECT_EQ(genericHiding[2].action.selector.substr(0, 11), ".s200, .s20");
    EXPECT_EQ(std::count(genericHiding[0].action.selector.begin(), genericHiding[0].action.selector.end(), ','), 99);
    EXPECT_EQ(genericHiding[0].trigger, filter(".*"));

    // Reading a list does not judge its `!#if` lines: they count neither as applied nor as
    // skipped, and the rule inside the block is read like any other. Choosing the active lines is
    // what `FilterConditions::active` does.
    const FilterList list(
        "[Adblock Plus 2.0]\r\n! Title: x\r\n# comment\r\n####\r\n!#if env_safari\r\n||inactive.example^\r\n!#endif\r\n"
        "###ad\r\nexample.com##.ad\r\nexample.com##.banner\r\na.example,b.example##.x\r\nb.example,a.example##.y\r\n"
        "~example.com##.not-here\r\nexample.com,~a.example.com##.both\r\n"
        "##.gone\r\n#@#.gone\r\n##.mostly\r\nexample.com#@#.mostly\r\n~example.com#@#.bad-exception\r\n"
        "example.com##.mostly\r\n##.twice\r\n##.twice\r\nexample.com##.ad\r\n"
        "example.com#?#.ad:has-text(x)\r\nexample.com#$#.ad { color: red }\r\n##+js(foo)\r\n##.ad:has-text(x)\r\nexample.com##^script\r\n"
        "##div:has(> .ad)\r\n||example.com/page#anchor\r\n0.0.0.0 ads.example.com\r\n  @@||ok.example^  \r\n/ads^\r\n");
    // Applied: inactive, ###ad, 2×example.com, x, y, not-here, gone, #@#gone, mostly, #@#mostly, example.com mostly,
    // twice×2, example.com ad, div:has, page#anchor, @@ok, /ads^ = 19.
    EXPECT_EQ(list.appliedRules(), 19);
    // Skipped: both, bad-exception, the five extended forms, the host-file line = 8.
    EXPECT_EQ(list.skippedRules(), 8);
    EXPECT_EQ(list.exceptions().size(), 1u);
    EXPECT_EQ(list.blocking().size(), 4u);  // inactive, page#anchor, two from "/ads^"
    std::vector<std::pair<std::string, Trigger>> hiding;
    for (const auto& r : list.hiding()) hiding.emplace_back(r.action.selector, r.trigger);
    Trigger unlessExample = filter(".*"), onExample = filter(".*"), onAB = filter(".*"), onBA = filter(".*");
    unlessExample.unlessDomains = {"*example.com"};
    onExample.ifDomains = {"*example.com"};
    onAB.ifDomains = {"*a.example", "*b.example"};
    onBA.ifDomains = {"*b.example", "*a.example"};
    // Selectors that share a trigger are joined. `.gone` is missing because `#@#.gone` cancels it
    // everywhere, and `.mostly` moves to a trigger that spares `example.com`, where its own line
    // adds it back. The same two sites in another order count as another trigger, so `.x` and `.y`
    // stay apart. The repeated `##.twice` comes out once, while the two `example.com##.ad` lines
    // both stay in their list.
    EXPECT_EQ(hiding, (std::vector<std::pair<std::string, Trigger>>{
                          {".mostly", unlessExample},
                          {"#ad, .twice, div:has(> .ad)", filter(".*")},
                          {".ad, .banner, .mostly, .ad", onExample},
                          {".x", onAB},
                          {".y", onBA},
                          {".not-here", unlessExample},
                      }));
    EXPECT_EQ(FilterList("\n \n"), FilterList(""));
    EXPECT_EQ(FilterList("").appliedRules(), 0);
}

TEST(FilterListParse, LinesWebKitWouldRefuseAreLeftOutAndCounted) {
    // Each would fail the whole saved list, or the selector list it joins.
    const FilterList list("##.good\n##div[[[\n##.a:unknown-pseudo\n##.ok > p\n||good.example^\n/a\\1/\n##.x::after\n");
    EXPECT_EQ(list.skippedRules(), 2 + 1);  // div[[[, :unknown-pseudo, the back reference
    ASSERT_EQ(list.hiding().size(), 1u);
    EXPECT_EQ(list.hiding()[0].action.selector, ".good, .ok > p, .x::after");

    // A line of bytes that are no UTF-8 is left out, and the list is still written.
    const FilterList broken("##.a\xFF\n##.b\n||c.example^\n");
    EXPECT_EQ(broken.skippedRules(), 1);
    // Had the bad line been kept, the writer would have met text it cannot encode; the other two
    // lines still give output.
    EXPECT_NE(broken.contentRulesJSON(), "");
}

TEST(ContentRuleCheck, URLFiltersWebKitTakes) {
    // In a class a `]` in first place is a plain character, so `[]a]` is complete. `^` and `$` are
    // accepted as anchors at the ends only, which is why `a^b` and `a$b` are among the refused.
    for (std::string_view good : {".*", "^https?://a\\.example[/:]", "ads[0-9]+$", "(ab)(ab)", "[^a-z]x", "[]a]", "a\\/b", "a*\\**", "(a*)*b"})
        EXPECT_TRUE(ContentRuleCheck::takesURLFilter(good)) << good;
    // These include forms an ordinary regex engine accepts: alternation, lookahead, non-capturing
    // groups, counted repeats, class escapes, back references and lazy repeats. Letters outside
    // ASCII and an empty filter are refused as well.
    for (std::string_view bad : {"(a|b", "a|b", "a(?=b)", "(?:a)", "b\xC3\xA4r", "a{2}", "\\d", "(a)\\1", "a^b", "a$b", "*a", "a**", "a*?", "[z-a]",
                                 "[a", "a)", ""})
        EXPECT_FALSE(ContentRuleCheck::takesURLFilter(bad)) << bad;
}

TEST(ContentRuleCheck, SelectorsWebKitTakes) {
    // An unquoted attribute value is fine when it is one identifier, as in
    // `[id^=sp_message_container]`; `[a=b c]` is not. An id may not begin with a digit unless it
    // is escaped: `#\31 23` names the id `123`, while `#123` is refused.
    for (std::string_view good :
         {".ad", "#a-b", "div.x#y", "a[href^=\"http://x\"]", "[data-x='1' i]", "div > p + a ~ b", "div p", "*",
          ".a, .b", "div:not(.x, .y)", ".feed:has(> .sponsored)", "li:nth-child(2n + 1 of .x)", "p:nth-of-type(odd)",
          ".a::before", ".a:after", "a:is(.b, .c)", "#\\31 23", ".a:empty", "[id^=sp_message_container]", "html:lang(en)"})
        EXPECT_TRUE(ContentRuleCheck::takesSelector(good)) << good;
    // One bad member spoils a whole selector list, so `.ad, div[[[` is refused although `.ad`
    // alone is good. Combinators with nothing on one side, a nested `:has`, and a descendant of a
    // pseudo-element are refused too.
    for (std::string_view bad : {"div[[[", ".ad, div[[[", ".a:unknown", ".a >", "> .a", ".a,", "#123", ".a::before .b",
                                 ":has(:has(a))", ".a:has(", "a:nth-child(x)", "[a=b c]", ".a{}", "a;b", "ns|a", ""})
        EXPECT_FALSE(ContentRuleCheck::takesSelector(bad)) << bad;
}

TEST(FilterListMatcherToken, TheWordEveryMatchNeeds) {
    // Reads through the optional unchecked, so it may be given only lines the grammar accepts. The
    // result has one entry per rule, which is why `ad^`, split into two rules, gives two.
    auto tokenOf = [](std::string line) {
        auto rules = FilterList::networkRules(line);
        std::vector<std::optional<std::string>> out;
        for (const auto& r : *rules) out.push_back(FilterListMatcher::token(r.trigger.urlFilter));
        return out;
    };
    using Tokens = std::vector<std::optional<std::string>>;
    EXPECT_EQ(tokenOf("||ads.example.com^"), (Tokens{"example"}));
    // `ad` has no boundary on its left, so a match may sit inside a longer word such as `bad`;
    // demanding the word `ad` would then pass over an address that matches.
    EXPECT_EQ(tokenOf("ad^"), (Tokens{std::nullopt, std::nullopt}));
    // `ad` at the open end might continue, as in `/banner/adx`, so only `banner` is sure.
    EXPECT_EQ(tokenOf("/banner/ad"), (Tokens{"banner"}));
    EXPECT_EQ(tokenOf("|https://Tracker.example/"), (Tokens{"tracker"}));
    EXPECT_EQ(tokenOf("/pixel.gif|"), (Tokens{"pixel"}));
    EXPECT_EQ(tokenOf("-ads-$script"), (Tokens{"ads"}));
    EXPECT_EQ(tokenOf("/ad?s/"), (Tokens{std::nullopt}));
    // An unclosed class gives no word: where the class ends is unknown, so the text after it
    // cannot be relied on.
    EXPECT_EQ(FilterListMatcher::token("x[abc/x"), std::nullopt);
    EXPECT_EQ(FilterListMatcher::token("/[a-z]/banner/"), "banner");
    EXPECT_EQ(FilterListMatcher::token("/\\d/word/"), "word");
    // The underscore splits words too, so `c_D9` gives `c` and `d9`.
    EXPECT_EQ(FilterListMatcher::tokens("https://A.b/c_D9?x"), (Strings{"https", "a", "b", "c", "d9", "x"}));
}

TEST(FilterListMatcherSite, TheRegistrableNameAsThePublicListHasIt) {
    // A site is one label more than the public suffix. `co.uk` and `ltd.uk` are suffixes, so three
    // labels are kept; `github.io` is listed as one as well, so `me.github.io` is its own site. An
    // unknown ending counts as a suffix of one label, and single names and addresses come back
    // unchanged.
    for (auto [h, s] : std::vector<std::pair<std::string, std::string>>{
             {"a.b.example.co.uk", "example.co.uk"}, {"cdn.example.com", "example.com"}, {"example.com", "example.com"},
             {"x.example.ab", "example.ab"}, {"localhost", "localhost"}, {"a..b.example.com", "example.com"},
             {"shop.example.ltd.uk", "example.ltd.uk"}, {"me.github.io", "me.github.io"}, {"a.b.example.com.au", "example.com.au"},
             {"192.168.0.1", "192.168.0.1"}, {"[::1]", "[::1]"}})
        EXPECT_EQ(FilterListMatcher::site(h), s) << h;
    // Two people's pages on one hosting name, and two addresses, are parties to each other.
    const FilterList list("||cdn.example.ltd.uk^$third-party\n||github.io^$third-party\n||10.0.0.1^$third-party\n");
    EXPECT_FALSE(list.blocks("https://cdn.example.ltd.uk/a.js", "www.example.ltd.uk", Type::script));
    EXPECT_TRUE(list.blocks("https://cdn.example.ltd.uk/a.js", "www.other.ltd.uk", Type::script));
    EXPECT_TRUE(list.blocks("https://them.github.io/a.js", "me.github.io", Type::script));
    EXPECT_FALSE(list.blocks("https://me.github.io/a.js", "me.github.io", Type::script));
    EXPECT_TRUE(list.blocks("http://10.0.0.1/a.js", "192.168.0.1", Type::script));
    EXPECT_FALSE(list.blocks("http://10.0.0.1/a.js", "10.0.0.1", Type::script));
}

TEST(FilterListBlocks, PartyDomainsExceptionsAndTypes) {
    const FilterList list(
        "||ads.example^\n@@||ads.example/ok^\n||first.example^$1p\n||only.example^$domain=news.example\n"
        "||never.example^$domain=~news.example\n||pop.example^$popup\n||frame.example^$subdocument\n"
        "||doc.example^$document\n/Banner/$match-case\n");
    struct Case { std::string url; std::optional<std::string> page; bool blocked; };
    // Without a page, `$1p` and `domain=news.example` cannot be met and do not apply, while an
    // exclusion does, as no excluded site is present. Sites match at label boundaries, so
    // `a.news.example` counts as `news.example` and `xnews.example` does not. Letter case is
    // ignored in the address and the page, except by the `/Banner/` line with `match-case`.
    for (const auto& c : std::vector<Case>{
             {"https://ads.example/x.js", "news.example", true},
             {"HTTPS://ADS.EXAMPLE/X.JS", "news.example", true},
             {"https://ads.example/ok/x.js", "news.example", false},
             {"not a url", "news.example", false},
             {"data:text/plain,ads.example", std::nullopt, false},
             {"https://first.example/x", std::nullopt, false},
             {"https://img.first.example/x", "www.first.example", true},
             {"https://first.example/x", "other.example", false},
             {"https://only.example/x", "a.news.example", true},
             {"https://only.example/x", "NEWS.example", true},
             {"https://only.example/x", std::nullopt, false},
             {"https://only.example/x", "xnews.example", false},
             {"https://never.example/x", "news.example", false},
             {"https://never.example/x", std::nullopt, true},
             {"https://pop.example/x", "news.example", false},
             {"https://frame.example/x", "news.example", false},  // a script, not a frame
             {"https://site.example/Banner/1", "news.example", true},
             {"https://site.example/banner/1", "news.example", false},
         })
        EXPECT_EQ(list.blocks(c.url, c.page, Type::script), c.blocked) << c.url << " on " << c.page.value_or("(none)");
    EXPECT_TRUE(list.blocks("https://frame.example/x", "news.example", Type::subdocument));
    EXPECT_FALSE(FilterList("@@||a.example^\n##.x").blocks("https://a.example/", "a.example", Type::script));
    // Shop and img on the same registrable site are first-party.
    const FilterList party("||img.example.co.uk^$third-party");
    // Both hosts belong to `example.co.uk`. Simply taking the last two labels would give `co.uk`,
    // and unrelated sites under that ending would look like one party.
    EXPECT_FALSE(party.blocks("https://img.example.co.uk/a", "shop.example.co.uk", Type::script));
    EXPECT_TRUE(party.blocks("https://img.example.co.uk/a", "shop.example.org", Type::script));
}

TEST(FilterListBlocks, OptionalAndGroupedPartsStillMatch) {
    // A filter is passed over only when a run it always needs is missing from the URL.
    const FilterList list("/colou?r-ad/\n/(ab)+cd/\n/x[0-9]+y\\.js/\n|HTTPS://UPPER.example/$match-case\n");
    // Why the misses miss: `colr-ad` lacks the second `o`, which is not optional; `(ab)+` needs at
    // least one `ab`; `[0-9]+` needs a digit. The last line is case-sensitive, so its capitals do
    // not fit the lower-case address.
    for (auto [url, blocked] : std::vector<std::pair<std::string, bool>>{
             {"https://s.example/color-ad", true}, {"https://s.example/COLOUR-AD", true}, {"https://s.example/colr-ad", false},
             {"https://s.example/ababcd", true}, {"https://s.example/cd", false}, {"https://s.example/x12y.js", true},
             {"https://s.example/xy.js", false}, {"https://upper.example/", false}})
        EXPECT_EQ(list.blocks(url, "p.example", Type::script), blocked) << url;
}

TEST(FilterListBlocks, ACatastrophicPatternTimesOutAsNoMatch) {
    // Valid for the blocker's syntax, exponential for a backtracking engine.
    const FilterList list("/(a*)*(a*)*(a*)*(a*)*(a*)*b/\n||ok.example^\n");
    ASSERT_EQ(list.blocking().size(), 2u);
    // Forty `a` and no `b`: the match must fail, and before it does a backtracking engine tries
    // the ways of dividing the run among the five starred groups.
    const std::string url = "https://x.example/" + std::string(40, 'a') + "c";
    EXPECT_TRUE(list.blocks("https://x.example/aab", "page.example", Type::script));
    EXPECT_EQ(list.skippedRules(), 0);
    EXPECT_FALSE(list.blocks(url, "page.example", Type::script));
    EXPECT_TRUE(list.blocks("https://ok.example/", "page.example", Type::script));
    // The filter used up its time, so it is dropped and counted, not run again on every URL.
    EXPECT_EQ(list.skippedRules(), 1);
    // The same address was blocked a few lines above. Dropping a filter is lasting and changes
    // later answers, even though `list` is const.
    EXPECT_FALSE(list.blocks("https://x.example/aab", "page.example", Type::script));
}

TEST(FilterListBlocks, AQuestionHasOneBudgetForAllItsFilters) {
    // Many slow filters without a word to pass them over by: one question runs out of time
    // after a few and answers "not blocked"; each that used up its own time is dropped, so
    // the next questions get further, and an ordinary rule answers as before throughout.
    std::string text = "||ads.example^\n";
    // At most eight, since each filter takes its own letter from the eight in `bcdfgijk`; a larger
    // count would read past them.
    constexpr int slow = 8;
    // Each ends in a letter the address does not hold.
    for (int i = 0; i < slow; ++i) text += "/(a*)*(a*)*(a*)*(a*)*(a*)*" + std::string(1, "bcdfgijk"[i]) + "/\n";
    const FilterList list(text);
    ASSERT_EQ(list.blocking().size(), static_cast<std::size_t>(slow + 1));
    const std::string url = "https://x.example/" + std::string(40, 'a') + "z";
    EXPECT_FALSE(list.blocks(url, "page.example", Type::script));
    const std::int64_t afterOne = list.skippedRules();
    // At least one filter ran out its own time, and not all did, because the question's shared
    // budget ended first. The exact number depends on the machine's speed, so only the bounds are
    // checked.
    EXPECT_GE(afterOne, 1);
    EXPECT_LT(afterOne, slow);
    // Eight rounds are enough if each question drops at least one more filter; the loop ends
    // sooner when all are gone. The ordinary rule is asked in between, while slow filters may
    // still be in the list.
    for (int i = 0; i < slow && list.skippedRules() < slow; ++i) {
        EXPECT_FALSE(list.blocks(url, "page.example", Type::script));
        EXPECT_TRUE(list.blocks("https://ads.example/x.js", "page.example", Type::script));
    }
    EXPECT_EQ(list.skippedRules(), slow);
    EXPECT_FALSE(list.blocks(url, "page.example", Type::script));
    EXPECT_TRUE(list.blocks("https://ads.example/x.js", "page.example", Type::script));
}

TEST(FilterListBlocks, TypesApplyToTheirRequestsOnly) {
    struct Case { std::string rules, url; std::optional<std::string> page; Type type; bool blocked; };
    const std::string page = "www.lemonde.fr";
    for (const auto& c : std::vector<Case>{
             // A type option names the requests a rule blocks.
             {"||lemonde.fr^$ping", "https://www.lemonde.fr/app.js", page, Type::script, false},
             {"||lemonde.fr^$ping", "https://www.lemonde.fr/collect", page, Type::ping, true},
             {"||lemonde.fr^$beacon", "https://www.lemonde.fr/collect", page, Type::ping, true},
             {"||site.example^$websocket", "https://site.example/api", "site.example", Type::xmlhttprequest, false},
             {"||site.example^$websocket", "wss://site.example/live", "site.example", Type::websocket, true},
             {"||site.example^$image", "https://site.example/a.js", "site.example", Type::script, false},
             {"||site.example^$image", "https://site.example/a.png", "site.example", Type::image, true},
             {"||site.example^$script,image", "https://site.example/a.png", "site.example", Type::image, true},
             {"||site.example^$xhr", "https://site.example/a", "site.example", Type::xmlhttprequest, true},
             {"||site.example^$object", "https://site.example/a", "site.example", Type::other, false},
             {"||site.example^$other", "https://site.example/a", "site.example", Type::other, true},
             {"||site.example^$subdocument", "https://site.example/f", "news.example", Type::subdocument, true},
             {"||site.example^$subdocument", "https://site.example/f", "news.example", Type::script, false},
             {"||site.example^$css", "https://site.example/s", "news.example", Type::stylesheet, true},
             {"||site.example^$font", "https://site.example/s", "news.example", Type::stylesheet, false},
             {"||site.example^$media", "https://site.example/v.mp4", "news.example", Type::media, true},
             // No type option: every request but a popup.
             {"||site.example^", "https://site.example/a", "news.example", Type::font, true},
             {"||site.example^", "https://site.example/a", "news.example", Type::document, true},
             {"||site.example^$popup", "https://site.example/a", "news.example", Type::script, false},
             // Negated types: every subresource but those.
             {"/bannerads/*$~xmlhttprequest", "https://cdn.example/bannerads/1.gif", "news.example", Type::image, true},
             {"/bannerads/*$~xmlhttprequest", "https://cdn.example/bannerads/1", "news.example", Type::xmlhttprequest, false},
             {"/bannerads/*$~xmlhttprequest", "https://cdn.example/bannerads/1", "news.example", Type::websocket, true},
             {"/bannerads/*$~xmlhttprequest", "https://cdn.example/bannerads/", "news.example", Type::document, false},
             {"||2mdn.net^$~media,third-party", "https://s0.2mdn.net/ima3.js", "video.example.com", Type::script, true},
             {"||2mdn.net^$~media,third-party", "https://s0.2mdn.net/v.mp4", "video.example.com", Type::media, false},
             {"ads$script,~image", "https://cdn.example/ads.js", "news.example", Type::script, true},
             // Exceptions cancel only the types they name.
             {"||site.example^\n@@||site.example^$script,~third-party", "https://site.example/a", "site.example", Type::xmlhttprequest, true},
             {"||site.example^\n@@||site.example^$script,~third-party", "https://site.example/a.js", "site.example", Type::script, false},
             {"||site.example^\n@@||site.example^$script,~third-party", "https://site.example/a.js", "news.example", Type::script, true},
             {"||site.example^\n@@||site.example^$~script", "https://site.example/a.js", "news.example", Type::script, true},
             {"||site.example^\n@@||site.example^$~script", "https://site.example/a.png", "news.example", Type::image, false},
             // A page's exception covers every request from it.
             {"||site.example^\n@@||news.example^$document", "https://site.example/a.js", "news.example", Type::script, false},
             {"||site.example^\n@@||news.example^$document", "https://site.example/a.js", "other.example", Type::script, true},
             // `domain=` may name an address.
             {"ads$domain=~192.168.0.1|~192.168.1.1", "https://x.example/ads", "192.168.0.1", Type::script, false},
             {"ads$domain=~192.168.0.1|~192.168.1.1", "https://x.example/ads", "192.168.2.1", Type::script, true},
             {"ads$domain=10.0.0.1", "https://x.example/ads", "10.0.0.1", Type::image, true},
             // A bar inside a pattern is the character itself.
             {"/adiframe|*|adtech;", "https://ad.example/adiframe|3.0|adtech;size=1", "news.example", Type::subdocument, true},
             {"/adiframe|*|adtech;", "https://ad.example/adiframe/adtech;", "news.example", Type::subdocument, false},
             {"|https://x.example/a|", "https://x.example/a", "news.example", Type::script, true},
             {"|https://x.example/a|", "https://x.example/ab", "news.example", Type::script, false},
         }) {
        const FilterList list(c.rules);
        EXPECT_EQ(list.skippedRules(), 0) << c.rules;
        EXPECT_EQ(list.blocks(c.url, c.page, c.type), c.blocked) << c.rules << " / " << c.url << " as " << static_cast<int>(c.type);
    }
    // Request type names are exact, so `Script` is unknown, unlike options in a filter line, where
    // `XHR` and `ALL` are read in any case. Several names can lead to one type: `sub_frame` is a
    // subdocument and `main_frame` a document.
    for (auto [name, type] : std::vector<std::pair<std::string, std::optional<Type>>>{
             {"script", Type::script}, {"sub_frame", Type::subdocument}, {"xhr", Type::xmlhttprequest}, {"main_frame", Type::document},
             {"beacon", Type::ping}, {"Script", std::nullopt}, {"", std::nullopt}})
        EXPECT_EQ(FilterList::requestType(name), type) << name;
}

TEST(FilterListBlocks, ABadFilterCancelsTheLineItRepeats) {
    // The options are part of what is repeated. `$third-party,badfilter` matches the first line;
    // `||c.example^$badfilter` lacks `script`, so it cancels nothing and the `c.example` rule
    // stays.
    const FilterList list("||a.example^$third-party\n||b.example^\n||a.example^$third-party,badfilter\n||c.example^$script\n"
                          "||c.example^$badfilter\n");
    EXPECT_FALSE(list.blocks("https://a.example/x", "page.example", Type::script));
    EXPECT_TRUE(list.blocks("https://b.example/x", "page.example", Type::script));
    // It cancels the very line, not others on the same host.
    EXPECT_TRUE(list.blocks("https://c.example/x", "page.example", Type::script));
    EXPECT_EQ(list.skippedRules(), 0);
    EXPECT_EQ(list.blocking().size(), 2u);
}

TEST(FilterListBlocks, AddressesTheStrictParserRefusesAreMatchedAsSent) {
    const FilterList list("||ads.example^\n/track?[AQB]\n@@||ads.example/ok^\n");
    // Empty brackets or a lone `%` in an address must not switch blocking off, and an exception
    // still applies to such an address. Without a scheme or a host there is nothing for `||` to
    // anchor to, so the last two rows do not match.
    for (auto [url, blocked] : std::vector<std::pair<std::string, bool>>{
             {"https://ads.example/x?a[]=1", true},
             {"https://cdn.example/track?[AQB]&x=%", true},
             {"https://ads.example/p?q=100%", true},
             {"https://ADS.example:8443/x?[y]", true},
             {"https://ads.example/ok/x?a[]=1", false},
             {"https://cdn.example/x?a[]=1", false},
             {"ads.example/x?a[]=1", false},
             {"https:///x?a[]=1", false},
         })
        EXPECT_EQ(list.blocks(url, "page.example", Type::script), blocked) << url;
    EXPECT_EQ(FilterListMatcher::looseHost("https://u:p@A.Example:80/x?[1]"), "a.example");
    // The colons inside the brackets are part of the address; only the one after `]` starts the
    // port.
    EXPECT_EQ(FilterListMatcher::looseHost("https://[::1]:80/?[1]"), "[::1]");
    EXPECT_EQ(FilterListMatcher::looseHost("https://a b/"), std::nullopt);
}

TEST(FilterListBlocks, FiltersMatchedWithoutTheRegexAgreeWithIt) {
    // Each line's filters are matched directly, yet answer as the compiled pattern does on
    // every address of the table, anchors, separators and wildcards alike.
    const std::vector<std::string> lines{
        "||ads.example^", "||ads.example/x^", "|https://a.example/", "/pixel.gif|", "/ad/*/banner", "ad^", "-ads-",
        "||cdn.example/*.js|", "/x/*/y/*/z", "&ad_type=", "||a.b.example^", "|http://*.example/", "^ad^", "/Banner/$match-case",
        "||example.co.uk/ads/", ".example/track?", "*/a.b/*", "||x.example", "/a*b*c|", "||two.example^*^ad^",
    };
    const std::vector<std::string> urls{
        "https://ads.example/", "https://ADS.example/x/1", "https://sub.ads.example:8/x", "https://xads.example/", "http://a.example/",
        "https://a.example.org/", "https://s.example/img/pixel.gif", "https://s.example/pixel.gif?x", "https://s.example/ad/1/2/banner",
        "https://s.example/ad", "https://s.example/ad/", "https://s.example/x-ads-y", "https://cdn.example/a/b.js",
        "https://cdn.example/a/b.jsx", "https://s.example/x/1/y/2/z", "https://s.example/x/z/y", "https://s.example/?a=1&ad_type=2",
        "https://a.b.example/", "https://x.a.b.example", "http://w.example/", "https://s.example/Banner/1", "https://s.example/banner/1",
        "https://shop.example.co.uk/ads/1", "https://s.example/track?x", "https://s.example/a.b/", "https://x.example/",
        "https://x.example.org/", "https://s.example/a1b2c", "https://two.example/p/ad/", "https://ads.example",
        "https://s.example/pixel.gif|", "ws://ads.example:1/", "https://u:p@x.example/", "https://s.example/?q=[a]%",
    };
    for (const auto& line : lines) {
        const FilterList list(line);
        // Without a rule both sides of the comparison below would be false for every address and
        // the line would pass untested.
        ASSERT_FALSE(list.blocking().empty()) << line;
        for (const auto& url : urls) {
            bool expected = false;
            for (const auto& rule : list.blocking()) expected = expected || FilterListMatcher::matches(rule.trigger, url);
            EXPECT_EQ(list.blocks(url, std::nullopt, Type::script), expected) << line << " on " << url;
        }
    }
}

TEST(FilterListBlocks, PatternsNeedOnlyWhatEveryMatchHolds) {
    // A class escape, a counted repeat and an alternation need none of the letters they name.
    const FilterList list("/x\\d+y\\.js/\n/ab{0,2}c-ad/\n/(?:foo|bar)-pix/\n/^https:\\/\\/cdn\\.example\\/[a-z]{3,5}@v\\/s\\.js/\n");
    // The quick check must not ask for text a match can lack: `\d` needs no letter d, `b{0,2}` may
    // be absent altogether, and either side of `foo|bar` will do. The counts are still enforced:
    // `[a-z]{3,5}` takes `abcd` and refuses `ab`.
    for (auto [url, blocked] : std::vector<std::pair<std::string, bool>>{
             {"https://s.example/x12y.js", true}, {"https://s.example/xdy.js", false}, {"https://s.example/ac-ad", true},
             {"https://s.example/abbc-ad", true}, {"https://s.example/bar-pix", true}, {"https://s.example/baz-pix", false},
             {"https://cdn.example/abcd@v/s.js", true}, {"https://cdn.example/ab@v/s.js", false}})
        EXPECT_EQ(list.blocks(url, "p.example", Type::script), blocked) << url;
}

TEST(FilterListBlocks, RulesShareNoOneWordAndLongSiteListsAnswerRight) {
    // Thousands of rules on one site's subdomains: each is filed under its own name, not the
    // site's, so no word gathers them all.
    std::string text;
    // `||t5.actonservice.com^` shares both of its last labels with 2999 others, so `t5` is the one
    // word that tells it apart.
    for (int i = 0; i < 3000; ++i) text += "||t" + std::to_string(i) + ".actonservice.com^\n";
    std::string sites;
    for (int i = 0; i < 400; ++i) sites += (i ? "|" : "") + std::string("site") + std::to_string(i) + ".example";
    text += "||widget.example^$domain=" + sites + "|news.example\n";
    text += "||beacon.example^$domain=" + [&] {
        std::string unless;
        for (int i = 0; i < 400; ++i) unless += (i ? "|~" : "~") + std::string("site") + std::to_string(i) + ".example";
        return unless;
    }() + "\n";
    const FilterList list(text);
    // Filed under `actonservice`, the rules would make one bucket of 3000, and an address on that
    // site would be tried against each. Under ten, a lookup stays short.
    EXPECT_LT(list.matchers().front()->largestBucket(), 10u);
    EXPECT_TRUE(list.blocks("https://t2999.actonservice.com/x", "p.example", Type::script));
    EXPECT_FALSE(list.blocks("https://t3000.actonservice.com/x", "p.example", Type::script));
    struct Case { std::string url, page; bool blocked; };
    // `news.example` and `site399.example` lie at the far end of the long list, so a lookup that
    // stops early would fail. Names that merely look alike, `news.example.org` and
    // `xnews.example`, must not count.
    for (const auto& c : std::vector<Case>{
             {"https://widget.example/w.js", "www.news.example", true},
             {"https://widget.example/w.js", "site399.example", true},
             {"https://widget.example/w.js", "news.example.org", false},
             {"https://widget.example/w.js", "xnews.example", false},
             {"https://beacon.example/b.js", "a.site7.example", false},
             {"https://beacon.example/b.js", "site7.example.org", true},
             {"https://beacon.example/b.js", "news.example", true},
         })
        EXPECT_EQ(list.blocks(c.url, c.page, Type::script), c.blocked) << c.url << " on " << c.page;
}

TEST(FilterListBlocks, CompiledPatternsKeptAreBoundedAndAnswerAgain) {
    // More patterns than are kept compiled, each asked twice: the ones let go are compiled
    // again and answer as before.
    const std::size_t count = FilterListMatcher::compiledLimit * 3;
    std::string text;
    // The number stands between `p` and `x`, so `p1x` is not found in `p10x` and each address
    // belongs to one rule.
    for (std::size_t i = 0; i < count; ++i) text += "/p" + std::to_string(i) + "x[0-9]+y/\n";
    const FilterList list(text);
    // After the first round at most a third of the patterns can still be kept, so the second also
    // asks ones that were let go. The address without a digit checks that a pattern compiled again
    // still refuses.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_TRUE(list.blocks("https://s.example/p" + std::to_string(i) + "x12y", "q.example", Type::script)) << i;
            EXPECT_FALSE(list.blocks("https://s.example/p" + std::to_string(i) + "xy", "q.example", Type::script)) << i;
        }
    EXPECT_LE(list.matchers().front()->compiledFilters(), FilterListMatcher::compiledLimit);
    EXPECT_GT(list.matchers().front()->compiledFilters(), 0u);
}

TEST(FilterListBlocks, CompiledPatternsRunOnLongAddressesAreNotKept) {
    // A matcher keeps a copy of the address it ran on and a stack grown for it: after long
    // addresses, what the kept matchers hold stays within the budget.
    constexpr int count = 32;
    std::string text;
    for (int i = 0; i < count; ++i) text += "/p" + std::to_string(i) + "x[0-9]+y/\n";
    const FilterList list(text);
    // 200 KiB for each address: if all 32 matchers kept a copy, that would come to 6.25 MiB,
    // stacks not counted.
    const std::string filler(200 * 1024, 'a');
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(list.blocks("https://s.example/" + filler + "/p" + std::to_string(i) + "x1y", "q.example", Type::script)) << i;
    // The matcher belongs to `list`, so the pointer is good only while `list` lives. It is read
    // again after the short addresses to see the same matcher's state.
    const auto* matcher = list.matchers().front();
    EXPECT_LE(matcher->compiledBytes(), FilterListMatcher::compiledBytesLimit);
    EXPECT_LT(matcher->compiledFilters(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_TRUE(list.blocks("https://s.example/p" + std::to_string(i) + "x1y", "q.example", Type::script)) << i;
    EXPECT_LE(matcher->compiledBytes(), FilterListMatcher::compiledBytesLimit);
}

TEST(FilterListBlocks, AnAddressTooLongForAFiltersStackDoesNotTakeTheFilterAway) {
    // Each repeat of the group keeps a place to come back to: a long enough address fills the
    // stack, and is no match, while the next address matches as before.
    const FilterList list("/x(a|b)*c\\S/\n");
    ASSERT_EQ(list.skippedRules(), 0);
    // This address fits the expression, with 400 KiB of `a` followed by `c1`, and fails by its
    // length alone. A full stack is treated unlike a used-up time budget: the one address goes
    // unmatched, and the skipped count stays at 0 because the filter is kept.
    EXPECT_FALSE(list.blocks("https://s.example/x" + std::string(400 * 1024, 'a') + "c1", "p.example", Type::script));
    EXPECT_EQ(list.skippedRules(), 0);
    EXPECT_TRUE(list.blocks("https://s.example/xabc1", "p.example", Type::script));
}

TEST(FilterListBlocks, AQuestionsBudgetCoversTheFiltersMatchedWithoutTheRegex) {
    // Twenty thousand rules filed under words a long address holds, none matching it: the
    // question stops passing over the address when its budget is spent, and the rule it has
    // not reached yet does not match.
    std::string text = "$script,domain=p.example\n";
    std::string address = "https://s.example/?";
    // Each rule needs its word followed by `-zz`. The address holds all the words, `-w0-w1-w2` and
    // on, but no `zz`, so each rule is a candidate and none matches.
    for (int i = 0; i < 20000; ++i) {
        text += "-w" + std::to_string(i) + "-zz\n";
        address += "-w" + std::to_string(i);
    }
    address += "-";
    const FilterList list(text);
    // The 20000 pieces take 128890 characters by themselves, from 3 for `-w0` to 7 for `-w10000`
    // and up. A much shorter address might not use up the budget.
    ASSERT_GT(address.size(), 120000u);
    // `$script,domain=p.example` matches any script on this page, so an unlimited question would
    // answer true. False shows that the budget ended before that rule was reached.
    EXPECT_FALSE(list.blocks(address, "p.example", Type::script));
    EXPECT_TRUE(list.blocks("https://s.example/?-w1-w2-", "p.example", Type::script));
    // Another page rules out the `domain=p.example` rule, so this answer comes from `-w1-zz`
    // itself.
    EXPECT_TRUE(list.blocks("https://s.example/?-w1-zz", "o.example", Type::script));
}

TEST(FilterListMerging, AnExceptionForEveryAddressIsSkippedAndBlockingStays) {
    const FilterList blocking("||ads.example^\n");
    // These exceptions are so wide that, after a merge, they would cancel the other list's rules
    // for nearly all addresses, or for nearly all of one type or party. `[^ac1]` looks narrower,
    // but it fits any host that starts with another character.
    for (std::string line : {"@@^", "@@.", "@@||*", "@@/.*/", "@@*$image", "@@|https://", "@@^$third-party", "@@/$domain=~x.example",
                             "@@/^https?:\\/\\/[^ac1]/", "@@/^https?:\\/\\/[^ac1]\\S/", "@@$ping"}) {
        // The second exception is an ordinary one and has to survive: `ok^` becomes two rules,
        // which is the 2 expected below, so the skipped line adds none.
        const FilterList bad(line + "\n@@||ads.example/ok^\n");
        EXPECT_EQ(bad.skippedRules(), 1) << line;
        EXPECT_EQ(bad.exceptions().size(), 2u) << line;  // the "ok" one, ending in a separator or the end
        const FilterList merged = blocking.merging(bad);
        EXPECT_TRUE(merged.blocks("https://ads.example/x.png", "page.example", Type::image)) << line;
        EXPECT_FALSE(merged.blocks("https://ads.example/ok/x.png", "page.example", Type::image)) << line;
    }
    // An exception that names its site, or needs a word, stays.
    for (std::string line : {"@@*$domain=news.example", "@@||*$document", "@@/ok/", "@@|http://", "@@.js"}) {
        // `@@||*$document` is the one row refused here, as it would turn blocking off on every
        // page. `@@*$domain=news.example` is as wide in its pattern but holds on one site.
        const FilterList kept(line);
        EXPECT_EQ(kept.skippedRules(), line == "@@||*$document" ? 1 : 0) << line;
    }
}

TEST(FilterListRules, AskingForThemLeavesTheListAsSmallAsItWas) {
    // Two lists merged, with blocking, important, exception and hiding lines enough that rules
    // kept by the list would stand far above the allocator's own noise.
    std::string a, b;
    // A round adds one blocking, one exception, one hiding and one important line, 12000 lines in
    // all, and the two sites on each blocking line give the rules a size that can be measured.
    for (int i = 0; i < 3000; ++i) {
        const std::string n = std::to_string(i);
        a += "||ads" + n + ".example^$script,third-party,domain=news" + n + ".example|m.news" + n + ".example\n";
        a += "@@||ads" + n + ".example/ok^$image\n";
        a += "site" + n + ".example##.banner-" + n + "\n";
        b += "/track" + n + "/*$important\n";
    }
    const FilterList list = FilterList(a).merging(FilterList(b));
    // Bytes in use according to glibc: `uordblks` counts blocks from its arenas, `hblkhd` those
    // mapped separately. Large vectors may go to either, so both are added.
    const auto heap = [] {
        const auto info = mallinfo2();
        return static_cast<long long>(info.uordblks + info.hblkhd);
    };
    using Ask = std::function<std::size_t()>;
    // Each entry reduces its result to a size, so the object it made is destroyed before the call
    // returns. What is left on the heap afterwards was kept by the list.
    const std::vector<std::pair<std::string, Ask>> asks{
        {"rules", [&] { return list.rules().size(); }},
        {"written", [&] { return list.written().cancellable.size(); }},
        {"blocking", [&] { return list.blocking().size(); }},
        {"exceptions", [&] { return list.exceptions().size(); }},
        {"important", [&] { return list.important().size(); }},
        {"cancellable", [&] { return list.cancellable().size(); }},
        {"hiding", [&] { return list.hiding().size(); }},
        {"contentRulesJSON", [&] { return list.contentRulesJSON().size(); }},
        {"customRuleLists", [&] { return MobileBlocklist::customRuleLists({}, {list}, 5000).size(); }},
    };
    // The heap of the list as read, and what its rules take while someone holds them.
    const long long read = heap();
    long long made = 0;
    {
        // The scope matters: `made` is read while `rules` is alive, and the rules are freed at the
        // closing brace, before the asks are measured.
        const auto rules = list.rules();
        made = heap() - read;
    }
    // The limit below is a fiftieth of `made`; with more than 4 MiB that is above 80 KiB, enough
    // to stand clear of small allocations.
    ASSERT_GT(made, 4ll << 20);
    for (const auto& [name, ask] : asks) {
        // Asked twice, so that both a result kept at the first call and growth with a further call
        // show in the heap.
        EXPECT_GT(ask(), 0u) << name;
        EXPECT_GT(ask(), 0u) << name;
        EXPECT_LT(heap() - read, made / 50) << name << " left the list holding what it made";
    }
    EXPECT_EQ(list.hidingCount(), list.hiding().size());
}

TEST(FilterListBlocks, ThreadsAgreeWithOneAfterTheOther) {
    const FilterList list("||a.example^\n@@||a.example/ok^\n/ad[0-9]+/\n");
    const std::vector<std::string> urls{"https://a.example/x", "https://a.example/ok/x", "https://b.example/ad12", "https://b.example/adx"};
    // Answers are taken on one thread first. The last line of the test pins them, as threads that
    // all answered false would agree with an `expected` that was wrong in the same way.
    std::vector<bool> expected;
    for (const auto& u : urls) expected.push_back(list.blocks(u, "p.example", Type::script));
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, copy = list] {
            // 4 threads x 200 rounds x 4 addresses make 3200 answers. Each thread asks its own
            // copy of the list, made before it starts. `expected` is only read here, and `wrong`
            // is atomic because all of them may raise it.
            for (int round = 0; round < 200; ++round)
                for (std::size_t i = 0; i < urls.size(); ++i)
                    if (copy.blocks(urls[i], "p.example", Type::script) != expected[i]) ++wrong;
        });
    // Joined before `wrong` is read, and before the locals the threads hold by reference go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(expected, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace morvane
