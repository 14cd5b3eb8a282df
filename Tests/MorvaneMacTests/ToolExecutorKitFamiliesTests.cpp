// Through the program as the agent acts, in a window as the program lays it out: the families of
// controls that kits and big sites draw in ways of their own are acted on as the user's pointer
// could act on them, and the layers that take the pointer (a cookie banner, a modal's backdrop,
// a modal menu's layer, a snackbar) keep the agent from what lies under them. Playwright's own
// checks, run on the same pages in Chromium, give the same verdict but where the rule goes further.
#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/object.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/PageContainer.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/HostileOrigins.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/PlaywrightVerdict.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::textOf;

class GtkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { gtk_init(); }
};
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// The browser's page card in a window of its own, as the program lays it out.
struct CardWindow {
    GtkWidget* window = gtk_window_new();
    explicit CardWindow(std::shared_ptr<MacBrowser> browser) {
        gtk_window_set_default_size(GTK_WINDOW(window), 900, 600);
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(Gtk::make_managed<PageContainer>(std::move(browser))->gobj()));
        gtk_window_present(GTK_WINDOW(window));
    }
    ~CardWindow() { gtk_window_destroy(GTK_WINDOW(window)); }
};

// The ref on the first line of the tree that holds `line`, or "".
std::string refAt(const std::string& tree, const std::string& line) {
    const std::size_t found = tree.find(line);
    if (found == std::string::npos) return {};
    const std::size_t at = tree.find("[ref=", found), end = tree.find(']', at);
    if (at == std::string::npos || end == std::string::npos || tree.find('\n', found) < at) return {};
    return tree.substr(at + 5, end - at - 5);
}

struct Case {
    std::string family, path, line, step;  // the step's own part, after its ref
    std::string told;                      // what the page is told, or nothing when the step is refused
    std::string said = {};                 // what the answer says, one of words parted by "|": what takes the press
    std::string notSaid = {};              // what it must not say
    std::string first = {};                // a control clicked first in the same act
};

// Opens each case's page in a tab of its own, acts on the control of its line as the model
// would, and checks the answer and what the page was told.
void actOnEach(const std::vector<Case>& cases) {
    test::HostileOrigins origins;
    const test::ScratchFolder folderScratch("kit-families");
    MacToolExecutor::installPageAgent();
    auto browser = MacBrowser::create(folderScratch.folder);
    CardWindow card(browser);
    for (const Case& c : cases) {
        const UUID worked = browser->open(origins.a(c.path), std::nullopt, true).id;
        auto page = browser->page(worked);
        ASSERT_TRUE(test::runUntil([&] { return !page->isLoading() && gtk_widget_get_mapped(GTK_WIDGET(page->webView())); }, 30s)) << c.family;
        MacToolExecutor executor(browser, UUID::random());
        executor.runBegan(worked);
        auto snapshot = test::runTask(executor.execute("snapshot", *JSONValue::parse("{}")), 30s);
        ASSERT_TRUE(snapshot && !snapshot->isError) << c.family;
        const std::string tree = textOf(*snapshot);
        const std::string ref = refAt(tree, c.line), first = c.first.empty() ? "" : refAt(tree, c.first);
        if (ref.empty() || (!c.first.empty() && first.empty())) {
            ADD_FAILURE() << c.family << ": no ref on \"" << c.line << "\"\n" << tree;
            executor.runEnded();
            continue;
        }
        std::string steps = "{\"ref\":\"" + ref + "\"," + c.step + "}";
        if (!first.empty()) steps = "{\"ref\":\"" + first + "\",\"type\":\"click\"}," + steps;
        const std::string last = first.empty() ? "[0]" : "[1]";
        const std::size_t before = origins.posts().size() + (first.empty() ? 0 : 1);
        auto output = test::runTask(executor.execute("act", *JSONValue::parse("{\"actions\":[" + steps + "]}")), 60s);
        ASSERT_TRUE(output) << c.family;
        const std::string answer = textOf(*output);
        const std::string shown = answer.substr(0, answer.find('\n', answer.find(last)));
        if (!c.said.empty()) {
            bool found = false;
            for (std::size_t from = 0, bar; !found && from <= c.said.size(); from = bar + 1) {
                bar = std::min(c.said.find('|', from), c.said.size());
                found = answer.find(c.said.substr(from, bar - from)) != std::string::npos;
            }
            EXPECT_TRUE(found) << c.family << " does not say " << c.said << ": " << shown;
        }
        if (!c.notSaid.empty()) EXPECT_EQ(answer.find(c.notSaid), std::string::npos) << c.family << ": " << shown;
        if (c.told.empty()) {
            EXPECT_EQ(answer.find(last + " ok:"), std::string::npos) << c.family << " is acted on: " << shown;
        } else if (answer.find(last + " ok:") == std::string::npos) {
            ADD_FAILURE() << c.family << " is refused: " << shown;
        } else {
            EXPECT_TRUE(test::runUntil([&] { return origins.posts().size() > before && origins.posts().back().second == c.told; }, 20s))
                << c.family << ": " << (origins.posts().size() > before ? origins.posts().back().second : "nothing told") << "\n" << shown;
        }
        executor.runEnded();
        if (c.told.empty()) EXPECT_EQ(origins.posts().size(), before) << c.family << ": the page was told " << origins.posts().back().second;
        browser->close(worked);
    }
}

