#include "MorvaneMac/Agent/MacToolExecutor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "MorvaneCore/Downloads/AutomaticDownloads.h"
#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/CardNumbers/CardNumbers.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Page/PageSendRule.h"
#include "MorvaneCore/Page/PageSendShape.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Chats/MacChatShot.h"
#include "MorvaneCore/Agent/MobileAgentCursor.h"
#include "MorvaneCore/Agent/MobileAgentRuns.h"
#include "MorvaneCore/Chats/MobileAgentShots.h"
#include "MorvaneCore/Agent/MobileAgentSites.h"
#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Browser/MorvaneCursorHandler.h"
#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "MorvaneKit/Browser/PageMaskSheet.h"
#include "MorvaneKit/Browser/ClosingViews.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Browser/PageSendReading.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Platform/PictureSize.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Platform/TexturePixels.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacCursorRouter.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/MacPageDialog.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"
#include "MorvaneMac/Browser/MacPageSize.h"
#include "MorvaneMac/Browser/MacPageScript.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"

namespace morvane {

namespace {

using namespace std::chrono_literals;
using Outcome = std::expected<ToolOutput, MacToolError>;

constexpr auto loadWait = 12s;
constexpr auto callLimit = 25s;
constexpr auto actLimit = 30s;
constexpr auto loadLimit = 20s;
constexpr const char* navigationCancelled = "navigate was cancelled; the tab stays where it was.";

std::unexpected<MacToolError> fail(std::string message) { return std::unexpected(MacToolError{std::move(message)}); }

// What a step in a tab meets while the page's question waits for the user: the page stands still
// until they answer it, so nothing the step would ask of it could come.
std::string dialogWaits(const MacPageDialogRequest& request) {
    constexpr glong shownAtMost = 300;
    std::string words = CardNumbers::masked(request.body);
    if (g_utf8_validate(words.c_str(), -1, nullptr) && g_utf8_strlen(words.c_str(), -1) > shownAtMost) {
        gchar* cut = g_utf8_substring(words.c_str(), 0, shownAtMost);
        words = std::string(cut) + "\u2026";
        g_free(cut);
    }
    std::string what;
    switch (request.kind) {
    case MacPageDialogRequest::Kind::alert: what = "an alert"; break;
    case MacPageDialogRequest::Kind::confirm: what = "a question (OK or Cancel)"; break;
    case MacPageDialogRequest::Kind::prompt: what = "a question with a text field"; break;
    case MacPageDialogRequest::Kind::leave: what = "its question whether to leave it"; break;
    }
    return "The page shows " + what + " that waits for the user" + (words.empty() ? std::string() : ": \u201C" + words + "\u201D") +
           ". The page does nothing until they answer it, so nothing can be done in this tab now; ask the user to answer it, "
           "or work in another tab.";
}

const std::string* str(const JSONValue& input, std::string_view key) { return input[key].stringValue(); }
std::string orEmpty(const std::string* s) { return s ? *s : std::string(); }

std::optional<bool> boolean(const JSONValue& input, std::string_view key) { return input[key].boolValue(); }

// A count from the model: its whole part, when that fits a 64-bit integer.
std::optional<std::int64_t> wholeNumber(JSONRef value) {
    if (!value || !value->isNumber()) return std::nullopt;
    const double number = std::trunc(*value->numberValue());
    if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::optional<std::string> hostOf(const std::string& address) {
    auto url = URL::parse(address);
    return url ? url->host() : std::nullopt;
}

std::string cut(const std::string& text, std::size_t characters) { return Text::graphemePrefix(text, characters); }

// The only pages the agent opens, whether the model or a page asks: http and https.
bool isWebAddress(const std::string& address) {
    auto parsed = URL::parse(address);
    return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https");
}

// A page's title as a JSON string, so a quote or a line break in it cannot pose as the header's
// own text; the Unicode line breaks JSON leaves bare are escaped too.
std::string quotedTitle(const std::string& title) {
    std::string text = JSONValue(title).compactText();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\xC2\x85") == 0) {
            out += "\\u0085";
            i += 1;
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

MacToolExecutor::MacToolExecutor(std::weak_ptr<MacBrowser> browser, UUID chat, std::weak_ptr<MacAgent> agent)
    : browser_(std::move(browser)), chat_(chat), agent_(std::move(agent)) {
    reloadWatcher = ClosingViews::watchReloads([this](WebKitWebView* reloaded) {
        auto browser = browser_.lock();
        if (!browser) return;
        for (const UUID& tab : sessionTabs)
            if (auto page = browser->page(tab); page && page->webView() == reloaded)
                pendingNotes.push_back("[system] tab " + MacTabs::handle(tab) +
                                       " loaded its address again: a window it opened stopped answering as it closed and "
                                       "held the tab's page up, so Morvane ended both. What had been typed in the tab and "
                                       "not saved is gone.");
    });
    takingBackWatch_ = PageSendHold::watchTakingBack([this](WebKitWebView* view) { userTookBack(view); });
}

MacToolExecutor::~MacToolExecutor() {
    ClosingViews::unwatch(reloadWatcher);
    PageSendHold::unwatchTakingBack(takingBackWatch_);
}

// Whatever tool the last step was, an approval given before the user's own press in the tab ends
// with it; one they give after it is theirs for what comes next.
void MacToolExecutor::userTookBack(WebKitWebView* view) {
    auto browser = browser_.lock();
    if (!browser || sendApprovals.grants.empty()) return;
    for (const UUID& tab : sessionTabs)
        if (auto page = browser->page(tab); page && page->webView() == view) {
            lapseApprovals();
            return;
        }
}

void MacToolExecutor::installPageAgent() {
    MacPageScript::addInstaller("page-agent", [](WebKitUserContentManager* manager, const char* world) {
        PageAgentFrames::install(manager, world);
        MorvaneCursorHandler::install(manager, world, MacCursorRouter::route);
    });
}

Task<ToolOutput> MacToolExecutor::execute(std::string name, JSONValue input) {
    co_return co_await executeOnMain(std::move(name), std::move(input), std::nullopt);
}

Task<ToolOutput> MacToolExecutor::execute(std::string id, std::string name, JSONValue input) {
    std::optional<std::string> callId = std::move(id);
    co_return co_await executeOnMain(std::move(name), std::move(input), std::move(callId));
}

Task<std::string> MacToolExecutor::environmentSummary() { co_return summary(); }

Task<void> MacToolExecutor::runStarted() {
    startRun();
    co_return;
}

Task<ToolOutput> MacToolExecutor::executeOnMain(std::string name, JSONValue input, std::optional<std::string> id) {
    running = true;
    callID = std::move(id);
    failedAction.reset();
    if (auto agent = agent_.lock(); agent && (name == "read_text" || name == "find" || name == "snapshot"))
        agent->cursorPhase(chat_, "read");

    // Told before the step's own answer; taken first, as the approvals it spent are not this step's.
    std::vector<std::string> heldBefore;
    if (name == "snapshot" || name == "act" || name == "navigate" || name == "find" || name == "read_text" ||
        name == "screenshot" || name == "run_script" || name == "download_file") {
        auto asking = heldAfterLastAct(input);
        heldBefore = co_await std::move(asking);
    }
    auto outcome = co_await run(name, input);
    ToolOutput result = outcome ? std::move(*outcome) : ToolOutput::text(outcome.error().message, true);
    if (!heldBefore.empty()) {
        std::string notes;
        for (const auto& line : heldBefore) notes += (notes.empty() ? "" : "\n") + line;
        JSONValue* first = result.content.empty() ? nullptr : &result.content.front();
        const std::string* text = first && (*first)["type"].stringValue() && *(*first)["type"].stringValue() == "text"
                                      ? (*first)["text"].stringValue()
                                      : nullptr;
        if (!text) {
            result.content.insert(result.content.begin(), JSONValue::object({{"type", "text"}, {"text", notes}}));
        } else if (text->starts_with(AgentAsks::heldLead)) {
            // The held lead stays first: the step shows as held by it.
            const std::size_t line = text->find('\n');
            std::string joined = line == std::string::npos ? *text + "\n" + notes
                                                           : text->substr(0, line + 1) + notes + "\n" + text->substr(line + 1);
            first->set("text", JSONValue(std::move(joined)));
        } else {
            first->set("text", JSONValue(notes + "\n\n" + *text));
        }
    }

    if (auto agent = agent_.lock()) agent->cursorPhase(chat_, failedAction ? *failedAction : std::string("think"));
    if (!pendingNotes.empty()) {
        std::string notes;
        for (std::size_t i = 0; i < pendingNotes.size(); ++i) notes += (i ? "\n" : "") + pendingNotes[i];
        result.content.push_back(JSONValue::object({{"type", "text"}, {"text", std::move(notes)}}));
        pendingNotes.clear();
    }
    lastToolEnded = std::chrono::system_clock::now();
    co_return result;
}

Task<Outcome> MacToolExecutor::run(const std::string& name, const JSONValue& input) {
    if (name == "snapshot") co_return co_await snapshot(input);
    if (name == "act") co_return co_await act(input);
    if (name == "navigate") co_return co_await navigate(input);
    if (name == "find") co_return co_await find(input);
    if (name == "read_text") co_return co_await readText(input);
    if (name == "tabs") co_return co_await tabs(input);
    if (name == "screenshot") co_return co_await screenshot(input);
    if (name == "request_action_confirmation") co_return co_await requestConfirmation(input);
    if (name == "ask_user") co_return co_await askUser(input);
    if (name == "read_attachment") co_return co_await readAttachment(input);
    if (name == "write_file") co_return co_await writeFile(input);
    if (name == "write_sheet") co_return co_await writeSheet(input);
    if (name == "download_file") co_return co_await downloadFile(input);
    if (name == "run_script") co_return co_await runScript(input);
    if (name == "messages") co_return co_await messages(input);
    if (name == "read_skill" || name == "write_skill") {
        auto agent = agent_.lock();
        if (!agent) co_return fail("The agent is gone.");
        if (name == "read_skill") co_return agent->readSkill(input, chat_);
        auto drafting = agent->writeSkill(input, chat_);
        co_return co_await std::move(drafting);
    }
    co_return ToolOutput::text(name + " isn't available in Morvane on Linux yet.", true);
}

// Run bookkeeping.

void MacToolExecutor::startRun() {
    differ_ = SnapshotDiffer();
    scriptRun.reset();
    lapseApprovals();
    messageApprovals.clear();
    pendingSends.clear();
    if (currentTab) previousTab = currentTab;
    currentTab.reset();
}

void MacToolExecutor::userSpoke() { lapseApprovals(); }

// The action the approvals were for has ended: what its pages send from now on waits again.
void MacToolExecutor::lapseApprovals() {
    if (!sendApprovals.grants.empty())
        if (auto browser = browser_.lock())
            for (const UUID& tab : sessionTabs)
                if (auto page = browser->page(tab)) PageSendHold::approvalsLapsed(page->webView());
    sendApprovals.lapse();
}

Task<std::vector<std::string>> MacToolExecutor::heldAfterLastAct(const JSONValue& input) {
    auto browser = browser_.lock();
    if (!browser) co_return std::vector<std::string>{};
    // The tab the step will work in, without opening one as the step may.
    std::optional<UUID> tab = ownTab();
    if (const std::string* handle = str(input, "tab")) {
        auto named = browser->tabs().tab(std::string_view(Text::lowercased(*handle)));
        tab = named ? std::optional<UUID>(named->id) : std::nullopt;
    }
    std::shared_ptr<MacPage> page = tab ? browser->page(*tab) : nullptr;
    WebKitWebView* view = page ? page->webView() : nullptr;
    if (!view || !PageSendHold::hasStayingHeld(view)) co_return std::vector<std::string>{};
    auto asking = PageSendHold::stayingHeld(view);
    const PageSendHold::Held held = co_await std::move(asking);
    if (tab) {
        auto& tried = pageTries[*tab];
        tried.insert(held.held.begin(), held.held.end());
        tried.insert(held.retried.begin(), held.retried.end());
    }
    co_return PageSendHold::afterNotes(held);
}

namespace {
// The percent-encoded host of the page the view shows; a `blob:` page's is that of the origin
// that made it, whose page it stands in for.
std::optional<std::string> pageHost(WebKitWebView* view) {
    const char* address = view ? webkit_web_view_get_uri(view) : nullptr;
    std::string_view text = address ? address : "";
    if (text.size() > 5 && g_ascii_strncasecmp(address, "blob:", 5) == 0) text.remove_prefix(5);
    auto url = address ? URL::parse(text) : std::nullopt;
    auto host = url ? url->encodedHost() : std::nullopt;
    if (host && host->empty()) host.reset();
    return host;
}
}  // namespace

namespace {
std::optional<std::string> encodedHostOf(const std::string& address) {
    auto url = URL::parse(address);
    auto host = url ? url->encodedHost() : std::nullopt;
    if (host && host->empty()) host.reset();
    return host;
}
}  // namespace

std::string MacToolExecutor::siteOf(WebKitWebView* view) {
    auto host = pageHost(view);
    return host ? MobileAgentSites::siteKey(*host) : std::string();
}

bool MacToolExecutor::asksFirstOn(WebKitWebView* view) const {
    auto browser = browser_.lock();
    if (!browser) return false;
    auto host = pageHost(view);
    auto agent = agent_.lock();
    const bool asksByDefault = agent && agent->settings().confirmMode() == MacConfirmMode::askFirst;
    return MobileAgentSites::asksFirst(host, browser->padSettings().value(), asksByDefault);
}

void MacToolExecutor::runBegan(std::optional<UUID> home) {
    homeTab = home;
    running = true;
    auto browser = browser_.lock();
    if (!browser) return;
    const std::optional<UUID> liveHome = alive(home);
    const UUID chat = chat_;
    browser->changeAgentRuns([&](MacAgentRuns& runs) { runs.start(chat, liveHome); });
    std::weak_ptr<MacAgent> agent = agent_;
    browser->agentRunStops[chat] = [agent, chat] {
        if (auto a = agent.lock()) a->stop(chat);
    };
}

void MacToolExecutor::runEnded() {
    running = false;
    lastToolEnded = std::chrono::system_clock::now();
    auto browser = browser_.lock();
    if (!browser) return;
    const auto agentTab = browser->agentTab();
    if (agentTab == currentTab || (agentTab && !browser->tabs().tab(*agentTab))) browser->setAgentTab(std::nullopt);
    browser->endAgentRun(chat_, [this](UUID tab) { holdAsClosed(tab); });
}

void MacToolExecutor::holdAsClosed(UUID tab) {
    auto browser = browser_.lock();
    auto page = browser ? browser->page(tab) : nullptr;
    WebKitWebView* view = page ? page->webView() : nullptr;
    // A page of no site (a data or blank document) is held as well: what it sends as it goes is
    // no approved step's either.
    if (!view || !webkit_web_view_get_uri(view)) return;
    if (asksFirstOn(view)) PageSendHold::holdLeaving(view, siteOf(view), true);
}

std::optional<UUID> MacToolExecutor::alive(std::optional<UUID> tab) const {
    auto browser = browser_.lock();
    if (!tab || !browser || !browser->tabs().tab(*tab)) return std::nullopt;
    return tab;
}

std::optional<UUID> MacToolExecutor::lastTab() const {
    if (auto tab = alive(currentTab)) return tab;
    return alive(previousTab);
}

void MacToolExecutor::lastWorked(UUID tab) {
    if (!previousTab) previousTab = tab;
}

std::string MacToolExecutor::summary() const {
    auto browser = browser_.lock();
    if (!browser) return "No browser.";
    // Every way the tabs reach the model passes here (the tabs tool, each run's browser state): the
    // list masks each tab's title and address; this reads any card number left as dots.
    std::string text = CardNumbers::masked(browser->tabs().agentSummary(ownTab(), sessionTabs));
    if (auto agent = agent_.lock())
        if (auto files = agent->madeFilesSummary(chat_)) text += "\n" + *files;
    return text;
}

// Tabs.

bool MacToolExecutor::usable(UUID tab) const {
    auto browser = browser_.lock();
    return browser && browser->tabs().tab(tab) && mayUse(tab);
}

std::optional<UUID> MacToolExecutor::ownTab() const {
    return MobileAgentRuns::ownTab([this](UUID t) { return usable(t); }, currentTab, homeTab, previousTab);
}

std::expected<UUID, MacToolError> MacToolExecutor::tabID(const JSONValue& input) {
    auto browser = browser_.lock();
    if (!browser) return fail("Browser is gone.");
    if (const std::string* handle = str(input, "tab")) {
        if (auto tab = browser->tabs().tab(std::string_view(Text::lowercased(*handle)))) return tab->id;
        return fail("No tab " + *handle + ". Use tabs list.");
    }
    if (auto own = ownTab()) return *own;
    const bool select = !browser->tabs().selected();
    const UUID id = browser->open("", std::nullopt, select).id;
    opened(id);
    return id;
}

void MacToolExecutor::opened(UUID tab) {
    sessionTabs.insert(tab);
    auto browser = browser_.lock();
    auto agent = agent_.lock();
    if (!browser || !agent || !agent->isRunning(chat_)) return;
    if (browser->agentRuns().isAnotherRunsTab(tab, chat_)) return;
    const UUID chat = chat_;
    browser->changeAgentRuns([&](MacAgentRuns& runs) { runs.opened(tab, chat); });
    agent->bind(tab, chat_);
}

std::expected<MacToolExecutor::TabPage, MacToolError> MacToolExecutor::focus(UUID tab) {
    auto browser = browser_.lock();
    std::shared_ptr<MacPage> page = browser ? browser->page(tab) : nullptr;
    if (!page) return fail("That tab has no page.");
    if (auto asking = page->dialogWaiting()) return fail(dialogWaits(*asking));
    sessionTabs.insert(tab);
    currentTab = tab;
    browser->setAgentTab(tab);
    auto agent = agent_.lock();
    if (agent && agent->isRunning(chat_) && !browser->agentRuns().isAnotherRunsTab(tab, chat_)) {
        const UUID chat = chat_;
        browser->changeAgentRuns([&](MacAgentRuns& runs) { runs.works(tab, chat, true); });
        agent->bind(tab, chat_);
    }
    if (agent) agent->cursorTab(chat_, tab);
    if (auto found = bridges_.find(tab); found != bridges_.end() && found->second.page == page) return found->second;
    TabPage made{page, std::make_shared<PageAgentBridge>(page->webView(), MacPageScript::world)};
    made.bridge->setSiteRules(siteRules(browser_));
    made.bridge->setLoading([weak = std::weak_ptr<MacPage>(page)] {
        auto alive = weak.lock();
        return alive && alive->engineLoading();
    });
    bridges_[tab] = made;
    return made;
}

// The same limits inside a page's frames, read from the settings at every call.
PageAgentBridge::SiteRules MacToolExecutor::siteRules(std::weak_ptr<MacBrowser> browser) {
    return [browser](const std::string& host) {
        using Kind = PageAgentBridge::SiteLimit::Kind;
        auto held = browser.lock();
        if (!held) return PageAgentBridge::SiteLimit{};
        const MobilePadSettings& settings = held->padSettings().value();
        const std::string site = MobileAgentSites::siteKey(host);
        if (!MobileAgentSites::mayRead(host, settings))
            return PageAgentBridge::SiteLimit{Kind::noReading, site, MobileAgentSites::readRefusal(site)};
        if (!MobileAgentSites::mayAct(host, settings.agentNeverActsOn))
            return PageAgentBridge::SiteLimit{Kind::noActing, site, MobileAgentSites::refusal(site)};
        return PageAgentBridge::SiteLimit{};
    };
}

// The user's per-site limits hold for every tool that reads or works a page.
std::optional<MacToolError> MacToolExecutor::readBarred(const TabPage& page) const {
    auto browser = browser_.lock();
    if (!browser) return std::nullopt;
    const auto host = hostOf(page.page->url());
    if (MobileAgentSites::mayRead(host, browser->padSettings().value())) return std::nullopt;
    return MacToolError{MobileAgentSites::readRefusal(MobileAgentSites::siteKey(*host))};
}

std::optional<MacToolError> MacToolExecutor::actBarred(const TabPage& page) const {
    if (auto barred = readBarred(page)) return barred;
    auto browser = browser_.lock();
    if (!browser) return std::nullopt;
    const auto host = hostOf(page.page->url());
    if (MobileAgentSites::mayAct(host, browser->padSettings().value().agentNeverActsOn)) return std::nullopt;
    return MacToolError{MobileAgentSites::refusal(MobileAgentSites::siteKey(*host))};
}

namespace {

Task<void> untilDownloadsDecided(GObjectRef<WebKitWebView> view) {
    if (!MacUserDownloads::deciding(view.get())) co_return;
    struct Watch {
        sigc::connection connection;
        ~Watch() { connection.disconnect(); }
    } watch;
    co_await withResumeOnce<void>([&](ResumeOnce<void> once) {
        watch.connection = MacUserDownloads::changed().connect([once, view] {
            if (!MacUserDownloads::deciding(view.get())) once.resume();
        });
    });
}

// Waits until the view's responses that turned into downloads have their fate (start, wait or
// stop), so the answer can say that one waits: the engine ends the load before the download is
// decided.
Task<void> downloadsDecided(GObjectRef<WebKitWebView> view, std::chrono::milliseconds limit) {
    auto decided = untilDownloadsDecided(std::move(view));
    co_await withDeadline(limit, std::string("download"), std::move(decided));
}

}  // namespace

Task<Outcome> MacToolExecutor::navigate(JSONValue input) {
    auto browser = browser_.lock();
    if (!browser) co_return fail("Browser is gone.");
    auto tab = tabID(input);
    if (!tab) co_return std::unexpected(tab.error());
    auto page = focus(*tab);
    if (!page) co_return std::unexpected(page.error());
    const std::string url = orEmpty(str(input, "url"));
    const std::string query = orEmpty(str(input, "query"));

    std::optional<std::string> address;
    if (!query.empty()) address = browser->search().searchURL(query);
    else if (isWebAddress(url)) address = url;
    if (address) {
        // Going to a page is reading it: only a site the agent may not read is refused, before it loads.
        const auto host = hostOf(*address);
        if (!MobileAgentSites::mayRead(host, browser->padSettings().value()))
            co_return fail(MobileAgentSites::readRefusal(MobileAgentSites::siteKey(*host)));
    }

    // In Ask first mode the page the agent loads is its step's: what it sends as it loads (an
    // order placed at once, a form that submits itself) waits for the user's approval as after a
    // click, and the hold stays on the tab until the user takes it back. Reloading loads the same site.
    WebKitWebView* leftView = page->page->webView();
    std::unique_ptr<PageSendHold> loading;
    if (address || (url == "reload" && webkit_web_view_get_uri(leftView))) {
        std::optional<std::string> loads = address ? encodedHostOf(*address) : pageHost(leftView);
        auto holding = holdForLoad(*tab, leftView, std::move(loads));
        loading = co_await std::move(holding);
    }
    // What the page sends as it is left (a beacon on pagehide with what the agent typed) is this
    // step's doing too: without a hold of the step's own it is held until the next document, whose
    // own sends are its own, unless an act's hold stays on the tab, which holds the next document too.
    const bool leaving = !query.empty() || url == "back" || url == "forward" || url == "reload" || isWebAddress(url);
    if (leaving && !loading && webkit_web_view_get_uri(leftView)) {
        // Put on beside the load rather than before it: the gate hears of it before the load's
        // answer can reach the page, and the load's own waits are as without it.
        if (asksFirstOn(leftView)) PageSendHold::holdLeaving(leftView, siteOf(leftView));
        else PageSendHold::letGo(leftView);
    }

    bool stayed = false;  // the page asked the user whether to leave it, and they stayed
    if (address) {
    } else if (url == "back" || url == "forward" || url == "reload") {
        // Moving through history reads pages; where the page lands is checked below.
        if (auto barred = readBarred(*page)) co_return std::unexpected(*barred);
        WebKitWebView* view = page->page->webView();
        const int stays = page->page->staysOnThePage();
        if (url == "back") webkit_web_view_go_back(view);
        else if (url == "forward") webkit_web_view_go_forward(view);
        else webkit_web_view_reload(view);
        auto bridge = page->bridge;
        co_await bridge->waitForLoad(loadWait);
        if (co_await isCancelled()) {
            page->page->stopLoading();
            co_return fail(navigationCancelled);
        }
        stayed = page->page->staysOnThePage() != stays;
    } else {
        co_return fail("navigate needs an absolute http(s) URL, back/forward/reload, or a query.");
    }

    // A file the engine cannot show waits for the user, as any download they did not ask for.
    auto heldNames = [&] {
        auto held = page->page ? MacUserDownloads::held(page->page->webView()) : std::nullopt;
        return held ? held->names : std::vector<std::string>{};
    };
    const std::size_t heldBefore = heldNames().size();
    if (address) {
        if (auto current = browser->page(*tab)) {
            std::string target = *address;
            const int stays = current->staysOnThePage();
            co_await current->loadAndWait(std::move(target), loadLimit, MacPageLoadBy::agent);
            // A call given up while the page loads leaves the tab where it was.
            if (co_await isCancelled()) {
                current->stopLoading();
                co_return fail(navigationCancelled);
            }
            stayed = current->staysOnThePage() != stays;
        }
    }
    // A navigation that showed no new document (a download, a move within the page) leaves the
    // page it held as it was: a hold put on only for leaving ends with the step.
    if (leaving) PageSendHold::endLeaving(leftView);
    if (stayed)
        co_return fail("The page asked whether to leave it, and the user chose to stay on the page: the tab did not " +
                       (address ? "go to " + *address : url == "reload" ? url : "go " + url) + " and still shows the page it was on.");
    differ_.forgetTab(MacTabs::handle(*tab));
    auto again = focus(*tab);
    if (!again) co_return std::unexpected(again.error());
    if (auto barred = readBarred(*again)) co_return std::unexpected(*barred);
    auto text = co_await snapshotText(*tab, *again, true, std::nullopt, true);
    if (!text) co_return std::unexpected(text.error());
    if (auto view = page->page ? GObjectRef<WebKitWebView>::retain(page->page->webView()) : GObjectRef<WebKitWebView>()) {
        co_await downloadsDecided(std::move(view), loadLimit);
    }
    if (const auto held = heldNames(); held.size() > heldBefore) *text += "\n" + AutomaticDownloads::agentNote(held.back());
    if (leaving && PageSendHold::hasStayingHeld(leftView)) {
        auto asking = PageSendHold::stayingHeld(leftView);
        const PageSendHold::Held held = co_await std::move(asking);
        for (const auto& line : PageSendHold::leftNotes(held)) *text += "\n" + line;
    }
    if (loading) {
        auto staying = PageSendHold::stay(std::move(loading));
        const std::string heldText = loadHeld(co_await std::move(staying));
        if (!heldText.empty()) co_return ToolOutput::text(heldText + "\n" + *text, true);
    }
    co_return ToolOutput::text(std::move(*text));
}

Task<std::unique_ptr<PageSendHold>> MacToolExecutor::holdForLoad(UUID tab, WebKitWebView* view,
                                                                  std::optional<std::string> host) {
    auto browser = browser_.lock();
    auto agent = agent_.lock();
    const bool asksByDefault = agent && agent->settings().confirmMode() == MacConfirmMode::askFirst;
    if (!browser || !view || !MobileAgentSites::asksFirst(host, browser->padSettings().value(), asksByDefault))
        co_return nullptr;
    const std::string site = host ? MobileAgentSites::siteKey(*host) : std::string();
    const std::int64_t approvals = sendApprovals.draw(tab, site, true);
    if (approvals > 0) {
        std::vector<PageSendReading::Grant> grants;
        for (const auto& drawn : sendApprovals.drawn(tab, site)) grants.push_back({PageSendApprovals::pass, drawn.shows});
        PageSendReading::grant(view, grants);
    }
    auto hold = std::make_unique<PageSendHold>(view, approvals, site.empty() ? std::vector<std::string>{} : std::vector<std::string>{site});
    co_await hold->begin();
    co_return hold;
}

std::string MacToolExecutor::loadHeld(const PageSendHold::Held& held) {
    // The hold was on from before the tab left its last page: what that page sent as it went is
    // among what it held.
    const std::string subject = "As the tab left its page or loaded this one, the page";
    std::vector<std::string> lines;
    if (!held.held.empty())
        lines.push_back(PageSendHold::heldSentence(subject, held.held) +
                        " Call request_action_confirmation with exactly what it will send, then load the page again.");
    if (!held.elsewhere.empty())
        lines.push_back(PageSendHold::heldSentence(subject, held.elsewhere, false) + " Ask the user to do this step themselves.");
    if (lines.empty()) return {};
    if (!held.stopped.empty()) lines.push_back("note: " + PageSendHold::stoppedNote(held.stopped));
    std::string text = AgentAsks::heldActLead(std::nullopt);
    for (const auto& line : lines) text += "\n" + line;
    return text;
}

// Page tools.

Task<std::expected<JSONValue, MacToolError>> MacToolExecutor::pageCall(UUID tab, TabPage page, std::string method,
                                                                        JSONValue arguments) {
    auto bridge = page.bridge;
    auto first = co_await bridge->call(method, arguments, callLimit);
    if (!first) co_return std::unexpected(MacToolError{first.error().description()});
    PageAgentBridge::Outcome outcome = std::move(*first);
    if (outcome.isNavigated()) {
        co_await bridge->waitForLoad(loadWait);
        differ_.forgetTab(MacTabs::handle(tab));
        // The page may have gone to a site the agent may not read.
        if (auto barred = readBarred(page)) co_return std::unexpected(*barred);
        auto second = co_await bridge->call(method, arguments, callLimit);
        if (!second) co_return std::unexpected(MacToolError{second.error().description()});
        if (second->isNavigated())
            co_return std::unexpected(MacToolError{"The page kept navigating. Take a new snapshot once it settles."});
        outcome = std::move(*second);
    }
    if (const std::string* error = outcome.errorText()) co_return std::unexpected(MacToolError{*error});
    co_return std::move(outcome.value);
}

Task<std::expected<std::string, MacToolError>> MacToolExecutor::snapshotText(UUID tab, TabPage page, bool interactive,
                                                                             std::optional<std::string> ref, bool full) {
    JSONValue arguments = JSONValue::object({{"interactive", interactive}});
    if (ref) arguments.set("ref", *ref);
    auto result = co_await pageCall(tab, page, "snapshot", std::move(arguments));
    if (!result) co_return std::unexpected(result.error());
    co_return snapshotOutline(tab, *result, interactive, ref, full);
}

std::string MacToolExecutor::snapshotOutline(UUID tab, const JSONValue& answer, bool interactive,
                                             const std::optional<std::string>& ref, bool full) {
    const std::string handle = MacTabs::handle(tab);
    std::string header = "- tab: " + handle + "\n- title: " + quotedTitle(orEmpty(str(answer, "title"))) + " [url=" +
                         cut(orEmpty(str(answer, "url")), 160) + "]";
    if (interactive) header += "\n# note: interactive elements only";
    if (const std::string* note = str(answer, "note"))
        header += "\n# note: " + *note + ". Try snapshot again, read_text, or a screenshot.";
    const std::string tree = orEmpty(str(answer, "tree"));
    if (answer["names"]) learnNames(*answer["names"]);
    const std::string key = handle + "|" + (interactive ? "true" : "false") + "|" + ref.value_or("");
    return differ_.render(key, tree, header, full);
}

void MacToolExecutor::learnNames(const JSONValue& names) {
    const JSONValue::Object* written = names.objectValue();
    if (!written) return;
    for (const auto& [ref, name] : *written)
        if (const std::string* text = name.stringValue(); text && !text->empty()) refNames[ref] = *text;
}

Task<Outcome> MacToolExecutor::snapshot(JSONValue input) {
    auto tab = tabID(input);
    if (!tab) co_return std::unexpected(tab.error());
    auto page = focus(*tab);
    if (!page) co_return std::unexpected(page.error());
    auto bridge = page->bridge;
    const bool interactive = boolean(input, "interactive").value_or(true);
    std::optional<std::string> ref;
    if (const std::string* r = str(input, "ref")) ref = *r;
    const bool full = boolean(input, "full").value_or(false);
    if (!readBarred(*page)) {
        // An idle page is waited for and read in one call; any other takes the two steps below.
        JSONValue arguments = JSONValue::object({{"interactive", interactive}});
        if (ref) arguments.set("ref", *ref);
        auto reading = bridge->settledSnapshot(std::move(arguments), callLimit);
        std::optional<PageAgentBridge::Result> quick = co_await std::move(reading);
        if (quick) {
            if (!*quick) co_return fail(quick->error().description());
            if (const std::string* error = (*quick)->errorText()) co_return fail(*error);
            co_return ToolOutput::text(snapshotOutline(*tab, (*quick)->value, interactive, ref, full));
        }
    }
    co_await bridge->waitUntilSettled(loadWait);
    if (auto barred = readBarred(*page)) co_return std::unexpected(*barred);
    auto text = co_await snapshotText(*tab, *page, interactive, std::move(ref), full);
    if (!text) co_return std::unexpected(text.error());
    co_return ToolOutput::text(std::move(*text));
}

namespace {
std::size_t waitingDownloads(WebKitWebView* view) {
    auto waiting = MacUserDownloads::held(view);
    return waiting ? waiting->names.size() : 0;
}

std::string downloadWaits(const MacUserDownloads::Held& waiting, std::size_t before) {
    std::string names;
    for (std::size_t i = before; i < waiting.names.size(); ++i)
        names += (i > before ? ", " : "") + cut(waiting.names[i], 80);
    return "the page started a download (" + names + ") from " + waiting.host +
           "; it waits for the user's Allow in the page's download bar and nothing was saved. Tell the user it "
           "waits for them, or use download_file to read the file in the chat.";
}
}  // namespace

namespace {
// "a", "a and b", "a, b and c".
std::string spokenList(const std::vector<std::string>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) out += (i == 0 ? "" : i + 1 == list.size() ? " and " : ", ") + list[i];
    return out;
}

// What one Allow lets go, in the one sentence a card says it in.
// Every site the approval lets the action's sends go to: the tab's and its frames' (`sites`), those
// the card's sends go to, and from each window the tab's steps opened, that window's site
// (`windows`), as a window it opens later sends to its own.
std::string actionSentence(std::vector<std::string> sites, const std::vector<PageSendShape>& shapes,
                           const std::vector<std::string>& windows) {
    const auto addOnce = [](std::vector<std::string>& list, const std::string& key) {
        if (!key.empty() && std::find(list.begin(), list.end(), key) == list.end()) list.push_back(key);
    };
    std::vector<std::string> here;
    for (const auto& site : sites) addOnce(here, site);
    for (const auto& shape : shapes)
        if (auto host = hostOf(shape.origin); host && !host->empty()) addOnce(here, MobileAgentSites::siteKey(*host));
    std::vector<std::string> there;
    for (const auto& site : windows) addOnce(there, site);
    return "Allow lets the agent's steps send what this takes from this tab to " +
           (here.empty() ? std::string("this page's site") : spokenList(here)) + ", and from a window they open to that window's site" +
           (there.empty() ? std::string() : " (" + spokenList(there) + ")") +
           ", until it asks again or stops, and a password or card number only as shown here.";
}

// At most this much of a card's reading is the page's sends, as the card shows them.
constexpr std::size_t readingAtMost = 24000;

// The answer for sends held because the card the user approved did not show them: the held
// sentence every answer gives, then what the card showed and what differed.
std::string unapprovedRefusal(const std::vector<std::string>& unapproved, const std::vector<std::string>& granted) {
    std::vector<PageSendShape> shown;
    for (const auto& line : granted)
        if (auto shape = PageSendShape::parse(line)) shown.push_back(*shape);
    std::vector<std::string> named;
    std::string sends;
    bool whole = true;
    for (const auto& line : unapproved) {
        auto read = PageSendShape::parse(line);
        if (!read) continue;
        // A field the card showed as a secret is told as one, whatever the page made of it.
        const PageSendShape sent = read->maskedBy(shown);
        whole = whole && sent.whole;
        named.push_back(PageSendHold::named(sent.method, sent.origin + sent.target));
        const auto differs = PageSendShape::differs(sent, shown);
        sends += std::string(sends.empty() ? "" : "; and ") + sent.described(8) + (differs ? " (" + *differs + ")" : "");
    }
    return PageSendHold::heldSentence("The page", named) + " That is not what the user approved: an approval lets a password "
           "or card number go only in a form its card showed, and a send like one stopped before the card only as "
           "the card showed it, and the page would send " + sends +
           (whole ? ". Call request_action_confirmation again, and its card will show this send; then do this step again."
                  : ". No card can show it whole, so ask the user to send it themselves.");
}

// What the act's answer begins with when a send went on the user's approval: each is named as it
// went (an order, or the page's own draft save), and doing the step again would send again.
// `failed`: an action of the step failed, so the step is not done, whatever went meanwhile.
std::string approvedWent(std::int64_t sent, const std::vector<std::string>& spent, bool failed = false) {
    std::string what;
    std::size_t named = 0;
    bool stopped = false;
    for (const auto& line : spent)
        if (auto shape = PageSendShape::parse(line)) {
            // A redirect Morvane stopped is told, past the four named.
            if (!shape->redirectedTo.empty()) stopped = true;
            if (named < 4 || !shape->redirectedTo.empty()) what += (named++ ? "; " : "") + shape->described();
        }
    if (spent.size() > named && named) what += "; and " + std::to_string(spent.size() - named) + " more";
    // The secrets that went are named apart: the user is told that a card number or password went.
    std::vector<std::string> secrets;
    for (const auto& line : spent)
        if (auto shape = PageSendShape::parse(line))
            for (const auto& field : shape->fields)
                if (field.kind == PageSendShape::Field::Kind::secret && secrets.size() < 8 &&
                    std::find(secrets.begin(), secrets.end(), field.name) == secrets.end())
                    secrets.push_back(field.name);
    std::vector<std::string> quoted;
    for (const auto& name : secrets) quoted.push_back(PageSendShape::quoted(name, 80));
    const std::string carried = spokenList(quoted);
    if (!carried.empty())
        what += ". It carried the secret " + std::string(secrets.size() == 1 ? "field " : "fields ") + carried +
                " (a card number, password or code) as the card showed " + (secrets.size() == 1 ? "it" : "them") +
                ": tell the user that went";
    if (what.empty()) what = sent == 1 ? "1 changing request" : std::to_string(sent) + " changing requests";
    const std::string lead = stopped ? "Sent on the user's approval, to the site the card showed and no further: "
                                     : "Sent on the user's approval: ";
    if (failed)
        return "The step was not done: an action of it FAILED (below), and the actions after it did not run. Meanwhile the "
               "page sent on the user's approval: " + what + ". That is sent: do again only what failed and what did not run, "
               "once what stopped it is gone, and do not tell the user the step was done.";
    return lead + what + ". Do not do this step again: that would send it again.";
}

// What the bar over the page names of a form the page's script refused to submit for the step
// ("button "Place order" would submit its form, …"); none for another refusal.
std::optional<std::string> refusedForm(const std::string& error) {
    if (const auto at = error.find(" would submit its form"); at != std::string::npos)
        return "the form " + error.substr(0, at) + " submits";
    if (error.find("but the form it submitted was stopped") != std::string::npos)
        return std::string("a form the agent's step submitted");
    return std::nullopt;
}

// A send the act's page also tried after its approved one went: it needs an approval of its own.
std::string alsoHeld(const std::string& sentence) {
    return "note: " + sentence +
           " What went on the user's approval is sent: do not do this step again; if this one is needed too, ask the user "
           "with request_action_confirmation first.";
}
}  // namespace

namespace {
// A page whose question to the user is open does nothing until they answer it, so a task
// waiting on it gives way to the question: nothing comes back then, and `asked` says what the
// page asks (the task goes on alone, and ends on its own once the page moves again). Cancelled,
// the task is cancelled with it.
constexpr guint stopWaitMs = 5000;

template <class T>
Task<std::optional<T>> unlessThePageAsks(WebKitWebView* view, Task<T> task, std::shared_ptr<void> keep,
                                         std::optional<MacPageDialogRequest>& asked) {
    struct Race {
        std::optional<T> value;
        std::optional<MacPageDialogRequest> asked;
        std::optional<ResumeOnce<void>> once;
        guint stopTimer = 0;
        void settle() {
            if (once) std::exchange(once, std::nullopt)->resume();
        }
    };
    auto race = std::make_shared<Race>();
    MacPageDialog::Watch watch(view, [race](const MacPageDialogRequest& request) {
        if (race->value || race->asked) return;
        race->asked = request;
        race->settle();
    });
    // What the task works on lives as long as it does.
    auto alone = [keep = std::move(keep), task = std::make_shared<Task<T>>(std::move(task))]() -> Task<T> {
        co_return co_await std::move(*task);
    };
    TaskHandle running = spawn(std::move(alone), [race](T value) {
        race->value = std::move(value);
        race->settle();
    });
    auto settled = [race]() -> Task<bool> {
        if (race->value || race->asked) co_return true;
        auto waited = co_await withResumeOnce<void>([&](ResumeOnce<void> once) { race->once = once; });
        co_return waited.has_value();
    };
    // Stopped, the task is stopped too and its own end waited for (it leaves the tab held), unless
    // the page asks meanwhile or does not answer in time (a question it raised before).
    if (!co_await settled()) {
        running.cancel();
        race->stopTimer = g_timeout_add(stopWaitMs, [](gpointer data) -> gboolean {
            auto* stopping = static_cast<Race*>(data);
            stopping->stopTimer = 0;
            stopping->settle();
            return G_SOURCE_REMOVE;
        }, race.get());
        co_await settled().cancelledBy(nullptr);
        if (race->stopTimer) g_source_remove(std::exchange(race->stopTimer, 0));
    }
    race->once.reset();
    if (race->value) co_return std::move(race->value);
    asked = race->asked;
    co_return std::nullopt;
}

// The act's answer while its page's question is open.
std::string askedAnswer(const MacPageDialogRequest& request) {
    using Kind = MacPageDialogRequest::Kind;
    const char* what = request.kind == Kind::alert     ? "an alert"
                       : request.kind == Kind::confirm ? "a question to confirm"
                       : request.kind == Kind::prompt  ? "a question to answer in a field"
                                                       : "whether to leave it";
    std::string said;
    for (const char c : cut(request.body, 200)) said += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    std::string text = "The page asks the user something: " + std::string(what);
    if (!said.empty() && request.kind != Kind::leave) text += " that says \"" + said + "\"";
    return text + ". It stays open for the user, and the page does nothing more until they answer it, so what the "
                  "step did could not be read. Tell the user what the page asks if it matters to the task; the tab "
                  "can be used again once they have answered.";
}
}  // namespace

Task<Outcome> MacToolExecutor::act(JSONValue input) {
    auto tab = tabID(input);
    if (!tab) co_return std::unexpected(tab.error());
    auto page = focus(*tab);
    if (!page) co_return std::unexpected(page.error());
    if (auto barred = actBarred(*page)) co_return std::unexpected(*barred);
    std::vector<JSONValue> actions;
    if (const JSONValue::Array* list = input["actions"] ? input["actions"]->arrayValue() : nullptr) actions = *list;
    auto bridge = page->bridge;
    std::vector<JSONValue> steps = actions;
    // In Ask first mode what a step sets off goes on the approval of the action it is part of;
    // without one it fails and nothing is sent.
    std::optional<std::int64_t> submits;
    const std::string site = siteOf(page->page->webView());
    if (asksFirstOn(page->page->webView())) {
        // The hold the action's last act left there is gone (the user's navigation, say): the
        // action is over. The user's own press ended it at once (`userTookBack`).
        if (sendApprovals.actedOn(*tab) && !PageSendHold::stays(page->page->webView())) lapseApprovals();
        submits = sendApprovals.draw(*tab, site, true);
    }
    // What the page was seen trying by itself lasts while a step's hold stays on the tab.
    if (!PageSendHold::stays(page->page->webView())) pageTries.erase(*tab);
    // The act held before, done again as it was once allowed, goes on from the action that was
    // held: those before it ran, and a click done again would undo what it did (a drawn box
    // ticked twice is unticked).
    const std::string given = JSONValue(actions).compactText();
    std::size_t skip = 0;
    if (heldAct && heldAct->tab == *tab && heldAct->actions == given && submits && *submits > 0 && heldAct->at < actions.size())
        skip = heldAct->at;
    heldAct.reset();
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(skip));
    // A download the steps set off waits for the user's Allow: the answer says so, or the model
    // would take the step for one that did nothing.
    WebKitWebView* actedView = page->page->webView();
    // A hold left on by an earlier step that asked first would hold what this one may send.
    if (!submits) PageSendHold::letGo(actedView);
    // What the approvals' cards showed: a secret, or a send like one stopped before them, goes only so.
    const std::vector<std::string> granted = submits ? sendApprovals.shows(*tab, site) : std::vector<std::string>{};
    if (submits) {
        std::vector<PageSendReading::Grant> grants;
        for (const auto& drawn : sendApprovals.drawn(*tab, site))
            grants.push_back({drawn.id, drawn.shows});
        PageSendReading::grant(actedView, grants);
    }
    const std::size_t waitingBefore = waitingDownloads(actedView);
    MacUserDownloads::AgentActs agentActs(actedView);
    // A tab never laid out has no viewport, where nothing a step aims at could be checked: it gets
    // the card's size first, as for a screenshot.
    if (auto sizing = browser_.lock()) MacPageSize::ensure(actedView, *sizing);
    std::optional<MacPageDialogRequest> asked;
    // In Ask first mode a window the page opens on the agent's step opens (the user's press is not
    // there to let it past the popup blocker), held as the page is: it is part of the action, and
    // without an approval the step is held.
    auto browserNow = browser_.lock();
    std::set<UUID> tabsBefore;
    if (browserNow)
        for (const auto& t : browserNow->tabs().tabs()) tabsBefore.insert(t.id);
    auto windows = GObjectRef<WebKitSettings>::retain(submits ? webkit_web_view_get_settings(actedView) : nullptr);
    const bool windowsBefore = windows && webkit_settings_get_javascript_can_open_windows_automatically(windows.get());
    if (windows) {
        webkit_settings_set_javascript_can_open_windows_automatically(windows.get(), TRUE);
        MacPage::stepOpensOneWindow(actedView);
    }
    auto acting = unlessThePageAsks(actedView, bridge->act(std::move(steps), actLimit, submits), bridge, asked);
    auto answered = co_await std::move(acting);
    if (windows) {
        webkit_settings_set_javascript_can_open_windows_automatically(windows.get(), windowsBefore);
        MacPage::endStepWindows(actedView);
    }
    std::vector<std::string> windowsHeld, windowNotes;
    if (browserNow)
        for (const auto& t : browserNow->tabs().tabs()) {
            if (!submits || tabsBefore.contains(t.id)) continue;
            auto shown = browserNow->page(t.id);
            // A tab the user opened meanwhile (Ctrl+T) is theirs, not the page's window.
            if (!shown || !MacUserDownloads::isOpenedBy(shown->webView(), actedView)) continue;
            const char* uri = shown ? webkit_web_view_get_uri(shown->webView()) : nullptr;
            const std::string address = cut(uri && *uri ? uri : "a new window", 160);
            sendApprovals.follow(*tab, t.id);
            opened(t.id);
            if (*submits > 0) windowNotes.push_back("note: the page opened a window, tab " + MacTabs::handle(t.id) + ": " + address);
            else windowsHeld.push_back(MacTabs::handle(t.id) + " at " + address);
        }
    if (!answered) {
        if (!asked) co_return fail("The step was stopped while its page did not answer.");
        co_return ToolOutput::text(askedAnswer(*asked));
    }
    auto acted = std::move(*answered);
    // An act that failed on the way may have sent what it was allowed to.
    if (!acted) {
        co_return fail(acted.error().description());
    }
    PageAgentBridge::ActOutcome outcome = std::move(*acted);
    // A send cancelled again that the page was not seen trying by itself since an earlier step is
    // this step's own (the agent pressed the same button again): held, as any send of the step.
    {
        const auto& tried = pageTries[*tab];
        std::vector<std::string> pages;
        for (auto& line : outcome.retried) {
            if (tried.contains(line)) pages.push_back(std::move(line));
            else if (std::find(outcome.held.begin(), outcome.held.end(), line) == outcome.held.end())
                outcome.held.push_back(std::move(line));
        }
        outcome.retried = std::move(pages);
    }
    const JSONValue result = outcome.result.value_or(JSONValue());

    // Addresses the page handed over open as background tabs only where the model itself could go:
    // a local file, a data page or a script stays closed. The acting tab stays current.
    std::vector<std::string> tabNotes;
    auto browser = browser_.lock();
    if (const JSONValue::Array* popups = result["popups"] ? result["popups"]->arrayValue() : nullptr; popups && browser)
        for (const auto& popup : *popups) {
            const std::string* address = popup.stringValue();
            if (!address) continue;
            const std::string shown = cut(*address, 160);
            if (!isWebAddress(*address)) {
                tabNotes.push_back("note: the page tried to open " + shown +
                                   " in a new tab; not opened: only http and https pages open as tabs");
                continue;
            }
            if (const auto host = hostOf(*address); !MobileAgentSites::mayRead(host, browser->padSettings().value())) {
                tabNotes.push_back("note: the page tried to open " + shown + " in a new tab; not opened: " +
                                   MobileAgentSites::readRefusal(MobileAgentSites::siteKey(*host)));
                continue;
            }
            // Opened blank and then loaded as the agent's: a download it turns into waits for the user.
            // The page the step opened carries what the step set off: in Ask first mode it is held as
            // the acting tab is, from its first request, in the acting tab's web process (a related
            // view), where its sends count on the same approvals.
            std::shared_ptr<MacPage> opening = submits ? browser->openPopup(MacPageConfiguration{actedView}, *tab, false)
                                                       : browser->page(browser->open("", *tab, false).id);
            if (!opening) continue;
            const UUID id = opening->tabID();
            if (submits) {
                auto holding = PageSendHold::holdOpened(
                    actedView, opening->webView(), site.empty() ? std::vector<std::string>{} : std::vector<std::string>{site});
                if (co_await std::move(holding) == PageSendHold::Opened::unreached) {
                    browser->close(id);
                    tabNotes.push_back("note: the page tried to open " + shown +
                                       " in a new tab; not opened: in Ask first mode a tab the step opens is held as "
                                       "this one is, and that one could not be");
                    continue;
                }
            }
            opening->load(*address, MacPageLoadBy::agent);
            opened(id);
            tabNotes.push_back("note: the page opened tab " + MacTabs::handle(id) + " in the background: " + shown);
        }

    std::vector<std::string> report;
    // A send the page would make to its own site was held: the act did not do what it was for,
    // unless a send went on the user's approval, which is what the act was for. What the page
    // tried again of an earlier step's is no part of this one.
    // A form the card showed that a step posted as the page went on to its answer went on the
    // approval (the view lets one go only so), though no gate of the new page counted it.
    if (submits && *submits > 0 && outcome.loadBegun) {
        const auto bare = [](std::string address) {
            address = address.substr(0, address.find('#'));
            if (address.ends_with('?')) address.pop_back();
            return address;
        };
        // Nothing is told twice: a gate that counted the post names it already.
        const bool told = std::any_of(outcome.spent.begin(), outcome.spent.end(), [&](const std::string& line) {
            auto shape = PageSendShape::parse(line);
            return shape && shape->method == "POST" && bare(shape->origin + shape->target) == bare(*outcome.loadBegun);
        });
        for (const auto& line : granted)
            if (auto shape = PageSendShape::parse(line);
                !told && shape && shape->method == "POST" && !shape->encoding.empty() && bare(shape->origin + shape->target) == bare(*outcome.loadBegun)) {
                outcome.spent.insert(outcome.spent.begin(), line);
                outcome.submitted = std::max<std::int64_t>(outcome.submitted, 1);
                break;
            }
    }
    const bool approvedSent = submits && outcome.submitted > 0;
    // An action of the step that failed leaves it undone, whatever went on the approval meanwhile.
    bool actionFailed = false;
    if (const JSONValue::Array* results = result["results"] ? result["results"]->arrayValue() : nullptr)
        for (const auto& item : *results) actionFailed = actionFailed || item["ok"].boolValue() == std::optional<bool>(false);
    std::vector<std::string> unapproved;
    if (!outcome.held.empty() && submits) {
        auto asking = PageSendReading::unapproved(actedView);
        unapproved = co_await std::move(asking);
    }
    // A send held only as a second one like a send that already went on the approval, and carrying
    // no secret, is the page repeating what went (a checkout's autosave, a client's next try):
    // beside what the step sent it is a note, as doing the step again would send that twice.
    if (approvedSent)
        std::erase_if(unapproved, [](const std::string& line) {
            const auto shape = PageSendShape::parse(line);
            return shape && shape->again && !morvaneSendCarriesSecret(line.c_str());
        });
    // A secret, or a send like one stopped before the card, the card did not show is held however
    // much else of the action went.
    const bool held = ((!approvedSent || !unapproved.empty()) && (!outcome.held.empty() || !outcome.elsewhere.empty())) ||
                      !windowsHeld.empty();
    for (const auto& window : windowsHeld)
        report.push_back("The page opened a window, tab " + window +
                         ": in Ask first mode what it and this page send from it waits for the user's approval. Call "
                         "request_action_confirmation, then do this step again.");
    tabNotes.insert(tabNotes.end(), windowNotes.begin(), windowNotes.end());
    if (approvedSent && !unapproved.empty()) {
        report.push_back(approvedWent(outcome.submitted, outcome.spent, actionFailed));
        report.push_back(unapprovedRefusal(unapproved, granted));
    } else if (approvedSent) {
        report.push_back(approvedWent(outcome.submitted, outcome.spent, actionFailed));
        if (!outcome.held.empty()) tabNotes.push_back(alsoHeld(PageSendHold::heldSentence("besides, the page", outcome.held)));
        if (!outcome.elsewhere.empty())
            tabNotes.push_back(alsoHeld(PageSendHold::heldSentence("besides, the page", outcome.elsewhere, false)));
    } else {
        if (!unapproved.empty()) report.push_back(unapprovedRefusal(unapproved, granted));
        else if (!outcome.held.empty()) report.push_back(PageSendHold::refusal(outcome.held));
        if (!outcome.elsewhere.empty()) report.push_back(PageSendHold::elsewhereRefusal(outcome.elsewhere));
    }
    // The page went before it said what it held: nothing of the step can be told as done.
    const bool unknown = submits && outcome.unknown;
    if (unknown)
        report.push_back("Whether what this step set off was sent or held is not known: the page stopped answering "
                         "before it said. Take a snapshot to see where the page stands, and do not tell the user it "
                         "was done.");
    if (!outcome.stopped.empty()) tabNotes.push_back("note: " + PageSendHold::stoppedNote(outcome.stopped));
    if (!outcome.retried.empty()) tabNotes.push_back("note: " + PageSendHold::retriedNote(outcome.retried));
    if (submits) {
        auto counting = PageSendHold::socketsMade(actedView);
        if (co_await std::move(counting) > 0) tabNotes.push_back(PageSendHold::socketNote());
    }
    if (auto waiting = MacUserDownloads::held(actedView); waiting && waiting->names.size() > waitingBefore)
        tabNotes.push_back("note: " + downloadWaits(*waiting, waitingBefore));
    // The action the user's approval is for: the one Ask first refused, else the last that ran,
    // as what a held send followed.
    std::optional<std::size_t> askedFirst, lastRan;
    bool ranOk = false;
    std::set<std::size_t> wentOk;
    for (std::size_t i = 0; i < skip; ++i) {
        wentOk.insert(i);
        report.push_back("[" + std::to_string(i) + "] ok: done before the user's approval; not done again");
    }
    if (const JSONValue::Array* results = result["results"] ? result["results"]->arrayValue() : nullptr)
        for (const auto& item : *results) {
            if (const std::string* note = str(item, "note")) {
                report.push_back("note: " + *note);
                continue;
            }
            const std::int64_t i = wholeNumber(item["i"]).value_or(0) + static_cast<std::int64_t>(skip);
            if (i >= 0 && static_cast<std::size_t>(i) < actions.size()) lastRan = static_cast<std::size_t>(i);
            if (item["ok"].boolValue() == true) {
                ranOk = true;
                wentOk.insert(static_cast<std::size_t>(i));
                report.push_back("[" + std::to_string(i) + "] ok: " + orEmpty(str(item, "result")));
                continue;
            }
            const std::string* error = str(item, "error");
            if (!askedFirst && lastRan && lastRan == static_cast<std::size_t>(i) && error &&
                error->find("in Ask first mode") != std::string::npos) {
                askedFirst = lastRan;
                if (auto form = refusedForm(*error); form && submits) PageSendHold::notSent(actedView, *form);
            }
            report.push_back("[" + std::to_string(i) + "] FAILED: " + (error ? *error : std::string("unknown error")));
            if (!failedAction && i >= 0 && static_cast<std::size_t>(i) < actions.size())
                if (const std::string* type = str(actions[static_cast<std::size_t>(i)], "type"))
                    failedAction = MobileAgentCursor::failedAction(*type);
        }
    bool ranBefore = askedFirst && !outcome.navigated;
    for (std::size_t i = 0; ranBefore && i < *askedFirst; ++i) ranBefore = wentOk.contains(i);
    if (ranBefore) heldAct = HeldAct{*tab, given, *askedFirst};
    std::vector<std::string> navigation;
    if (outcome.navigated) {
        differ_.forgetTab(MacTabs::handle(*tab));
        if (report.empty()) navigation.push_back("note: the page navigated before step results came back");
        navigation.push_back("note: now on " + (outcome.url ? cut(*outcome.url, 160) : std::string("a new page")) +
                             "; here is the new page:");
    }
    // A single failed step is an error whatever tabs the page tried to open.
    // A step Ask first refused, or a send it held after an action of it ran, is the user's to
    // approve: the step shows as held. Where every action failed for another reason (a field a
    // cookie bar covers), that reason is the answer, and what the page sent meanwhile was held is
    // told beside it, not as what the step waits for.
    const bool failedElse = !ranOk && std::any_of(report.begin(), report.end(), [](const std::string& line) {
                                return line.find("FAILED") != std::string::npos && line.find("in Ask first mode") == std::string::npos;
                            });
    const bool refused = (held && !failedElse) || std::any_of(report.begin(), report.end(), [](const std::string& line) {
                             return line.find("FAILED") != std::string::npos && line.find("in Ask first mode") != std::string::npos;
                         });
    const bool isError = refused || unknown || (failedElse && held) || (approvedSent && actionFailed) ||
                         (report.size() == 1 && navigation.empty() && report.front().find("FAILED") != std::string::npos);
    // The tab notes come before the navigation notes, which lead into the new page.
    report.insert(report.end(), tabNotes.begin(), tabNotes.end());
    report.insert(report.end(), navigation.begin(), navigation.end());

    std::string text = refused ? AgentAsks::heldActLead(askedFirst ? askedFirst : lastRan) + "\n" : std::string();
    for (std::size_t i = 0; i < report.size(); ++i) text += (i ? "\n" : "") + report[i];
    text += "\n\n";
    std::expected<std::string, MacToolError> after = fail("That tab has no page.");
    if (auto now = focus(*tab)) {
        if (outcome.navigated)
            if (auto bridgeNow = now->bridge) co_await bridgeNow->waitForLoad(loadWait);
        if (auto barred = readBarred(*now)) after = std::unexpected(*barred);
        else after = co_await snapshotText(*tab, *now, true, std::nullopt, outcome.navigated);
    }
    text += after ? *after : "(snapshot unavailable: " + after.error().message + ")";
    co_return ToolOutput::text(std::move(text), isError);
}

Task<Outcome> MacToolExecutor::find(JSONValue input) {
    auto tab = tabID(input);
    if (!tab) co_return std::unexpected(tab.error());
    auto page = focus(*tab);
    if (!page) co_return std::unexpected(page.error());
    if (auto barred = readBarred(*page)) co_return std::unexpected(*barred);
    JSONValue arguments = JSONValue::object({});
    for (const char* key : {"role", "name", "text"})
        if (const std::string* value = str(input, key)) arguments.set(key, *value);
    auto result = co_await pageCall(*tab, *page, "find", std::move(arguments));
    if (!result) co_return std::unexpected(result.error());
    const std::string* matches = str(*result, "matches");
    co_return ToolOutput::text(matches ? *matches : std::string("No matches."));
}

Task<Outcome> MacToolExecutor::readText(JSONValue input) {
    auto tab = tabID(input);
    if (!tab) co_return std::unexpected(tab.error());
    auto page = focus(*tab);
    if (!page) co_return std::unexpected(page.error());
    if (auto barred = readBarred(*page)) co_return std::unexpected(*barred);
    // Counts beyond any integer take the default rather than overflow.
    const std::int64_t maxChars = wholeNumber(input["max_chars"]).value_or(12000);
    JSONValue arguments = JSONValue::object({{"maxChars", maxChars}});
    if (const std::string* ref = str(input, "ref")) arguments.set("ref", *ref);
    auto result = co_await pageCall(*tab, *page, "text", std::move(arguments));
    if (!result) co_return std::unexpected(result.error());
    co_return ToolOutput::text("# " + orEmpty(str(*result, "title")) + " (" + orEmpty(str(*result, "url")) + ")\n\n" +
                               orEmpty(str(*result, "text")));
}

// The tabs tool.

namespace {

// How the close ended, once its page and, when it asks, the user have answered.
Task<std::optional<MacBrowser::CloseAnswer>> askToClose(std::shared_ptr<MacBrowser> browser, UUID id) {
    auto closed = co_await withResumeOnce<MacBrowser::CloseAnswer>([&](ResumeOnce<MacBrowser::CloseAnswer> once) {
        browser->closeAsking(id, [once](MacBrowser::CloseAnswer answer) { once.resume(answer); });
    });
    if (!closed) co_return std::nullopt;
    co_return *closed;
}

}  // namespace

Task<Outcome> MacToolExecutor::tabs(JSONValue input) {
    auto browser = browser_.lock();
    if (!browser) co_return fail("Browser is gone.");
    const std::string action = orEmpty(str(input, "action"));
    if (action == "open") {
        // The model's address opens only where it could navigate: an http(s) page on a site it may read.
        const std::string url = orEmpty(str(input, "url"));
        if (!url.empty()) {
            if (!isWebAddress(url)) co_return fail("tabs open needs an absolute http(s) URL, or none for a blank tab.");
            if (const auto host = hostOf(url); !MobileAgentSites::mayRead(host, browser->padSettings().value()))
                co_return fail(MobileAgentSites::readRefusal(MobileAgentSites::siteKey(*host)));
        }
        // The user's view stays where it is unless the window shows no tab at all.
        const bool select = !browser->tabs().selected();
        const UUID id = browser->open("", ownTab(), select).id;
        opened(id);
        currentTab = id;
        browser->setAgentTab(id);
        // The run now works in the new tab: the sidebar shows it there from now on.
        if (auto agent = agent_.lock(); agent && agent->isRunning(chat_) && !browser->agentRuns().isAnotherRunsTab(id, chat_)) {
            const UUID chat = chat_;
            browser->changeAgentRuns([&](MacAgentRuns& runs) { runs.works(id, chat, false); });
        }
        std::string heldText;
        if (!url.empty())
            if (auto page = browser->page(id)) {
                // The page it opens is the step's, held as it loads as a navigation's is.
                std::optional<std::string> loads = encodedHostOf(url);
                auto holding = holdForLoad(id, page->webView(), std::move(loads));
                std::unique_ptr<PageSendHold> loading = co_await std::move(holding);
                std::string target = url;
                co_await page->loadAndWait(std::move(target), loadLimit, MacPageLoadBy::agent);
                if (loading) {
                    auto staying = PageSendHold::stay(std::move(loading));
                    heldText = loadHeld(co_await std::move(staying));
                }
            }
        if (!heldText.empty()) co_return ToolOutput::text(heldText + "\nOpened " + MacTabs::handle(id) + ".\n" + summary(), true);
        co_return ToolOutput::text("Opened " + MacTabs::handle(id) + ".\n" + summary());
    }
    if (action == "switch") {
        auto tab = tabID(input);
        if (!tab) co_return std::unexpected(tab.error());
        auto page = focus(*tab);
        if (!page) co_return std::unexpected(page.error());
        co_return ToolOutput::text("Switched to " + MacTabs::handle(*tab) + ".\n" + summary());
    }
    if (action == "close") {
        auto tab = tabID(input);
        if (!tab) co_return std::unexpected(tab.error());
        const UUID id = *tab;
        // What the page sends as it goes (a draft on pagehide) is held as when the agent navigates away.
        holdAsClosed(id);
        // Closed as the user closes a tab, so a page that asks before it is left asks the user.
        // Their answer is waited for only so long: a page cannot hold the agent with its question.
        auto asking = withDeadline(closeAnswerWait, std::string("close"), askToClose(browser, id));
        auto answer = co_await std::move(asking);
        using CloseAnswer = MacBrowser::CloseAnswer;
        if (answer && *answer && **answer == CloseAnswer::closed) {
            bridges_.erase(id);
            if (currentTab == id) currentTab.reset();
            co_return ToolOutput::text("Closed.\n" + summary());
        }
        // The page stays: a hold put on only for its going ends.
        if (auto staying = browser->page(id)) PageSendHold::endLeaving(staying->webView());
        if (answer && *answer && **answer == CloseAnswer::quitting)
            co_return ToolOutput::text("The user quit Morvane while the page asked whether to leave it, and chose to leave: the tab "
                                       "closes with Morvane, and nothing more can be done in this browser now.",
                                       true);
        if (browser->taskCloseAsked() == id)
            co_return ToolOutput::text("The task in that tab is still working, so the user was asked whether to stop it and close "
                                       "the tab; it stays open until they answer.\n" + summary(), true);
        if (answer && *answer)
            co_return ToolOutput::text("The page asked whether to leave it, and the user chose to stay: the tab is still open.\n" +
                                           summary(),
                                       true);
        const auto seconds = std::max<long long>(std::chrono::duration_cast<std::chrono::seconds>(closeAnswerWait).count(), 1);
        co_return ToolOutput::text("The page asks the user whether to leave it, and they have not answered within " + std::to_string(seconds) +
                                       (seconds == 1 ? " second" : " seconds") +
                                       ": the tab stays open until they do, and closes if they choose to leave.\n" + summary(),
                                   true);
    }
    co_return ToolOutput::text(summary());
}

// Screenshots.

namespace {

constexpr auto labelOnLimit = 25s;
constexpr auto labelOffLimit = 5s;
constexpr auto captureLimit = 15s;
constexpr double longestSide = MobileAgentShots::maxDimension;
constexpr double jpegQuality = 0.7;

// The platform's words for a picture that could not be made or written.
MacToolError fileWriteUnknown() { return MacToolError{"The file couldn\u2019t be saved."}; }

std::optional<std::string> nonEmpty(const char* text) {
    if (!text || !*text) return std::nullopt;
    return std::string(text);
}

std::string base64(std::string_view bytes) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text = encoded;
    g_free(encoded);
    return text;
}

// Runs two tasks at once, the first started first; nothing when either was cancelled.
template <class A, class B>
Task<std::optional<std::pair<A, B>>> both(Task<A> first, Task<B> second) {
    struct Slots {
        std::optional<A> a;
        std::optional<B> b;
        int left = 2;
        std::optional<ResumeOnce<void>> done;
    };
    auto slots = std::make_shared<Slots>();
    co_await withResumeOnce<void>([&](ResumeOnce<void> once) {
        slots->done = once;
        const auto finished = [slots] {
            if (--slots->left == 0 && slots->done) {
                slots->done->resume();
                slots->done.reset();
            }
        };
        spawn(std::move(first), [slots, finished](A value) {
            slots->a = std::move(value);
            finished();
        });
        spawn(std::move(second), [slots, finished](B value) {
            slots->b = std::move(value);
            finished();
        });
    });
    if (!slots->a || !slots->b) co_return std::nullopt;
    co_return std::pair<A, B>(std::move(*slots->a), std::move(*slots->b));
}

// Turns the labels off without holding up the tool's answer.
Task<void> labelsOff(std::shared_ptr<PageAgentBridge> bridge) {
    std::string method = "annotate";
    JSONValue off = JSONValue::object({{"on", false}});
    co_await bridge->call(std::move(method), std::move(off), labelOffLimit);
}

}  // namespace

Task<std::expected<GObjectRef<GdkTexture>, MacToolError>> MacToolExecutor::snapshotOf(WebKitWebView* view) {
    auto held = GObjectRef<WebKitWebView>::retain(view);
    auto start = [view](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, cancellable,
                                     callback, data);
    };
    auto finish = [view](GAsyncResult* result, GError** error) {
        return webkit_web_view_get_snapshot_finish(view, result, error);
    };
    auto taking = gioAsync(start, finish);
    auto snapshot = co_await std::move(taking);
    if (!snapshot) co_return std::unexpected(MacToolError{snapshot.error().message});
    auto texture = GObjectRef<GdkTexture>::adopt(*snapshot);
    if (!texture.get()) co_return std::unexpected(fileWriteUnknown());
    co_return texture;
}

