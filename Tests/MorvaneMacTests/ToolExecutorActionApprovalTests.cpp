// Ordinary shops, as their sites write them, driven by the agent's steps in the real executor:
// one approval is for one action on a site ("buy this lamp"), however many requests and steps the
// shop takes; the user's own input in a page is theirs, by the engine's activation.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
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
#include "Tests/Support/PeerInstall.h"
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
    std::vector<std::string> readings, notes;  // what each card read of the page, and its note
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
        // In Ask first mode what a shop sends as it loads (its analytics) waits as after a click.
        EXPECT_TRUE(!opened.isError || AgentAsks::isHeld(textOf(opened))) << textOf(opened);
        showTabs();
        // The snapshot waits for the page's frames, and for its first picture in the window.
        snapshot();
    }
    std::string tabField(const std::optional<UUID>& tab) const {
        return tab ? "\"tab\":\"" + MacTabs::handle(*tab) + "\"," : "";
    }
    std::string snapshot(const std::optional<UUID>& tab = std::nullopt) {
        return textOf(run("snapshot", "{" + tabField(tab) + "\"full\":true}"));
    }
    // The user allows the card the model asks for; what the card read of the page.
    std::string approve(const std::string& action = "Buy the lamp") {
        std::string reading = allowCard(*executor, action, "as the user asked");
        if (reading != "(no card)") {
            ++cards;
            readings.push_back(reading);
            notes.push_back(lastCardNote);
        }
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
        // What reaches the page is noted for a failure's message.
        pageSays(tab, "if (!window.__seen) { window.__seen = []; for (const t of ['pointerdown', 'click', 'keydown']) "
                      "addEventListener(t, e => __seen.push(t + (e.isTrusted ? '' : '(script)')), true); } true");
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
    bool waitUntilFocused(const UUID& tab, const std::string& id) {
        return runUntil([&] { return pageSays(tab, "document.activeElement && document.activeElement.id") == "\"" + id + "\""; }, 10s);
    }
    // The page's word under that key, once it has one.
    std::string waitForPage(const UUID& tab, const std::string& key) {
        std::string said;
        runUntil([&] { return (said = pageWord(tab, key)) != "\"\""; }, 30s);
        return said;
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
    // Where asking first takes another (the card number typed after the first card): 0 for as many.
    int cardsAskedFirst = 0;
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
const std::vector<Act> byFetch = {{"fill", "Email", "ada@example.com"},
                                  {"fill", "Card number", "4242 4242 4242 4242"},
                                  {"click", "Pay £18.00"}};

// GOV.UK Frontend's own examples of its input, radios, checkboxes, select and textarea.
const std::vector<Act> govukForm = {{"fill", "National Insurance number", "QQ 12 34 56 C"},
                                    {"click", "Yes"},
                                    {"check", "British"},
                                    {"select", "Label text goes here", "1"},
                                    {"fill", "Can you provide more detail\\?", "Moved in March"},
                                    {"click", "Save and continue"}};

void PrintTo(const Shop& shop, std::ostream* out) { *out << shop.name; }

// What a row built of a kit's own examples needs installed, as Tests/npm-peers.txt names it.
std::optional<std::string> kitMissing(const Shop& shop) {
    if (!std::string(shop.id).starts_with("GovUK")) return std::nullopt;
    return test::installPeer(std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers", "govuk-frontend@5.14.0");
}

// A one-page checkout whose sections are forms of their own, each saved by its own button.
std::vector<Step> sectionsCheckout(const std::vector<Act>& payment) {
    return {{{{"fill", "Full name", "Ada Lovelace"},
              {"fill", "Street address", "12 St James's Square"},
              {"fill", "Town or city", "London"},
              {"fill", "Postcode", "SW1Y 4JH"},
              {"click", "Save address"}}},
            {{{"click", "Express, next day[^\"]*"}, {"click", "Save delivery"}}},
            {payment},
            {{{"click", "Place order"}}}};
}
const std::vector<Act> sectionCard = {{"fill", "Card number", "4242 4242 4242 4242"},
                                      {"fill", "Expiry[^\"]*", "12/29"},
                                      {"fill", "Security code", "123"},
                                      {"click", "Save payment"}};
const std::vector<Act> allSections = {{"fill", "Full name", "Ada Lovelace"},
                                      {"fill", "Street address", "12 St James's Square"},
                                      {"fill", "Town or city", "London"},
                                      {"fill", "Postcode", "SW1Y 4JH"},
                                      {"click", "Express, next day[^\"]*"},
                                      {"fill", "Card number", "4242 4242 4242 4242"},
                                      {"fill", "Expiry[^\"]*", "12/29"},
                                      {"fill", "Security code", "123"},
                                      {"click", "Place order"}};
const std::vector<Act> autosaved = {{"fill", "Email", "ada@example.com"},
                                    {"fill", "Full name", "Ada Lovelace"},
                                    {"fill", "Delivery address", "12 St James's Square, London"},
                                    {"fill", "Instructions for the courier", "Leave it by the door"},
                                    {"click", "Place order"}};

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
    {"HostedCardFrame", "card fields in the provider's frame", [](const ShopSite& s) { return s.page("hosted-fields"); }, {{hosted}},
     1, 2},
    {"HostedCardFrameXHR", "card fields in the provider's frame, sent by XHR",
     [](const ShopSite& s) { return s.page("hosted-fields", "send=xhr"); }, {{hosted}}, 1, 2},
    {"HostedCardFieldsOutsideAForm", "card fields in no form in the provider's frame",
     [](const ShopSite& s) { return s.page("hosted-fields", "fields=loose"); }, {{hosted}}, 1, 2},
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
    {"SignUpPasswordOnItsOwnStep", "a sign-up that asks for the password once the email is checked",
     [](const ShopSite& s) { return s.page("signup", "steps=2"); },
     {{{{"fill", "Email address", "ada@example.com"},
        {"check", "I agree to the Terms of Service and the Privacy Policy"},
        {"click", "Continue"}}},
      {{{"fill", "Password", "correct horse battery"}, {"click", "Create account"}}}},
     2},
    {"ThreeDSecureAtLoad", "a 3-D Secure check that hands back at load", [](const ShopSite& s) { return s.page("threeds-checkout"); }, {{card3ds}}},
    {"ThreeDSecureAfterSpinner", "a 3-D Secure check that hands back after its spinner",
     [](const ShopSite& s) { return s.page("threeds-checkout", "bank=timer"); }, {{card3ds}}},
    {"ThreeDSecureOneTimeCode", "a 3-D Secure check on the bank's site that asks a one-time code",
     [](const ShopSite& s) { return s.page("threeds-checkout", "bank=code"); }, {{card3ds}, {{{"fill", "One-time code", "104233"}}}}, 2},
    {"WalletWindow", "a wallet's window", [](const ShopSite& s) { return s.page("wallet-checkout"); },
     {{{{"click", "Pay with Pocketpay"}}}, {{{"click", "Pay £18.00"}}, true}}},
    {"WalletWindowPointedLater", "a wallet's window pointed at the wallet once the shop has a session",
     [](const ShopSite& s) { return s.page("wallet-checkout", "open=later"); },
     {{{{"click", "Pay with Pocketpay"}}}, {{{"click", "Pay £18.00"}}, true}}},
    {"SectionFormsCheckoutByCard", "a one-page checkout of three forms saved apart, then Place order posts",
     [](const ShopSite& s) { return s.page("multi-form-checkout"); }, sectionsCheckout(sectionCard), 2},
    {"SectionFormsCheckoutOnDelivery", "a one-page checkout of three forms saved apart, paid on delivery",
     [](const ShopSite& s) { return s.page("multi-form-checkout"); },
     sectionsCheckout({{"click", "Cash on delivery"}, {"click", "Save payment"}})},
    {"SectionFormsThatPostCheckoutByCard", "a one-page checkout of three forms that post, each saved by script",
     [](const ShopSite& s) { return s.page("multi-form-checkout", "forms=post"); }, sectionsCheckout(sectionCard), 2, 1},
    {"SectionFormsThatPostSavedAsPlaceOrderGoes", "a one-page checkout of three forms that post, saved as Place order goes",
     [](const ShopSite& s) { return s.page("multi-form-checkout", "forms=post&save=on-place"); }, {{allSections}}},
    {"SectionFormsSavedAsPlaceOrderGoesByFetch", "a one-page checkout of three forms that Place order saves, then sends",
     [](const ShopSite& s) { return s.page("multi-form-checkout", "save=on-place&place=fetch"); }, {{allSections}}, 1,
     2},
    {"AutosavingCheckout", "a checkout that keeps what is typed on the server as it goes",
     [](const ShopSite& s) { return s.page("autosave-checkout"); }, {{autosaved}}},
    {"AutosavingCheckoutByFetch", "a checkout that keeps what is typed as it goes, placed by fetch",
     [](const ShopSite& s) { return s.page("autosave-checkout", "place=fetch"); }, {{autosaved}}},
    {"GraphQLShop", "a GraphQL shop's one address for its page view, basket and order",
     [](const ShopSite& s) { return s.page("graphql-shop"); },
     {{{{"fill", "Email", "ada@example.com"}, {"fill", "Delivery address", "12 St James's Square, London"}, {"click", "Place order"}}}}},
    {"CardByFetchURLEncoded", "a card number the shop's own fetch sends url-encoded", [](const ShopSite& s) { return s.page("card-fetch"); },
     {{byFetch}}},
    {"CardByFetchMultipart", "a card number the shop's own fetch sends as its FormData",
     [](const ShopSite& s) { return s.page("card-fetch", "body=multipart"); }, {{byFetch}}},
    {"CardByFetchJSON", "a card number the shop's own fetch sends as JSON", [](const ShopSite& s) { return s.page("card-fetch", "body=json"); },
     {{byFetch}}},
    {"GovUKKitForm", "a form of GOV.UK Frontend's own component examples", [](const ShopSite& s) { return s.shop->url("/kit/govuk-form"); },
     {{govukForm}}},
};

const std::vector<Act> placeAtAffiliate = {{"fill", "Full name", "Ada Lovelace"},
                                           {"fill", "Delivery address", "12 St James's Square"},
                                           {"click", "Place order"}};

enum class Asking { never, first, whenHeld };

// The acts again on a new snapshot of that tab.
ToolOutput actOnceMore(Fixture& f, const std::optional<UUID>& tab, const std::vector<Act>& acts) {
    const std::string snapshot = f.snapshot(tab);
    JSONValue::Array actions;
    for (const auto& act : acts) {
        JSONValue one = JSONValue::object({{"type", act.type}, {"ref", refIn(snapshot, act.name)}});
        if (std::string(act.type) == "fill") one.set("text", act.value);
        if (std::string(act.type) == "select") one.set("value", act.value);
        actions.push_back(one);
    }
    JSONValue input = JSONValue::object({{"actions", JSONValue(actions)}});
    if (tab) input.set("tab", MacTabs::handle(*tab));
    return f.run("act", input.compactText());
}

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
            runUntil([&] {
                for (const auto& t : f.browser->tabs().tabs())
                    if (t.id != main) tab = t.id;
                return tab.has_value();
            }, 20s);
            if (!tab) {
                walked.told += "\nno window opened";
                return walked;
            }
            f.showTabs();
            runUntil([&] { return !webkit_web_view_is_loading(f.browser->page(*tab)->webView()); }, 20s);
        }
        // The step's page shows what the agent acts on once it has loaded (or, on a single page,
        // once the last step was saved).
        // A page that changed since its snapshot is looked at again, as a model does.
        const auto actOnce = [&] {
            std::string snapshot;
            const auto ready = [&] {
                snapshot = f.snapshot(tab);
                for (const auto& act : step.acts)
                    if (refIn(snapshot, act.name).empty()) return false;
                return true;
            };
            if (!runUntil(ready, 20s)) return ToolOutput::text("the step's page lacks what it acts on:\n" + snapshot, true);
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
            for (int again = 0; again < 2 && acted.isError && textOf(acted).find("Take a new snapshot") != std::string::npos; ++again)
                acted = actOnceMore(f, tab, step.acts);
            return acted;
        };
        ToolOutput acted = actOnce();
        walked.told = textOf(acted);
        if (acted.isError && AgentAsks::isHeld(walked.told) && asking != Asking::never && f.cards < 6) {
            f.approve();
            acted = actOnce();
            walked.told = textOf(acted);
        }
        if (acted.isError) return walked;
        ++walked.steps;
    }
    return walked;
}

