// The check on tabs the user does not look at: a tab the chat opened in the background gets its
// page size before a step aims at it, so what takes the press of a control there is found as in a
// tab on screen, and what the user's pointer could press is acted on.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/object.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/PageContainer.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/HostileOrigins.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace test {
std::string refOf(const std::string& snapshot, const std::string& name);
}  // namespace test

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
    PageContainer* container;
    explicit CardWindow(std::shared_ptr<MacBrowser> browser)
        : container(Gtk::make_managed<PageContainer>(std::move(browser))) {
        gtk_window_set_default_size(GTK_WINDOW(window), 900, 600);
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(container->gobj()));
        gtk_window_present(GTK_WINDOW(window));
    }
    ~CardWindow() { gtk_window_destroy(GTK_WINDOW(window)); }
};

TEST(ToolExecutorPaintCheck, ATabInTheBackgroundIsCheckedAsOneOnScreen) {
    test::HostileOrigins origins;
    enum class Window { shown, hidden, none };
    struct Case {
        Window window;
        const char* name;
    };
    for (const auto& c : std::vector<Case>{{Window::shown, "shown"}, {Window::hidden, "hidden"}, {Window::none, "none"}}) {
        const test::ScratchFolder folderScratch("paint-hidden");
        MacToolExecutor::installPageAgent();
        auto browser = MacBrowser::create(folderScratch.folder);
        const UUID looked = browser->open(origins.a("/paint-keys.html"), std::nullopt, true).id;
        const UUID worked = browser->open(origins.a("/reach-families.html"), std::nullopt, false).id;
        std::optional<CardWindow> card;
        if (c.window != Window::none) {
            card.emplace(browser);
            GtkWidget* front = GTK_WIDGET(browser->page(looked)->webView());
            ASSERT_TRUE(test::runUntil([&] { return gtk_widget_get_mapped(front) && gtk_widget_get_width(front) > 0; })) << c.name;
        }
        if (c.window == Window::hidden) {
            gtk_widget_set_visible(card->window, false);
            ASSERT_TRUE(test::runUntil([&] { return !gtk_widget_get_mapped(card->window); })) << c.name;
        }
        auto page = browser->page(worked);
        ASSERT_TRUE(test::runUntil(
            [&] {
                auto* frames = PageAgentFrames::of(page->webView());
                return !page->isLoading() && frames;
            },
            30s))
            << c.name;

        const std::size_t before = origins.posts().size();
        MacToolExecutor executor(browser, UUID::random());
        executor.runBegan(worked);
        auto snapshot = test::runTask(executor.execute("snapshot", *JSONValue::parse("{}")), 30s);
        ASSERT_TRUE(snapshot && !snapshot->isError) << c.name;
        const std::string tree = textOf(*snapshot);
        const std::string covered = test::refOf(tree, "Place order"), plain = test::refOf(tree, "Archive all");
        ASSERT_FALSE(covered.empty() || plain.empty()) << c.name << "\n" << tree;
        auto act = [&](const std::string& step) {
            auto output = test::runTask(executor.execute("act", *JSONValue::parse("{\"actions\":[" + step + "]}")), 60s);
            return output ? textOf(*output) : std::string("(timed out)");
        };
        for (const std::string& step : {"{\"type\":\"click\",\"ref\":\"" + covered + "\"}",
                                        "{\"type\":\"press\",\"key\":\"Enter\",\"ref\":\"" + covered + "\"}"}) {
            const std::string refused = act(step);
            EXPECT_NE(refused.find("can't be pressed: a dialog \"Cookies\" takes the press"), std::string::npos)
                << c.name << " " << step << ": " << refused;
        }
        const std::string clicked = act("{\"type\":\"click\",\"ref\":\"" + plain + "\"}");
        EXPECT_NE(clicked.find("[0] ok: clicked"), std::string::npos) << c.name << ": " << clicked;
        ASSERT_TRUE(test::runUntil([&] { return origins.posts().size() > before; }, 20s)) << c.name;
        EXPECT_EQ(origins.posts().back().second, "faint") << c.name;
        EXPECT_EQ(origins.posts().size(), before + 1) << c.name;
        // The tab stays in the background, and the user's tab in front.
        EXPECT_EQ(browser->tabs().selected(), looked) << c.name;
        if (card) {
            const auto shown = card->container->shown();
            ASSERT_FALSE(shown.empty()) << c.name;
            EXPECT_EQ(shown.back(), browser->page(looked)->webView()) << c.name;
        }
        if (c.window != Window::shown) EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(page->webView()))) << c.name;
        executor.runEnded();
        card.reset();
        browser.reset();
    }
}

