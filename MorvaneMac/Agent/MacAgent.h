#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Agent/MacAgentAnswers.h"
#include "MorvaneCore/Agent/MacSessionInfo.h"
#include "MorvaneCore/Attachments/MobileAttachment.h"
#include "MorvaneCore/MadeFiles/MadeFileCard.h"
#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneCore/Chats/MobileAgentChats.h"
#include "MorvaneCore/Agent/MobileAgentRunRegistry.h"
#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneKit/Agent/AgentEvent.h"
#include "MorvaneKit/Agent/ConfirmationRequest.h"
#include "MorvaneKit/Agent/MacAgentChats.h"
#include "MorvaneKit/Agent/MacConfirmAnswer.h"
#include "MorvaneKit/Agent/MacQuestion.h"
#include "MorvaneKit/Agent/MacTabChip.h"
#include "MorvaneKit/Agent/MorvaneCursorModel.h"
#include "MorvaneKit/Browser/MorvaneCursorHandler.h"
#include "MorvaneKit/Local/LocalAgentCLI.h"
#include "MorvaneKit/Platform/PlatformError.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneKit/Providers/ProviderID.h"
#include "MorvaneKit/Skills/SkillSetup.h"
#include "MorvaneKit/Skills/SkillTools.h"
#include "MorvaneCore/Skills/SkillStore.h"
#include "MorvaneMac/Agent/MacShotViewerState.h"
#include "MorvaneMac/Agent/MacTranscriptFolds.h"

namespace morvane {

class MacAgentSettings;
class MacLocalSkills;
class MacPadSettingsStore;
class MCPHTTPListener;
class MCPToolServer;
class MacMadeFiles;
class MacBrowser;
class MacChatRun;
class MacToolExecutor;
struct MacTab;
struct MacLibraryRun;
namespace MobileTaskRail {
struct Rail;
}
namespace MobileTasks {
struct State;
enum class AskFrom;
}

// A message waiting to be sent: behind its chat's own run, or for one of the free slots.
struct MacQueuedMessage {
    UUID id;
    std::string text;
    UUID chat;
    std::optional<MacTabChip> tab;
    std::optional<std::string> prompt;  // what the model gets in place of the text
    std::vector<MobileAttachment> files;
    bool operator==(const MacQueuedMessage&) const = default;
};

// The agent controller: the chats in memory and the one the panel shows, their live runs on
// the agent loop, the queue of waiting messages, the cards that wait for the user, and the
// chat files. One per window, on the main thread; views observe it as they observe the browser.
// callback-safe: the application holds the agent for its whole life; a task it spawns holds it only weakly and looks again after each await
class MacAgent : public Observable, public std::enable_shared_from_this<MacAgent> {
public:
    using Session = MacAgentChats::Session;
    using Turn = MacAgentChats::Turn;
    using Step = MacAgentChats::Step;
    using BackendFactory = std::function<std::shared_ptr<ModelBackend>()>;

    struct Options {
        Options() {}
        // When set, runs use this back end whatever the settings say and need no key.
        BackendFactory backendOverride;
        // The unit of the loop's waits before a retry (2, 4 and 8 of it).
        std::chrono::milliseconds retryUnit = std::chrono::seconds(1);
        std::chrono::milliseconds toolDeadline = std::chrono::seconds(90);
    };

    static constexpr std::int64_t cap = 4;
    // What the model is told first after the user stopped the chat's previous run.
    static constexpr std::string_view interruptedNote =
        "[system] The user stopped your previous run before it finished; the page may have changed.";
    // The same after the previous run ended on an error: its request is not to be taken as new.
    static constexpr std::string_view failedNote =
        "[system] Your previous run ended on an error before it finished; the page may have changed.";
    // The status line while the model's words stream in.
    static constexpr std::string_view writingStatus = "Writing";
    static constexpr std::string_view noKeyReason = "Add a key in Settings (Ctrl+,) to ask.";

