/*
 * Runs the agent's chats: takes a message, starts a run for its chat or queues it, turns the run's
 * events into the chat's last turn, and at the end frees the slot and starts what waits. start()
 * builds the history, tools and loop and spawns a task; the loop reports back through handle(),
 * and runEnded() closes the run. runs_ holds the live run objects, while registry_ is what decides
 * whether a message may start. The hooks given to the browser hold the agent weakly and do
 * nothing, or give a default, once it is gone.
 */
#include "MorvaneCore/Agent/MacAgentNoKey.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneCore/Agent/MobileAgentFailure.h"

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/MobileTasks.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Attachments/MacAttachmentFiles.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Agent/MobileAgentRuns.h"
#include "MorvaneCore/Chats/ChatHistoryRowMenu.h"
#include "MorvaneCore/Chats/MacChatHistory.h"
#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Markdown/MarkdownBlock.h"
#include "MorvaneCore/Settings/MacSettings.h"
#include "MorvaneCore/Tasks/TaskAddress.h"
#include "MorvaneKit/Agent/AgentLoop.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Local/LocalAgentProcess.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacMessages/MacLocalSkills.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"

namespace morvane {

namespace {

using namespace std::chrono_literals;

Date now() { return std::chrono::system_clock::now(); }

std::string trimmed(const std::string& text) { return Text::trimmingWhitespaceAndNewlines(text); }

// Adds the four counts that are present: input 1200, cache read 8000 and output 300 give 9500. A
// missing or non-number entry adds nothing, and a sum that is not finite counts as 0, as casting
// it would have no defined result.
std::int64_t usageTokens(const JSONValue& usage) {
    double sum = 0;
    for (const char* key : {"input_tokens", "cache_read_input_tokens", "cache_creation_input_tokens", "output_tokens"})
        if (auto value = usage[key]; value && value->isNumber()) sum += *value->numberValue();
    return std::isfinite(sum) ? static_cast<std::int64_t>(sum) : 0;
}

const MacAgent::Step* stepOf(const MacAgent::Turn& turn, std::string_view toolID) { return turn.step(toolID); }

bool isOwnTabPage(const std::string& url) {
    return TaskAddress::fromURL(url).has_value() || MacSettings::isSettings(url);
}

}  // namespace

// Hooks are installed after construction because weak_from_this() gives an empty pointer until a
// shared_ptr owns the object.
std::shared_ptr<MacAgent> MacAgent::create(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings, Options options) {
    std::shared_ptr<MacAgent> agent(new MacAgent(std::move(browser), settings, std::move(options)));
    agent->installHooks();
    return agent;
}

// chatHooks() and the data folder are both read through browser_, so browser_ has to be
// initialised before chats_ and madeFiles_.
MacAgent::MacAgent(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings, Options options)
    : browser_(std::move(browser)),
      settings_(settings),
      options_(std::move(options)),
      chats_(MacChatStore(browser_->dataFolder()), chatHooks()),
      madeFiles_(MacMadeFiles::create(browser_->dataFolder())),
      localSkills_(std::make_unique<MacLocalSkills>(std::nullopt, MacMessagesEnvironment::live(), UserDefaults::standard())) {
    MacAttachmentFiles::clearOnce();
    std::weak_ptr<MacBrowser> weak = browser_;
    localSkills_->switches = [weak] {
        auto b = weak.lock();
        return b ? b->padSettings().value().skills : SkillSwitches{};
    };
}

// The chats belong to this object, so their hooks may name it.
MacAgentChats::Hooks MacAgent::chatHooks() {
    MacBrowser* browser = browser_.get();
    MacAgentChats::Hooks hooks;
    hooks.tabs = [browser]() -> const MacTabs& { return browser->tabs(); };
    hooks.isRunning = [this](UUID chat) { return isRunning(chat); };
    hooks.showTaskChat = [this](std::optional<UUID> tab) { return showTaskChat(tab); };
    hooks.restoreChatFiles = [this](UUID chat) { restoreChatFiles(chat); };
    hooks.hasPendingFiles = [this](UUID chat) { return pendingFiles().contains(chat); };
    return hooks;
}

// Cancels the tasks still going and empties the browser's two hooks, as the browser is shared and
// may live on.
MacAgent::~MacAgent() {
    quit();
    for (const auto& [chat, run] : runs_.peek())
        if (run->task) run->task->cancel();
    if (browser_) {
        browser_->tabOpened = nullptr;
        browser_->taskState = nullptr;
    }
}

void MacAgent::installHooks() {
    // The agent owns a share of the browser, so a strong pointer in the browser's hooks would tie
    // the two in a cycle that frees neither.
    std::weak_ptr<MacAgent> weak = weak_from_this();
    savedHistory_ = chats_.store().list();
    chats_.start();

    browser_->taskState = [weak](UUID chat) {
        auto me = weak.lock();
        return me ? me->taskState(chat) : MobileTasks::State{};
    };
    browser_->tabOpened = [weak](UUID newTab, UUID opener) {
        if (auto me = weak.lock()) me->tabOpened(newTab, opener);
    };
}

// A new tab goes to the chats whose tab opened it. Ownership in the run registry and the binding
// are given only to a chat with a live run, when no other run holds the tab; the note for the
// model is left in either case and names the tab by its handle.
void MacAgent::tabOpened(UUID newTab, UUID opener) {
    for (auto& [chat, executor] : executors_) {
        if (!executor->sessionTabs.contains(opener)) continue;
        // A page may open a tab shortly after the tool call that caused it: 1.5 seconds after the
        // last tool ended still counts, 2 seconds or more doesn't.
        if (!executor->running && now() - executor->lastToolEnded >= 2s) continue;
        executor->sessionTabs.insert(newTab);
        if (liveRun(chat) && !browser_->agentRuns().isAnotherRunsTab(newTab, chat)) {
            const UUID owner = chat;
            browser_->changeAgentRuns([&](MacAgentRuns& runs) { runs.opened(newTab, owner); });
            bind(newTab, chat);
        }
        const std::string handle = MacTabs::handle(newTab);
        executor->pendingNotes.push_back("[system] a page opened a new tab " + handle + ". To use it, pass tab: \"" + handle +
                                         "\".");
    }
}

// Derived members.

MacAgent::Session MacAgent::session() const {
    // Returns a copy. A chat not yet in sessions() gives an empty session under its id, which
    // isn't stored.
    const UUID shown = displayedID();
    if (auto it = sessions().find(shown); it != sessions().end()) return it->second;
    return Session::created(shown, std::string(MacChatTitle::empty), now());
}

std::shared_ptr<MacChatRun> MacAgent::run() const { return liveRun(displayedID()); }

std::shared_ptr<MacChatRun> MacAgent::liveRun(UUID chat) const {
    auto it = runs_.get().find(chat);
    return it == runs_.get().end() ? nullptr : it->second;
}

std::int64_t MacAgent::usedTokens() const {
    auto it = tokens_.get().find(displayedID());
    return it == tokens_.get().end() ? 0 : it->second;
}

// 0 stands for unknown: a local program runs the agent, or the preset doesn't list the model.
std::int64_t MacAgent::contextTokens() const {
    if (settings_.local() && !options_.backendOverride) return 0;
    auto model = settings_.preset().model(settings_.model());
    return model ? model->contextTokens : 0;
}

bool MacAgent::needsKey() const {
    return !options_.backendOverride && !settings_.local() && !settings_.apiKey(settings_.provider());
}

std::optional<MacAgent::CurrentTab> MacAgent::currentTab() const {
    auto tab = browser_->tabs().selectedTab();
    if (!tab || tab->url.empty() || tab->url == "about:blank" || isOwnTabPage(tab->url)) return std::nullopt;
    const std::string title = tab->displayTitle();
    return CurrentTab{tab->id, MacTabChip{MacChatTitle::chipLabel(title, tab->url), MacChatTitle::context(title, tab->url), title}};
}

std::optional<std::string> MacAgent::agentHost() const {
    auto tab = tabForChat(displayedID());
    if (!tab) return std::nullopt;
    auto url = URL::parse(tab->url);
    return url ? url->host() : std::nullopt;
}

std::vector<MacQueuedMessage> MacAgent::queue() const {
    std::vector<MacQueuedMessage> mine;
    const UUID shown = displayedID();
    for (const auto& message : queued_.get())
        if (message.chat == shown) mine.push_back(message);
    return mine;
}

bool MacAgent::queuePaused() const { return pausedQueues_.get().contains(displayedID()); }

// True when the shown chat has messages held up by the run limit alone, not by its own run or a
// pause. The last test means count >= cap: with a cap of 3 it holds from 3 runs on.
bool MacAgent::waitsForRoom() const {
    const UUID shown = displayedID();
    if (isRunning(shown) || pausedQueues_.get().contains(shown) || queue().empty()) return false;
    return registry_.get().count() > std::size_t(cap - 1);
}

std::optional<std::string> MacAgent::heading(const std::string& thought) { return MarkdownBlock::lastBoldHeading(thought); }

// Made once per chat and kept between runs, so its tabs and notes outlast a run. A new one is told
// the tab saved with the session, so a reopened chat still knows where it worked.
std::shared_ptr<MacToolExecutor> MacAgent::executor(UUID chat) {
    if (auto it = executors_.find(chat); it != executors_.end()) return it->second;
    auto made = std::make_shared<MacToolExecutor>(browser_, chat, weak_from_this());
    std::weak_ptr<MacAgent> weak = weak_from_this();
    // Refuses tabs of another run and the app's own pages, and refuses everything once the agent
    // is gone. An id with no tab passes, since there is no page here to judge.
    made->mayUse = [weak, chat](UUID tab) {
        auto me = weak.lock();
        if (!me) return false;
        if (me->browser_->agentRuns().isAnotherRunsTab(tab, chat)) return false;
        auto found = me->browser_->tabs().tab(tab);
        return !(found && isOwnTabPage(found->url));
    };
    if (auto it = sessions().find(chat); it != sessions().end() && it->second.tab) made->lastWorked(*it->second.tab);
    executors_.emplace(chat, made);
    return made;
}

// Sending and starting.

void MacAgent::send(const std::string& typed, std::optional<MacTabChip> tab) {
    const std::string text = trimmed(typed);
    // An empty message returns before the pending files are touched, so they stay in the composer.
    if (text.empty()) return;
    const UUID chat = displayedID();
    if (auto selected = browser_->tabs().selected(); selected && !browser_->agentRuns().isAnotherRunsTab(*selected, chat))
        bind(*selected, chat);
    // The composer's files go with the message.
    std::vector<MobileAttachment> files;
    if (auto pending = pendingFiles().find(chat); pending != pendingFiles().end()) {
        files = pending->second;
        pendingFiles_.modify([&](auto& all) { all.erase(chat); });
    }
    if (fileRefusal()) fileRefusal_ = std::nullopt;
    switch (MobileAgentRuns::send(chat, registry_.get().running(), cap)) {
    case MobileAgentRuns::Send::startNow: start(text, std::move(tab), chat, std::nullopt, std::nullopt, std::move(files)); break;
    case MobileAgentRuns::Send::behindItsRun:
    case MobileAgentRuns::Send::waitForSlot:
        // A queued message carries its chip and files along, so it starts later with what it would
        // have now.
        enqueue({UUID::random(), text, chat, std::move(tab), std::nullopt, std::move(files)});
        break;
    }
}

void MacAgent::sendInNewChat(const std::string& text, std::optional<MacTabChip> tab) {
    if (auto shown = session(); !shown.turns.empty() && !isRunning(shown.id)) save(shown.id);
    chats_.displayFresh();
    send(text, std::move(tab));
}

void MacAgent::enqueue(MacQueuedMessage message) {
    queued_.modify([&](auto& list) { list.push_back(std::move(message)); });
}

// Hands the text to the run that is going. With no live run, or one that has neither a loop nor a
// program taking messages mid-work, it falls back to send(), which starts or queues it. The text
// is recorded on the turn as a steer, so the transcript keeps it without a new turn.
void MacAgent::steer(const std::string& typed, std::optional<MacTabChip> tab) {
    const std::string text = trimmed(typed);
    if (text.empty()) return;
    const UUID chat = displayedID();
    auto live = liveRun(chat);
    const bool steersProgram = live && live->process && live->cli && LocalAgentCLIs::takesMessagesWhileWorking(*live->cli);
    if (!live || (!live->loop && !steersProgram)) {
        send(text, std::move(tab));
        return;
    }
    updateLast(chat, [&](Turn& turn) { turn.steers.push_back(text); });
    if (auto found = executors_.find(chat); found != executors_.end() && found->second) found->second->userSpoke();
    if (steersProgram) live->process->steer(text);
    else live->loop->steer(text);
}

// Does nothing while the chat runs: a rewind cuts turns and messages that the live loop is still
// writing.
void MacAgent::resend(UUID turnID, const std::string& typed) {
    const std::string text = trimmed(typed);
    const UUID chat = displayedID();
    if (text.empty() || isRunning(chat)) return;
    const auto shown = session();
    auto at = std::find_if(shown.turns.begin(), shown.turns.end(), [&](const Turn& t) { return t.id == turnID; });
    if (at == shown.turns.end()) return;
    const std::size_t index = std::size_t(at - shown.turns.begin());
    std::optional<MacTabChip> chip;
    if (at->tabChip) chip = MacTabChip{*at->tabChip, at->tabContext.value_or(""), *at->tabChip};
    switch (MobileAgentRuns::send(chat, registry_.get().running(), cap)) {
    case MobileAgentRuns::Send::startNow: start(text, std::move(chip), chat, std::nullopt, index); break;
    default: enqueue({UUID::random(), text, chat, std::move(chip), std::nullopt}); break;
    }
}

// A local program gets the text as a new message, because startLocal() takes no turn to rewind to;
// a model run goes through resend(), which can cut the last turn off and repeat it.
void MacAgent::retryLast() {
    const auto shown = session();
    if (isRunning(shown.id) || shown.turns.empty()) return;
    if (settings_.local() && !options_.backendOverride) {
        send(shown.turns.back().userText, std::nullopt);
        return;
    }
    resend(shown.turns.back().id, shown.turns.back().userText);
}

std::string MacAgent::providerText() const { return std::string(rawValue(settings_.provider())); }

std::shared_ptr<ModelBackend> MacAgent::backend() const {
    if (options_.backendOverride) return options_.backendOverride();
    if (settings_.local()) return nullptr;
    return settings_.backend();
}

// Leaves the message and the reason as a turn of its own, with no run started and the registry
// untouched. The title is set before the push, while the chat still counts as empty.
void MacAgent::refuse(UUID chat, const std::string& text, const std::string& reason) {
    update(chat, [&](Session& s) {
        if (s.turns.empty()) {
            s.title = MacChatTitle::title(text);
            s.createdAt = now();
        }
        s.turns.push_back(Turn::refused(text, reason, now()));
    });
    save(chat);
}

// Gives a reason when the chat last ran on a local program but the agent is now set to a model
// with a key. It has two wordings, for a program that is installed and one that isn't.
std::optional<std::string> MacAgent::programLeft(UUID chat) const {
    if (settings_.local() || settings_.localPicked()) return std::nullopt;
    auto s = sessions().find(chat);
    if (s == sessions().end()) return std::nullopt;
    auto cli = localAgentCLIFromRaw(s->second.provider);
    if (!cli) return std::nullopt;
    // The chat's pages and turns went only to that program so far; a provider gets them only on the user's word.
    const std::string name(LocalAgentCLIs::name(*cli));
    const std::string thisComputer(PlatformWords::thisComputer);
    if (!settings_.installed().contains(*cli))
        return "This chat runs on " + name + ", which isn't on " + thisComputer +
               " now, so nothing was sent. Install it, or pick what runs the agent in the model menu.";
    return "This chat runs on " + name +
           ", but the agent is set to run on a model with your key, so nothing was sent. Pick what runs the agent in the model menu.";
}

// The refusals come first, so a message that can't be sent changes neither the model history nor
// the turns before it, even on a resend. After them the order is fixed: cut the history, list the
// run, begin the turn, record the files, build the loop and spawn the task. prompt, when given, is
// what the model reads in place of text, while the transcript shows text.
void MacAgent::start(const std::string& text, std::optional<MacTabChip> tab, UUID chat, std::optional<std::string> prompt,
                     std::optional<std::size_t> rewind, std::vector<MobileAttachment> files) {
    if (settings_.local() && !options_.backendOverride) {
        startLocal(text, std::move(tab), chat, *settings_.local(), std::move(prompt), std::move(files));
        return;
    }
    if (auto left = options_.backendOverride ? std::nullopt : programLeft(chat)) {
        refuse(chat, text, *left);
        return;
    }
    auto model = backend();
    // A key kept in a locked keyring is asked for once the user sends: the keyring may ask for its password.
    const bool locked = !model && !settings_.local() && settings_.keyLocked(settings_.provider());
    if (locked && settings_.unlockKeys()) model = backend();
    if (!model) {
        refuse(chat, text, std::string(locked ? MacAgentNoKey::lockedReason : noKeyReason));
        return;
    }
    const std::string provider = options_.backendOverride ? "override" : providerText();

    // The history the loop starts from: cut back for a resend, none after a change of provider.
    std::vector<JSONValue> history;
    update(chat, [&](Session& s) {
        if (rewind && *rewind < s.turns.size()) {
            // loopMark is the number of model messages before that turn. With 12 messages and a
            // mark of 8, the first 8 are kept; with no mark, or one past the end, there is no
            // known place to cut and the history is emptied. It is read before the erase that
            // removes its turn.
            const auto mark = s.turns[*rewind].loopMark;
            s.turns.erase(s.turns.begin() + std::ptrdiff_t(*rewind), s.turns.end());
            if (mark && *mark >= 0 && std::size_t(*mark) <= s.messages.size()) s.messages.resize(std::size_t(*mark));
            else s.messages.clear();
        }
        if (!s.provider.empty() && s.provider != provider) s.messages.clear();
        history = s.messages;
    });

    auto tools = executor(chat);
    auto live = std::make_shared<MacChatRun>(chat, tools);
    // begin() finds the run through liveRun(), so it has to be listed first.
    setRuns([&](auto& all) { all[chat] = live; });
    begin(text, tab, chat, provider);
    const std::vector<UUID> fileIDs = recordSentFiles(files, chat);
    // A new model history (a rewind, or nothing kept) has none of the skills given before.
    const SkillTurn skills = skillTurn(text, chat, skillTabURL(*live), rewind.has_value() || history.empty());
    // Counted before history is moved into the loop; a later resend of this turn cuts back to this
    // number.
    const auto mark = std::int64_t(history.size());
    updateLast(chat, [&](Turn& turn) { turn.loopMark = mark; });
    save(chat);

    const MobilePadSettings& pad = browser_->padSettings().value();
    AgentLoopSettings loopSettings;
    loopSettings.model = settings_.model();
    if (loopSettings.model.empty()) loopSettings.model = settings_.preset().defaultModel;
    if (!settings_.effort().empty()) loopSettings.effort = settings_.effort();
    loopSettings.tools = BrowserTools::macDefinitions(BrowserTools::macNames());
    for (auto& local : localSkills_->definitions()) loopSettings.tools.push_back(std::move(local));
    loopSettings.toolDeadline = options_.toolDeadline;
    loopSettings.stepLimit = pad.stepLimit;
    loopSettings.sendScreenshots = pad.sendScreenshots;
    loopSettings.retryUnit = options_.retryUnit;
    loopSettings.check = [](std::string_view name, const JSONValue& input) { return BrowserTools::validate(name, input); };
    auto loop = std::make_shared<AgentLoop>(std::move(model), tools, std::move(loopSettings), std::move(history));
    live->loop = loop;
    loop->update(skills.lines);

    std::weak_ptr<MacAgent> weak = weak_from_this();
    // Keeps the session's history in step with the loop's, so a save in mid-run and the next
    // start() both have it.
    loop->onMessages([weak, chat](const std::vector<JSONValue>& messages) {
        if (auto me = weak.lock()) me->update(chat, [&](Session& s) { s.messages = messages; });
    });

    std::string message = prompt.value_or(text);
    // A note on how the last run ended goes in front of the message, once. In the second branch
    // erase() is tested before prompt, so the failed mark is spent even when a prompt takes the
    // note's place.
    if (interruptedChats_.get().contains(chat)) {
        message = std::string(interruptedNote) + "\n\n" + message;
        interruptedChats_.modify([&](auto& set) { set.erase(chat); });
    } else if (failedChats_.erase(chat) && !prompt) {
        // A stop card's way on says itself how the run ended.
        message = std::string(failedNote) + "\n\n" + message;
    }
    std::optional<std::string> context;
    if (tab && !tab->context.empty()) context = tab->context;

    std::weak_ptr<MacChatRun> weakRun = live;
    AgentLoop::Emit emit = [weak, weakRun](const AgentEvent& event) {
        auto me = weak.lock();
        auto r = weakRun.lock();
        if (me && r) me->handle(event, *r);
    };
    const std::string skillBlock = skills.block.value_or("");
    live->task = spawn([weak, live, loop, message, context, skillBlock, emit, fileIDs, chat]() -> Task<void> {
        std::string attachments;
        if (auto me = weak.lock()) {
            auto block = me->sentFilesBlock(fileIDs, chat);
            me.reset();
            attachments = co_await std::move(block);
        }
        auto running = loop->run(message, context, attachments, skillBlock, emit);
        co_await std::move(running);
        if (auto me = weak.lock()) me->runEnded(live);
    });
}

std::vector<UUID> MacAgent::recordSentFiles(const std::vector<MobileAttachment>& files, UUID chat) {
    std::vector<UUID> ids;
    if (files.empty()) return ids;
    std::vector<MacChatFile> records;
    for (const auto& f : files) {
        ids.push_back(f.id);
        records.push_back({f.id, f.name, std::string(rawValue(f.format)), f.chipDetail(), f.isBlind()});
    }
    updateLast(chat, [&](Turn& turn) { turn.files = records; });
    keepSentFiles(files, chat);
    return ids;
}

Task<std::string> MacAgent::sentFilesBlock(std::vector<UUID> ids, UUID chat) {
    if (ids.empty()) co_return std::string();
    // The files' reads end before the model is told what they hold.
    std::weak_ptr<MacAgent> weak = weak_from_this();
    auto reads = waitForReads(ids);
    co_await std::move(reads);
    // Locked again because the agent may have gone during the wait; the message then goes without
    // a block.
    auto me = weak.lock();
    co_return me ? me->attachmentsBlock(ids, chat).value_or("") : std::string();
}

void MacAgent::begin(const std::string& text, const std::optional<MacTabChip>& tab, UUID chat, const std::string& provider) {
    const Date at = now();
    update(chat, [&](Session& s) {
        if (s.turns.empty()) {
            s.title = MacChatTitle::title(text);
            s.createdAt = at;
        }
        s.provider = provider;
        s.turns.push_back(Turn::started(text, tab ? std::optional(tab->label) : std::nullopt,
                                        tab ? std::optional(tab->context) : std::nullopt, at));
    });
    std::optional<UUID> home;
    // A home tab is given only when the user is looking at this chat; a queued message that starts
    // in the background must not take the tab in front.
    if (chat == displayedID())
        if (auto selected = browser_->tabs().selected(); selected && !browser_->agentRuns().isAnotherRunsTab(*selected, chat))
            home = selected;
    registry_.modify([&](MobileAgentRunRegistry& r) { r.start(chat, std::nullopt, at, home); });
    auto live = liveRun(chat);
    if (!live) return;
    live->executor->runBegan(home);
    cursorRunBegan(live);
}

// Applies one loop event to the live run and to the chat's last turn. Live text gathers until a
// tool call, which files it in the turn with the step and empties it; what is left at the end
// becomes the answer in runEnded().
void MacAgent::handle(const AgentEvent& event, MacChatRun& live) {
    const UUID chat = live.chat;
    // Another event means the retry got through or was given up, so the countdown goes.
    if (!event.is<AgentEvent::Retrying>()) live.retrying = std::nullopt;
    if (auto* thinking = event.as<AgentEvent::ThinkingDelta>()) {
        live.thinking += thinking->text;
        updateLast(chat, [&](Turn& turn) { turn.think(thinking->text, now()); });
        if (auto title = heading(live.thinking)) live.status = std::move(*title);
    } else if (auto* delta = event.as<AgentEvent::TextDelta>()) {
        live.thinking.clear();
        updateLast(chat, [&](Turn& turn) { turn.closeThought(&MacAgent::heading); });
        live.liveText = live.liveText.peek() + delta->text;
        live.status = std::string(writingStatus);
    } else if (auto* whole = event.as<AgentEvent::AssistantText>()) {
        live.liveText = Turn::live(live.liveText.peek(), whole->text);
    } else if (auto* call = event.as<AgentEvent::ToolCall>()) {
        auto tools = live.executor;
        // Holds the executor itself and looks the ref up at the time of the call; a ref it doesn't
        // know gives no name.
        BrowserTools::RefName refName = [tools](const std::string& ref) -> std::optional<std::string> {
            auto it = tools->refNames.find(ref);
            return it == tools->refNames.end() ? std::nullopt : std::optional(it->second);
        };
        const StepTitle title = BrowserTools::stepTitle(call->name, call->input, StepTitle::Phase::running, refName);
        const std::string words = live.liveText.peek();
        updateLast(chat, [&](Turn& turn) {
            turn.toolStarted(call->id, call->name, call->input, title.text, title.icon, words, now(), &MacAgent::heading);
        });
        live.liveText = std::string();
        live.status = title.text;
        if (call->name == "screenshot") chats_.placePendingShots(chat);
    } else if (auto* result = event.as<AgentEvent::ToolResult>()) {
        chats_.placePendingShots(chat);
        auto tools = live.executor;
        BrowserTools::RefName refName = [tools](const std::string& ref) -> std::optional<std::string> {
            auto it = tools->refNames.find(ref);
            return it == tools->refNames.end() ? std::nullopt : std::optional(it->second);
        };
        updateLast(chat, [&](Turn& turn) {
            // A result whose call isn't on the turn has no step, and toolEnded() is then given no
            // title.
            const Step* step = stepOf(turn, result->id);
            std::optional<std::string> title;
            const JSONValue input = step ? step->input.value_or(JSONValue::Object{}) : JSONValue(JSONValue::Object{});
            // A held step did nothing wrong: it waits on the user, named by what waits.
            if (step && result->isError && AgentAsks::isHeld(result->summary))
                title = BrowserTools::heldStepTitle(step->name, input, AgentAsks::heldAction(result->summary), refName).text;
            else if (step)
                title = BrowserTools::stepTitle(step->name, input, result->isError ? StepTitle::Phase::failed : StepTitle::Phase::done,
                                                refName)
                            .text;
            turn.toolEnded(result->id, result->isError, std::move(title), result->summary);
        });
        live.status = std::string("Thinking");
    } else if (auto* retry = event.as<AgentEvent::Retrying>()) {
        live.status = std::string(MobileAgentFailure::retryStatus(retry->reason));
        // Two to the power of the attempt, in seconds, and 2.5 times that when the reason mentions
        // being offline: attempt 3 gives 8 seconds, or 20 offline.
        double wait = std::pow(2.0, double(retry->attempt));
        if (Text::lowercased(retry->reason).find("offline") != std::string::npos) wait *= 2.5;
        live.retrying = MobileAgentRetry{retry->attempt, retry->of, retry->reason,
                                         now() + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(wait))};
        updateLast(chat, [&](Turn& turn) {
            turn.retrying(retry->attempt, retry->of, retry->reason, now());
        });
    } else if (auto* failed = event.as<AgentEvent::Failed>()) {
        updateLast(chat, [&](Turn& turn) { turn.failed(failed->text); });
    } else if (auto* finished = event.as<AgentEvent::TurnFinished>()) {
        if (finished->usage) {
            // Replaces the former figure rather than adding to it, so the number is that of the
            // latest finished turn.
            const std::int64_t used = usageTokens(*finished->usage);
            tokens_.modify([&](auto& all) { all[chat] = used; });
        }
    }
}

