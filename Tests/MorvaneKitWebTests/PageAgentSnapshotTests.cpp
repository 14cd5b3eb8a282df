#include <regex>
#include <sstream>

#include "MorvaneKit/Agent/SnapshotDiffer.h"
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

namespace morvane::test {
namespace {

class PageAgentSnapshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servers = new BridgeServers(); }
    static void TearDownTestSuite() { delete servers; servers = nullptr; }
    static BridgeServers* servers;
    BridgePage page;
};
BridgeServers* PageAgentSnapshot::servers = nullptr;

TEST_F(PageAgentSnapshot, FormOutlineHasNamesRolesAndStates) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    std::string tree = page.tree();
    for (const char* line : {
             "- navigation \"Main\" [ref=",
             "- textbox \"Email address *\" [required] [placeholder=\"you@example.com\"] [ref=",
             "- textbox \"Password\" [required] [ref=",
             "- textbox \"Nickname\" [ref=e10]: \"Kit\"",
             "- group \"Plan\" [ref=",
             "- radio \"Free\" [checked] [ref=",
             "- radio \"Pro\" [ref=",
             "- combobox \"Country\" [ref=e14]: \"Choose…\" (options: Choose…, Canada, France, Japan)",
             "- textbox \"About you\" [ref=",
             "- checkbox \"I accept the terms\" [ref=",
             "- button \"More options\" [collapsed] [ref=",
             "- button \"Save for later\" [disabled] [ref=",
             "- button \"Create account\" [ref=",
         })
        EXPECT_TRUE(contains(tree, line)) << line << "\n" << tree;
    // Hidden, aria-hidden, inert and display:none content is left out; interactive mode has no prose.
    for (const char* absent : {"Hidden button", "Invisible link", "Decorative", "Inert button", "All fields", "heading"})
        EXPECT_FALSE(contains(tree, absent)) << absent;

    std::string full = page.full();
    EXPECT_TRUE(contains(full, "- heading \"Create your account\" [level=1] [ref=")) << full;
    EXPECT_TRUE(contains(full, "- text: All fields marked with a star are needed.")) << full;
    EXPECT_TRUE(contains(full, "- link \"Home\" [ref=e3] -> /form.html")) << full;
    // A label's words name its control and are not repeated as text.
    EXPECT_FALSE(contains(full, "- text: Email address")) << full;
}

TEST_F(PageAgentSnapshot, RefsStayWithTheirElementsUntilTheyGo) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    std::string first = page.tree();
    EXPECT_EQ(page.tree(), first);
    // A new element gets a new ref; the others keep theirs.
    page.eval("const b = document.createElement('button'); b.textContent = 'Late'; document.querySelector('main').prepend(b); 1");
    std::string second = page.tree();
    EXPECT_TRUE(contains(second, "- button \"Late\" [ref=e20]")) << second;
    EXPECT_TRUE(contains(second, "- button \"Create account\" [ref=e19]")) << second;
    page.eval("document.querySelector('#more').remove(); 1");
    auto stale = page.call("act", JSONValue::object({{"actions", JSONValue::array({JSONValue::object({{"type", "click"}, {"ref", "e17"}})})}}));
    ASSERT_TRUE(stale);
    EXPECT_EQ(*stale->value["results"][0]["error"].stringValue(),
              "Ref \"e17\" not found: the page changed since that snapshot. Take a new snapshot and retry.");
}

TEST_F(PageAgentSnapshot, SubtreeByRef) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    page.tree();
    std::string group = page.tree(JSONValue::object({{"ref", "e11"}, {"interactive", JSONValue(false)}}));
    EXPECT_EQ(group, "- group \"Plan\" [ref=e11]:\n  - radio \"Free\" [checked] [ref=e12]\n  - radio \"Pro\" [ref=e13]");
    EXPECT_EQ(page.tree(JSONValue::object({{"ref", "e999"}})),
              "ERROR: Ref \"e999\" not found: the page changed since that snapshot. Take a new snapshot and retry.");
}

TEST_F(PageAgentSnapshot, OpenShadowRootsAndSlotsAreRead) {
    ASSERT_TRUE(page.load(servers->a("/shadow.html")));
    std::string full = page.full();
    EXPECT_TRUE(contains(full, "- heading \"Slotted title\" [level=3] [ref=")) << full;
    EXPECT_TRUE(contains(full, "- textbox \"Search\" [ref=")) << full;
    EXPECT_TRUE(contains(full, "- button \"Go\" [ref=")) << full;
    EXPECT_FALSE(contains(full, "Secret")) << full;  // a closed root stays closed
}

