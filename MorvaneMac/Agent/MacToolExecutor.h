#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Messages/MessagesSendGate.h"
#include "MorvaneCore/Page/MobilePageScripts.h"
#include "MorvaneCore/Page/PageSendApprovals.h"
#include "MorvaneKit/Agent/ConfirmationRequest.h"
#include "MorvaneKit/Agent/MacConfirmAnswer.h"
#include "MorvaneKit/Agent/SnapshotDiffer.h"
#include "MorvaneKit/Agent/ToolExecutor.h"
#include "MorvaneKit/Browser/PageAgentBridge.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane {

class MacAgent;
class MacBrowser;
class MacPage;

// A tool failure whose message reaches the model word for word.
struct MacToolError {
    std::string message;
};

// Runs one chat's tools in the Mac browser, on the main thread.
// callback-safe: the loop or the MCP server that calls it holds it (a shared_ptr) for as long as a step runs
class MacToolExecutor : public ToolExecutor {
public:
    using ToolExecutor::execute;

    // Without an agent controller the executor binds no tab and drives no cursor.
    MacToolExecutor(std::weak_ptr<MacBrowser> browser, UUID chat, std::weak_ptr<MacAgent> agent = {});
    ~MacToolExecutor() override;
    MacToolExecutor(const MacToolExecutor&) = delete;
    MacToolExecutor& operator=(const MacToolExecutor&) = delete;

    // Puts the in-page agent into every page made from now on; call once at start-up.
    static void installPageAgent();

    Task<ToolOutput> execute(std::string name, JSONValue input) override;
    Task<ToolOutput> execute(std::string id, std::string name, JSONValue input) override;
    Task<std::string> environmentSummary() override;
    Task<void> runStarted() override;

    // For the agent controller.
    void runBegan(std::optional<UUID> home);
    void runEnded();
    void startRun();
    std::optional<UUID> lastTab() const;
    void lastWorked(UUID tab);
    std::optional<UUID> alive(std::optional<UUID> tab) const;
    std::string summary() const;
    std::optional<UUID> ownTab() const;
    // The reply when a name matches no file: what is attached and what was made.
    static std::string noFile(const std::string& name, const std::vector<std::string>& attached,
                              const std::vector<std::string>& made);

    std::function<bool(UUID tab)> mayUse = [](UUID) { return true; };
    std::map<std::string, std::string> refNames;
    std::set<UUID> sessionTabs;
    std::vector<std::string> pendingNotes;
    // Heard when a tab of the session loads its address again because a closing window froze it.
    std::size_t reloadWatcher = 0;
    std::optional<UUID> homeTab, currentTab, previousTab;
    std::chrono::system_clock::time_point lastToolEnded{};
    bool running = false;
    // Whether a skill loaded in this chat lets scripts run in the page's own world.
    bool pageWorldAllowed = false;
    std::optional<std::string> callID;
    std::optional<std::string> failedAction;
    // What the user granted in this run: approvals the page-script gate spends, one for each script
    // that sent, and the sites allowed once.
    MobilePageScripts::RunState scriptRun;
    // The sends from pages the user approved, at the tab's gate: an approval lasts for its action.
    PageSendApprovals sendApprovals;
    // The last act Ask first held at an action it refused before that one ran: its tab, its
    // actions as given, and where it was held. Done again as it was once allowed, it goes on there.
    struct HeldAct {
        UUID tab;
        std::string actions;
        std::size_t at = 0;
    };
    std::optional<HeldAct> heldAct;
    // What each tab's page was held sending between the agent's steps, by itself ("POST host"):
    // such a send cancelled again during a step is the page's own try; any other is the step's.
    std::map<UUID, std::set<std::string>> pageTries;
    // The user wrote to the running agent: what they approved before is theirs to give again.
    void userSpoke();
    // The action the page approvals were for ends: its tabs' holds let nothing more go on them.
    void lapseApprovals();
    // The site key of a view's page; empty for a page without a host.
    static std::string siteOf(WebKitWebView* view);
    std::chrono::milliseconds scriptTimeout = MobilePageScripts::timeout;
    // How long `tabs close` waits for the user's answer to a page's leave question.
    std::chrono::milliseconds closeAnswerWait = std::chrono::seconds(15);
    std::vector<MessagesSendGate::Approval> messageApprovals;
    // Sends refused for want of an OK, in order: the next send request's card shows them.
    std::vector<MessagesSendGate::Send> pendingSends;
    // System Settings places the messages tool opened in this chat: each opens once.
    std::set<std::string> openedPanes;
    // The Messages skill's tool (MacToolExecutorMessages.cpp); never fails, every outcome is a result.
    Task<ToolOutput> messages(JSONValue input);
    const SnapshotDiffer& differ() const { return differ_; }

    // Asks the user through the agent controller; nothing when nobody could be asked (no
    // controller, or no run in the chat to show the card), so no answer is made up for them.
    Task<std::optional<MacConfirmAnswer>> confirmWithUser(ConfirmationRequest request);