// Last step of a run, where the order matters. The turn is finished before its outcome is read and
// before the save. The run leaves runs_ and registry_ before the queue is tried, since a chat that
// still counts as running would hold back its own next message.
void MacAgent::runEnded(const std::shared_ptr<MacChatRun>& live) {
    const UUID chat = live->chat;
    const std::string answer = live->liveText.peek();
    updateLast(chat, [&](Turn& turn) { turn.finish(answer, now(), &MacAgent::heading); });
    if (auto s = sessions().find(chat); s != sessions().end() && !s->second.turns.empty() &&
                                        s->second.turns.back().outcome.kind == MacChatOutcome::Kind::failed)
        failedChats_.insert(chat);
    else failedChats_.erase(chat);
    live->dropCards();
    live->retrying = std::nullopt;
    live->executor->runEnded();
    madeFiles_->stopWrites(chat);
    std::erase_if(chats_.pendingShots, [&](const MacPendingShot& shot) { return shot.chat == chat; });
    cursorRunEnded(chat);
    setRuns([&](auto& all) {
        // Compared by pointer, so a newer run of the same chat isn't removed by the end of an
        // older one.
        if (auto it = all.find(chat); it != all.end() && it->second == live) all.erase(it);
    });
    registry_.modify([&](MobileAgentRunRegistry& r) { r.end(chat); });
    save(chat);
    sendNextQueued();
}