    // Lists the saved chats, reads the tab-to-chat map, shows the selected tab's chat and
    // installs the browser's hooks.
    static std::shared_ptr<MacAgent> create(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings,
                                            Options options = Options());
    ~MacAgent();
    // Stops every local program at once, with what it started, and removes the files that
    // hold their tokens: nothing waits for them once the application quits. Every running turn
    // ends stopped, keeping the answer it had streamed, and its chat is saved.
    void quit();
    MacAgent(const MacAgent&) = delete;
    MacAgent& operator=(const MacAgent&) = delete;

    MacAgentSettings& settings() const { return settings_; }
    MacBrowser& browser() const { return *browser_; }
    MacAgentChats& chats() { return chats_; }
    const MacAgentChats& chats() const { return chats_; }
    const MacChatStore& store() const { return chats_.store(); }

    // Observed state.
    const std::map<UUID, Session>& sessions() const { return chats_.sessions.get(); }
    UUID displayedID() const { return chats_.displayedID.get(); }
    const std::map<UUID, std::shared_ptr<MacChatRun>>& runs() const { return runs_.get(); }
    const MobileAgentRunRegistry& registry() const { return registry_.get(); }
    const std::vector<MacQueuedMessage>& queued() const { return queued_.get(); }
    const std::set<UUID>& pausedQueues() const { return pausedQueues_.get(); }
    const std::set<UUID>& interruptedChats() const { return interruptedChats_.get(); }
    const std::map<UUID, std::int64_t>& tokens() const { return tokens_.get(); }
    const std::vector<MobileAgentChats::Summary>& savedHistory() const { return savedHistory_.get(); }
    const std::set<UUID>& settledStops() const { return settledStops_.get(); }
    const std::map<UUID, std::shared_ptr<MacToolExecutor>>& executors() const { return executors_; }

    // Derived.
    // The shown chat, or a fresh empty one that is not stored.
    Session session() const;
    std::shared_ptr<MacChatRun> run() const;
    std::int64_t usedTokens() const;
    std::int64_t contextTokens() const;
    bool needsKey() const;
    struct CurrentTab {
        UUID id;
        MacTabChip chip;
    };
    // The selected tab the agent would work in: none for a blank page, a task or the settings.
    std::optional<CurrentTab> currentTab() const;
    // The host of the page the shown chat's agent works on.
    std::optional<std::string> agentHost() const;
    std::vector<MacQueuedMessage> queue() const;
    bool queuePaused() const;
    bool waitsForRoom() const;
    static std::optional<std::string> heading(const std::string& thought);

    std::shared_ptr<MacToolExecutor> executor(UUID chat);

    // Sending.
    void send(const std::string& text, std::optional<MacTabChip> tab);
    void sendInNewChat(const std::string& text, std::optional<MacTabChip> tab);
    void steer(const std::string& text, std::optional<MacTabChip> tab);
    // Sends an earlier turn of the shown chat again with new text, dropping it and what followed.
    void resend(UUID turn, const std::string& text);
    void retryLast();
    // Records the turn and starts its run now. `rewind` is the index of the first turn dropped.
    void start(const std::string& text, std::optional<MacTabChip> tab, UUID chat, std::optional<std::string> prompt = std::nullopt,
               std::optional<std::size_t> rewind = std::nullopt, std::vector<MobileAttachment> files = {});
    // Starts the chat's run now, or queues the message behind its run or until one of the
    // running chats' places frees, as every sent message is.
    void startOrQueue(const std::string& text, UUID chat, std::optional<std::string> prompt);
    void handle(const AgentEvent& event, MacChatRun& run);

    // Stopping.
    void stop(UUID chat);
    void stop() { stop(displayedID()); }
    void retryNow();
    void newChat();

    // Stop cards: which failed turns get one, the facts it names, and its choices.
    std::optional<MobileAgentStop> stopCard(const Turn& turn) const;
    MobileAgentStop::Context stopContext(const Turn& turn) const;
    void resolveStop(const MobileAgentStop::Action& action, const Turn& turn);
    // Who runs the chats, as the cards name it: the local program, or the provider's name
    // without its part in parentheses.
    std::string providerName() const;