std::expected<std::string, MacToolError> MacToolExecutor::jpeg(WebKitWebView* view, GdkTexture* texture,
                                                               double maxDimension, double quality,
                                                               const std::vector<PageAgentFrames::Offset>& covered,
                                                               std::vector<bool>* drawn) {
    if (drawn) drawn->assign(covered.size(), false);
    if (!texture) return std::unexpected(fileWriteUnknown());
    // The texture counts device pixels; the picture's size is in the view's points.
    const int pixelWidth = gdk_texture_get_width(texture), pixelHeight = gdk_texture_get_height(texture);
    const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(view)));
    const MobileAgentShots::Size points{double(pixelWidth) / scale, double(pixelHeight) / scale};
    if (points.width <= 0 || points.height <= 0) return std::unexpected(fileWriteUnknown());
    const MobileAgentShots::Size size = MobileAgentShots::pixelSize(points, maxDimension);
    if (size.width < 1 || size.height < 1) return std::unexpected(fileWriteUnknown());

    // Premultiplied native-endian ARGB from the texture (read in place where it can be), drawn as
    // opaque RGB (JPEG keeps no alpha).
    std::vector<guchar> downloaded;
    const TexturePixels pixels = texturePixels(texture, downloaded);
    const std::size_t stride = pixels.stride;
    const guchar* argb = pixels.data;
    auto whole = GObjectRef<GdkPixbuf>::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, pixelWidth, pixelHeight));
    if (!whole.get()) return std::unexpected(fileWriteUnknown());
    guchar* rgb = gdk_pixbuf_get_pixels(whole.get());
    const int rowstride = gdk_pixbuf_get_rowstride(whole.get());
    for (int y = 0; y < pixelHeight; ++y)
        for (int x = 0; x < pixelWidth; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, &argb[std::size_t(y) * stride + std::size_t(x) * 4], 4);
            guchar* out = rgb + std::size_t(y) * std::size_t(rowstride) + std::size_t(x) * 3;
            out[0] = guchar(pixel >> 16), out[1] = guchar(pixel >> 8), out[2] = guchar(pixel);
        }
    // Page pixels are the view's points times its zoom, and device pixels that times the scale.
    const double toPixels = webkit_web_view_get_zoom_level(view) * scale;
    for (std::size_t i = 0; i < covered.size(); ++i) {
        const auto& area = covered[i];
        // Clamped before the conversion: a page may give any number.
        const auto pixel = [](double v, int limit) { return std::isnan(v) ? 0 : int(std::clamp(v, 0.0, double(limit))); };
        const int x0 = pixel(std::floor((area.x - area.vvx) * toPixels), pixelWidth);
        const int y0 = pixel(std::floor((area.y - area.vvy) * toPixels), pixelHeight);
        const int x1 = pixel(std::ceil((area.x - area.vvx + area.w) * toPixels), pixelWidth);
        const int y1 = pixel(std::ceil((area.y - area.vvy + area.h) * toPixels), pixelHeight);
        if (x1 <= x0 || y1 <= y0) continue;
        auto part = GObjectRef<GdkPixbuf>::adopt(gdk_pixbuf_new_subpixbuf(whole.get(), x0, y0, x1 - x0, y1 - y0));
        if (!part.get()) return std::unexpected(fileWriteUnknown());  // a cover not drawn is no picture
        gdk_pixbuf_fill(part.get(), 0x9a9a9aff);
        if (drawn) (*drawn)[i] = true;
    }
    const int width = int(size.width), height = int(size.height);
    auto scaled = width == pixelWidth && height == pixelHeight
                      ? whole
                      : GObjectRef<GdkPixbuf>::adopt(
                            gdk_pixbuf_scale_simple(whole.get(), width, height, GDK_INTERP_BILINEAR));
    if (!scaled.get()) return std::unexpected(fileWriteUnknown());

    gchar* buffer = nullptr;
    gsize length = 0;
    const std::string level = std::to_string(std::clamp(int(std::lround(quality * 100)), 0, 100));
    if (!gdk_pixbuf_save_to_buffer(scaled.get(), &buffer, &length, "jpeg", nullptr, "quality", level.c_str(), nullptr) ||
        !buffer || length == 0) {
        g_free(buffer);
        return std::unexpected(fileWriteUnknown());
    }
    std::string bytes(buffer, length);
    g_free(buffer);
    return bytes;
}