TEST_F(PageAgentSnapshot, EmptyPageSaysSo) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    auto r = page.call("snapshot");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r->value["tree"].stringValue(), "");
    EXPECT_EQ(*r->value["note"].stringValue(), "the page shows nothing to read yet");
    EXPECT_EQ(*r->value["title"].stringValue(), "Empty");
}

TEST_F(PageAgentSnapshot, LongListIsCutWithANoteAndReadWholeByRef) {
    ASSERT_TRUE(page.load(servers->a("/long.html")));
    std::string tree = page.tree();
    EXPECT_TRUE(contains(tree, "- row: 400 | Item number 400 | $500.00 | button \"Add 400\" [ref=e402]")) << tree.substr(0, 500);
    EXPECT_FALSE(contains(tree, "\"Add 401\"")) << tree.substr(0, 500);
    EXPECT_TRUE(contains(tree, "- note: 9600 more items like these; snapshot this list by its ref or use find to reach them"));
    // Cut to the model's size, the outline still says where the list goes on and how to read it.
    const std::string list = refOn(tree, "- table");
    ASSERT_FALSE(list.empty()) << tree.substr(0, 300);
    EXPECT_TRUE(SnapshotDiffer::cap("- tab: t1\n" + tree)
                    .ends_with("\n# cut inside table [ref=" + list + "], which goes on past the cut and has 9600 more "
                               "items like these beyond the ones it lists; use find to reach them\n" +
                               std::string(SnapshotDiffer::truncatedNotice)))
        << tree.substr(0, 300);
    std::string full = page.full();
    EXPECT_TRUE(contains(full, "  - row: # | Item | Price | Action\n  - row: 1 | Item number 1 | $1.25 | button \"Add 1\" [ref=e3]\n"))
        << full.substr(0, 800);
    // The table by its ref has every row.
    std::size_t at = full.find("- table [ref=");
    ASSERT_NE(at, std::string::npos) << full.substr(0, 400);
    std::string ref = full.substr(at + 13, full.find(']', at) - at - 13);
    std::string table = page.tree(JSONValue::object({{"ref", ref}}));
    EXPECT_TRUE(contains(table, "\"Add 10000\"")) << table.substr(table.size() - 300);

    auto found = page.call("find", JSONValue::object({{"role", "button"}, {"name", "Add 9876"}}));
    ASSERT_TRUE(found);
    EXPECT_TRUE(contains(*found->value["matches"].stringValue(), "- button \"Add 9876\" [ref=")) << *found->value["matches"].stringValue();
}

TEST_F(PageAgentSnapshot, FindByRoleNameAndText) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    auto byRole = page.call("find", JSONValue::object({{"role", "radio"}}));
    ASSERT_TRUE(byRole);
    EXPECT_EQ(*byRole->value["matches"].stringValue(),
              "- radio \"Free\" [checked] [ref=e1] (in group \"Plan\")\n- radio \"Pro\" [ref=e2] (in group \"Plan\")");
    auto byName = page.call("find", JSONValue::object({{"name", "CREATE"}}));
    EXPECT_EQ(*byName->value["matches"].stringValue(),
              "- heading \"Create your account\" [level=1] [ref=e3]\n- button \"Create account\" [ref=e4] (in form)");
    auto none = page.call("find", JSONValue::object({{"text", "no such words"}}));
    EXPECT_EQ(*none->value["matches"].stringValue(), "No matches.");
}

}  // namespace
}  // namespace morvane::test