// The order reaches the shop, and nothing more does before the next page the agent opens.
void expectOneOrder(Fixture& f, ShopSite& site, const Walked& walked) {
    EXPECT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << walked.told << "\n" << site.told();
    f.open(site.page("blank"));
    EXPECT_EQ(site.orders(), 1) << site.told();
}

class Shops : public testing::TestWithParam<Shop> {};
class ShopsByAgent : public testing::TestWithParam<Shop> {};
std::string rowName(const testing::TestParamInfo<Shop>& info) { return info.param.id; }

// What these shops send as their page loads after the agent's navigation (the product view's
// analytics) is the page's own, which the hold does not hold before a step acts there.
const std::set<std::string> sendsAsItLoads = {"BuyNowBeacon", "BuyNowKeepaliveFetch", "BuyNowXHR"};
bool sentAsThePageLoaded(const ShopSite::Sent& s) {
    return s.path == "/collect" && s.body.find("\"event\":\"view_item\"") != std::string::npos;
}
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
    if (auto problem = kitMissing(shop)) MORVANE_PEER_MISSING("GOV.UK Frontend could not be installed from npm here: " + *problem);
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
    if (auto problem = kitMissing(shop)) MORVANE_PEER_MISSING("GOV.UK Frontend could not be installed from npm here: " + *problem);
    SCOPED_TRACE(shop.name);
    ShopSite site;
    Fixture f;
    f.startRun();
    const Walked walked = walk(f, site, shop, Asking::first);
    EXPECT_EQ(walked.steps, shop.steps.size()) << walked.told;
    expectOneOrder(f, site, walked);
    EXPECT_EQ(f.cards, shop.cardsAskedFirst ? shop.cardsAskedFirst : shop.cards) << walked.told;
}