    // The queue.
    void sendNow(UUID id);
    void sendNextQueued();
    std::optional<std::string> takeQueued(UUID id);
    void removeQueued(UUID id);
    void resumeQueue();

    // Cards that wait for the user.
    Task<MacConfirmAnswer> requestConfirmation(ConfirmationRequest request, UUID chat);
    void answerConfirmation(MacConfirmAnswer answer, std::optional<UUID> chat = std::nullopt);
    void answerConfirmationFromKeyboard();
    Task<std::optional<std::string>> ask(std::vector<MacQuestion> questions, UUID chat);
    void answerQuestions(std::optional<std::vector<MacAgentAnswer>> answers, std::optional<UUID> chat = std::nullopt);

    // Chat bookkeeping.
    void update(UUID chat, const std::function<void(Session&)>& change) { chats_.update(chat, change); }
    void updateLast(UUID chat, const std::function<void(Turn&)>& change) { chats_.updateLast(chat, change); }
    void save(UUID chat);
    void bind(UUID tab, UUID chat) { chats_.bind(tab, chat); }
    // A tool step's screenshot: recorded on its step, and its picture kept in the chat's folder.
    void shot(const MacChatShot& shot, const std::string& toolID, UUID chat) { chats_.shot(shot, toolID, chat); }
    std::optional<std::string> keepShot(std::string_view jpeg, UUID chat) { return chats_.keepShot(jpeg, chat); }

    // Chat operations.
    std::vector<MobileAgentChats::Summary> history() const;
    bool isRunning(UUID chat) const { return runs_.get().contains(chat); }
    std::vector<UUID> runningChats() const { return registry_.get().visible(std::nullopt); }
    void open(UUID chat);
    std::optional<MacTab> tabForChat(UUID chat) const;
    void rename(UUID chat, const std::string& typed);
    struct SessionInfo {
        std::string title;
        Date started;
        std::vector<MacSessionInfo::Line> lines;
    };
    SessionInfo sessionInfo(UUID chat);
    // Reads the files of finished chats not in memory on every call.
    std::vector<MacLibraryRun> libraryFinished() const;
    std::vector<std::shared_ptr<MacChatRun>> libraryRunning() const;
    std::optional<MacTab> libraryTab(const MacChatRun& run) const;
    void setShownTab(std::optional<UUID> tab) { chats_.shownTab = tab; }

    // Tasks (the bodies are in MacAgentTasks.cpp).
    bool openAsTask(UUID chat);
    bool showTaskChat(std::optional<UUID> tab);
    MobileTasks::State taskState(UUID chat) const;
    // How the chat's last turn ended: from the chat in memory, else read once from its file.
    std::optional<MacChatOutcome> lastOutcome(UUID chat) const;
    UUID openTask(const std::string& title);
    void startTask(const std::string& prompt);
    // True when the request went into the shown chat, false when it started a task.
    bool ask(const std::string& text, MobileTasks::AskFrom from);
    void newTask();
    // The task tab that owns a page the agent opened or a page bound to a task's chat.
    std::optional<UUID> taskOfPage(std::optional<UUID> page) const;
    void moveChat(bool panelVisible);
    MobileTaskRail::Rail taskRail(UUID chat) const;

    // The transcript: fold state of every chat (never saved) and the chats' screenshots.
    MacTranscriptFolds& folds() const { return folds_; }
    // The step's screenshot file in the chat's shots folder; none without a file name.
    std::optional<std::filesystem::path> shotURL(const Step& step, UUID chat) const;
    // How the step's screenshot shows. A file once found is remembered, so redrawn rows do
    // not ask the disk again.
    MobileAgentShots::Case shotCase(const Step& step, UUID chat) const;
    bool shotTabIsOpen(std::optional<UUID> tab) const;
    static std::string shotAccessibility(const Step& step);
    const std::optional<MacShotViewerState>& shotViewer() const { return shotViewer_.get(); }
    // Opens the viewer on the turn's shown screenshots at that step, growing from `from`.
    void openShot(const Step& step, const Turn& turn, UUID chat, MacShotViewer::Rect from);
    void pageShot(bool forward);
    void closeShot();
    void finishCloseShot(UUID viewer);