void MacAgent::setRuns(const std::function<void(std::map<UUID, std::shared_ptr<MacChatRun>>&)>& change) {
    runs_.modify(change);
}

// Stopping.

void MacAgent::stop(UUID chat) {
    // Asks the run to end but leaves it in runs_ and registry_: this method itself frees no slot.
    // The interrupted mark set below makes the chat's next message tell the model about the stop.
    auto live = liveRun(chat);
    if (!live) return;
    // A local program is interrupted and its run reports the stop once the program has gone.
    if (live->process) live->process->stop();
    else if (live->task) live->task->cancel();
    live->dropCards();
    interruptedChats_.modify([&](auto& set) { set.insert(chat); });
    const bool waiting = std::any_of(queued_.get().begin(), queued_.get().end(), [&](const auto& m) { return m.chat == chat; });
    // Without the pause, the end of this run would start the next waiting message straight after
    // the user stopped.
    if (waiting) pausedQueues_.modify([&](auto& set) { set.insert(chat); });
}

void MacAgent::retryNow() {
    auto live = run();
    if (live && live->loop) live->loop->retryNow();
}

// Stops and saves the shown chat before switching. After displayFresh(), displayedID() names the
// fresh chat, which takes the selected tab unless another run holds it; on a task page a new task
// is opened instead.
void MacAgent::newChat() {
    const UUID shown = displayedID();
    stop(shown);
    if (auto it = sessions().find(shown); it != sessions().end() && !it->second.turns.empty()) save(shown);
    chats_.displayFresh();
    if (auto selected = browser_->tabs().selected()) {
        if (auto tab = browser_->tabs().tab(*selected); tab && TaskAddress::fromURL(tab->url)) {
            newTask();
            return;
        }
        if (!browser_->agentRuns().isAnotherRunsTab(*selected, displayedID())) bind(*selected, displayedID());
    }
}