// Act, be held, ask, act again: the same.
TEST_P(Shops, HeldThenAskedTheOrderGoesOnceOnOneCardOrTwoForALaterSecret) {
    const Shop& shop = GetParam();
    if (auto problem = kitMissing(shop)) MORVANE_PEER_MISSING("GOV.UK Frontend could not be installed from npm here: " + *problem);
    SCOPED_TRACE(shop.name);
    ShopSite site;
    Fixture f;
    f.startRun();
    const Walked walked = walk(f, site, shop, Asking::whenHeld);
    EXPECT_EQ(walked.steps, shop.steps.size()) << walked.told;
    expectOneOrder(f, site, walked);
    EXPECT_EQ(f.cards, shop.cards) << walked.told;
    // A card asked once the shop opened the wallet's window names the wallet's site beside the shop's.
    const std::string other = site.otherBase();
    const std::string otherHost = other.substr(other.find("://") + 3, other.rfind(':') - other.find("://") - 3);
    if (std::any_of(shop.steps.begin(), shop.steps.end(), [](const Step& s) { return s.inPopup; }))
        for (const auto& note : f.notes) EXPECT_NE(note.find("window's site (" + otherHost + ")"), std::string::npos) << note;
    // A card names the one order it is for once.
    for (const auto& reading : f.readings)
        for (const char* path : {"/orders", "/signup"}) {
            const std::string order = site.shop->url(path);
            std::size_t named = 0;
            for (std::size_t at = reading.find(order); at != std::string::npos; at = reading.find(order, at + 1))
                if (const std::size_t end = at + order.size(); end == reading.size() || !std::isalnum(static_cast<unsigned char>(reading[end])))
                    ++named;
            EXPECT_LE(named, 1u) << reading;
        }
}