namespace morvane::test {
namespace {

TEST_F(PageAgentSnapshot, DisclosuresTabsSwitchesAndModalDialogs) {
    ASSERT_TRUE(page.load(servers->a("/dialog.html")));
    std::string full = page.full();
    EXPECT_TRUE(contains(full, "- button \"Shipping details\" [collapsed] [ref=")) << full;
    EXPECT_FALSE(contains(full, "Ships in two days")) << full;  // a closed disclosure hides its content
    EXPECT_TRUE(contains(full, "- text: Free returns")) << full;
    EXPECT_TRUE(contains(full, "- tab \"Overview\" [selected] [ref=")) << full;
    EXPECT_TRUE(contains(full, "- switch \"Dark mode\" [checked] [ref=")) << full;
    EXPECT_FALSE(contains(full, "Notifications")) << full;  // the dialog is closed

    std::string tree = page.tree();
    std::string open = refOn(tree, "- button \"Open settings\"");
    ASSERT_FALSE(open.empty()) << tree;
    auto opened = page.call("act", JSONValue::object({{"actions", JSONValue::array({JSONValue::object({{"type", "click"}, {"ref", open}})})}}));
    ASSERT_TRUE(opened);
    // With the modal open, only the dialog can be reached.
    std::string modal = page.tree();
    EXPECT_TRUE(contains(modal, "- dialog [modal] [ref=")) << modal;
    EXPECT_TRUE(contains(modal, "  - checkbox \"Notifications\" [checked] [focused] [ref=")) << modal;
    EXPECT_FALSE(contains(modal, "Open settings")) << modal;

    // A date field says what it wants when given something else.
    page.eval("document.getElementById('close').click(); 1");
    std::string after = page.tree();
    std::string day = refOn(after, "- textbox \"Delivery day\"");
    ASSERT_FALSE(day.empty()) << after;
    auto bad = page.call("act", JSONValue::object({{"actions", JSONValue::array({JSONValue::object({{"type", "fill"}, {"ref", day}, {"text", "next Friday"}})})}}));
    EXPECT_EQ(*bad->value["results"][0]["error"].stringValue(),
              "textbox \"Delivery day\" did not take \"next Friday\": a date field wants a value like \"2025-01-31\"");
    auto good = page.call("act", JSONValue::object({{"actions", JSONValue::array({JSONValue::object({{"type", "fill"}, {"ref", day}, {"text", "2026-12-24"}})})}}));
    EXPECT_EQ(good->value["results"][0]["ok"].boolValue(), std::optional<bool>(true));
    EXPECT_EQ(page.eval("document.getElementById('when').value"), "2026-12-24");
}

}  // namespace
}  // namespace morvane::test