Task<Outcome> MacToolExecutor::screenshot(JSONValue input) {
    auto tab = tabID(input);
    if (!tab) co_return std::unexpected(tab.error());
    auto page = focus(*tab);
    if (!page) co_return std::unexpected(page.error());
    if (auto barred = readBarred(*page)) co_return std::unexpected(*barred);
    auto bridge = page->bridge;
    // A tab in the background may never have been laid out: it gets the card's size first, so
    // that the labels and the picture have a viewport.
    if (auto browser = browser_.lock()) MacPageSize::ensure(page->page->webView(), *browser);

    const bool labelled = input["annotate"].boolValue() == true;
    if (labelled) {
        // The snapshot only makes the page's refs current for the labels.
        co_await snapshotText(*tab, *page, true, std::nullopt, false);
        const std::string method = "annotate";
        const JSONValue on = JSONValue::object({{"on", true}});
        auto first = co_await bridge->call(method, on, labelOnLimit);
        if (first && first->isNavigated()) {
            co_await bridge->waitForLoad(loadWait);
            differ_.forgetTab(MacTabs::handle(*tab));
            co_await bridge->call(method, on, labelOnLimit);
        }
        // The page may have gone to a site the agent may not read while the labels were drawn.
        if (auto barred = readBarred(*page)) {
            spawn(labelsOff(bridge));
            co_return std::unexpected(*barred);
        }
    }

    WebKitWebView* view = page->page->webView();
    MacChatShot shot;
    shot.host = hostOf(nonEmpty(webkit_web_view_get_uri(view)).value_or(""));
    shot.pageTitle = nonEmpty(webkit_web_view_get_title(view));
    shot.tab = *tab;
    const MobileAgentShots::Size bounds{double(gtk_widget_get_width(GTK_WIDGET(view))),
                                        double(gtk_widget_get_height(GTK_WIDGET(view)))};
    const MobileAgentShots::Size pending = MobileAgentShots::pixelSize(bounds, longestSide);
    shot.width = pending.width;
    shot.height = pending.height;
    const std::optional<std::string> toolID = callID;
    if (auto agent = agent_.lock(); agent && toolID) agent->shot(shot, *toolID, chat_);

    // What must be painted over is read on both sides of the picture, so that a field or frame
    // the page moves meanwhile is covered wherever it was drawn; a place that cannot be told
    // means no picture.
    auto reading = bridge->masks();
    auto before = co_await std::move(reading);
    if (!before) {
        if (labelled) spawn(labelsOff(bridge));
        co_return fail(before.error());
    }
    // The second read is asked for right behind the picture, so that the page reads its places
    // as it drew them. The fields' words are blank in the picture itself, and so are the copies
    // a filter or reflection draws of them outside their boxes.
    auto blanking = std::make_unique<PageMaskSheet>(view, before->blanks);
    auto capture = withDeadline(captureLimit, std::string("screenshot"), snapshotOf(view));
    auto rereading = bridge->masks();
    auto joined = both(std::move(capture), std::move(rereading));
    auto pair = co_await std::move(joined);
    blanking.reset();
    if (labelled) spawn(labelsOff(bridge));
    if (!pair) co_return fail(std::string(MobileAgentPageReads::readerNoAnswer));
    auto& [captured, after] = *pair;
    if (!captured) co_return fail(captured.error().description());
    if (!*captured) co_return std::unexpected(captured->error());
    if (!after) co_return fail(after.error());
    if (auto changed = PageAgentBridge::unblanked(*before, *after)) co_return fail(*changed);
    const PageAgentBridge::Masks masks = PageAgentBridge::around(*before, *after);
    std::vector<PageAgentFrames::Offset> painted;
    for (const auto& cover : masks.covers) painted.push_back(cover.at);
    std::vector<bool> drawn;
    auto encoded = jpeg(view, (*captured)->get(), longestSide, jpegQuality, painted, &drawn);
    if (!encoded) co_return std::unexpected(encoded.error());
    const std::string& bytes = *encoded;
    // The caption names only covers that fell inside the picture.
    const auto shows = [&](PageAgentBridge::Masks::Why why) {
        for (std::size_t i = 0; i < masks.covers.size(); ++i)
            if (drawn[i] && masks.covers[i].why == why) return true;
        return false;
    };

    if (auto agent = agent_.lock(); agent && toolID) {
        shot.file = agent->keepShot(bytes, chat_);
        if (auto decoded = pictureSize(bytes)) {
            shot.width = decoded->width;
            shot.height = decoded->height;
        }
        agent->shot(shot, *toolID, chat_);
    }
    std::optional<std::string> caption;
    const auto add = [&](const char* sentence) { caption = (caption ? *caption + " " : std::string()) + sentence; };
    if (labelled) add("Red labels show refs usable with act.");
    if (shows(PageAgentBridge::Masks::Why::barred)) add("Grey boxes cover frames from sites the user keeps Morvane out of.");
    if (shows(PageAgentBridge::Masks::Why::secret))
        add("Grey boxes cover fields whose values stay hidden (passwords, card numbers, codes).");
    if (shows(PageAgentBridge::Masks::Why::unchecked))
        add("Grey boxes cover parts of the page Morvane couldn't check for hidden fields.");
    if (masks.treeWords)
        add("Fields inside the page's components (shadow DOM) show no words in the picture; the snapshot gives the "
            "values of those it can see.");
    co_return ToolOutput::image(base64(bytes), std::move(caption));
}