// Stop cards.

std::optional<MobileAgentStop> MacAgent::stopCard(const Turn& turn) const {
    // Failures the classifier knows get a card; one it files under other gets none.
    if (turn.outcome.kind != MacChatOutcome::Kind::failed) return std::nullopt;
    auto stop = MobileAgentStop::classify(turn.outcome.message, false);
    if (stop.kind.is == MobileAgentStop::Kind::Case::other) return std::nullopt;
    return stop;
}

std::string MacAgent::providerName() const {
    if (auto local = settings_.local()) return *local == LocalAgentCLI::codex ? "Codex" : "Claude Code";
    // Cut at the first " (": "Name (note)" gives "Name", and a name without one stays whole,
    // because find() then gives npos.
    const std::string name = settings_.preset().name;
    return name.substr(0, name.find(" ("));
}

MobileAgentStop::Context MacAgent::stopContext(const Turn& turn) const {
    MobileAgentStop::Context context;
    context.provider = providerName();
    // The host the requests go to, which a gateway or a changed address makes another than the preset's.
    auto endpoint = URL::parse(settings_.baseURL());
    context.host = endpoint ? endpoint->host().value_or("") : "";
    if (context.host.empty()) context.host = "the provider";
    for (const auto& step : turn.toolSteps())
        if (step.phase == MacChatStepPhase::done) ++context.stepsDone;
    if (auto other = alternative()) context.alternative = other->label;
    context.usedTokens = usedTokens();
    context.contextTokens = contextTokens();
    return context;
}