    // The view's visible part as the engine draws it.
    static Task<std::expected<GObjectRef<GdkTexture>, MacToolError>> snapshotOf(WebKitWebView* view);
    // That picture as JPEG bytes, its longer side at most `maxDimension` pixels, with the `covered`
    // areas (in the page's viewport) painted over; `drawn` says which of them fell inside it.
    static std::expected<std::string, MacToolError> jpeg(WebKitWebView* view, GdkTexture* texture, double maxDimension,
                                                         double quality,
                                                         const std::vector<PageAgentFrames::Offset>& covered = {},
                                                         std::vector<bool>* drawn = nullptr);

    // The user's site limits as the bridges ask for them, frame by frame.
    static PageAgentBridge::SiteRules siteRules(std::weak_ptr<MacBrowser> browser);

    struct TabPage {
        std::shared_ptr<MacPage> page;
        std::shared_ptr<PageAgentBridge> bridge;
    };

private:
    // The user took one of the run's tabs back: the action their approvals were for is over.
    std::size_t takingBackWatch_ = 0;
    void userTookBack(WebKitWebView* view);
    // Whether the site of the view's page asks first, by its own setting or the agent's mode.
    bool asksFirstOn(WebKitWebView* view) const;
    Task<ToolOutput> executeOnMain(std::string name, JSONValue input, std::optional<std::string> id);
    Task<std::expected<ToolOutput, MacToolError>> run(const std::string& name, const JSONValue& input);

    std::expected<UUID, MacToolError> tabID(const JSONValue& input);
    std::expected<TabPage, MacToolError> focus(UUID tab);
    void opened(UUID tab);
    bool usable(UUID tab) const;
    std::optional<MacToolError> readBarred(const TabPage& page) const;
    std::optional<MacToolError> actBarred(const TabPage& page) const;

    Task<std::expected<ToolOutput, MacToolError>> navigate(JSONValue input);
    Task<std::expected<ToolOutput, MacToolError>> snapshot(JSONValue input);
    Task<std::expected<ToolOutput, MacToolError>> act(JSONValue input);
    Task<std::expected<ToolOutput, MacToolError>> find(JSONValue input);
    Task<std::expected<ToolOutput, MacToolError>> readText(JSONValue input);
    Task<std::expected<ToolOutput, MacToolError>> tabs(JSONValue input);
    Task<std::expected<ToolOutput, MacToolError>> screenshot(JSONValue input);
    Task<ToolOutput> requestConfirmation(JSONValue input);
    Task<ToolOutput> askUser(JSONValue input);
    Task<std::expected<std::string, MacToolError>> snapshotText(UUID tab, TabPage page, bool interactive,
                                                                std::optional<std::string> ref, bool full);
    // The outline text of a snapshot answer, as the model gets it.
    std::string snapshotOutline(UUID tab, const JSONValue& answer, bool interactive, const std::optional<std::string>& ref,
                                bool full);
    Task<std::expected<JSONValue, MacToolError>> pageCall(UUID tab, TabPage page, std::string method,
                                                          JSONValue arguments);
    // The chat's files (MacToolExecutorFiles.cpp).
    Task<std::expected<ToolOutput, MacToolError>> readAttachment(JSONValue input);
    Task<std::expected<ToolOutput, MacToolError>> writeFile(JSONValue input);
    Task<std::expected<ToolOutput, MacToolError>> writeSheet(JSONValue input);
    // A file the page offers, into the chat's files (MacToolExecutorDownload.cpp).
    Task<std::expected<ToolOutput, MacToolError>> downloadFile(JSONValue input);
    // The model's code in a tab (MacToolExecutorScript.cpp).
    Task<std::expected<ToolOutput, MacToolError>> runScript(JSONValue input);

    // What the page of the tab a step names held after the agent's last act there, as the lines
    // that step's answer begins with.
    Task<std::vector<std::string>> heldAfterLastAct(const JSONValue& input);
    // In Ask first mode a page the agent loads in the tab is its step: a hold on the view, on the
    // action's approval for the page's site, put on before the load; none where the site does not
    // ask first.
    Task<std::unique_ptr<PageSendHold>> holdForLoad(UUID tab, WebKitWebView* view, std::optional<std::string> host);
    // The answer's first lines for what such a hold held as the page loaded; empty for nothing.
    static std::string loadHeld(const PageSendHold::Held& held);
    // In Ask first mode what a tab's page sends as it is closed is held, as when it is left.
    void holdAsClosed(UUID tab);
    // From a snapshot's `names`: the refs the agent wrote, never text of the page that looks like one.
    void learnNames(const JSONValue& names);

    std::weak_ptr<MacBrowser> browser_;
    UUID chat_;
    std::weak_ptr<MacAgent> agent_;
    SnapshotDiffer differ_;
    std::map<UUID, TabPage> bridges_;
};

}  // namespace morvane