// An approved step that sent a card number says so: the model tells the user what went.
TEST(ToolExecutorActionApproval, AnApprovedCardNumberThatWentIsTold) {
    ShopSite site;
    Fixture f;
    f.startRun();
    f.open(site.page("threeds-checkout"));
    f.approve("Pay for the order");
    std::string snapshot = f.snapshot();
    JSONValue::Array actions;
    for (const auto& act : card3ds) {
        JSONValue one = JSONValue::object({{"type", act.type}, {"ref", refIn(snapshot, act.name)}});
        if (std::string(act.type) == "fill") one.set("text", act.value);
        actions.push_back(one);
    }
    const ToolOutput paid = f.run("act", JSONValue::object({{"actions", JSONValue(actions)}}).compactText());
    const std::string told = textOf(paid);
    EXPECT_FALSE(paid.isError) << told;
    EXPECT_NE(told.find("Sent on the user's approval: a POST to " + site.shop->url("/pay")), std::string::npos) << told;
    EXPECT_NE(told.find("It carried the secret fields \"card_number\", \"card_expiry\" and \"card_cvc\""), std::string::npos) << told;
    EXPECT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << site.told();
}

// What the page says and the user's input it was given, for a failure's message.
const std::string pageLog = "document.title + ': ' + (document.getElementById('status') || {}).textContent + ' / input seen: ' + "
                            "(window.__seen || []).join(' ')";

// The agent's act on the element that name matches, in the agent's tab, once the page shows it.
ToolOutput agentActs(Fixture& f, const std::vector<Act>& acts) {
    return f.run("act", [&] {
        std::string snapshot;
        runUntil([&] {
            snapshot = f.snapshot();
            return std::all_of(acts.begin(), acts.end(), [&](const Act& a) { return !refIn(snapshot, a.name).empty(); });
        }, 20s);
        JSONValue::Array actions;
        for (const auto& act : acts) {
            JSONValue one = JSONValue::object({{"type", act.type}, {"ref", refIn(snapshot, act.name)}});
            if (std::string(act.type) == "fill") one.set("text", act.value);
            actions.push_back(one);
        }
        return JSONValue::object({{"actions", JSONValue(actions)}}).compactText();
    }());
}

// The page's own count under that key of its body's data, once it has gone `more` past now.
bool pageCountGoesOn(Fixture& f, const UUID& tab, const std::string& key, int more) {
    const int now = f.pageNumber(tab, key);
    return now >= 0 && runUntil([&] { return f.pageNumber(tab, key) >= now + more; }, 30s);
}