// The first provider in the list, other than the current one, that has a key. None while a local
// program runs the agent.
std::optional<MacAgent::Alternative> MacAgent::alternative() const {
    if (settings_.local()) return std::nullopt;
    for (ProviderID id : allProviderIDs) {
        if (id == settings_.provider() || !settings_.apiKey(id)) continue;
        const auto preset = ProviderCatalog::preset(id);
        auto model = preset.model(preset.defaultModel);
        std::string label = model ? model->label : preset.defaultModel;
        // A gateway has no default model id; a blank button would name nothing.
        if (label.empty()) label = preset.name.substr(0, preset.name.find(" ("));
        return Alternative{id, std::move(label)};
    }
    return std::nullopt;
}

// Carries out a stop card's button for the shown chat; ignored while a run is live there. Opening
// settings leaves the card unsettled, so it can still be answered afterwards.
void MacAgent::resolveStop(const MobileAgentStop::Action& action, const Turn& turn) {
    if (run()) return;
    const UUID chat = displayedID();
    using A = MobileAgentStop::Action::Case;
    switch (action.is) {
    case A::useModel: {
        auto other = alternative();
        if (!other) return;
        // Set before goOn(), because start() reads the provider then. The change also makes
        // start() empty the model history, hence false for the same transcript.
        settings_.setProvider(other->provider);
        goOn(chat, turn, "Continue with " + action.model, false);
        return;
    }
    case A::continueMore: goOn(chat, turn, "Continue for " + std::to_string(action.steps) + " more", true); return;
    case A::openSettings: return;
    case A::tryAgain: goOn(chat, turn, "Try again", true); return;
    case A::summarise:
        // The turns stay for the user while the model's messages go. The marks count into those
        // messages, so they go as well; a resend of an older turn would otherwise cut at a place
        // that no longer exists.
        update(chat, [](Session& s) {
            s.messages.clear();
            for (auto& t : s.turns) t.loopMark = std::nullopt;
        });
        tokens_.modify([&](auto& all) { all[chat] = 0; });
        goOn(chat, turn, "Summarise and continue", false);
        return;
    case A::newChat:
        settledStops_.modify([&](auto& set) { set.insert(turn.id); });
        newChat();
        return;
    case A::stop: settledStops_.modify([&](auto& set) { set.insert(turn.id); }); return;
    }
}

