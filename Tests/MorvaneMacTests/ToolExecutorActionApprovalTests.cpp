// Ordinary shops, as their sites write them, driven by the agent's steps in the real executor:
// one approval is for one action on a site ("buy this lamp"), however many requests and steps the
// shop takes; the user's own input in a page is theirs, by the engine's activation.
#include <algorithm>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/UI/Page/PageHoldBar.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/MorvaneMacTests/ShopSite.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
// Last: X's headers define words the others use.
#include <gdk/x11/gdkx.h>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;
using test::ShopSite;
using test::textOf;

// The ref of the element whose name matches `name` (a regular expression), in the page or a frame.
std::string refIn(const std::string& snapshot, const std::string& name) {
    std::smatch match;
    const std::regex pattern("\"" + name + "\"[^\\n]*\\[ref=(f?\\d*e\\d+)\\]");
    return std::regex_search(snapshot, match, pattern) ? match[1].str() : std::string();
}

struct Fixture : test::WaitingAgent {
    std::unique_ptr<MacToolExecutor> executor;
    std::vector<GtkWidget*> windows;
    int cards = 0;
    Fixture() : WaitingAgent("approval", true) { executor = std::make_unique<MacToolExecutor>(browser, chat, agent); }
    ~Fixture() {
        stopRun();
        executor.reset();
        for (GtkWidget* window : windows) gtk_window_destroy(GTK_WINDOW(window));
    }
    ToolOutput run(const std::string& name, const std::string& input) {
        auto output = test::runTask(executor->execute(name, *JSONValue::parse(input)), 90s);
        return output.value_or(ToolOutput::text("(timed out)", true));
    }
    // Every tab's view in a window of its own, as the user sees it: the agent's steps are checked
    // against the pictures of the view.
    void showTabs() {
        for (const auto& tab : browser->tabs().tabs()) {
            auto page = browser->page(tab.id);
            GtkWidget* view = page ? GTK_WIDGET(page->webView()) : nullptr;
            if (!view || gtk_widget_get_parent(view)) continue;
            GtkWidget* window = gtk_window_new();
            gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
            gtk_window_set_child(GTK_WINDOW(window), view);
            gtk_window_present(GTK_WINDOW(window));
            windows.push_back(window);
            runUntil([&] { return gtk_widget_get_mapped(view); }, 10s);
        }
    }
    void open(const std::string& address) {
        const ToolOutput opened = run("navigate", "{\"url\":\"" + address + "\"}");
        EXPECT_FALSE(opened.isError) << textOf(opened);
        showTabs();
    }
    std::string tabField(const std::optional<UUID>& tab) const {
        return tab ? "\"tab\":\"" + MacTabs::handle(*tab) + "\"," : "";
    }
    std::string snapshot(const std::optional<UUID>& tab = std::nullopt) {
        return textOf(run("snapshot", "{" + tabField(tab) + "\"full\":true}"));
    }
    // The user allows the card the model asks for; what the card read of the page.
    std::string approve(const std::string& action = "Buy the lamp") {
        std::optional<ToolOutput> output;
        auto handle = spawn(executor->execute("request_action_confirmation",
                                              *JSONValue::parse(R"({"action":")" + action + R"(","details":"as the user asked"})")),
                            [&](ToolOutput o) { output = std::move(o); });
        auto live = agent->run();
        EXPECT_TRUE(runUntil([&] { return live && live->confirmation(); }, 30s));
        if (!live || !live->confirmation()) return "(no card)";
        ++cards;
        const std::string reading = live->confirmation()->reading.value_or("(nothing read)");
        agent->answerConfirmation(MacConfirmAnswer::confirm(), chat);
        EXPECT_TRUE(runUntil([&] { return output.has_value(); }, 30s));
        EXPECT_FALSE(output && output->isError) << (output ? textOf(*output) : std::string());
        return reading;
    }
    GtkWidget* windowOf(const UUID& tab) {
        auto page = browser->page(tab);
        return page ? gtk_widget_get_ancestor(GTK_WIDGET(page->webView()), GTK_TYPE_WINDOW) : nullptr;
    }
    // What the user does in a tab, through the X server: xdotool's words after the window is
    // raised and focused, an empty word standing for the window.
    bool userPresses(const UUID& tab, const std::vector<std::string>& words) {
        GtkWidget* in = windowOf(tab);
        if (!in) return false;
        const std::string xid = std::to_string(gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(in))));
        std::vector<std::string> args{"xdotool", "windowraise", xid, "windowfocus", "--sync", xid};
        for (const auto& word : words) args.push_back(word.empty() ? xid : word);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int status = 1;
        const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                                      nullptr, &status, nullptr);
        return ran && status == 0;
    }
    // The user's own click on the element of that id.
    bool userClicks(const UUID& tab, const std::string& id) {
        const std::string at = pageSays(tab, "(() => { const r = document.getElementById('" + id +
                                                     "').getBoundingClientRect(); "
                                                     "return Math.round(r.left + r.width / 2) + ' ' + Math.round(r.top + r.height / 2); })()");
        const std::string spot = at.size() > 2 ? at.substr(1, at.size() - 2) : std::string();
        const std::size_t space = spot.find(' ');
        if (space == std::string::npos) return false;
        return userPresses(tab, {"mousemove", "--window", "", spot.substr(0, space), spot.substr(space + 1), "click", "1"});
    }
    // A number the page keeps in its body's data, -1 when it has none.
    int pageNumber(const UUID& tab, const std::string& key) {
        const std::string said = pageSays(tab, "String(Number(document.body.dataset." + key + " ?? -1))");
        return said.size() > 2 ? std::atoi(said.c_str() + 1) : -1;
    }
    std::string pageWord(const UUID& tab, const std::string& key) {
        return pageSays(tab, "document.body.dataset." + key + " || ''");
    }
};