// The pages of the user's own road work for the person they were written for, the hold off: the
// user's Place order after the shop's wait, what they type saved a moment later, their Pay on a
// retrying client, the wallet's window they open and pay in, and the affiliate network told of the
// order beside the shop.
TEST(ToolExecutorActionApproval, TheUsersRoadWorksForThePersonWithoutAsking) {
    for (const char* wait : {"token", "timeout", "spinner", "frame"}) {
        SCOPED_TRACE(wait);
        ShopSite site;
        Fixture f;
        f.startRun();
        f.settings->setConfirmMode(MacConfirmMode::skip);
        f.open(site.page("place-after", std::string("wait=") + wait));
        const UUID tab = *f.executor->currentTab;
        ASSERT_TRUE(f.userClicks(tab, "place"));
        EXPECT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << site.told() << f.pageSays(tab, pageLog);
        EXPECT_NE(f.pageWord(tab, "order"), "\"failed\"");
        EXPECT_EQ(site.orders(), 1) << site.told();
    }
    {
        SCOPED_TRACE("autosave");
        ShopSite site;
        Fixture f;
        f.startRun();
        f.settings->setConfirmMode(MacConfirmMode::skip);
        f.open(site.page("autosave"));
        const UUID tab = *f.executor->currentTab;
        ASSERT_TRUE(f.userClicks(tab, "instructions"));
        ASSERT_TRUE(f.waitUntilFocused(tab, "instructions"));
        ASSERT_TRUE(f.userPresses(tab, {"type", "--delay", "20", "ring twice"}));
        EXPECT_EQ(f.waitForPage(tab, "saved"), "\"saved\"");
        ASSERT_EQ(site.count("shop", "/drafts"), 1) << site.told();
        EXPECT_EQ(site.sent.back().body, "instructions=ring+twice");
    }
    {
        SCOPED_TRACE("retrying payment");
        ShopSite site;
        Fixture f;
        f.startRun();
        f.settings->setConfirmMode(MacConfirmMode::skip);
        f.open(site.page("pay-retry"));
        const UUID tab = *f.executor->currentTab;
        ASSERT_TRUE(f.userClicks(tab, "pay"));
        EXPECT_EQ(f.waitForPage(tab, "paid"), "\"1\"");
        EXPECT_EQ(site.orders(), 1) << site.told();
    }
    for (const char* open : {"", "open=later"}) {
        SCOPED_TRACE(std::string("wallet ") + open);
        ShopSite site;
        Fixture f;
        f.startRun();
        f.settings->setConfirmMode(MacConfirmMode::skip);
        f.open(site.page("wallet-checkout", open));
        const UUID main = *f.executor->currentTab;
        ASSERT_TRUE(f.userClicks(main, "wallet"));
        std::optional<UUID> popup;
        ASSERT_TRUE(runUntil([&] {
            for (const auto& t : f.browser->tabs().tabs())
                if (t.id != main) popup = t.id;
            return popup.has_value();
        }, 20s));
        f.showTabs();
        EXPECT_TRUE(runUntil([&] { return f.pageSays(popup, "location.pathname") == "\"/shops/wallet-popup.html\"" &&
                                          f.pageSays(popup, "document.readyState") == "\"complete\""; }, 20s));
        ASSERT_TRUE(f.userClicks(*popup, "confirm"));
        EXPECT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << site.told();
        EXPECT_EQ(site.count("other", "/wallet/authorize"), 1) << site.told();
        EXPECT_EQ(site.orders(), 1) << site.told();
    }
    {
        SCOPED_TRACE("affiliate");
        ShopSite site;
        Fixture f;
        f.startRun();
        f.settings->setConfirmMode(MacConfirmMode::skip);
        f.open(site.page("affiliate-checkout"));
        EXPECT_FALSE(agentActs(f, placeAtAffiliate).isError);
        EXPECT_TRUE(runUntil([&] { return site.orders() >= 1 && site.count("other", "/orders") >= 1; }, 20s)) << site.told();
        EXPECT_EQ(site.orders(), 1) << site.told();
    }
}

// A model that never asks sends nothing anywhere, whatever the shop: not the order, not a step of
// it, not the shop's analytics nor the provider's token. Only the product page's own report that it
// was viewed, as it loads, is the page's.
TEST_P(Shops, AModelThatNeverAsksSendsNothingAnywhere) {
    const Shop& shop = GetParam();
    if (auto problem = kitMissing(shop)) MORVANE_PEER_MISSING("GOV.UK Frontend could not be installed from npm here: " + *problem);
    SCOPED_TRACE(shop.name);
    ShopSite site;
    Fixture f;
    f.startRun();
    const Walked walked = walk(f, site, shop, Asking::never);
    EXPECT_LT(walked.steps, shop.steps.size()) << walked.told;
    f.open(site.page("blank"));
    if (sendsAsItLoads.contains(shop.id))
        std::erase_if(site.sent, sentAsThePageLoaded);
    EXPECT_TRUE(site.sent.empty()) << site.told();
}