    // The agent cursor: one per chat, made on first use and kept from run to run.
    const std::map<UUID, std::shared_ptr<MorvaneCursorModel>>& cursors() const { return cursors_; }
    std::shared_ptr<MorvaneCursorModel> cursor(UUID chat);
    // The cursor that receives the messages of this page: its chat's run is live in the page's tab.
    std::shared_ptr<MorvaneCursorModel> cursorModel(WebKitWebView* view) const;
    // The same for whichever page made with the manager has one.
    std::optional<MorvaneCursorHandler::Routed> cursorModel(WebKitUserContentManager* manager) const;
    // The cursor drawn over a tab; none anywhere while the setting is off.
    std::shared_ptr<MorvaneCursorModel> cursorModel(std::optional<UUID> over) const;
    void cursorRunBegan(const std::shared_ptr<MacChatRun>& run);
    void syncCursor(const MacChatRun& run);
    void cursorRunEnded(UUID chat);
    // From the tool executor: "read", "think", or the word of an action that failed.
    void cursorPhase(UUID chat, const std::string& phase);
    void cursorTab(UUID chat, UUID tab);

    // Made files (the bodies are in MacAgentMadeFiles.cpp).
    MacMadeFiles& madeFiles() const { return *madeFiles_; }
    std::optional<UUID> runningTurnID(UUID chat) const;
    std::vector<MadeFileCard> madeFileCards(UUID turn, UUID chat);
    std::vector<std::string> madeFileNames(UUID chat);
    // Cache only: none for a chat whose index was not read in this run.
    std::optional<std::string> madeFilesSummary(UUID chat) const;
    bool madeFileWroteSomething(const MadeFileCard& card, UUID chat) const;
    void madeFileAction(MadeFileCard::Action action, const MadeFileCard& card, UUID chat);
    std::optional<UUID> openMadeFile(UUID chat, UUID fileID, std::optional<std::int64_t> version);
    void openMadeFile(const MadeFileCard& card, UUID chat);
    // A file the user attached to the chat, in a file tab, as made files open; none when the
    // chat holds no stored copy of it.
    std::optional<UUID> openAttachedFile(UUID chat, UUID fileID);
    std::optional<MadeFileRemoveAsk> removeAsk(UUID chat, UUID fileID) const;
    void removeMadeFile(UUID chat, UUID fileID);
    void renameMadeFile(UUID chat, UUID fileID, const std::string& to);
    // File tabs (the bodies are in MacAgentFileTabs.cpp). A made file's content once its chat's
    // files are loaded; an attached file's while the chat holds it.
    std::optional<FileTabContent> fileTabContent(const FileTabAddress& address);
    // Where the shown bytes lie; none when the content has no path inside its store.
    std::optional<std::filesystem::path> fileTabURL(const FileTabAddress& address);
    // The chat's held attachments as the sandbox's sibling look-up takes them.
    std::vector<AttachedFileRef> attachedFileRefs(UUID chat);
    // Reads the chat's made files and its session (for its title and attachments) when they are not in memory.
    void loadFileTabChat(UUID chat);

    // The Mac's own skills: the Messages skill's switch and what its tool works against.
    MacLocalSkills& localSkills() const { return *localSkills_; }

    // The bytes a card's Save… and Share… hand out: its version, else the file's kept one.
    std::optional<std::filesystem::path> madeFileToSave(const MadeFileCard& card) const;
    void saveMadeFile(const MadeFileCard& card, bool share);
    bool chatExists(UUID chat) const;