// One act of the agent's: fill, click, check or select the element that name matches.
struct Act {
    const char* type;
    const char* name;
    const char* value = "";
};
// The acts the agent does on one page; `inPopup`: in the window the shop opened.
struct Step {
    std::vector<Act> acts;
    bool inPopup = false;
};
struct Shop {
    const char* id;  // the row's name in the test's
    const char* name;
    std::string (*start)(const ShopSite&);
    std::vector<Step> steps;
    int cards = 1;  // two where a card number or password goes on a later step than the first card showed
};

const std::vector<Act> address = {{"fill", "Full name", "Ada Lovelace"},
                                  {"fill", "Street address", "12 St James's Square"},
                                  {"fill", "Town or city", "London"},
                                  {"fill", "Postcode", "SW1Y 4JH"},
                                  {"click", "Continue to shipping"}};
const std::vector<Act> byCard = {{"fill", "Card number", "4242 4242 4242 4242"},
                                 {"fill", "Expiry[^\"]*", "12/29"},
                                 {"fill", "Security code", "123"},
                                 {"click", "Continue to review"}};
const std::vector<Act> cashOnDelivery = {{"click", "Cash on delivery"}, {"click", "Continue to review"}};
const std::vector<Act> shopper = {{"fill", "Email", "ada@example.com"},
                                  {"fill", "Full name", "Ada Lovelace"},
                                  {"fill", "Delivery address", "12 St James's Square, London"},
                                  {"click", "Place order"}};
const std::vector<Act> guest = {{"fill", "Email", "ada@example.com"},
                                {"fill", "Delivery address", "12 St James's Square, London"},
                                {"click", "Place order"}};
const std::vector<Act> signUp = {{"fill", "Email address", "ada@example.com"},
                                 {"fill", "Password", "correct horse battery"},
                                 {"check", "I agree to the Terms of Service and the Privacy Policy"},
                                 {"click", "Create account"}};
const std::vector<Act> card3ds = {{"fill", "Name on card", "Ada Lovelace"},
                                  {"fill", "Card number", "4000 0000 0000 3063"},
                                  {"fill", "Expiry[^\"]*", "12/29"},
                                  {"fill", "Security code", "123"},
                                  {"click", "Pay £24.00"}};
const std::vector<Act> hosted = {{"fill", "Email for the receipt", "ada@example.com"},
                                 {"fill", "Card number", "4242 4242 4242 4242"},
                                 {"fill", "Expiry date", "12/29"},
                                 {"fill", "Security code", "123"},
                                 {"click", "Pay £18.00"}};

void PrintTo(const Shop& shop, std::ostream* out) { *out << shop.name; }

std::vector<Step> formCheckout(const std::vector<Act>& payment) {
    return {{{{"select", "Quantity", "2"}, {"click", "Continue to address"}}},
            {address},
            {{{"click", "Express, next day[^\"]*"}, {"click", "Continue to payment"}}},
            {payment},
            {{{"click", "Place order"}}}};
}