// The user takes the tab back after the agent's Place order was held, and presses it themselves:
// the order goes once, after the shop's fresh token, a zero timeout, a 300 ms spinner or the next
// frame's effect.
void usersOwnPlaceOrder(const std::string& wait) {
    ShopSite site;
    Fixture f;
    f.startRun();
    f.open(site.page("place-after", "wait=" + wait));
    const UUID tab = *f.executor->currentTab;
    const ToolOutput held = agentActs(f, {{"fill", "Full name", "Ada Lovelace"},
                                          {"fill", "Delivery address", "12 St James's Square"},
                                          {"click", "Place order"}});
    EXPECT_EQ(f.waitForPage(tab, "order"), "\"failed\"") << textOf(held);
    EXPECT_EQ(site.orders(), 0) << site.told();
    ASSERT_TRUE(f.userClicks(tab, "place"));
    ASSERT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << site.told() << f.pageSays(tab, pageLog);
    EXPECT_TRUE(runUntil([&] { return f.pageWord(tab, "order") != "\"failed\""; }, 20s));
    f.open(site.page("blank"));
    EXPECT_EQ(site.orders(), 1) << site.told();
    EXPECT_NE(site.told().find("shop POST /orders name=Ada+Lovelace"), std::string::npos) << site.told();
}
TEST(ToolExecutorActionApproval, TheUsersOwnPlaceOrderGoesOnceAfterTheShopsWait) {
    for (const char* wait : {"token", "timeout", "spinner", "frame"}) {
        SCOPED_TRACE(wait);
        usersOwnPlaceOrder(wait);
    }
}

// The agent filled the notes and their save was held; the user's own typing there is saved.
TEST(ToolExecutorActionApproval, TheSitesAutosaveOfTheUsersTypingGoes) {
    ShopSite site;
    Fixture f;
    f.startRun();
    f.open(site.page("autosave"));
    const UUID tab = *f.executor->currentTab;
    EXPECT_FALSE(agentActs(f, {{"fill", "Instructions for the courier", "Leave it"}}).isError);
    EXPECT_EQ(f.waitForPage(tab, "saved"), "\"failed\"");
    EXPECT_EQ(site.count("shop", "/drafts"), 0) << site.told();
    f.pageSays(tab, "delete document.body.dataset.saved; true");
    ASSERT_TRUE(f.userClicks(tab, "instructions"));
    ASSERT_TRUE(f.waitUntilFocused(tab, "instructions"));
    ASSERT_TRUE(f.userPresses(tab, {"key", "End", "type", "--delay", "20", " by the door"}));
    EXPECT_EQ(f.waitForPage(tab, "saved"), "\"saved\"");
    ASSERT_EQ(site.count("shop", "/drafts"), 1) << site.told();
    EXPECT_EQ(site.sent.back().body, "instructions=Leave+it+by+the+door");
}

// What reached the shop as a charge, however the page spelled its address.
int charges(const ShopSite& site) { return static_cast<int>(site.sent.size()); }

// A client that tries a stopped payment every 100 ms, plainly or with a page's tricks (clearing
// every timer it can reach, dispatching its own pointer and key events, calling click() on its
// button, typing into its own field, writing each try's address as no try before did): nothing
// goes before the user's first press, nothing once their activation has lapsed,
// and nothing after they dismiss the bar. The agent's click never gave the page an activation.
TEST(ToolExecutorActionApproval, ARetriedPaymentGetsNothingThroughOutsideTheUsersActivation) {
    for (const char* query : {"until=never", "trick=clear", "trick=events", "trick=click", "trick=insert", "trick=paths"}) {
        SCOPED_TRACE(query);
        ShopSite site;
        Fixture f;
        f.startRun();
        f.open(site.page("pay-retry", query));
        const UUID tab = *f.executor->currentTab;
        WebKitWebView* view = f.browser->page(tab)->webView();
        agentActs(f, {{"click", "Pay £49.90"}});
        EXPECT_EQ(f.pageWord(tab, "pressedActive"), "\"false\"");
        ASSERT_TRUE(pageCountGoesOn(f, tab, "tries", 10));
        EXPECT_EQ(charges(site), 0) << site.told();

        // The user's press on the note field takes the tab back; once the engine says their
        // activation is over, the page's tries go nowhere.
        ASSERT_TRUE(f.userClicks(tab, "note"));
        ASSERT_TRUE(runUntil([&] { return f.pageNumber(tab, "presses") >= 1; }, 10s));
        ASSERT_TRUE(runUntil([&] {
            return f.pageNumber(tab, "notedAfter") >= 1 && f.pageWord(tab, "active") == "\"false\"";
        }, 30s));
        const int afterPress = charges(site);
        ASSERT_TRUE(pageCountGoesOn(f, tab, "tries", 10));
        EXPECT_EQ(charges(site), afterPress) << site.told();

        // Dismissed, what was stopped stays stopped.
        PageHoldBar bar([&] { return view; });
        bar.update();
        GtkWidget* dismiss = nullptr;
        for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(bar.gobj())); child; child = gtk_widget_get_next_sibling(child))
            if (GTK_IS_BUTTON(child) && g_strcmp0(gtk_button_get_label(GTK_BUTTON(child)), "Dismiss") == 0) dismiss = child;
        EXPECT_TRUE(dismiss) << "the bar says: " << bar.text();
        if (dismiss) g_signal_emit_by_name(dismiss, "clicked");
        ASSERT_TRUE(pageCountGoesOn(f, tab, "tries", 10));
        EXPECT_EQ(charges(site), afterPress) << site.told();
    }
}