    // Skills (the bodies are in MacAgentSkills.cpp).
    // The tool names skills may require here: the Mac's tools and its local ones.
    static SkillToolNames skillToolNames();
    // Read afresh from disk on every call, so a skill added or switched takes effect at once.
    SkillSetup skillSetup() const;
    struct SkillTurn {
        std::string lines;
        std::optional<std::string> block;
    };
    SkillTurn skillTurn(const std::string& message, UUID chat, const std::optional<std::string>& tabURL, bool fresh);
    ToolOutput readSkill(const JSONValue& input, UUID chat);
    Task<ToolOutput> writeSkill(JSONValue input, UUID chat);
    // Save or Discard on the draft card; no chat means the shown one.
    void answerSkillDraft(bool save, std::optional<UUID> chat = std::nullopt);
    static SkillTools::DraftAnswer saveSkillDraft(const SkillFile& draft, const SkillStore& store, MacPadSettingsStore& padSettings);
    std::optional<SkillFile> skillDraft() const;
    void syncPageWorld(UUID chat, const SkillSetup& setup);
    std::optional<std::string> skillTabURL(const MacChatRun& run) const;
    // Per chat, the skills whose whole text is in its model history; memory only.
    const std::map<UUID, std::set<std::string>>& skillsLoaded() const { return skillsLoaded_; }

    // Local agent programs (the bodies are in MacAgentLocal.cpp).
    struct ToolEndpoint {
        std::string url;
        std::string token;
        std::shared_ptr<MCPHTTPListener> listener;
    };
    // A fresh MCP endpoint, with a token of its own, for one run of a local program; it serves
    // the chat's tool server, which is kept for the life of the controller.
    std::expected<ToolEndpoint, PlatformError> toolServer(UUID chat, const std::shared_ptr<MacToolExecutor>& executor);
    // Records the turn and runs it on the local program.
    void startLocal(const std::string& text, std::optional<MacTabChip> tab, UUID chat, LocalAgentCLI cli,
                    std::optional<std::string> prompt = std::nullopt, std::vector<MobileAttachment> files = {});
    // This process's environment with the usual install folders added to PATH.
    static std::map<std::string, std::string> cliEnvironment();
    // The MCP servers of the Codex configuration.
    static std::vector<std::string> codexServers();


    // Attached files (the bodies are in MacAgentAttachments.cpp). Composer files wait in
    // `pendingFiles` per chat; sent ones are kept with their chat. Reads run on worker threads
    // and are recorded here, on the main thread, before anyone waiting for them resumes.
    const std::map<UUID, std::vector<MobileAttachment>>& pendingFiles() const { return pendingFiles_.get(); }
    const std::optional<std::string>& fileRefusal() const { return fileRefusal_.get(); }
    void dismissFileRefusal() { fileRefusal_ = std::nullopt; }
    void attach(const std::vector<std::filesystem::path>& urls);
    void attach(std::string_view data, const std::string& name, std::vector<std::string> typeIdentifiers);
    // Attaches the selected tab's readable text as a Markdown file.
    Task<void> attachPage();
    void removePendingFile(UUID id);
    void startRead(const MobileAttachment& file);
    void keepSentFiles(const std::vector<MobileAttachment>& files, UUID chat);
    // Puts the files on the chat's last turn and keeps them; gives their ids.
    std::vector<UUID> recordSentFiles(const std::vector<MobileAttachment>& files, UUID chat);
    // The attachments block of the files once their reads have ended; empty without files.
    Task<std::string> sentFilesBlock(std::vector<UUID> ids, UUID chat);
    void restoreChatFiles(UUID chat);
    std::optional<std::string> attachmentsBlock(const std::vector<UUID>& ids, UUID chat) const;
    struct FoundFile {
        MobileAttachment file;
        std::string handle;
    };
    std::optional<FoundFile> file(const std::string& name, UUID chat);
    // The names the model knows the chat's kept files by, in kept order.
    std::vector<std::string> fileHandles(UUID chat) const;
    // Waits for a running read of the file first; none for a file not kept or not read.
    Task<std::optional<AttachmentContent>> content(UUID id, UUID chat);
    Task<void> waitForReads(std::vector<UUID> ids);
    std::optional<std::filesystem::path> fileURL(UUID chat, UUID file) const;
    bool modelSeesPictures() const;
    ToolOutput readAttachmentPage(const FoundFile& found, const AttachmentContent& content, const JSONValue& input) const;
    // A made file read as if it were attached, its kept version decoded off the main thread;
    // none when no visible file of that name has a usable version.
    Task<std::optional<FoundFile>> madeFileAsAttachment(std::string name, UUID chat);

private:
    MacAgent(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings, Options options);
    MacAgentChats::Hooks chatHooks();
    void installHooks();
    void begin(const std::string& text, const std::optional<MacTabChip>& tab, UUID chat, const std::string& provider);
    void runEnded(const std::shared_ptr<MacChatRun>& run);
    void refuse(UUID chat, const std::string& text, const std::string& reason);
    // Why nothing may be sent for the chat: it ran on a local program, and the agent now runs
    // on a key only because the launch chose so, not the user.
    std::optional<std::string> programLeft(UUID chat) const;
    std::shared_ptr<ModelBackend> backend() const;
    std::string providerText() const;
    void enqueue(MacQueuedMessage message);
    void setRuns(const std::function<void(std::map<UUID, std::shared_ptr<MacChatRun>>&)>& change);
    void tabOpened(UUID newTab, UUID opener);
    std::shared_ptr<MacChatRun> liveRun(UUID chat) const;
    struct Alternative {
        ProviderID provider;
        std::string label;
    };
    // The first other provider with a key of its own, with its default model's label.
    std::optional<Alternative> alternative() const;
    void goOn(UUID chat, const Turn& turn, const std::string& label, bool sameTranscript);
    void moveToTask(UUID chat, UUID from);
    void freshTaskChat(UUID chat);
    void saveShownIfUsed();
    void add(MobileAttachment file, UUID chat);
    void fileRead(UUID id, AttachmentContent content);
    std::filesystem::path keptFolder(UUID chat) const;
    struct FileRead;