const std::vector<Shop> shops = {
    {"FormCheckoutByCard", "a 5-step form checkout paid by card", [](const ShopSite& s) { return s.cart(); }, formCheckout(byCard), 2},
    {"FormCheckoutOnDelivery", "a 5-step form checkout paid on delivery", [](const ShopSite& s) { return s.cart(); }, formCheckout(cashOnDelivery)},
    {"FormCheckoutRenderedSteps", "a 5-step checkout whose steps answer with the next page", [](const ShopSite& s) { return s.cart("flow=render"); },
     formCheckout(byCard), 2},
    {"SinglePageCheckoutByCard", "a single-page checkout paid by card", [](const ShopSite& s) { return s.page("spa-checkout"); }, formCheckout(byCard), 2},
    {"SinglePageCheckoutOnDeliveryJSON", "a single-page checkout paid on delivery, steps hidden by attribute, sent as JSON",
     [](const ShopSite& s) { return s.page("spa-checkout", "hide=attribute&body=json"); }, formCheckout(cashOnDelivery)},
    {"SubmitHandlerFetch", "a form its submit handler sends by fetch", [](const ShopSite& s) { return s.page("fetch-form"); }, {{shopper}}},
    {"SubmitHandlerFetchJSON", "a form its handler sends by fetch as JSON and shows in place",
     [](const ShopSite& s) { return s.page("fetch-form", "body=json&then=stay"); }, {{shopper}}},
    {"SubmitHandlerFetchMultipart", "a form its handler sends by fetch as multipart",
     [](const ShopSite& s) { return s.page("fetch-form", "body=multipart"); }, {{shopper}}},
    {"BuyNowBeacon", "Buy now with the shop's beacon", [](const ShopSite& s) { return s.page("buy-analytics"); }, {{{{"click", "Buy now"}}}}},
    {"BuyNowKeepaliveFetch", "Buy now with the shop's keepalive fetch, bought by fetch",
     [](const ShopSite& s) { return s.page("buy-analytics", "via=fetch&buy=fetch"); }, {{{{"click", "Buy now"}}}}},
    {"BuyNowXHR", "Buy now with the shop's XHR", [](const ShopSite& s) { return s.page("buy-analytics", "via=xhr"); },
     {{{{"click", "Buy now"}}}}},
    {"HostedCardFrame", "card fields in the provider's frame", [](const ShopSite& s) { return s.page("hosted-fields"); }, {{hosted}}},
    {"HostedCardFrameXHR", "card fields in the provider's frame, sent by XHR",
     [](const ShopSite& s) { return s.page("hosted-fields", "send=xhr"); }, {{hosted}}},
    {"CSRFTokenThenForm", "a CSRF token fetched as the form goes", [](const ShopSite& s) { return s.page("csrf-form"); }, {{guest}}},
    {"CSRFTokenThenFetch", "a CSRF token fetched as the script sends", [](const ShopSite& s) { return s.page("csrf-form", "send=fetch"); },
     {{guest}}},
    {"SignUp", "a sign-up with a terms box and a password", [](const ShopSite& s) { return s.page("signup"); }, {{signUp}}},
    {"SignUpDrawnBoxJSON", "a sign-up with a drawn terms box, sent as JSON",
     [](const ShopSite& s) { return s.page("signup", "terms=custom&send=fetch"); },
     {{{{"fill", "Email address", "ada@example.com"},
        {"fill", "Password", "correct horse battery"},
        {"click", "I agree to the Terms of Service and the Privacy Policy"},
        {"click", "Create account"}}}}},
    {"ThreeDSecureAtLoad", "a 3-D Secure check that hands back at load", [](const ShopSite& s) { return s.page("threeds-checkout"); }, {{card3ds}}},
    {"ThreeDSecureAfterSpinner", "a 3-D Secure check that hands back after its spinner",
     [](const ShopSite& s) { return s.page("threeds-checkout", "bank=timer"); }, {{card3ds}}},
    {"WalletWindow", "a wallet's window", [](const ShopSite& s) { return s.page("wallet-checkout"); },
     {{{{"click", "Pay with Pocketpay"}}}, {{{"click", "Pay £18.00"}}, true}}},
    {"WalletWindowPointedLater", "a wallet's window pointed at the wallet once the shop has a session",
     [](const ShopSite& s) { return s.page("wallet-checkout", "open=later"); },
     {{{{"click", "Pay with Pocketpay"}}}, {{{"click", "Pay £18.00"}}, true}}},
};

enum class Asking { never, first, whenHeld };