// Questions and confirmations.

Task<std::optional<MacConfirmAnswer>> MacToolExecutor::confirmWithUser(ConfirmationRequest request) {
    auto agent = agent_.lock();
    if (!agent || !agent->isRunning(chat_)) co_return std::nullopt;
    co_return co_await agent->requestConfirmation(std::move(request), chat_);
}

Task<ToolOutput> MacToolExecutor::requestConfirmation(JSONValue input) {
    const std::string declined(AgentAsks::declined);
    ConfirmationRequest request;
    request.id = UUID::random();
    request.toolName = str(input, "action") ? *str(input, "action") : std::string("Action");
    request.summary = orEmpty(str(input, "details"));
    const bool sends = MessagesSendGate::isSendRequest(request.toolName);
    request.card = sends ? AgentAsks::Card::allowOnce : AgentAsks::Card::allowDenyOrSkip;
    // The user approves the messages as they would go out, each recipient with its text.
    const std::vector<MessagesSendGate::Send> asked = sends ? std::exchange(pendingSends, {}) : std::vector<MessagesSendGate::Send>{};
    if (sends && asked.empty()) co_return ToolOutput::text(std::string(MessagesSendGate::askAfterSending), true);
    if (sends) {
        request.toolName = MessagesSendGate::cardAction(asked);
        request.summary = MessagesSendGate::cardDetails(asked);
        input = JSONValue::Object{};  // a batch of sends is the sends on the card
    }
    // A count beyond any integer is still a batch; its grant stops at the most one approval gives.
    std::int64_t batch = 0;
    if (JSONRef number = input["batch"]; number && number->isNumber())
        batch = *number->numberValue() >= 9.2e18 ? std::numeric_limits<std::int64_t>::max()
                                                  : wholeNumber(number).value_or(0);
    if (batch >= 1) {
        request.allowLabel = AgentAsks::batchAllowLabel(batch);
        request.note = AgentAsks::batchNote(batch);
    }

    // Beside the model's words the card shows what the page would send as the program reads it:
    // what the tab's last act stopped while it ran (on this document, since the user last took the
    // tab back; the form the act was refused for, where it was), or else its forms as they stand.
    // The approval is for the action: what its steps send to the sites the card names, a secret or
    // a send like one stopped before the card only as the card showed it.
    std::vector<std::string> shows;
    std::vector<PageSendShape> shapes;
    // The agent's next card ends the action the last one was for.
    if (!sends) lapseApprovals();
    if (!sends)
        if (auto at = alive(currentTab))
            if (auto browser = browser_.lock())
                if (auto shown = browser->page(*at); shown && asksFirstOn(shown->webView())) {
                    auto reading = PageSendReading::read(shown->webView());
                    const PageSendReading::Reading read = co_await std::move(reading);
                    // The reading is bounded as a whole: a send past the bound is not on the card,
                    // and a secret in it does not go on the approval.
                    std::size_t size = 0, unshown = 0;
                    for (const auto& line : read.lines)
                        if (auto shape = PageSendShape::parse(line)) {
                            const std::size_t cost = shape->described().size();
                            if (!shapes.empty() && size + cost > readingAtMost) {
                                unshown++;
                                continue;
                            }
                            size += cost;
                            shapes.push_back(*shape);
                            shows.push_back(line);
                        }
                    if (read.reached) request.reading = PageSendShape::cardReading(shapes, read.held);
                    if (read.reached && unshown)
                        *request.reading += " " + (unshown == 1 ? std::string("One more send") : std::to_string(unshown) + " more sends") +
                                            " would make the card too long to show, so it is not on it.";
                    if (read.reached && read.held && !shapes.empty())
                        request.note = (request.note ? *request.note + " " : std::string()) +
                                       "Morvane cancelled what the page tried to send: nothing of it waits to go. "
                                       "Allowing lets the agent's next steps send it again.";
                    if (read.reached) {
                        std::vector<std::string> sites{siteOf(shown->webView())}, windows;
                        if (auto bridged = bridges_.find(*at); bridged != bridges_.end() && bridged->second.bridge)
                            if (PageAgentFrames* frames = bridged->second.bridge->frames())
                                for (const auto& frame : frames->subframes(shown->webView()))
                                    if (!frame.host.empty()) sites.push_back(MobileAgentSites::siteKey(frame.host));
                        for (const auto& [from, to] : sendApprovals.windows)
                            if (from == *at)
                                if (auto window = browser->page(to)) windows.push_back(siteOf(window->webView()));
                        request.note = (request.note ? *request.note + " " : std::string()) + actionSentence(sites, shapes, windows);
                    }
                }

    auto agent = agent_.lock();
    if (!agent) co_return ToolOutput::text(declined, true);
    MacConfirmAnswer answer = co_await agent->requestConfirmation(std::move(request), chat_);
    switch (answer.kind) {
    case MacConfirmAnswer::Kind::cancel: co_return ToolOutput::text(declined, true);
    case MacConfirmAnswer::Kind::instruct:
        co_return ToolOutput::text(std::string(AgentAsks::declinedInsteadPrefix) + answer.text, true);
    case MacConfirmAnswer::Kind::confirm:
    case MacConfirmAnswer::Kind::always: break;
    }
    // A Messages approval is for those messages alone; any other is for sends from the page the
    // agent works in.
    for (const auto& send : asked) messageApprovals.push_back({send.recipient, send.text});
    scriptRun.approved();
    if (!sends) {
        std::string site;
        if (auto at = alive(currentTab))
            if (auto browser = browser_.lock())
                if (auto shown = browser->page(*at)) site = siteOf(shown->webView());
        sendApprovals.approve(alive(currentTab), std::move(site), std::move(shows));
    }
    if (batch < 1) co_return ToolOutput::text("User APPROVED. Proceed exactly as described.");
    const std::int64_t steps = AgentAsks::batchGrant(batch);
    ToolOutput output = ToolOutput::text("User APPROVED all " + std::to_string(batch) +
                                         ". Go through them without asking again for each; your step limit grew by " +
                                         std::to_string(steps) + ".");
    output.grantsSteps = steps;
    co_return output;
}

Task<ToolOutput> MacToolExecutor::askUser(JSONValue input) {
    std::vector<MacQuestion> questions;
    if (const JSONValue::Array* list = input["questions"] ? input["questions"]->arrayValue() : nullptr)
        for (const auto& item : *list) {
            const std::string* question = str(item, "question");
            if (!question || question->empty()) continue;
            MacQuestion asked{*question, {}, item["multiple"].boolValue() == true};
            if (const JSONValue::Array* options = item["options"] ? item["options"]->arrayValue() : nullptr)
                for (const auto& option : *options)
                    if (const std::string* text = option.stringValue()) asked.options.push_back(*text);
            questions.push_back(std::move(asked));
        }
    if (questions.empty()) co_return ToolOutput::text("ask_user needs at least one question.", true);
    const std::string dismissed(AgentAsks::dismissed);
    auto agent = agent_.lock();
    if (!agent) co_return ToolOutput::text(dismissed, true);
    auto answers = co_await agent->ask(std::move(questions), chat_);
    if (!answers) co_return ToolOutput::text(dismissed, true);
    co_return ToolOutput::text(std::move(*answers));
}

}  // namespace morvane