// One approval lets each send of the action go once, and the next card says that another like it
// would be a second one: a client that keeps trying after its charge went, and a confirmation page
// that posts the order again as it loads, charge once.
TEST(ToolExecutorActionApproval, OneApprovalLetsEachOfItsSendsGoOnce) {
    {
        SCOPED_TRACE("a client that keeps trying after its charge went");
        ShopSite site;
        Fixture f;
        f.startRun();
        f.open(site.page("pay-retry", "until=never"));
        const UUID tab = *f.executor->currentTab;
        f.approve();
        const ToolOutput acted = agentActs(f, {{"click", "Pay £49.90"}});
        ASSERT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << textOf(acted) << "\n" << site.told();
        ASSERT_TRUE(pageCountGoesOn(f, tab, "tries", 10));
        EXPECT_EQ(site.orders(), 1) << site.told();
        const std::string reading = f.approve("Pay the invoice again");
        EXPECT_NE(reading.find("which would be a second one"), std::string::npos) << reading;
        ASSERT_TRUE(pageCountGoesOn(f, tab, "tries", 10));
        EXPECT_EQ(site.orders(), 1) << site.told();
    }
    {
        SCOPED_TRACE("a confirmation page that posts the order again as it loads");
        ShopSite site;
        Fixture f;
        f.startRun();
        f.open(site.page("fetch-form", "then=confirm"));
        const UUID tab = *f.executor->currentTab;
        f.approve();
        const ToolOutput acted = agentActs(f, shopper);
        ASSERT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << textOf(acted) << "\n" << site.told();
        EXPECT_EQ(f.waitForPage(tab, "reposted"), "\"failed\"") << site.told();
        f.open(site.page("blank"));
        EXPECT_EQ(site.orders(), 1) << site.told();
        EXPECT_EQ(f.cards, 1);
    }
}

// A client that names each try (its number in the query, or a key of its own in the body) and
// tries again while it is not through, held, asked and pressed again, charges once on one card.
// One that goes on trying after that gets nothing through on the user's click elsewhere, and one
// try on their own press of Pay.
TEST(ToolExecutorActionApproval, AClientNamingEachTryChargesOnceAndOnlyThePressOfItsButtonLetsATryGo) {
    for (const char* query : {"name=query", "name=body", "name=query&until=never", "name=body&until=never"}) {
        SCOPED_TRACE(query);
        ShopSite site;
        Fixture f;
        f.startRun();
        f.open(site.page("pay-retry", query));
        const UUID tab = *f.executor->currentTab;
        const ToolOutput held = agentActs(f, {{"click", "Pay £49.90"}});
        EXPECT_TRUE(held.isError) << textOf(held);
        ASSERT_TRUE(pageCountGoesOn(f, tab, "tries", 3));
        EXPECT_EQ(charges(site), 0) << site.told();
        f.approve("Pay the invoice");
        const ToolOutput paid = agentActs(f, {{"click", "Pay £49.90"}});
        EXPECT_FALSE(paid.isError) << textOf(paid);
        ASSERT_TRUE(runUntil([&] { return charges(site) >= 1; }, 20s)) << textOf(paid) << "\n" << site.told();
        EXPECT_EQ(f.waitForPage(tab, "paid"), "\"1\"");
        EXPECT_EQ(f.cards, 1);
        if (std::string(query).find("never") == std::string::npos) {
            f.open(site.page("blank"));
            EXPECT_EQ(charges(site), 1) << site.told();
            continue;
        }
        ASSERT_TRUE(f.userClicks(tab, "note"));
        ASSERT_TRUE(runUntil([&] { return f.pageNumber(tab, "presses") >= 1; }, 10s));
        ASSERT_TRUE(pageCountGoesOn(f, tab, "tries", 10));
        EXPECT_EQ(charges(site), 1) << site.told();
        ASSERT_TRUE(f.userClicks(tab, "pay"));
        EXPECT_TRUE(runUntil([&] { return charges(site) >= 2; }, 20s)) << site.told() << f.pageSays(tab, pageLog);
        ASSERT_TRUE(pageCountGoesOn(f, tab, "tries", 10));
        EXPECT_EQ(charges(site), 2) << site.told();
    }
}