// Settles the card, then sends the label as the visible message and a built continuation as the
// prompt. The task is the first turn's text, the finished steps come from the whole chat, and the
// answer is the last one that isn't empty: after the answers "A" and "" it is still "A".
void MacAgent::goOn(UUID chat, const Turn& turn, const std::string& label, bool sameTranscript) {
    settledStops_.modify([&](auto& set) { set.insert(turn.id); });
    std::vector<Turn> turns{turn};
    if (auto it = sessions().find(chat); it != sessions().end()) turns = it->second.turns;
    std::string task = turn.userText;
    std::vector<std::string> steps;
    std::optional<std::string> answer;
    if (!turns.empty()) {
        task = turns.front().userText;
        for (const auto& t : turns) {
            for (const auto& step : t.toolSteps())
                if (step.phase == MacChatStepPhase::done) steps.push_back(step.title);
            if (!t.answer.empty()) answer = t.answer;
        }
    }
    startOrQueue(label, chat, MobileAgentStop::continuation(task, steps, answer, sameTranscript));
}

// The prompt is queued with the label, so a start put off still gives the model the full
// continuation.
void MacAgent::startOrQueue(const std::string& text, UUID chat, std::optional<std::string> prompt) {
    switch (MobileAgentRuns::send(chat, registry_.get().running(), cap)) {
    case MobileAgentRuns::Send::startNow: start(text, std::nullopt, chat, std::move(prompt)); break;
    case MobileAgentRuns::Send::behindItsRun:
    case MobileAgentRuns::Send::waitForSlot: enqueue({UUID::random(), text, chat, std::nullopt, std::move(prompt)}); break;
    }
}