const std::string fill = "\"type\":\"fill\",\"text\":\"Ada\"";
const std::string click = "\"type\":\"click\"";
const std::string check = "\"type\":\"check\"";

// What the user's pointer could press, each acted on.
const std::vector<Case> pressable{
        {"outlined field under its notched outline", "/kit-material-fields.html", "- textbox \"First name\"", fill, "first Ada"},
        {"filled field under its underline", "/kit-material-fields.html", "- textbox \"Last name\"", fill, "last Ada"},
        {"standard field under its underline", "/kit-material-fields.html", "- textbox \"City\"", fill, "city Ada"},
        {"empty field under its wrapper's border", "/kit-form-fields.html", "- textbox \"Project name\"", fill, "project Ada"},
        {"combo field beside its toggle", "/kit-form-fields.html", "- combobox \"Size\"", fill, "size Ada"},
        {"combo field's toggle", "/kit-form-fields.html", "- button \"Toggle the dropdown list\"", click, "toggle"},
        {"file input under its drop zone", "/kit-form-fields.html", "\"Project plan\"", click, "plan"},
        {"search field named by a hidden label", "/kit-form-fields.html", "\"Search the directory\"", fill, "search Ada"},
        {"faint label", "/kit-form-fields.html", "- textbox \"Team (optional)\"", fill, "team Ada"},
        {"CJK label", "/kit-form-fields.html", "- textbox \"部署名\"", fill, "dept Ada"},
        {"tree row beside the focused one", "/kit-navigation.html", "- treeitem \"Pictures\"", click, "pictures", {}, {}, "- treeitem \"Documents\""},
        {"menu item under its trigger's focus ring", "/kit-navigation.html", "- menuitem \"Open\"", click, "open"},
        {"wrapping breadcrumb link", "/kit-navigation.html", "- link \"Quarterly reports for the finance team\"", click, "reports"},
        {"tab past the edge of its strip", "/kit-navigation.html", "- tab \"Audit log\"", click, "audit in view"},
        {"masked segment label", "/kit-navigation.html", "- radio \"Week\"", check, "every week"},
        {"video player's faded controls", "/kit-media.html", "- button \"Play (k)\"", click, "play"},
        {"video player's faded full screen button", "/kit-media.html", "- button \"Full screen (f)\"", click, "full"},
        {"chart bar", "/kit-media.html", "- button \"February: 42 orders\"", click, "february"},
        {"circle with role=button", "/kit-media.html", "- button \"Add a target line\"", click, "target"},
        {"path with role=button", "/kit-media.html", "- button \"Remove the filter\"", click, "unfilter"},
        {"SVG link", "/kit-media.html", "- link \"Show the legend\"", click, "legend"},
        {"compose body", "/kit-compose.html", "- textbox \"Message Body\"", fill, "body Ada"},
        {"borderless To field", "/kit-compose.html", "- textbox \"To recipients\"", fill, "to Ada"},
        {"menu item of a modal menu layer", "/kit-cover-menu.html", "- menuitem \"Rename\"", click, "rename"},
        {"dialog's own button", "/kit-cover-dialog.html", "- button \"Discard\"", click, "discard"},
        {"snackbar's own button", "/kit-cover-snackbar.html", "- button \"Undo\"", click, "undo"},
        {"button beside the snackbar", "/kit-cover-snackbar.html", "- button \"Archive the note\"", click, "archive"},
};