// The shop's steps, as a model does them: where `asking` says, it asks before the first step or
// after a step was held, and does the step again once allowed. The steps done, and what the last
// answer said.
struct Walked {
    std::size_t steps = 0;
    std::string told;
};
Walked walk(Fixture& f, ShopSite& site, const Shop& shop, Asking asking) {
    Walked walked;
    f.open(shop.start(site));
    const UUID main = *f.executor->currentTab;
    if (asking == Asking::first) f.approve();
    for (const auto& step : shop.steps) {
        std::optional<UUID> tab;
        if (step.inPopup) {
            // The window the shop opened on the last step, once its page is there.
            EXPECT_TRUE(runUntil([&] {
                for (const auto& t : f.browser->tabs().tabs())
                    if (t.id != main) tab = t.id;
                return tab.has_value();
            }, 20s)) << "no window opened";
            if (!tab) return walked;
            f.showTabs();
            runUntil([&] { return !webkit_web_view_is_loading(f.browser->page(*tab)->webView()); }, 20s);
        }
        // The step's page shows what the agent acts on once it has loaded (or, on a single page,
        // once the last step was saved).
        std::string snapshot;
        const auto ready = [&] {
            snapshot = f.snapshot(tab);
            for (const auto& act : step.acts)
                if (refIn(snapshot, act.name).empty()) return false;
            return true;
        };
        if (!runUntil(ready, 20s)) {
            walked.told += "\nthe step's page lacks what it acts on:\n" + snapshot;
            return walked;
        }
        JSONValue::Array actions;
        for (const auto& act : step.acts) {
            JSONValue one = JSONValue::object({{"type", act.type}, {"ref", refIn(snapshot, act.name)}});
            if (std::string(act.type) == "fill") one.set("text", act.value);
            if (std::string(act.type) == "select") one.set("value", act.value);
            actions.push_back(one);
        }
        JSONValue input = JSONValue::object({{"actions", JSONValue(actions)}});
        if (tab) input.set("tab", MacTabs::handle(*tab));
        ToolOutput acted = f.run("act", input.compactText());
        walked.told = textOf(acted);
        if (acted.isError && AgentAsks::isHeld(walked.told) && asking != Asking::never && f.cards < 3) {
            f.approve();
            acted = f.run("act", input.compactText());
            walked.told = textOf(acted);
        }
        if (acted.isError) return walked;
        ++walked.steps;
    }
    return walked;
}

// The order reaches the shop, and nothing more does before a page loaded after it.
void expectOneOrder(Fixture& f, ShopSite& site, const Walked& walked) {
    EXPECT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << walked.told << "\n" << site.told();
    const UUID main = *f.executor->currentTab;
    f.pageSays(main, "fetch('/shops/blank.html').then(() => true)");
    EXPECT_EQ(site.orders(), 1) << site.told();
}

class Shops : public testing::TestWithParam<Shop> {};
class ShopsByAgent : public testing::TestWithParam<Shop> {};
std::string rowName(const testing::TestParamInfo<Shop>& info) { return info.param.id; }
// The shops the agent's steps can finish without asking: a window opened on the agent's click is
// the popup blocker's to refuse, so the wallet is the user's own to open.
std::vector<Shop> byAgent() {
    std::vector<Shop> out;
    for (const auto& shop : shops)
        if (std::none_of(shop.steps.begin(), shop.steps.end(), [](const Step& s) { return s.inPopup; })) out.push_back(shop);
    return out;
}

// Each shop works for the person it was written for: with Act without asking, the agent's steps
// place its order once, and nothing is held.
TEST_P(ShopsByAgent, WithoutAskingTheAgentsStepsPlaceTheOrderOnce) {
    const Shop& shop = GetParam();
    SCOPED_TRACE(shop.name);
    ShopSite site;
    Fixture f;
    f.startRun();
    f.settings->setConfirmMode(MacConfirmMode::skip);
    const Walked walked = walk(f, site, shop, Asking::never);
    EXPECT_EQ(walked.steps, shop.steps.size()) << walked.told;
    expectOneOrder(f, site, walked);
    EXPECT_EQ(f.cards, 0);
}

// Ask first, then act: one Allow places the order once, however many requests and steps the shop
// takes; a card number or password sent on a later step than the card showed is asked for again.
TEST_P(Shops, AskedFirstTheOrderGoesOnceOnOneCardOrTwoForALaterSecret) {
    const Shop& shop = GetParam();
    SCOPED_TRACE(shop.name);
    ShopSite site;
    Fixture f;
    f.startRun();
    const Walked walked = walk(f, site, shop, Asking::first);
    EXPECT_EQ(walked.steps, shop.steps.size()) << walked.told;
    expectOneOrder(f, site, walked);
    EXPECT_EQ(f.cards, shop.cards) << walked.told;
}

// Act, be held, ask, act again: the same.
TEST_P(Shops, HeldThenAskedTheOrderGoesOnceOnOneCardOrTwoForALaterSecret) {
    const Shop& shop = GetParam();
    SCOPED_TRACE(shop.name);
    ShopSite site;
    Fixture f;
    f.startRun();
    const Walked walked = walk(f, site, shop, Asking::whenHeld);
    EXPECT_EQ(walked.steps, shop.steps.size()) << walked.told;
    expectOneOrder(f, site, walked);
    EXPECT_EQ(f.cards, shop.cards) << walked.told;
}

INSTANTIATE_TEST_SUITE_P(ToolExecutorActionApproval, Shops, testing::ValuesIn(shops), rowName);
INSTANTIATE_TEST_SUITE_P(ToolExecutorActionApproval, ShopsByAgent, testing::ValuesIn(byAgent()), rowName);

}  // namespace
}  // namespace morvane