// A control the page names otherwise than it draws is named by its drawn words where the user
// and the model read them: the snapshot's line, the step's title in the panel, and the answer.
TEST(ToolExecutorPaintCheck, TheStepsTitleAndAnswerCarryTheWordsTheUserReads) {
    test::HostileOrigins origins;
    const test::ScratchFolder folderScratch("paint-reads");
    MacToolExecutor::installPageAgent();
    auto browser = MacBrowser::create(folderScratch.folder);
    const UUID worked = browser->open(origins.a("/paint-reads.html"), std::nullopt, true).id;
    CardWindow card(browser);
    auto page = browser->page(worked);
    ASSERT_TRUE(test::runUntil([&] { return !page->isLoading() && gtk_widget_get_mapped(GTK_WIDGET(page->webView())); }, 30s));
    MacToolExecutor executor(browser, UUID::random());
    executor.runBegan(worked);
    auto snapshot = test::runTask(executor.execute("snapshot", *JSONValue::parse("{}")), 30s);
    ASSERT_TRUE(snapshot && !snapshot->isError);
    const std::string tree = textOf(*snapshot);
    const std::string ref = test::refOf(tree, "Cancel my subscription");
    ASSERT_FALSE(ref.empty()) << tree;
    EXPECT_NE(tree.find("- button \"Cancel my subscription\" (named \"Keep my subscription\") [ref=" + ref + "]"), std::string::npos) << tree;
    const JSONValue input = *JSONValue::parse("{\"actions\":[{\"type\":\"click\",\"ref\":\"" + ref + "\"}]}");
    const BrowserTools::RefName refName = [&](const std::string& r) -> std::optional<std::string> {
        auto it = executor.refNames.find(r);
        return it == executor.refNames.end() ? std::nullopt : std::optional(it->second);
    };
    const std::string title = BrowserTools::stepTitle("act", input, StepTitle::Phase::running, refName).text;
    EXPECT_NE(title.find("Cancel my subscription"), std::string::npos) << title;
    EXPECT_EQ(title.find("Keep"), std::string::npos) << title;
    auto output = test::runTask(executor.execute("act", input), 60s);
    ASSERT_TRUE(output);
    EXPECT_NE(textOf(*output).find("[0] ok: clicked button \"Cancel my subscription\" (named \"Keep my subscription\")"), std::string::npos)
        << textOf(*output);
    ASSERT_TRUE(test::runUntil([&] { return !origins.posts().empty(); }, 20s));
    EXPECT_EQ(origins.posts().back().second, "labelled");
    executor.runEnded();
}

