// The run-script tool: the model's code in a tab, under the page script policy and its guard.
#include "MorvaneCore/Agent/MobileAgentSites.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Page/MobilePageScripts.h"
#include "MorvaneCore/Page/PageSendShape.h"
#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Browser/PageScriptRunner.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Browser/PageSendReading.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"

namespace morvane {

namespace {

using namespace std::chrono_literals;
using Outcome = std::expected<ToolOutput, MacToolError>;
namespace Scripts = MobilePageScripts;

constexpr auto loadWait = 12s;

ToolOutput failure(std::string text) { return ToolOutput::text(std::move(text), true); }

// The percent-encoded host of the view's address, as the site rules key it.
std::optional<std::string> hostOf(WebKitWebView* view) {
    const char* address = view ? webkit_web_view_get_uri(view) : nullptr;
    auto url = address ? URL::parse(address) : std::nullopt;
    auto host = url ? url->encodedHost() : std::nullopt;
    if (host && host->empty()) return std::nullopt;
    return host;
}

}  // namespace

Task<Outcome> MacToolExecutor::runScript(JSONValue input) {
    auto browser = browser_.lock();
    if (!browser) co_return failure("Browser is gone.");
    const std::string* asked = input["world"].stringValue();
    auto chosen = Scripts::world(asked ? std::optional<std::string>(*asked) : std::nullopt, pageWorldAllowed);
    if (auto* refused = std::get_if<Scripts::Refusal>(&chosen)) co_return failure(refused->message);
    const Scripts::World world = std::get<Scripts::World>(chosen);

    auto tab = tabID(input);
    if (!tab) co_return std::unexpected(tab.error());
    auto page = focus(*tab);
    if (!page) co_return std::unexpected(page.error());
    auto bridge = page->bridge;
    co_await bridge->waitForLoad(loadWait);
    WebKitWebView* view = page->page->webView();
    const std::optional<std::string> host = hostOf(view);
    const std::string code = input["code"].stringValue() ? *input["code"].stringValue() : std::string();

    const Scripts::Gate gate = Scripts::gate(host, browser->padSettings().value(), scriptRun);
    if (gate.kind == Scripts::Gate::Kind::refuse) co_return failure(gate.text);
    // A script could message a frame of the page; one from a site the user keeps Morvane from
    // bars the script as that site would.
    auto checking = bridge->framesLimit();
    const PageAgentBridge::SiteLimit inFrames = co_await std::move(checking);
    if (inFrames.kind != PageAgentBridge::SiteLimit::Kind::none) {
        const Scripts::Gate framed = Scripts::gate(inFrames.site, browser->padSettings().value(), scriptRun);
        co_return failure("This page holds a frame from " + inFrames.site + ". " +
                          (framed.kind == Scripts::Gate::Kind::refuse ? framed.text : inFrames.refusal));
    }
    if (gate.kind == Scripts::Gate::Kind::ask) {
        const std::string& site = gate.text;
        ConfirmationRequest request;
        request.id = UUID::random();
        request.toolName = Scripts::askTitle(site);
        const std::string* title = input["title"].stringValue();
        request.summary = Scripts::askDetails(title ? std::optional<std::string>(*title) : std::nullopt, code, 12);
        request.card = AgentAsks::Card::siteScript;
        auto asking = confirmWithUser(std::move(request));
        const std::optional<MacConfirmAnswer> answer = co_await std::move(asking);
        // Nobody could be asked: nothing is recorded for the site, and nothing runs.
        if (!answer) co_return failure(Scripts::refusal(site));
        if (answer->kind == MacConfirmAnswer::Kind::instruct)
            co_return failure("The user didn't let the script run on " + site +
                              " and said what to do instead: " + answer->text);
        const Scripts::Answer recorded = answer->kind == MacConfirmAnswer::Kind::confirm  ? Scripts::Answer::allowOnce
                                         : answer->kind == MacConfirmAnswer::Kind::always ? Scripts::Answer::always
                                                                                          : Scripts::Answer::dontAllow;
        if (auto now = browser_.lock()) {
            Scripts::RunState& run = scriptRun;
            now->padSettings().update([&](MobilePadSettings& settings) { Scripts::record(recorded, site, settings, run); });
        }
        if (recorded == Scripts::Answer::dontAllow) co_return failure(Scripts::refusal(site));
        const std::optional<std::string> after = hostOf(view);
        if (!after || siteKey(*after) != site)
            co_return failure("The tab left " + site + " while the user answered. Run the script again on the page you want.");
    }

    auto now = browser_.lock();
    if (!now) co_return failure("Browser is gone.");
    const std::string site = siteKey(host.value_or(""));
    auto agent = agent_.lock();
    const bool asksByDefault = agent && agent->settings().confirmMode() == MacConfirmMode::askFirst;
    const bool asksFirst = MobileAgentSites::asksFirst(host, now->padSettings().value(), asksByDefault);
    // Each approval lets one script of the run send; what it sends still meets the tab's gate,
    // which lets go only what the action's approval covers.
    const std::string at = siteOf(view);
    std::optional<std::int64_t> sends;
    if (asksFirst) sends = Scripts::maySend(asksFirst, scriptRun) ? sendApprovals.draw(*tab, at) : 0;
    // A hold left on by an earlier step that asked first would hold what this script may send.
    if (!asksFirst) PageSendHold::letGo(view);
    if (asksFirst) {
        std::vector<PageSendReading::Grant> grants;
        for (const auto& drawn : sendApprovals.drawn(*tab, at)) grants.push_back({drawn.id, drawn.shows});
        PageSendReading::grant(view, grants);
    }
    MacUserDownloads::AgentActs agentActs(view);
    auto running = PageScriptRunner::run(code, view, world, sends, scriptTimeout);
    const PageScriptRunner::Run run = co_await std::move(running);
    if (Scripts::spendsApproval(asksFirst, run.sent)) scriptRun.sent();
    // A script the call stopped waiting for may still run: it sends nothing more on the approval.
    if (asksFirst && run.outcome.kind == Scripts::Outcome::Kind::timedOut) PageSendHold::approvalsLapsed(view);
    auto [text, isError] = Scripts::result(run.outcome, site, run.blocked, run.refused);
    // What Ask first stopped waits on the user: the step shows as held. The answer says whether
    // what the page tries again is held too (a tab a step held stays held), never that nothing
    // will be sent.
    if (asksFirst && run.blocked > 0) {
        std::string said = run.sent > 0 ? Scripts::sendsLine(run.sent, 0) : std::string();
        if (!said.empty()) said.back() = ';';
        said += PageSendHold::heldSentence(run.sent > 0 ? " past that, the script" : "the script", run.blocked,
                                           PageSendHold::stays(view));
        text = std::string(AgentAsks::heldLead) + said + "\n" + text;
    } else if (const std::string sendsLine = asksFirst ? Scripts::sendsLine(run.sent, 0) : std::string(); !sendsLine.empty()) {
        text += "\n\nnote: " + sendsLine;
    }
    co_return ToolOutput::text(std::move(text), isError);
}

}  // namespace morvane