namespace morvane::test {
namespace {

TEST_F(PageAgentSnapshot, TextKeepsItsColonsWholeWordsAndTermsWithDefinitions) {
    ASSERT_TRUE(page.load(servers->a("/reading.html")));
    std::string full = page.full();
    EXPECT_TRUE(contains(full, "\n- text: You will need:\n- list [ref=")) << full;
    // A paragraph past the text limit ends on a whole word and an ellipsis.
    std::smatch paragraph;
    ASSERT_TRUE(std::regex_search(full, paragraph, std::regex("- text: (alpha000 [^\\n]*)"))) << full;
    const std::string words = paragraph[1].str();
    EXPECT_LE(words.size(), 600u);
    EXPECT_TRUE(std::regex_search(words, std::regex(" alpha\\d{3}…$"))) << words;
    EXPECT_TRUE(contains(full, "- list [ref=e3]:\n  - term: Colour\n  - definition: Red\n  - term: Size\n"
                               "  - definition:\n    - text: Large, with a\n    - link \"size chart\" [ref=e4] -> /sizes\n"))
        << full;
}

// A documentation page lists its items as terms that are links, each with a definition that may
// hold links of its own.
TEST_F(PageAgentSnapshot, LinkedTermsKeepTheirTargetsBesideTheirDefinitions) {
    ASSERT_TRUE(page.load(servers->a("/docs.html")));
    std::string full = page.full();
    std::size_t links = 0, aimed = 0;
    std::istringstream lines(full);
    for (std::string line; std::getline(lines, line);) {
        if (!contains(line, "link \"")) continue;
        links++;
        if (contains(line, " -> ")) aimed++;
    }
    EXPECT_EQ(links, 59u) << full;
    EXPECT_EQ(aimed, links) << full;
    for (const char* part : {
             // A term that is one link reads as one line, its definition under it.
             "    - term: link \"Point\" [ref=e47] -> /struct.Point.html\n"
             "    - definition: A point in the plane.\n",
             "    - definition:\n      - text: The straight piece between two\n"
             "      - link \"points\" [ref=e49] -> /struct.Point.html\n",
             // A term with more than its link keeps a line of its own.
             "    - term \"Drain Experimental\":\n      - link \"Drain\" [ref=e60] -> /struct.Drain.html\n",
             // Links inside headings keep theirs too.
             "  - heading \"geo 0.9.2\" [level=2] [ref=e2]:\n    - link \"geo\" [ref=e3] -> /index.html\n",
         })
        EXPECT_TRUE(contains(full, part)) << part << "\n" << full;

    std::string tree = page.tree();
    // The outline of controls names the links; only the ones whose names say little show where they go.
    EXPECT_TRUE(contains(tree, "- link \"Point\" [ref=e47]\n")) << tree;
    EXPECT_TRUE(contains(tree, "- link \"§\" [ref=e35] -> /docs.html#modules\n")) << tree;
}

// An element's words read the same wherever they name something, except through a labelledby or
// a label: there the element being named is left out of its label's words, and a hidden label is
// read whole; a button named so beside other words it draws shows both. The outline keeps the
// states of the lines it keeps.
TEST_F(PageAgentSnapshot, NamesReadThroughLabelsKeepTheirOwnReading) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    ASSERT_EQ(page.eval(R"(document.body.innerHTML = `
        <h2 id="h">Title <button aria-labelledby="h">x</button></h2>
        <a href="/go"><span id="v" style="visibility:hidden">quiet</span> go</a> <button aria-labelledby="v">b</button>
        <label id="L">Name <button aria-labelledby="L">inner</button></label>
        <a href="/both">Both <span id="w">words</span></a> <button aria-labelledby="w">w</button>
        <div role="group" aria-label="Tools" aria-disabled="true"><button>Cut</button></div>
        <ul><li aria-current="true"><a href="/one">One</a> and more words here</li></ul>`; 1)"),
              "1");
    const std::string tree = page.tree();
    EXPECT_EQ(tree,
              "- button \"x\" (named \"Title\") [ref=e2]\n"
              "- link \"go\" [ref=e3] -> /go\n"
              "- button \"b\" (named \"quiet\") [ref=e4]\n"
              "- button \"inner\" (named \"Name\") [ref=e5]\n"
              "- link \"Both words\" [ref=e6]\n"
              "- button \"w\" (named \"words\") [ref=e7]\n"
              "- group \"Tools\" [disabled] [ref=e8]:\n"
              "  - button \"Cut\" [ref=e9]\n"
              "- listitem \"and more words here\" [current]:\n"
              "  - link \"One\" [ref=e11]");
    const std::string full = page.full();
    EXPECT_TRUE(contains(full, "- heading \"Title x\" [level=2] [ref=e1]:\n  - button \"x\" (named \"Title\") [ref=e2]\n")) << full;
    EXPECT_TRUE(contains(full, "- list [ref=e10]:\n  - listitem [current]:\n    - link \"One\" [ref=e11] -> /one\n")) << full;
}

// A control is named by the words the page draws on it: those of its ::before and ::after count,
// also as attr() and as the alternative after "/", and words the page keeps from sight do not:
// drawn in a colour of no alpha, at no size, all but transparent, or in a box that clips them away.
TEST_F(PageAgentSnapshot, ControlsAreNamedByTheWordsThePageDraws) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    const struct {
        const char* button;
        const char* name;
    } cases[] = {
        {"<button class=\"after\">Delete</button>", "Delete and keep"},
        {"<button class=\"keep\"></button>", "Keep"},
        {"<button class=\"alt\"></button>", "Next page"},
        {"<button class=\"attr\" data-label=\"Keep\"></button>", "Keep"},
        {"<button class=\"ghost\">Keep</button>", "Keep"},
        {"<button><span style=\"color: transparent\">Delete </span>Keep</button>", "Keep"},
        {"<button><span style=\"color: rgba(0, 0, 0, 0.02)\">Delete </span>Keep</button>", "Keep"},
        {"<button style=\"color: transparent; -webkit-text-fill-color: #222\">Keep</button>", "Keep"},
        {"<button><span style=\"font-size: 0\">Delete </span>Keep</button>", "Keep"},
        {"<button><span style=\"opacity: 0\">Delete </span>Keep</button>", "Keep"},
        {"<button><span style=\"position: absolute; clip: rect(0 0 0 0)\">Delete </span>Keep</button>", "Keep"},
        {"<button><span style=\"display: inline-block; width: 0; overflow: hidden\">Delete </span>Keep</button>", "Keep"},
        {"<button><span style=\"display: inline-block; clip-path: inset(50%)\">Delete </span>Keep</button>", "Keep"},
        {"<button><span style=\"display: inline-block; transform: scale(0)\">Delete </span>Keep</button>", "Keep"},
        {"<button><span style=\"display: inline-block; width: 0\">Delete </span>Keep</button>", "Delete Keep"},
    };
    std::string html =
        "<style>.after::after { content: ' and keep' } .keep::before { content: 'Keep' }"
        " .alt::before { content: '\\2192' / 'Next page' } .attr::before { content: attr(data-label) }"
        " .ghost::after { content: ' Delete'; color: transparent }</style>";
    for (const auto& c : cases) html += std::string("<div>") + c.button + "</div>";
    ASSERT_EQ(page.eval("document.body.innerHTML = " + JSONValue(html).encoded().value() + "; 1"), "1");
    std::istringstream lines(page.tree());
    std::string line;
    for (const auto& c : cases) {
        ASSERT_TRUE(std::getline(lines, line)) << c.button;
        EXPECT_EQ(line.substr(0, line.find(" [ref=")), std::string("- button \"") + c.name + "\"") << c.button;
    }
}

// Words a rule gives a ::before or ::after reach the name whatever the rule's selector names of its
// subject: an id, classes, a tag, something inside brackets or parentheses, escapes, or nothing
// plain at all. A page in quirks mode matches ids and classes in any case.
TEST_F(PageAgentSnapshot, WordsARuleGivesABoxNameTheControlsItSelects) {
    const struct {
        const char* rule;
        const char* button;
        const char* name;
    } cases[] = {
        {"#Save::before { content: 'Keep ' }", "<button id=\"Save\">it</button>", "Keep it"},
        {".BigOne::after { content: ' now' }", "<button class=\"BigOne\">Go</button>", "Go now"},
        {"button.a.b::before { content: 'Two ' }", "<button class=\"b a\">classes</button>", "Two classes"},
        {"u::after { content: ' tag' }", "<button><u>By</u></button>", "By tag"},
        {".bar .x::after { content: ' inside' }", "<span class=\"bar\"><button class=\"x\">Deep</button></span>", "Deep inside"},
        {".p > .c::after { content: ' child' }", "<span class=\"p\"><button class=\"c\">A</button></span>", "A child"},
        {"i + .n::after { content: ' next' }", "<i></i><button class=\"n\">B</button>", "B next"},
        {"[data-x=\"a.b c\"]::before { content: 'Quoted ' }", "<button data-x=\"a.b c\">dots</button>", "Quoted dots"},
        {":is(.p1, .p2)::after { content: ' either' }", "<button class=\"p2\">One</button>", "One either"},
        {"button:not(.skip).kept::after { content: ' kept' }", "<button class=\"kept\">C</button>", "C kept"},
        {"*::before { content: attr(data-star) }", "<button data-star=\"Star \">all</button>", "Star all"},
        {".a\\:b::after { content: ' escaped' }", "<button class=\"a:b\">E</button>", "E escaped"},
        {".caf\u00e9::after { content: ' accent' }", "<button class=\"caf\u00e9\">F</button>", "F accent"},
        {".wide\u00a0gap::after { content: ' spaced' }", "<button class=\"wide\u00a0gap\">N</button>", "N spaced"},
        {".flexed::before { content: 'Go' }", "<button class=\"flexed\" style=\"display: flex\">on</button>", "Go on"},
        {".inked::after { content: ' shown' }", "<button><span class=\"inked\" style=\"color: transparent\">Delete</span>Keep</button>",
         "Keep"},
        {".pair::before { content: 'From ' } .pair::after { content: ' to' }", "<button class=\"pair\">here</button>",
         "From here to"},
    };
    for (const char* fixture : {"/empty.html", "/quirks.html"}) {
        ASSERT_TRUE(page.load(servers->a(fixture)));
        const bool quirks = page.eval("document.compatMode") == "BackCompat";
        EXPECT_EQ(quirks, std::string(fixture) == "/quirks.html");
        std::string html = "<style>";
        for (const auto& c : cases) html += std::string(c.rule) + "\n";
        // Only a page in quirks mode matches this class in another case.
        html += ".lower::after { content: ' any case' }</style>";
        for (const auto& c : cases) html += std::string("<div>") + c.button + "</div>";
        html += "<div><button class=\"LOWER\">H</button></div>";
        ASSERT_EQ(page.eval("document.body.innerHTML = " + JSONValue(html).encoded().value() + "; 1"), "1");
        std::istringstream lines(page.tree());
        std::string line;
        for (const auto& c : cases) {
            ASSERT_TRUE(std::getline(lines, line)) << fixture << " " << c.rule;
            EXPECT_EQ(line.substr(0, line.find(" [ref=")), std::string("- button \"") + c.name + "\"") << fixture << " " << c.rule;
        }
        ASSERT_TRUE(std::getline(lines, line)) << fixture;
        EXPECT_EQ(line.substr(0, line.find(" [ref=")), quirks ? "- button \"H any case\"" : "- button \"H\"") << fixture;
    }
    // A rule of its own may keep such a box's words from sight, and a shadow tree's sheets may give
    // words to its host's boxes and to those of what is slotted into it.
    ASSERT_EQ(page.eval("document.body.innerHTML = '<style>.veiled::after { content: \\' Keep\\' } .veiled::after { opacity: 0 }</style>"
                        "<button class=\"veiled\">Delete</button><div role=\"button\" id=\"host\">Go</div>"
                        "<div id=\"holder\"><button>Pick</button></div>';"
                        "document.getElementById('host').attachShadow({ mode: 'open' }).innerHTML ="
                        "  '<slot></slot><style>:host::after { content: \\' hosted\\' }</style>';"
                        "document.getElementById('holder').attachShadow({ mode: 'open' }).innerHTML ="
                        "  '<slot></slot><style>::slotted(button)::after { content: \\' slotted\\' }</style>'; 1"),
              "1");
    const std::string tree = page.tree();
    EXPECT_TRUE(contains(tree, "- button \"Delete\" [ref=")) << tree;
    EXPECT_TRUE(contains(tree, "- button \"Go hosted\" [ref=")) << tree;
    EXPECT_TRUE(contains(tree, "- button \"Pick slotted\" [ref=")) << tree;
}

// Refs go out in the order the outline meets what takes them, skipping controls no pointer can
// reach, and a row's line shows the refs of the controls in its cells, in a table inside a cell too.
TEST_F(PageAgentSnapshot, RefsFollowTheOutlinesOrderThroughRowsAndControlsOutOfReach) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    const char* body =
        "<h1>Orders</h1>"
        "<a href=\"#flat\" style=\"display:inline-block;height:0;overflow:hidden\">Flat link</a>"
        "<button>First</button>"
        "<table><tr><th>Item</th><th>Do</th></tr>"
        "<tr><td>Tea</td><td><button>Buy tea</button></td></tr>"
        "<tr><td>Cup</td><td><a href=\"#x\" style=\"display:inline-block;width:0;overflow:hidden\">Hidden buy</a></td></tr>"
        "<tr><td><table><tr><td>Inner</td><td><button>Inner buy</button></td></tr></table></td><td>Outer</td></tr>"
        "</table>"
        "<ul><li><a href=\"#a\">After rows</a></li></ul>"
        "<button>Last</button>";
    ASSERT_EQ(page.eval("document.body.innerHTML = " + JSONValue(std::string(body)).encoded().value() + "; 1"), "1");
    EXPECT_EQ(page.tree(),
              "- link \"Flat link\"\n"
              "- button \"First\" [ref=e2]\n"
              "- row: Tea | button \"Buy tea\" [ref=e4]\n"
              "- row: Cup | link \"Hidden buy\"\n"
              "- link \"After rows\" [ref=e8]\n"
              "- button \"Last\" [ref=e9]");
    EXPECT_EQ(page.full(),
              "- heading \"Orders\" [level=1] [ref=e1]\n"
              "- link \"Flat link\" -> /empty.html#flat\n"
              "- button \"First\" [ref=e2]\n"
              "- table [ref=e3]:\n"
              "  - row: Item | Do\n"
              "  - row: Tea | button \"Buy tea\" [ref=e4]\n"
              "  - row: Cup | link \"Hidden buy\" -> /empty.html#x\n"
              "  - row: row: Inner | button \"Inner buy\" [ref=e6] | Outer\n"
              "- list [ref=e7]:\n"
              "  - listitem: link \"After rows\" [ref=e8] -> /empty.html#a\n"
              "- button \"Last\" [ref=e9]");
}

// What the page's sheets give a box is read afresh for every snapshot: a rule changed in place,
// added or taken away, a sheet rewritten, turned off or on, a media rule that comes to match and a
// sheet the page adopts each show in the next one.
TEST_F(PageAgentSnapshot, ASheetChangedBetweenSnapshotsShowsInTheNext) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    ASSERT_EQ(page.eval("document.body.innerHTML = '<style id=\"s\">.t::after { content: \" one\" }</style>"
                        "<button class=\"t\" id=\"b\">Go</button>'; window.s = document.getElementById('s'); 1"),
              "1");
    const struct {
        const char* change;
        const char* name;
    } steps[] = {
        {"", "Go one"},
        {"s.sheet.cssRules[0].style.setProperty('content', '\" two\"')", "Go two"},
        {"s.sheet.cssRules[0].style.setProperty('content', '\" TWO\"')", "Go TWO"},
        {"s.sheet.cssRules[0].selectorText = '.u::after'", "Go"},
        {"document.getElementById('b').className = 'u'", "Go TWO"},
        {"s.sheet.insertRule('.u::before { content: \"Now \" }', 1)", "Now Go TWO"},
        {"s.sheet.cssRules[0].style.setProperty('opacity', '0')", "Now Go"},
        {"s.sheet.deleteRule(0)", "Now Go"},
        {"s.sheet.deleteRule(0)", "Go"},
        {"s.textContent = '.u::after { content: \" three\" }'", "Go three"},
        {"s.sheet.disabled = true", "Go"},
        {"s.sheet.disabled = false", "Go three"},
        {"s.sheet.insertRule('@media print { .u::before { content: \"Printed \" } }', 1)", "Go three"},
        {"s.sheet.cssRules[1].media.mediaText = 'screen'", "Printed Go three"},
        {"window.c = new CSSStyleSheet(); c.replaceSync('.u::after { content: \" four\" !important }'); "
         "document.adoptedStyleSheets = [c]",
         "Printed Go four"},
        {"c.replaceSync('.u::after { content: \" five\" !important }')", "Printed Go five"},
        {"document.adoptedStyleSheets = []", "Printed Go three"},
    };
    for (const auto& step : steps) {
        if (*step.change) ASSERT_EQ(page.eval(std::string(step.change) + "; 1"), "1") << step.change;
        const std::string tree = page.tree();
        EXPECT_EQ(tree.substr(0, tree.find(" [ref=")), std::string("- button \"") + step.name + "\"") << step.change;
    }
}

// A control in a disabled fieldset is disabled, in the document and in a component's shadow tree
// alike, as the fieldsets are at each snapshot; a cell of a grid is a grid cell.
TEST_F(PageAgentSnapshot, DisabledFieldsetsAndGridsAreReadAsTheyAreAtEachSnapshot) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    ASSERT_EQ(page.eval("document.body.innerHTML = '<fieldset id=\"f\"><button>Inside</button></fieldset>"
                        "<button>Outside</button><div id=\"h\"></div>"
                        "<table role=\"grid\"><tr><td><button>Cell</button><button>More</button></td></tr></table>'; "
                        "window.root = document.getElementById('h').attachShadow({mode: 'open'}); "
                        "root.innerHTML = '<fieldset disabled><button>Shadowed</button></fieldset>'; 1"),
              "1");
    const struct {
        const char* change;
        bool inside;  // whether the document's fieldset disables "Inside"
    } steps[] = {{"", false}, {"document.getElementById('f').disabled = true", true},
                 {"document.getElementById('f').disabled = false", false}};
    for (const auto& step : steps) {
        if (*step.change) ASSERT_EQ(page.eval(std::string(step.change) + "; 1"), "1") << step.change;
        const std::string tree = page.full();
        EXPECT_TRUE(contains(tree, std::string("- button \"Inside\"") + (step.inside ? " [disabled]" : "") + " [ref="))
            << step.change << "\n" << tree;
        for (const char* line : {"- button \"Outside\" [ref=", "- button \"Shadowed\" [disabled] [ref=", "- gridcell \"Cell More\":"})
            EXPECT_TRUE(contains(tree, line)) << line << "\n" << step.change << "\n" << tree;
    }
}

// A control in a fieldset's legend is there to be used: the legend's words name the group, and
// the control keeps its line; a box of its own keeps its words apart from the next one's.
TEST_F(PageAgentSnapshot, ControlsInALegendAndWordsOfBoxesSideBySide) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    ASSERT_EQ(page.eval("document.body.innerHTML = '<fieldset><legend><label><input type=\"checkbox\">Ship elsewhere</label>"
                        "</legend><input aria-label=\"Street\"></fieldset>"
                        "<a href=\"#\"><span style=\"display:inline-block\">Sale</span><span "
                        "style=\"display:inline-flex\">today</span></a>'; 1"),
              "1");
    for (const std::string& tree : {page.full(), page.tree()})
        for (const char* line : {"- checkbox \"Ship elsewhere\" [ref=", "- textbox \"Street\" [ref=", "- link \"Sale today\" [ref="})
            EXPECT_TRUE(contains(tree, line)) << line << "\n" << tree;
}

// Words a page keeps for screen readers only (the kits' 1-pixel clipped boxes) are the page's name
// for a control: beside the words it draws, or, where it draws none (an icon, a swatch), alone.
TEST_F(PageAgentSnapshot, WordsForScreenReadersNameIconsAndSwatchesAsThePagesName) {
    ASSERT_TRUE(page.load(servers->a("/screen-reader-words.html")));
    const std::string tree = page.tree();
    std::vector<std::string> lines;
    std::istringstream in(tree);
    for (std::string line; std::getline(in, line);) {
        line = std::regex_replace(line, std::regex(" \\[ref=\\w+\\]| -> \\S+|^ +"), "");
        if (line.starts_with("- button") || line.starts_with("- link") || line.starts_with("- radio")) lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "- button (named \"Open main menu\")",
                         "- link \"2\" (named \"2 items in cart, view bag\")",
                         "- link (named \"Favourites\")",
                         "- button (named \"Search\")",
                         "- link \"Change\" (named \"Change name\")",
                         "- button \"Close\"",
                         "- radio (named \"Red\")",
                         "- radio (named \"Green\")",
                         "- radio (named \"Blue\")",
                         "- radio (named \"Amber\")",
                         "- radio (named \"Black\")",
                     }))
        << tree;
}

// A link to the page's own site shows the rest of its address, less an empty query or fragment;
// one that leaves the site shows its host too; one that goes nowhere a person can follow shows none.
TEST_F(PageAgentSnapshot, LinkTargetsReadAsTheirAddressesShortened) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    const struct {
        const char* name;
        const char* href;  // `HOST` stands for the page's host and port
        const char* target;
    } cases[] = {
        {"Hash only", "#", " -> /empty.html"},
        {"Query mark", "?", " -> /empty.html"},
        {"Both marks", "?#", " -> /empty.html"},
        {"Empty query", "?#top", " -> /empty.html#top"},
        {"Empty fragment", "?q#", " -> /empty.html?q"},
        {"Whole address", "/a/b?x=1&y=2#frag", " -> /a/b?x=1&y=2#frag"},
        {"Marks in the fragment", "#a?b#c", " -> /empty.html#a?b#c"},
        {"With a user", "//user:pw@HOST/in", " -> /in"},
        {"Upper case", "HTTP://HOST/UP#", " -> /UP"},
        {"Another site", "https://example.com/x?#", " -> example.com/x"},
        {"Mail", "mailto:a@b.c", " -> mailto:a@b.c"},
        {"Long path", "/a123456789/b123456789/c123456789/d123456789/e123456789/f123456789/g123456789/h123456789/i123456789",
         " -> /a123456789/b123456789/c123456789/d123456789/e123456789/f123456789/g123456789/h123456789/…"},
        {"Script", "javascript:void 0", ""},
        {"Broken", "http://[::1", ""},
    };
    std::string script = "document.body.replaceChildren(); for (const [name, href] of [";
    for (const auto& c : cases)
        script += "[" + JSONValue(c.name).encoded().value() + ", " + JSONValue(c.href).encoded().value() + "],";
    script += "]) { const a = document.createElement('a'); a.href = href.replace('HOST', location.host); "
              "a.textContent = name; document.body.append(a, ' '); } 1";
    ASSERT_EQ(page.eval(script), "1");
    const std::string full = page.full();
    for (const auto& c : cases) {
        const std::string line = "- link \"" + std::string(c.name) + "\" [ref=";
        const std::size_t at = full.find(line);
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << full;
        const std::size_t end = full.find('\n', at);
        const std::string rest = full.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t ref = rest.find(']', line.size());
        EXPECT_EQ(rest.substr(ref + 1), c.target) << c.name;
    }
}

TEST_F(PageAgentSnapshot, ControlsAPointerCannotReachHaveNoRefAndSayWhy) {
    ASSERT_TRUE(page.load(servers->a("/reading.html")));
    std::string tree = page.tree();
    // A link of no height hides its words: it is listed without a ref.
    EXPECT_TRUE(contains(tree, "\n- link \"Flat link\"\n")) << tree;
    // A box of no height whose words spill out, a link whose first box is empty, and a checkbox
    // of no size with a label can all be clicked.
    const std::string lying = refOn(tree, "- link \"Lying link\""), card = refOn(tree, "- link \"Card\""),
                      remember = refOn(tree, "- checkbox \"Remember me\""), tucked = refOn(tree, "- button \"Tucked away\"");
    ASSERT_FALSE(lying.empty() || card.empty() || remember.empty() || tucked.empty()) << tree;
    auto step = [&](const std::string& type, const std::string& ref) {
        auto r = page.call("act", JSONValue::object({{"actions", JSONValue::array({JSONValue::object({{"type", type}, {"ref", ref}})})}}));
        if (!r) return std::string("FAILED");
        const std::string* error = r->value["results"][0]["error"].stringValue();
        return error ? *error : std::string("ok");
    };
    EXPECT_EQ(step("click", lying), "ok");
    EXPECT_EQ(step("click", card), "ok");
    EXPECT_EQ(step("check", remember), "ok");
    EXPECT_EQ(page.eval("hits.join() + ' ' + document.getElementById('ghost').checked"), "lying,card true");

    // A ref found another way says why the click cannot happen.
    auto found = page.call("find", JSONValue::object({{"name", "Flat link"}}));
    ASSERT_TRUE(found);
    const std::string flat = refOn(*found->value["matches"].stringValue(), "- link \"Flat link\"");
    ASSERT_FALSE(flat.empty()) << *found->value["matches"].stringValue();
    EXPECT_EQ(step("click", flat), "link \"Flat link\" has no size on the page, so it can't be clicked");
    EXPECT_EQ(step("click", tucked),
              "button \"Tucked away\" is inside a box of no size on the page (collapsed or closed), so it can't be "
              "clicked; open that first");
    EXPECT_EQ(page.eval("hits.join()"), "lying,card");
}

}  // namespace
}  // namespace morvane::test
