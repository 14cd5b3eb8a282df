// The download tool: a file the page offers, fetched with the page's own sign-in into the
// chat's files.
#include "MorvaneCore/Agent/AgentDownload.h"
#include "MorvaneCore/Agent/MobileAgentSites.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/DownloadFileTool.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Agent/WriteFileTool.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacPageDownload.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/MacPageSize.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"

namespace morvane {

namespace {

using namespace std::chrono_literals;
using Outcome = std::expected<ToolOutput, MacToolError>;

// Bounds only the click itself; the waits for the download to start and to finish have their own
// limits in AgentDownload.
constexpr auto clickLimit = 30s;

// A missing key, a value that isn't a string and a string of blanks all come back empty, so
// downloadFile can tell the ref way from the url way with one empty() test.
std::string trimmed(const JSONValue& input, std::string_view key) {
    const std::string* text = input[key].stringValue();
    return text ? Text::trimmingWhitespace(*text) : std::string();
}

std::optional<std::string> hostOf(const std::string& address) {
    auto url = URL::parse(address);
    auto host = url ? url->host() : std::nullopt;
    if (host && host->empty()) return std::nullopt;
    return host;
}

// The result the model reads as a failed call. downloadFile uses it for what went wrong with the
// download, and the MacToolError side of Outcome for tab, page and click bridge errors.
ToolOutput failure(std::string text) { return ToolOutput::text(std::move(text), true); }

std::string seconds(std::chrono::seconds limit) { return std::to_string(limit.count()); }

}  // namespace

// There are two ways in: a non-empty ref clicks an element and catches what the click sets off,
// otherwise url is fetched directly. A ref wins when both are given. Both ways leave a started
// MacPageDownload behind, and the rest is shared: wait for the end, pick a name, write the bytes
// to the chat's made files, report. Each early return before the write leaves the chat without a
// new file.
Task<Outcome> MacToolExecutor::downloadFile(JSONValue input) {
    auto agent = agent_.lock();
    if (!agent) co_return failure("The agent is gone.");
    auto tab = tabID(input);
    if (!tab) co_return std::unexpected(tab.error());
    auto page = focus(*tab);
    if (!page) co_return std::unexpected(page.error());
    if (auto barred = readBarred(*page)) co_return std::unexpected(*barred);
    WebKitWebView* view = page->page->webView();
    const std::string ref = trimmed(input, "ref"), url = trimmed(input, "url");

    std::shared_ptr<MacPageDownload> download;
    if (!ref.empty()) {
        // A click acts on the page, so this way has to pass a second check on top of readBarred;
        // the url way doesn't click and skips it.
        if (auto barred = actBarred(*page)) co_return std::unexpected(*barred);
        // Claimed before the click, so the download it sets off is the agent's from its first byte.
        download = MacPageDownload::watch(view, AgentDownload::maxBytes);
        std::vector<JSONValue> steps{JSONValue::object({{"type", "click"}, {"ref", ref}})};
        auto bridge = page->bridge;
        // Lives to the end of this branch, so it spans both the click and the wait for the
        // download to start. Narrowing its scope to the click would leave that wait uncovered.
        MacUserDownloads::AgentActs agentActs(view);
        if (auto browser = browser_.lock()) MacPageSize::ensure(view, *browser);
        auto acted = co_await bridge->act(std::move(steps), clickLimit);
        if (!acted) co_return std::unexpected(MacToolError{acted.error().description()});
        // The call to the bridge can succeed while the click step inside it fails. A step with ok
        // false and an error text ends the tool here, instead of after a pointless wait for a
        // download. One with ok false and no text goes on to that wait.
        if (acted->result)
            if (const JSONValue::Array* results = (*acted->result)["results"] ? (*acted->result)["results"]->arrayValue() : nullptr)
                for (const auto& step : *results)
                    if (step["ok"].boolValue() == false)
                        if (const std::string* error = step["error"].stringValue()) co_return failure(*error);
        const bool began = co_await download->started(AgentDownload::startTimeout);
        if (!began) {
            // The message names the element by its recorded words when there are some: a ref e12
            // recorded as Invoice is shown as “Invoice”, an unrecorded one as e12.
            auto named = refNames.find(ref);
            const std::string what = named != refNames.end() ? "\u201C" + named->second + "\u201D" : ref;
            co_return failure(DownloadFileTool::nothingStarted(what));
        }
    } else {
        // WebKit returns null when the view has no address, and the string belongs to the view, so
        // it is copied here before any wait. Null and empty both become nullopt.
        const char* shown = webkit_web_view_get_uri(view);
        const std::optional<std::string> pageAddress = shown && *shown ? std::optional<std::string>(shown) : std::nullopt;
        // The address rule comes first and the site rule second; the fetch starts only after both,
        // so a refused url causes no request from here.
        if (!AgentDownload::mayFetch(url, pageAddress)) co_return failure(AgentDownload::refusal(url, pageAddress));
        if (auto browser = browser_.lock())
            if (const auto host = hostOf(url); !MobileAgentSites::mayRead(host, browser->padSettings().value()))
                co_return failure(MobileAgentSites::readRefusal(MobileAgentSites::siteKey(*host)));
        download = MacPageDownload::start(view, url, AgentDownload::maxBytes);
        const bool began = co_await download->started(AgentDownload::startTimeout);
        if (!began)
            co_return failure("The server didn't answer within " + seconds(AgentDownload::startTimeout) +
                              " seconds; nothing was downloaded.");
    }

    auto arrival = co_await download->finished(AgentDownload::finishTimeout);
    if (!arrival) {
        const MacPageDownload::Failure& why = arrival.error();
        switch (why.kind) {
        // The store of words can decline to phrase a given size, hence the general sentence as
        // fallback.
        case MacPageDownload::Failure::Kind::tooBig:
            co_return failure(AgentDownload::tooBig(why.size).value_or("The file is too big for a chat.") +
                              " The download was stopped and nothing was kept.");
        case MacPageDownload::Failure::Kind::timedOut:
            co_return failure("The download didn't finish within " + seconds(AgentDownload::finishTimeout) +
                              " seconds; it was stopped and nothing was kept.");
        // Keeps the punctuation right for any message: "reset" gives "The download failed: reset.
        // Nothing was kept.", "Reset." gets no second full stop, and an empty one gives "The
        // download failed. Nothing was kept."
        case MacPageDownload::Failure::Kind::failed:
            co_return failure("The download failed" + (why.message.empty() ? std::string() : ": " + why.message) +
                              (why.message.ends_with('.') ? "" : ".") + " Nothing was kept.");
        }
    }
    // The result is moved out first because it holds the whole file in memory; the download object
    // is then let go before the write, which may wait.
    MacPageDownload::Arrived file = std::move(*arrival);
    download.reset();

    // An empty address counts as none: the name is then picked without it, and the write below
    // records the requested url as the source instead.
    const std::optional<std::string> address = file.address.empty() ? std::nullopt : std::optional(file.address);
    std::string name = AgentDownload::fileName(file.suggestedName, address, file.mimeType);
    auto turn = agent->runningTurnID(chat_);
    auto handles = agent->fileHandles(chat_);
    // Kept as a download: the chat shows it by its whole name, with the host it came from.
    auto write = agent->madeFiles().write(chat_, std::move(name), std::move(file.bytes), std::nullopt, turn, handles,
                                          true, std::chrono::system_clock::now(), address.value_or(url));
    MacMadeFiles::WriteOutcome outcome = co_await std::move(write);
    using K = MacMadeFiles::WriteOutcome::Kind;
    // Only written goes on to the success reply. A refusal carries its own message, while a
    // failure is worded from the write and its reason.
    switch (outcome.kind) {
    case K::refused: co_return failure(outcome.refusal->message());
    case K::failed: co_return failure(BrowserTools::onMac(WriteFileTool::failed(outcome.write, outcome.reason)));
    case K::written: break;
    }
    // The store decides the final name, so the reply uses the one from the outcome, not the one
    // asked for. The size also comes from the outcome, since the bytes were moved into the write.
    const DownloadFileTool::Stored stored{outcome.write.name, outcome.write.renamedFrom};
    co_return ToolOutput::text(
        BrowserTools::onMac(DownloadFileTool::downloaded(stored, outcome.size, file.mimeType, hostOf(file.address))));
}

}  // namespace morvane