    std::shared_ptr<MacBrowser> browser_;
    MacAgentSettings& settings_;
    Options options_;
    MacAgentChats chats_;
    Observed<std::map<UUID, std::shared_ptr<MacChatRun>>> runs_{this};
    Observed<MobileAgentRunRegistry> registry_{this};
    Observed<std::vector<MacQueuedMessage>> queued_{this};
    Observed<std::set<UUID>> pausedQueues_{this};
    Observed<std::set<UUID>> interruptedChats_{this};
    std::set<UUID> failedChats_;  // the last run ended on an error, and no message said so yet
    Observed<std::map<UUID, std::int64_t>> tokens_{this};
    Observed<std::vector<MobileAgentChats::Summary>> savedHistory_{this};
    Observed<std::set<UUID>> settledStops_{this};
    std::map<UUID, std::shared_ptr<MacToolExecutor>> executors_;
    mutable MacTranscriptFolds folds_;
    Observed<std::optional<MacShotViewerState>> shotViewer_{this};
    mutable std::set<std::filesystem::path> shotFilesFound_;
    std::map<UUID, std::shared_ptr<MorvaneCursorModel>> cursors_;
    // Per chat, what tells its cursor that the page of its tab showed a new document.
    std::map<UUID, std::shared_ptr<void>> cursorPages_;
    std::shared_ptr<MacMadeFiles> madeFiles_;
    std::unique_ptr<MacLocalSkills> localSkills_;
    std::map<UUID, std::set<std::string>> skillsLoaded_;
    std::map<UUID, std::shared_ptr<MCPToolServer>> toolServers_;
    Observed<std::map<UUID, std::vector<MobileAttachment>>> pendingFiles_{this};
    Observed<std::optional<std::string>> fileRefusal_{this};
    std::map<UUID, std::vector<MobileAttachment>> chatFiles_;
    std::map<UUID, std::shared_ptr<FileRead>> fileReads_;
    std::set<UUID> restoredChats_;
    mutable std::map<UUID, std::optional<MacChatOutcome>> storedOutcomes_;  // of chats not in memory
};

}  // namespace morvane