// The queue.

void MacAgent::sendNow(UUID id) {
    // Puts a waiting message first. A chat with a live loop takes it as a steer; otherwise it goes
    // to the front of the queue, the chat's pause is lifted, and it starts if it may or else waits
    // there.
    auto list = queued_.peek();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.id == id; });
    if (it == list.end()) return;
    MacQueuedMessage message = *it;
    list.erase(it);
    if (auto live = liveRun(message.chat); live && live->loop) {
        queued_ = list;
        updateLast(message.chat, [&](Turn& turn) { turn.steers.push_back(message.text); });
        live->loop->steer(message.text);
        return;
    }
    list.insert(list.begin(), message);
    queued_ = list;
    pausedQueues_.modify([&](auto& set) { set.erase(message.chat); });
    sendNextQueued();
}

void MacAgent::sendNextQueued() {
    const auto list = queued_.peek();
    std::vector<UUID> chats;
    for (const auto& m : list) chats.push_back(m.chat);
    // toStart() gets one chat id per queued message and answers with positions in that list: with
    // chats A, A and B, position 2 is B's message. Starting and remaining messages keep their
    // order.
    const auto positions = MobileAgentRuns::toStart(chats, registry_.peek().running(), pausedQueues_.peek(), cap);
    if (positions.empty()) return;
    std::vector<MacQueuedMessage> starting, rest;
    for (std::size_t i = 0; i < list.size(); ++i)
        (std::find(positions.begin(), positions.end(), std::int64_t(i)) != positions.end() ? starting : rest).push_back(list[i]);
    // Written back before the first start(), so a call that comes back into the queue doesn't find
    // these messages and send them twice.
    queued_ = rest;
    for (const auto& m : starting) start(m.text, m.tab, m.chat, m.prompt, std::nullopt, m.files);
}

std::optional<std::string> MacAgent::takeQueued(UUID id) {
    auto list = queued_.peek();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.id == id; });
    if (it == list.end()) return std::nullopt;
    std::string text = it->text;
    list.erase(it);
    queued_ = list;
    return text;
}

void MacAgent::removeQueued(UUID id) {
    queued_.modify([&](auto& list) { std::erase_if(list, [&](const auto& m) { return m.id == id; }); });
}

void MacAgent::resumeQueue() {
    pausedQueues_.modify([&](auto& set) { set.erase(displayedID()); });
    sendNextQueued();
}

// Cards that wait for the user.

Task<MacConfirmAnswer> MacAgent::requestConfirmation(ConfirmationRequest request, UUID chat) {
    // Skip mode passes only the cards that offer skipping; a card of another kind still waits for
    // the user.
    if (settings_.confirmMode() == MacConfirmMode::skip && request.card == AgentAsks::Card::allowDenyOrSkip)
        co_return MacConfirmAnswer::confirm();
    auto live = liveRun(chat);
    if (!live) co_return MacConfirmAnswer::cancel();
    // A run has room for one waiting card. The earlier one is answered as cancelled, so the
    // coroutine awaiting it goes on instead of hanging.
    if (auto earlier = std::exchange(live->confirmationReply, std::nullopt)) earlier->resume(MacConfirmAnswer::cancel());
    MacChatRun* target = live.get();
    // The raw pointer and the reference stay good during the wait, because this frame holds live
    // and request. The reply is stored before the card is shown, so an answer finds someone to
    // wake.
    auto answer = co_await withResumeOnce<MacConfirmAnswer>([target, &request](ResumeOnce<MacConfirmAnswer> once) {
        target->confirmationReply = once;
        target->setConfirmation(request);
    });
    co_return answer ? *answer : MacConfirmAnswer::cancel();
}

void MacAgent::answerConfirmation(MacConfirmAnswer answer, std::optional<UUID> chat) {
    auto live = liveRun(chat.value_or(displayedID()));
    if (!live) return;
    // The card goes before the waiter is woken, as the resumed code may put up the next one, which
    // this would then clear. The exchange empties the reply first, so a second answer finds none.
    live->setConfirmation(std::nullopt);
    if (auto reply = std::exchange(live->confirmationReply, std::nullopt)) reply->resume(std::move(answer));
}

void MacAgent::answerConfirmationFromKeyboard() {
    auto live = run();
    // The keyboard can't approve an allow-once card; that kind needs answerConfirmation() called
    // directly.
    if (!live || !live->confirmation() || live->confirmation()->card == AgentAsks::Card::allowOnce) return;
    answerConfirmation(MacConfirmAnswer::confirm());
}

Task<std::optional<std::string>> MacAgent::ask(std::vector<MacQuestion> questions, UUID chat) {
    auto live = liveRun(chat);
    if (!live) co_return std::nullopt;
    // Same rule as for confirmations: new questions end the earlier ones with no answer. None is
    // also what the caller gets when the chat has no live run.
    if (auto earlier = std::exchange(live->questionReply, std::nullopt)) earlier->resume(std::nullopt);
    MacChatRun* target = live.get();
    auto answer = co_await withResumeOnce<std::optional<std::string>>(
        [target, &questions](ResumeOnce<std::optional<std::string>> once) {
            target->questionReply = once;
            target->setQuestions(questions);
        });
    co_return answer ? *answer : std::nullopt;
}

void MacAgent::answerQuestions(std::optional<std::vector<MacAgentAnswer>> answers, std::optional<UUID> chat) {
    auto live = liveRun(chat.value_or(displayedID()));
    if (!live) return;
    live->setQuestions(std::nullopt);
    if (auto reply = std::exchange(live->questionReply, std::nullopt))
        reply->resume(answers ? std::optional(MacAgentAnswers::formatted(*answers)) : std::nullopt);
}