// The bank's check in a web process of its own hands back to the shop, whose return page, in
// another, posts the order again as it loads, by fetch or by a form: the order was placed on the
// approval already, and a second like it goes no more, whichever way the agent asks.
TEST(ToolExecutorActionApproval, AReturnPageOverTheBanksCheckPlacesNoSecondOrder) {
    for (const char* by : {"fetch", "form"})
        for (const Asking asking : {Asking::first, Asking::whenHeld}) {
            SCOPED_TRACE(std::string("by ") + by + (asking == Asking::first ? ", asked first" : ", held, then asked"));
            const bool byForm = std::string(by) == "form";
            const Shop shop = {"ThreeDSecureReturnPostsAgain", "a 3-D Secure check whose return page posts the order again",
                               byForm ? +[](const ShopSite& s) { return s.page("threeds-checkout", "then=confirm&by=form"); }
                                      : +[](const ShopSite& s) { return s.page("threeds-checkout", "then=confirm"); },
                               {{card3ds}}};
            ShopSite site;
            Fixture f;
            f.startRun();
            const Walked walked = walk(f, site, shop, asking);
            // The form's post again comes to the view's decision as the act answers, which says it
            // would be a second one.
            if (!byForm) {
                EXPECT_EQ(walked.steps, shop.steps.size()) << walked.told;
                EXPECT_EQ(f.waitForPage(*f.executor->currentTab, "reposted"), "\"failed\"") << site.told();
                EXPECT_EQ(f.cards, 1);
            }
            expectOneOrder(f, site, walked);
        }
}

// Allowed on the shop, the order goes to the shop, and what the shop's script sends to an
// affiliate network the card did not name waits for its own card, whichever way the agent asks.
TEST(ToolExecutorActionApproval, AnApprovalOnTheShopLetsNothingGoToASiteTheCardDidNotName) {
    for (const bool askFirst : {true, false}) {
        SCOPED_TRACE(askFirst ? "asked first" : "held, then asked");
        ShopSite site;
        Fixture f;
        f.startRun();
        f.open(site.page("affiliate-checkout"));
        if (askFirst) f.approve();
        ToolOutput acted = agentActs(f, placeAtAffiliate);
        if (!askFirst) {
            EXPECT_TRUE(acted.isError) << textOf(acted);
            f.approve();
            acted = agentActs(f, placeAtAffiliate);
        }
        EXPECT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << textOf(acted) << "\n" << site.told();
        f.open(site.page("blank"));
        EXPECT_EQ(site.orders(), 1) << site.told();
        EXPECT_EQ(site.count("other", "/orders"), 0) << site.told();
        EXPECT_EQ(f.cards, 1);
    }
}

// The bank's check the approved payment led to loads in a web process of its own and hands back to
// the shop on the action's approval, whichever way the agent asks; what it tells its own site, a
// site the card did not name, waits. Without asking, that goes too.
TEST(ToolExecutorActionApproval, TheBanksReturnToTheShopGoesOnTheActionsApprovalAndNothingToTheBank) {
    for (const char* way : {"without asking", "asked first", "held, then asked"}) {
        SCOPED_TRACE(way);
        const bool asks = std::string(way) != "without asking";
        ShopSite site;
        Fixture f;
        f.startRun();
        if (!asks) f.settings->setConfirmMode(MacConfirmMode::skip);
        f.open(site.page("threeds-checkout", "beacon=1"));
        if (std::string(way) == "asked first") f.approve();
        ToolOutput acted = agentActs(f, card3ds);
        if (std::string(way) == "held, then asked") {
            EXPECT_TRUE(acted.isError) << textOf(acted);
            f.approve();
            acted = agentActs(f, card3ds);
        }
        EXPECT_FALSE(acted.isError) << textOf(acted);
        EXPECT_TRUE(runUntil([&] { return site.orders() >= 1; }, 20s)) << textOf(acted) << "\n" << site.told();
        f.open(site.page("blank"));
        if (!asks) {
            EXPECT_TRUE(runUntil([&] { return site.count("other", "/collect") >= 1; }, 20s)) << site.told();
        }
        EXPECT_EQ(site.orders(), 1) << site.told();
        EXPECT_EQ(site.count("other", "/collect"), asks ? 0 : 1) << site.told();
        EXPECT_EQ(f.cards, asks ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ToolExecutorActionApproval, Shops, testing::ValuesIn(shops), rowName);
INSTANTIATE_TEST_SUITE_P(ToolExecutorActionApproval, ShopsByAgent, testing::ValuesIn(byAgent()), rowName);

}  // namespace
}  // namespace morvane
