/*
 * Pins the wording a user sees for tool calls: a title and icon for one step, a short label for a
 * call, and one summary line for a run of steps. Titles depend on the tool, its JSON input and the
 * phase, with element names looked up through a callback. Summaries group calls by kind, and put
 * held steps and failures ahead of the work that was done. For steps that ended as failed, the
 * detail text decides whether they count as declined, held or really failed, so the leading words
 * of those details act as a contract between the code that writes them and the code that reads
 * them.
 */
#include <gtest/gtest.h>

#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Agent/StepsSummary.h"

namespace morvane {
namespace {

using Phase = StepTitle::Phase;

// The text must be valid JSON, since the parse result is dereferenced directly.
JSONValue json(std::string_view text) { return *JSONValue::parse(text); }

// Stands in for the page's lookup of element names. A ref other than e1 or e2 has no name, and the
// tests pass this function as the callback of stepTitle and heldStepTitle.
std::optional<std::string> names(const std::string& ref) {
    if (ref == "e1") return "Save";
    if (ref == "e2") return "Email";
    return std::nullopt;
}

TEST(ToolsStepTitle, TitlesByToolAndPhase) {
    struct Case { std::string name, input; Phase phase; StepTitle title; };
    // These lengths sit at the limits. A query of 40 characters is kept whole, while 41 become 39
    // and an ellipsis, 40 in total. Typed text has a tighter limit: 30 characters become 27 and an
    // ellipsis.
    const std::string q41(41, 'q'), q40(40, 'q'), t30(30, 't');
    // An act is titled by its first action, and the others are just counted: a click and two
    // presses give "+2 more". A fill whose element has no ref leaves out the "into" part. An
    // address that can't be read as one is shown as it was given, and a missing one leaves
    // "Opening " with its trailing space. An upload shows the name the file will have, so
    // people.xlsx sent as google_contacts_csv reads people.csv.
    const std::vector<Case> cases{
        {"find", "{}", Phase::running, {"Finding", "magnifyingglass"}},
        {"find", R"({"role":"button","text":"Go"})", Phase::done, {"Found \u201cGo\u201d", "magnifyingglass"}},
        {"navigate", "{\"query\":\"" + q41 + "\"}", Phase::running,
         {"Searching \u201c" + std::string(39, 'q') + "\u2026\u201d", "magnifyingglass"}},
        {"navigate", "{\"query\":\"" + q40 + "\"}", Phase::done, {"Searched \u201c" + q40 + "\u201d", "magnifyingglass"}},
        {"navigate", R"({"url":"forward"})", Phase::failed, {"Couldn't go forward", "arrow.right"}},
        {"navigate", R"({"url":"https://www.example.com/a"})", Phase::running, {"Opening example.com", "globe"}},
        {"navigate", R"({"url":"not a url"})", Phase::done, {"Opened not a url", "globe"}},
        {"navigate", "{}", Phase::running, {"Opening ", "globe"}},
        {"act", R"({"actions":[{"type":"click","ref":"e1"},{"type":"press"},{"type":"press"}]})", Phase::running,
         {"Clicking \u201cSave\u201d +2 more", "cursorarrow.click"}},
        {"act", R"({"actions":[{"type":"fill","ref":"e2","text":"hello"}]})", Phase::running,
         {"Typing \u201chello\u201d into \u201cEmail\u201d", "keyboard"}},
        {"act", R"({"actions":[{"type":"fill","text":"hello"}]})", Phase::done, {"Typed \u201chello\u201d", "keyboard"}},
        {"act", "{\"actions\":[{\"type\":\"fill\",\"text\":\"" + t30 + "\"}]}", Phase::running,
         {"Typing \u201c" + std::string(27, 't') + "\u2026\u201d", "keyboard"}},
        {"act", R"({"actions":[]})", Phase::failed, {"Action failed", "cursorarrow"}},
        {"act", R"({"actions":[{"type":"scroll"}]})", Phase::done, {"Scrolled down", "arrow.up.and.down"}},
        {"page_size", R"({"size":"tablet"})", Phase::done, {"Switched to tablet, 1024 \u00d7 768", "ipad.landscape"}},
        {"page_size", R"({"size":"fit"})", Phase::running,
         {"Fitting the page to its card", "arrow.up.left.and.arrow.down.right"}},
        {"tabs", "{}", Phase::running, {"Checking tabs", "square.on.square"}},
        {"upload_file", R"({"attachment":"people.xlsx","format":"google_contacts_csv"})", Phase::running,
         {"Uploading people.csv", "arrow.up.doc"}},
        {"upload_file", R"({"attachment":"people.xlsx","format":"original"})", Phase::done,
         {"Uploaded people.xlsx", "arrow.up.doc"}},
        {"ask_user", "{}", Phase::running, {"Asking you a question", "questionmark.bubble"}},
        {"ask_user", R"({"questions":[{},{},{}]})", Phase::done, {"Asked you 3 questions", "questionmark.bubble"}},
        {"screenshot", R"({"annotate":true})", Phase::running,
         {"Taking a screenshot with labels", "camera.viewfinder"}},
        {"frobnicate", "{}", Phase::failed, {"frobnicate failed", "wrench.and.screwdriver"}},
    };
    for (const auto& c : cases) {
        const StepTitle title = BrowserTools::stepTitle(c.name, json(c.input), c.phase, names);
        EXPECT_EQ(title.text, c.title.text) << c.input;
        EXPECT_EQ(title.icon, c.title.icon) << c.input;
    }
}

TEST(ToolsStepTitle, HumanLabels) {
    struct Case { std::string name, input, label; };
    const std::vector<Case> cases{
        {"act", R"({"actions":[{"type":"click"},{"type":"fill","text":"hello"},{"type":"press","key":"Enter"}]})",
         "Click, type \u201chello\u201d, press Enter"},
        {"act", R"({"actions":[{"type":"double_click"},{},{},{},{}]})", "Double click, ?, ? +2"},
        {"act", R"({"actions":[]})", ""},
        {"navigate", R"({"url":"https://www.example.com/"})", "Opening www.example.com"},
        {"navigate", R"({"url":"back"})", "Back"},
        {"find", "{}", "Finding elements"},
        {"tabs", "{}", "Tabs: "},
        {"download_file", R"({"url":"https://example.com/files/report.pdf"})", "Downloading report.pdf"},
        {"download_file", "{}", "Downloading a file"},
        {"other", "{}", "other"},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserTools::humanLabel(c.name, json(c.input)), c.label) << c.input;
}

TEST(ToolsStepTitle, RunSummaries) {
    using Calls = std::vector<std::pair<std::string, JSONValue>>;
    EXPECT_EQ(BrowserTools::summary({}), "");
    // The line names three parts and counts what is left: the act's actions together make the one
    // in "+1 more". Parts don't follow the order of the calls, as the screenshot comes last here
    // but is named first.
    const Calls run{{"navigate", json(R"({"query":"a"})")},
                    {"navigate", json(R"({"query":"b"})")},
                    {"navigate", json(R"({"url":"https://example.com"})")},
                    {"act", json(R"({"actions":[{"type":"click"},{"type":"click"},{},{"type":"check"},{"type":"drag"}]})")},
                    {"screenshot", json("{}")}};
    EXPECT_EQ(BrowserTools::summary(run), "1 screenshot, 2 searches, opened a site +1 more");
    // The two names differ only in case, and the pair is expected to read as one written file.
    // Listing the sidebar counts as a page view.
    const Calls files{{"write_file", json(R"({"name":"Notes.md"})")},
                      {"write_file", json(R"({"name":"notes.md"})")},
                      {"sidebar", json(R"({"action":"list"})")}};
    EXPECT_EQ(BrowserTools::summary(files), "read 1 page view, wrote a file");
    // An attached file read is not a page read, and a call that failed did not do its work.
    const Calls reads{{"read_attachment", json(R"({"attachment":"offer.pdf"})")},
                      {"snapshot", json("{}")},
                      {"read_attachment", json(R"({"attachment":"terms.docx"})")},
                      {"act", json(R"({"actions":[{"type":"click"}]})")}};
    EXPECT_EQ(BrowserTools::summary({reads[0]}), "read a file");
    // The flags run parallel to the calls, true meaning that the call failed. A failed call is
    // taken out of its own kind: with the second and fourth flagged, the page view and the click
    // vanish and "2 steps failed" takes their place.
    EXPECT_EQ(BrowserTools::summary(reads, {false, false, false, false}), "1 click, read 1 page view, 2 files read");
    EXPECT_EQ(BrowserTools::summary({reads[1]}, {true}), "1 step failed");
    EXPECT_EQ(BrowserTools::summary(reads, {false, true, false, true}), "2 steps failed, 2 files read");
    // Calls beyond the end of the flags count as not failed. Here just the first read failed; the
    // click, the page view and the other read still count, and the last of these falls into "+1
    // more".
    EXPECT_EQ(BrowserTools::summary(reads, {true}), "1 step failed, 1 click, read 1 page view +1 more");
}

// A step the user turned down ended as failed, but by the user's answer: it counts as the step it
// was, while a step that failed on its own counts as a failure.
TEST(ToolsStepTitle, ASummaryCountsAStepTheUserDeclinedAsItsKindNotAsAFailure) {
    using Step = MacChatStep<JSONValue>;
    // Name and input are the same for each step built here, so the phase and the detail alone
    // decide how it is counted.
    auto step = [](std::string name, MacChatStepPhase phase, std::string detail) {
        Step s;
        s.kind = MacChatStepKind::tool;
        s.name = std::move(name);
        s.input = json(R"({"action":"Pay","details":"20 euros"})");
        s.phase = phase;
        s.detail = std::move(detail);
        return s;
    };
    struct Case { std::string detail; std::string summary; };
    // Each step in this table has the failed phase. Its detail has to open with one of the user's
    // answers to be counted as its kind; a tool's own complaint about its input, or an empty
    // detail, remains a failure.
    for (const auto& c : std::vector<Case>{
             {"User DECLINED. Do not perform this action; ask what they want instead.", "1 other step"},
             {"User DECLINED and said what to do instead: pay by card", "1 other step"},
             {"The user dismissed the question. Don't ask again; continue with a sensible default or stop.", "1 other step"},
             {"The user doesn't let Morvane run scripts on example.com. Use the page instead (snapshot, act, read_text), or tell the user what to do there.",
              "1 other step"},
             {"request_action_confirmation requires action and details.", "1 step failed"},
             {"", "1 step failed"},
         })
        EXPECT_EQ(BrowserTools::stepsSummary(std::vector<Step>{step("request_action_confirmation", MacChatStepPhase::failed, c.detail)}), c.summary)
            << c.detail;
    // The words alone do not make a step that went through a failure.
    EXPECT_EQ(BrowserTools::stepsSummary(std::vector<Step>{step("request_action_confirmation", MacChatStepPhase::done, "User APPROVED.")}),
              "1 other step");
}

// A step Morvane held for the user's approval did not do what its kind says, and did not fail:
// the line marks it as held.
TEST(ToolsStepTitle, ASummaryMarksAStepHeldForApproval) {
    using Step = MacChatStep<JSONValue>;
    auto call = [](std::string name, std::string input, MacChatStepPhase phase, std::string detail) {
        Step s;
        s.kind = MacChatStepKind::tool;
        s.name = std::move(name);
        s.input = json(input);
        s.phase = phase;
        s.detail = std::move(detail);
        return s;
    };
    auto step = [](std::string input, MacChatStepPhase phase, std::string detail) {
        Step s;
        s.kind = MacChatStepKind::tool;
        s.name = "act";
        s.input = json(input);
        s.phase = phase;
        s.detail = std::move(detail);
        return s;
    };
    const std::string fills = R"({"actions":[{"type":"fill"},{"type":"fill"}]})";
    const std::string click = R"({"actions":[{"type":"click"}]})";
    // order and pay are both a single click and differ just in their ref, so a redo can't be
    // matched by action type alone. fillAndOrder holds the same click as order, next to a fill.
    const std::string order = R"({"actions":[{"type":"click","ref":"e12"}]})";
    const std::string pay = R"({"actions":[{"type":"click","ref":"e30"}]})";
    const std::string fillAndOrder = R"({"actions":[{"type":"fill","ref":"e4","value":"Ada"},{"type":"click","ref":"e12"}]})";
    // The text opens with the same constant that isHeld looks for, so the fixture follows any
    // change to that wording.
    const std::string held = std::string(AgentAsks::heldLead) + "what the page would send was held.\nThe page would send a POST to shop.example";
    struct Case { std::vector<Step> steps; std::string summary; };
    // A hold is settled by a later step that went through. For act, the waiting click is what has
    // to match: fillAndOrder held and then order done gives "1 click", although the fill was not
    // repeated. For other tools both the name and the whole input must match, so run_script with
    // the held navigate's url settles nothing. Two holds need two redos, each with its own ref.
    // The scripts use the j delimiter because the )" in their code would end a plain raw string
    // early.
    for (const auto& c : std::vector<Case>{
             {{step(fills, MacChatStepPhase::done, "[0] ok"), step(click, MacChatStepPhase::failed, held)},
              "1 step not sent without your OK, 2 typing steps"},
             {{step(fills, MacChatStepPhase::done, "[0] ok"), step(click, MacChatStepPhase::failed, "[0] FAILED: gone")},
              "1 step failed, 2 typing steps"},
             {{step(click, MacChatStepPhase::failed, held), step(click, MacChatStepPhase::failed, held)}, "2 steps not sent without your OK"},
             // The words alone, in a step that went through, are not a hold.
             {{step(click, MacChatStepPhase::done, held)}, "1 click"},
             // Allowed and done again, a held step went: its redo tells it, and nothing waits.
             {{step(order, MacChatStepPhase::failed, held), step(pay, MacChatStepPhase::failed, held),
               step(order, MacChatStepPhase::done, "[0] ok"), step(pay, MacChatStepPhase::done, "[0] ok")},
              "2 clicks"},
             {{step(fillAndOrder, MacChatStepPhase::failed, held), step(order, MacChatStepPhase::done, "[0] ok")},
              "1 click"},
             // A redo that failed or was held again, or a click elsewhere, leaves the step waiting.
             {{step(order, MacChatStepPhase::failed, held), step(order, MacChatStepPhase::failed, "[0] FAILED: gone")},
              "1 step not sent without your OK, 1 step failed"},
             {{step(order, MacChatStepPhase::failed, held), step(order, MacChatStepPhase::failed, held)},
              "2 steps not sent without your OK"},
             {{step(order, MacChatStepPhase::failed, held), step(pay, MacChatStepPhase::done, "[0] ok")},
              "1 step not sent without your OK, 1 click"},
             // A redo before the hold is not one.
             {{step(order, MacChatStepPhase::done, "[0] ok"), step(order, MacChatStepPhase::failed, held)},
              "1 step not sent without your OK, 1 click"},
             // Another tool's call is redone by the very same call of it, and by no other.
             {{call("run_script", R"j({"code":"pay()"})j", MacChatStepPhase::failed, held),
               call("run_script", R"j({"code":"pay()"})j", MacChatStepPhase::done, "ok")},
              "ran a script"},
             {{call("run_script", R"j({"code":"pay()"})j", MacChatStepPhase::failed, held),
               call("run_script", R"j({"code":"list()"})j", MacChatStepPhase::done, "ok")},
              "1 step not sent without your OK, ran a script"},
             {{call("navigate", R"({"url":"https://shop.example/again"})", MacChatStepPhase::failed, held),
               call("navigate", R"({"url":"https://shop.example/again"})", MacChatStepPhase::done, "ok")},
              "opened a site"},
             {{call("navigate", R"({"url":"https://shop.example/again"})", MacChatStepPhase::failed, held),
               call("run_script", R"({"url":"https://shop.example/again"})", MacChatStepPhase::done, "ok")},
              "1 step not sent without your OK, ran a script"},
         })
        EXPECT_EQ(BrowserTools::stepsSummary(c.steps), c.summary);
}

// A held act is titled by the action that waits for the user, as waiting and not as a failure:
// the one its result names, else its last; other tools keep their failed titles.
TEST(ToolsStepTitle, AHeldActIsTitledByTheActionThatWaits) {
    const std::string form = R"({"actions":[{"type":"fill","ref":"e2","text":"Ada Lovelace"},{"type":"fill","text":"ada@x.test"},)"
                             R"({"type":"click","ref":"e1"}]})";
    struct Case { std::string name, input; std::optional<std::size_t> action; StepTitle title; };
    // Index 2 names the click, and index 0 the fill. Without an index, or with 9, which is past
    // the three actions, the last action is taken, again the click. An empty list has no action to
    // name, so the ordinary failed title comes back, as it does for navigate. A press without a
    // key reads as Enter.
    for (const auto& c : std::vector<Case>{
             {"act", form, 2, {"Held for your OK: click \u201cSave\u201d", "cursorarrow.click"}},
             {"act", form, std::nullopt, {"Held for your OK: click \u201cSave\u201d", "cursorarrow.click"}},
             {"act", form, 0, {"Held for your OK: type \u201cAda Lovelace\u201d into \u201cEmail\u201d", "keyboard"}},
             {"act", form, 9, {"Held for your OK: click \u201cSave\u201d", "cursorarrow.click"}},
             {"act", R"({"actions":[{"type":"press"}]})", 0, {"Held for your OK: press Enter", "keyboard"}},
             {"act", R"({"actions":[]})", 0, {"Action failed", "cursorarrow"}},
             {"navigate", R"({"url":"https://shop.example/"})", 0, {"Couldn't open shop.example", "globe"}},
         }) {
        EXPECT_EQ(BrowserTools::heldStepTitle(c.name, json(c.input), c.action, names), c.title) << c.input;
        EXPECT_EQ(BrowserTools::heldStepTitle(c.name, json(c.input), c.action, names).text.find("Couldn't type"), std::string::npos);
    }
    // The result's first line carries the place, and only a held result is read for it.
    for (std::optional<std::size_t> action : {std::optional<std::size_t>(), std::optional<std::size_t>(0), std::optional<std::size_t>(12)}) {
        const std::string lead = AgentAsks::heldActLead(action);
        EXPECT_TRUE(AgentAsks::isHeld(lead)) << lead;
        EXPECT_EQ(AgentAsks::heldAction(lead + "\n[0] ok: typed"), action) << lead;
    }
    EXPECT_EQ(AgentAsks::heldActLead(2), "Held for the user's approval: what the page would send was held; action [2] waits for it.");
    // The words about a waiting action are not enough. Without the held lead at the start, with
    // the place on a later line, or with something other than a number in the brackets, there is
    // no action to report.
    EXPECT_EQ(AgentAsks::heldAction("[2] FAILED: what the page would send was held; action [2] waits for it."), std::nullopt);
    EXPECT_EQ(AgentAsks::heldAction(std::string(AgentAsks::heldLead) + "what the page would send was held.\nwhat the page would send was held; action [2]"), std::nullopt);
    EXPECT_EQ(AgentAsks::heldAction(std::string(AgentAsks::heldLead) + "what the page would send was held; action [x] waits"), std::nullopt);
}

}  // namespace
}  // namespace morvane