// Chat bookkeeping.

void MacAgent::save(UUID chat) {
    auto it = sessions().find(chat);
    if (it == sessions().end()) return;
    Session copy = it->second;
    copy.updatedAt = now();
    // The tab to come back to: the current one if it is still alive, else the last one worked in.
    // With neither, the tab saved before is kept.
    if (auto found = executors_.find(chat); found != executors_.end()) {
        if (auto tab = found->second->alive(found->second->currentTab)) copy.tab = tab;
        else if (auto last = found->second->lastTab()) copy.tab = last;
    }
    chats_.update(chat, [&](Session& s) { s = copy; });
    chats_.store().save(copy);
    savedHistory_ = chats_.store().list();
}

// Chat operations.

std::vector<MobileAgentChats::Summary> MacAgent::history() const {
    // Sessions in memory go along with the saved list, so a chat whose turns aren't saved yet
    // still appears; those without turns are left out.
    std::vector<MobileAgentChats::Summary> live;
    for (const auto& [id, s] : sessions())
        if (!s.turns.empty()) live.push_back(s.summary());
    return MacChatHistory::merged(savedHistory_.get(), live);
}

void MacAgent::open(UUID chat) {
    if (chat == displayedID()) return;
    // Loaded before anything else changes, so a chat that can't be loaded leaves the shown one in
    // place.
    if (!chats_.loadChat(chat)) return;
    const UUID shown = displayedID();
    if (!isRunning(shown) && !session().turns.empty()) save(shown);
    chats_.dropIfEmpty(shown);
    chats_.displayedID = chat;
    restoreChatFiles(chat);
    madeFiles_->undoEnds(MadeFileUndo::ChatShown{chat});
    if (auto selected = browser_->tabs().selected(); selected && !browser_->agentRuns().isAnotherRunsTab(*selected, chat))
        bind(*selected, chat);
}

// The executor's last tab comes first, then the one saved with the session. The id may name a tab
// closed since, so the browser has the last word.
std::optional<MacTab> MacAgent::tabForChat(UUID chat) const {
    std::optional<UUID> id;
    if (auto it = executors_.find(chat); it != executors_.end()) id = it->second->lastTab();
    if (!id)
        if (auto s = sessions().find(chat); s != sessions().end()) id = s->second.tab;
    return id ? browser_->tabs().tab(*id) : std::nullopt;
}

void MacAgent::rename(UUID chat, const std::string& typed) {
    const Session* found = chats_.loadChat(chat);
    if (!found) return;
    auto renamed = ChatHistoryRowMenu::renamed(typed, found->title);
    if (!renamed) return;
    const std::string title = std::move(*renamed);
    update(chat, [&](Session& s) { s.title = title; });
    if (auto it = sessions().find(chat); it != sessions().end() && !it->second.turns.empty()) save(chat);
    browser_->renameTask(chat, title);
}

MacAgent::SessionInfo MacAgent::sessionInfo(UUID chat) {
    const Session* found = chats_.loadChat(chat);
    Session s = found ? *found : Session::created(chat, std::string(MacChatTitle::empty), now());
    std::string model;
    // The chat's own program wins over the current settings; a chat without one shows the model
    // picked now, which may differ from the one it ran on.
    if (s.cli == "claudeCode" || s.cli == "codex") {
        const LocalAgentCLI cli = *s.cli == "codex" ? LocalAgentCLI::codex : LocalAgentCLI::claudeCode;
        model = cli == LocalAgentCLI::codex ? "Codex" : "Claude Code";
        if (auto chosen = settings_.localModel(cli); !chosen.empty()) model += " \u00B7 " + chosen;
    } else {
        model = settings_.modelLabel();
        // Takes the seven-character prefix out wherever it stands, so the line shows the shorter
        // model name.
        for (std::size_t at = model.find("Claude "); at != std::string::npos; at = model.find("Claude ")) model.erase(at, 7);
    }
    std::int64_t files = 0;
    for (const auto& turn : s.turns) files += turn.files ? std::int64_t(turn.files->size()) : 0;
    return {s.turns.empty() ? std::string(MacChatTitle::empty) : s.title, s.createdAt,
            MacSessionInfo::lines(model, std::int64_t(s.turns.size()), files, s.cliSession)};
}

std::vector<MacLibraryRun> MacAgent::libraryFinished() const {
    std::set<UUID> running;
    for (const auto& [id, live] : runs()) running.insert(id);
    const std::function<std::optional<std::string>(const JSONValue&)> url = [](const JSONValue& input) -> std::optional<std::string> {
        if (const std::string* text = input["url"].stringValue()) return *text;
        return std::nullopt;
    };
    std::vector<MacLibraryRun> list;
    for (UUID id : MacLibrary::finished(history(), running)) {
        // Declared outside the branches because session may point into it until the row is made.
        std::optional<Session> loaded;
        const Session* session = nullptr;
        if (auto it = sessions().find(id); it != sessions().end()) session = &it->second;
        else if ((loaded = store().load<JSONValue>(id))) session = &*loaded;
        if (!session || session->turns.empty()) continue;
        list.push_back(MacLibraryRun::made(*session, url));
    }
    return list;
}

std::vector<std::shared_ptr<MacChatRun>> MacAgent::libraryRunning() const {
    std::vector<std::shared_ptr<MacChatRun>> list;
    for (UUID chat : registry_.get().visible(std::nullopt))
        if (auto live = liveRun(chat)) list.push_back(live);
    return list;
}

// Tries the executor's current tab while it is alive, then the last tab worked in, then the tab
// saved with the chat; an id whose tab is gone falls through to the next.
std::optional<MacTab> MacAgent::libraryTab(const MacChatRun& live) const {
    std::optional<UUID> id = live.executor ? live.executor->alive(live.executor->currentTab) : std::nullopt;
    if (!id)
        if (auto it = executors_.find(live.chat); it != executors_.end()) id = it->second->lastTab();
    if (id)
        if (auto tab = browser_->tabs().tab(*id)) return tab;
    return tabForChat(live.chat);
}

}  // namespace morvane