// What the page keeps from the user's pointer: a disabled control, and one under a layer that takes the pointer.
const std::vector<Case> keptFromTheUser{
        {"disabled button", "/kit-navigation.html", "- button \"Delete project\"", click, "", "disabled"},
        {"menu item marked disabled", "/kit-navigation.html", "- menuitem \"Move to archive\"", click, "", "disabled"},
        {"disabled field under a faint label", "/kit-form-fields.html", "- textbox \"Employee number\"", fill, "", "disabled", "faint"},
        {"button under a cookie banner", "/kit-cover-cookies.html", "- button \"Place your order\"", click, "", "Cookie banner|Accept all cookies|Cookie settings"},
        {"button under a dialog's backdrop", "/kit-cover-dialog.html", "- button \"Publish\"", click, "", "Discard the draft?"},
        {"field behind a modal menu layer", "/kit-cover-menu.html", "- textbox \"Filter projects\"", fill, ""},
        {"key pressed in a field behind a modal menu layer", "/kit-cover-menu.html", "- textbox \"Filter projects\"", "\"type\":\"press\",\"key\":\"a\"", ""},
        {"button under a snackbar", "/kit-cover-snackbar.html", "- button \"Save changes\"", click, "", "Note archived|Undo"},
};

TEST(ToolExecutorKitFamilies, WhatTheUsersPointerCouldPressIsActedOn) { actOnEach(pressable); }

TEST(ToolExecutorKitFamilies, WhatThePageKeepsFromTheUserIsRefusedAndSaysWhy) { actOnEach(keptFromTheUser); }

// Where Playwright's checks and the agent's part on these pages, and why: Playwright aims only at
// the middle of a control, and the agent at its other visible points before it refuses.
const std::vector<std::pair<std::string, std::string>> beyondPlaywright{
    {"combo field beside its toggle", "the clear button lies over the field's middle"},
};

// Playwright's own verdict on the same pages, its trial click driving Debian's Chromium, is the
// agent's on every row but those the rule takes further; a row where the two engines lay the page
// out apart says so.
TEST(ToolExecutorKitFamilies, PlaywrightsTrialClickGivesTheSameVerdict) {
    test::HostileOrigins origins;
    std::vector<const Case*> rows;
    std::vector<test::PlaywrightControl> controls;
    static const std::regex roleLine(R"re(^- (\w+) "([^"]*)"$)re"), labelLine(R"re(^"([^"]*)"$)re");
    for (const auto* table : {&pressable, &keptFromTheUser})
        for (const Case& c : *table) {
            std::smatch m;
            if (std::regex_match(c.line, m, roleLine)) controls.push_back({origins.a(c.path), m[1], m[2]});
            else if (std::regex_match(c.line, m, labelLine)) controls.push_back({origins.a(c.path), "", m[1]});
            else continue;
            rows.push_back(&c);
        }
    auto verdicts = test::playwrightVerdicts(controls);
    if (!verdicts) MORVANE_PEER_MISSING(verdicts.error());
    for (std::size_t k = 0; k < rows.size(); k++) {
        const Case& c = *rows[k];
        const bool agentActs = !c.told.empty(), playwrightActs = (*verdicts)[k].acts;
        const auto known = std::find_if(beyondPlaywright.begin(), beyondPlaywright.end(), [&](const auto& d) { return d.first == c.family; });
        if (known != beyondPlaywright.end())
            EXPECT_NE(agentActs, playwrightActs) << c.family << " (" << known->second << "): Playwright now agrees";
        else
            EXPECT_EQ(agentActs, playwrightActs) << c.family << ": Playwright says " << (*verdicts)[k].why;
    }
}

}  // namespace
}  // namespace morvane