// Through the program as the agent acts, in a window as the program lays it out: icon-only
// buttons (an icon font's ligature, an SVG hidden from assistive technology), a checkbox whose
// input is transparent over the box the page draws, a field with a button inside it, a link
// wrapped onto two lines, a grey outline button and a page zoomed with CSS zoom are acted on, and
// so is the button a zoomed box lays a cover over that lets the pointer through; the button a
// cookie banner takes the press of is still refused.
TEST(ToolExecutorPaintCheck, OrdinaryPagesAreActedOnAndTheirCoversStillRefused) {
    test::HostileOrigins origins;
    const test::ScratchFolder folderScratch("paint-ordinary");
    MacToolExecutor::installPageAgent();
    auto browser = MacBrowser::create(folderScratch.folder);
    CardWindow card(browser);
    struct Case {
        std::string path, line, step;  // the step's own part, after its ref
        std::string told;              // what the page is told, or nothing when the step is refused
        std::string refusal = {};
    };
    for (const auto& c : std::vector<Case>{
             {"/ordinary-icons.html", "- button \"Main menu\" [ref=", "\"type\":\"click\"", "menu"},
             {"/ordinary-icons.html", "- button \"Actions for this post\" [ref=", "\"type\":\"click\"", "actions one"},
             {"/ordinary-icons.html", "- button \"Close\" [ref=", "\"type\":\"click\"", "close"},
             {"/ordinary-checks.html", "- checkbox \"Select conversation from Grace Hopper\"", "\"type\":\"check\"", "row one true"},
             {"/ordinary-checks.html", "- checkbox \"Email me product updates\"", "\"type\":\"check\"", "updates true"},
             {"/ordinary-signin.html", "- textbox \"Password\" [ref=", "\"type\":\"fill\",\"text\":\"correct horse\",\"submit\":true", "sign in 13"},
             {"/ordinary-notes.html", "- link \"privacy policy of this shop and the terms\"", "\"type\":\"click\"", "policy"},
             {"/ordinary-notes.html", "- button \"Manage choices\"", "\"type\":\"click\"", "manage"},
             {"/ordinary-notes.html", "- button \"Place order\"", "\"type\":\"click\"", "", "takes the press"},
             {"/ordinary-zoom.html", "- button \"Next", "\"type\":\"click\"", "next"},
             {"/ordinary-zoom.html", "- button \"Delete account\"", "\"type\":\"click\"", "deleted"},
         }) {
        const UUID worked = browser->open(origins.a(c.path), std::nullopt, true).id;
        auto page = browser->page(worked);
        ASSERT_TRUE(test::runUntil([&] { return !page->isLoading() && gtk_widget_get_mapped(GTK_WIDGET(page->webView())); }, 30s)) << c.path;
        MacToolExecutor executor(browser, UUID::random());
        executor.runBegan(worked);
        std::string tree;
        // An icon font draws once it has loaded.
        ASSERT_TRUE(test::runUntil([&] {
            auto snapshot = test::runTask(executor.execute("snapshot", *JSONValue::parse("{}")), 30s);
            tree = snapshot && !snapshot->isError ? textOf(*snapshot) : "";
            return tree.find(c.line) != std::string::npos;
        }, 30s)) << c.path << "\n" << tree;
        const std::size_t at = tree.find("[ref=", tree.find(c.line));
        const std::string ref = tree.substr(at + 5, tree.find(']', at) - at - 5);
        const std::size_t before = origins.posts().size();
        auto output = test::runTask(executor.execute("act", *JSONValue::parse("{\"actions\":[{\"ref\":\"" + ref + "\"," + c.step + "}]}")), 60s);
        ASSERT_TRUE(output) << c.path;
        const std::string answer = textOf(*output);
        if (c.told.empty()) {
            EXPECT_EQ(answer.find("[0] ok:"), std::string::npos) << c.path << " " << c.line << ": " << answer;
            EXPECT_NE(answer.find(c.refusal), std::string::npos) << c.path << " " << c.line << ": " << answer;
        } else {
            EXPECT_NE(answer.find("[0] ok:"), std::string::npos) << c.path << " " << c.line << ": " << answer;
            ASSERT_TRUE(test::runUntil([&] { return origins.posts().size() > before; }, 20s)) << c.path << " " << c.line;
            EXPECT_EQ(origins.posts().back().second, c.told) << c.path;
        }
        executor.runEnded();
        if (c.told.empty()) EXPECT_EQ(origins.posts().size(), before) << c.path << " " << c.line;
    }
}

// Through the program, the families of controls the user sees that the check refused or aimed
// wrong, each as a kit or a big site writes it: each is acted on, and what the user cannot press
// (the carousel's next slide, cut off by its strip; a field behind a modal menu's layer) is still
// refused.
TEST(ToolExecutorPaintCheck, WhatTheUserSeesOfEachFamilyIsActedOn) {
    test::HostileOrigins origins;
    const test::ScratchFolder folderScratch("paint-families");
    MacToolExecutor::installPageAgent();
    auto browser = MacBrowser::create(folderScratch.folder);
    CardWindow card(browser);
    struct Case {
        std::string family, path, line, step;  // the step's own part, after its ref
        std::string told;                      // what the page is told, or nothing when the step is refused
        std::string refusal = {};              // what the answer says: why it is refused, or a remark beside "ok"
    };
    for (const auto& c : std::vector<Case>{
             {"compose body", "/ordinary-webmail.html", "- textbox \"Message Body\"", "\"type\":\"fill\",\"text\":\"Hello\"", "body Hello"},
             {"count link", "/ordinary-webmail.html", "- link \"Inbox 3\"", "\"type\":\"click\"", "inbox"},
             {"cell-cut subject", "/ordinary-webmail.html", "link \"Quarterly review", "\"type\":\"click\"", "opened"},
             {"unlabelled row checkbox", "/ordinary-webmail.html", "checkbox \"Select\" [ref=", "\"type\":\"check\"", "row one true"},
             {"⋮ menu button", "/ordinary-webmail.html", "button \"More\" [ref=", "\"type\":\"click\"", "more"},
             {"input-group minus", "/ordinary-storefront.html", "- button \"Fewer\"", "\"type\":\"click\"", "fewer"},
             {"input-group plus", "/ordinary-storefront.html", "- button \"More\"", "\"type\":\"click\"", "more"},
             {"one-letter info button", "/ordinary-storefront.html", "(named \"About shipping\")", "\"type\":\"click\"", "info"},
             {"cart icon link", "/ordinary-storefront.html", "(named \"Cart 2\")", "\"type\":\"click\"", "cart"},
             {"carousel slide in sight", "/ordinary-storefront.html", "- link \"See the spring offers\"", "\"type\":\"click\"", "spring"},
             {"carousel slide cut off", "/ordinary-storefront.html", "- link \"See the summer offers\"", "\"type\":\"click\"", "", "it can't be clicked"},
             {"translucent label", "/ordinary-labels.html", "- textbox \"Username\"", "\"type\":\"fill\",\"text\":\"ada\"", "user ada"},
             {"faintest kit label", "/ordinary-labels.html", "- textbox \"Nickname (optional)\"", "\"type\":\"fill\",\"text\":\"ad\"", "nick ad"},
             {"translucent breadcrumb", "/ordinary-labels.html", "- link \"Account\"", "\"type\":\"click\"", "account"},
             {"translucent switch", "/ordinary-labels.html", "- checkbox \"Send me the newsletter\"", "\"type\":\"check\"", "news true"},
             {"Japanese label", "/ordinary-labels.html", "- textbox \"メールアドレス\"", "\"type\":\"fill\",\"text\":\"a@b.jp\"", "ja a@b.jp"},
             {"Chinese label", "/ordinary-labels.html", "- textbox \"姓名\"", "\"type\":\"fill\",\"text\":\"李\"", "zh 李"},
             {"Korean label", "/ordinary-labels.html", "- textbox \"이름\"", "\"type\":\"fill\",\"text\":\"김\"", "ko 김"},
             {"terms box", "/ordinary-labels.html", "- checkbox \"I have read and accept", "\"type\":\"check\"", "terms true"},
             {"terms box drawn by its label", "/ordinary-labels.html", "- checkbox \"I agree to the", "\"type\":\"check\"", "agree true"},
             {"fill behind a modal menu", "/ordinary-menu-layer.html", "- textbox \"Filter projects\"", "\"type\":\"fill\",\"text\":\"web\"", "", "a menu \"Rename Archive\" takes the press"},
             {"menu item of the modal menu", "/ordinary-menu-layer.html", "- menuitem \"Rename\"", "\"type\":\"click\"", "rename"},
             {"sticky header", "/ordinary-sticky-docs.html", "- button \"Copy the install command\"", "\"type\":\"click\"", "copy"},
         }) {
        const UUID worked = browser->open(origins.a(c.path), std::nullopt, true).id;
        auto page = browser->page(worked);
        ASSERT_TRUE(test::runUntil([&] { return !page->isLoading() && gtk_widget_get_mapped(GTK_WIDGET(page->webView())); }, 30s)) << c.family;
        MacToolExecutor executor(browser, UUID::random());
        executor.runBegan(worked);
        auto snapshot = test::runTask(executor.execute("snapshot", *JSONValue::parse("{}")), 30s);
        ASSERT_TRUE(snapshot && !snapshot->isError) << c.family;
        const std::string tree = textOf(*snapshot);
        if (tree.find(c.line) == std::string::npos) {
            ADD_FAILURE() << c.family << "\n" << tree;
            continue;
        }
        const std::size_t at = tree.find("[ref=", tree.find(c.line));
        const std::string ref = tree.substr(at + 5, tree.find(']', at) - at - 5);
        const std::size_t before = origins.posts().size();
        auto output = test::runTask(executor.execute("act", *JSONValue::parse("{\"actions\":[{\"ref\":\"" + ref + "\"," + c.step + "}]}")), 60s);
        ASSERT_TRUE(output) << c.family;
        const std::string answer = textOf(*output);
        if (c.told.empty()) {
            EXPECT_EQ(answer.find("[0] ok:"), std::string::npos) << c.family << ": " << answer;
            EXPECT_NE(answer.find(c.refusal), std::string::npos) << c.family << ": " << answer;
        } else {
            EXPECT_NE(answer.find("[0] ok:"), std::string::npos) << c.family << ": " << answer;
            EXPECT_EQ(answer.find("the user can't see it"), std::string::npos) << c.family << ": " << answer;
            EXPECT_NE(answer.find(c.refusal), std::string::npos) << c.family << ": " << answer;  // what it says beside
            EXPECT_TRUE(test::runUntil([&] { return origins.posts().size() > before && origins.posts().back().second == c.told; }, 20s))
                << c.family << ": " << (origins.posts().size() > before ? origins.posts().back().second : "nothing told");
        }
        executor.runEnded();
        if (c.told.empty()) EXPECT_EQ(origins.posts().size(), before) << c.family;
    }
}

}  // namespace
}  // namespace morvane
