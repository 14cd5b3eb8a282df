// The controller's runs on local agent programs.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <glib.h>

#include "MorvaneKit/Agent/AgentPrompts.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Local/LocalAgentProcess.h"
#include "MorvaneKit/Local/MCPHTTPListener.h"
#include "MorvaneKit/Local/MCPToolServer.h"
#include "MorvaneKit/Platform/PrivateFile.h"
#include "MorvaneKit/Platform/ProgramEnvironment.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacMessages/MacLocalSkills.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane {

// The tool server is built once per chat and kept, while each call opens a new listener with a new
// token. The listener is returned with its address so that the caller can hold it for as long as
// the run needs it.
std::expected<MacAgent::ToolEndpoint, PlatformError> MacAgent::toolServer(UUID chat,
                                                                         const std::shared_ptr<MacToolExecutor>& executor) {
    auto& server = toolServers_[chat];
    if (!server) {
        std::vector<JSONValue> tools = BrowserTools::macDefinitions(BrowserTools::macNames());
        for (auto& local : localSkills_->definitions()) tools.push_back(std::move(local));
        server = std::make_shared<MCPToolServer>(executor, std::move(tools), options_.toolDeadline);
    }
    auto listener = MCPHTTPListener::create(server, MCPHTTPListener::makeToken());
    if (!listener) return std::unexpected(listener.error());
    auto url = (*listener)->start();
    if (!url) return std::unexpected(url.error());
    return ToolEndpoint{*url, (*listener)->token(), *listener};
}

void MacAgent::quit() {
    // The process is stopped before its token file and endpoint are released, so they aren't taken
    // from a program still at work.
    for (const auto& [chat, run] : runs_.peek()) {
        if (run->process) run->process->stopNow();
        run->tokenFile.reset();
        run->endpoint.reset();
        // No run event comes after the program has gone: the turn ends here, stopped with the
        // answer it had shown, as a stop would leave it, and the chat is written.
        const std::string answer = run->liveText.peek();
        updateLast(chat, [&](Turn& turn) {
            // A turn that has already ended keeps its own outcome.
            if (!turn.isRunning()) return;
            turn.failed(Turn::stoppedMessage);
            turn.finish(answer, std::chrono::system_clock::now(), &MacAgent::heading);
        });
        save(chat);
    }
}

// Puts the usual install folders that PATH lacks in front of it, so programs there, and what they
// call, can be found. With "/usr/local/bin:/usr/bin" the result is the home folder's .local/bin,
// /opt/homebrew/bin, .bun/bin and .volta/bin, then /usr/local/bin and /usr/bin.
std::map<std::string, std::string> MacAgent::cliEnvironment() {
    std::map<std::string, std::string> env = ProgramEnvironment::forChildren();
    const std::string home = g_get_home_dir();
    const std::string existing = env.contains("PATH") ? env["PATH"] : "/usr/bin:/bin:/usr/sbin:/sbin";
    std::vector<std::string> entries;
    // Splits at colons and drops empty parts, so "/usr/bin::/bin" gives two entries. The part
    // after the last colon is taken before the loop breaks.
    for (std::string_view rest = existing;;) {
        auto colon = rest.find(':');
        if (auto part = rest.substr(0, colon); !part.empty()) entries.emplace_back(part);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    std::vector<std::string> path;
    // A folder already listed keeps its place, so the order the user chose isn't changed.
    for (const auto& folder : {home + "/.local/bin", std::string("/opt/homebrew/bin"), std::string("/usr/local/bin"),
                               home + "/.bun/bin", home + "/.volta/bin"})
        if (std::find(entries.begin(), entries.end(), folder) == entries.end()) path.push_back(folder);
    path.insert(path.end(), entries.begin(), entries.end());
    std::string joined;
    for (const auto& folder : path) joined += (joined.empty() ? "" : ":") + folder;
    env["PATH"] = joined;
    return env;
}

// CODEX_HOME takes precedence over the .codex folder in the home folder. A config that can't be
// opened counts as no servers, not as an error.
std::vector<std::string> MacAgent::codexServers() {
    const char* codexHome = g_getenv("CODEX_HOME");
    const std::filesystem::path folder = codexHome ? std::filesystem::path(codexHome) : std::filesystem::path(g_get_home_dir()) / ".codex";
    std::ifstream in(folder / "config.toml", std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return LocalAgentCLIs::codexServers(text.str());
}

// Records the turn, opens the tool endpoint, prepares the program's arguments and then leaves the
// run to a task. A missing program is refused before any run is registered. After that the chat
// counts as running, so each early return must report the failure through `handle` and then call
// `runEnded`.
void MacAgent::startLocal(const std::string& text, std::optional<MacTabChip> tab, UUID chat, LocalAgentCLI cli,
                          std::optional<std::string> prompt, std::vector<MobileAttachment> files) {
    const std::string name(LocalAgentCLIs::name(cli));
    auto installed = settings_.installed().find(cli);
    if (installed == settings_.installed().end()) {
        refuse(chat, text, name + " isn't installed on " + std::string(PlatformWords::thisComputer) + ". Install it, or choose your key in Settings (" + PlatformWords::chord(",") + ").");
        return;
    }
    const std::string raw(rawValue(cli));
    auto tools = executor(chat);
    auto live = std::make_shared<MacChatRun>(chat, tools);
    live->cli = cli;
    setRuns([&](auto& all) { all[chat] = live; });
    begin(text, tab, chat, raw);
    std::optional<std::string> session;
    // The session id is copied out after the check. A chat last run by another program therefore
    // starts with none, which also makes `skillTurn` below treat the program as new to its skills.
    update(chat, [&](Session& s) {
        // Another program's session cannot be continued.
        if (s.cli != raw) s.cliSession.reset();
        s.cli = raw;
        session = s.cliSession;
    });
    const std::vector<UUID> fileIDs = recordSentFiles(files, chat);
    save(chat);

    auto endpoint = toolServer(chat, tools);
    if (!endpoint) {
        handle(AgentEvent::failed("Morvane couldn't offer its tools to " + name + ": " + endpoint.error().message), *live);
        runEnded(live);
        return;
    }
    // The error code overload keeps a folder that can't be made from throwing here.
    std::error_code ignored;
    const std::filesystem::path folder = browser_->dataFolder() / "Agent";
    std::filesystem::create_directories(folder, ignored);

    // The endpoint listens only while the run needs it.
    live->endpoint = endpoint->listener;
    LocalAgentCLIs::Run run;
    run.session = session;
    run.mcpURL = endpoint->url;
    run.token = endpoint->token;
    // A program without a session of its own has none of the skills given before.
    const SkillTurn skills = skillTurn(text, chat, skillTabURL(*live), !session.has_value());
    run.systemPrompt = std::string(AgentPrompts::localBrowsing);
    if (!skills.lines.empty()) run.systemPrompt += "\n\n" + skills.lines;
    if (auto model = settings_.localModel(cli); !model.empty()) run.model = model;
    if (cli == LocalAgentCLI::codex) run.otherServers = codexServers();

    // Claude Code takes its server, token included, from a file only this user can read.
    std::shared_ptr<PrivateFile> config;
    if (cli == LocalAgentCLI::claudeCode) {
        auto written = PrivateFile::write("mcp.json", LocalAgentCLIs::mcpConfig(run));
        if (!written) {
            handle(AgentEvent::failed("Morvane couldn't offer its tools to " + name + ": " + written.error().message), *live);
            runEnded(live);
            return;
        }
        config = std::make_shared<PrivateFile>(std::move(*written));
        // The run shares the file, so it outlives this function and goes when the run lets go of
        // it.
        live->tokenFile = config;
    }
    auto process = std::make_shared<LocalAgentProcess>(
        cli, installed->second, LocalAgentCLIs::arguments(cli, run, config ? config->path() : std::string()),
        LocalAgentCLIs::environment(cli, cliEnvironment(), run.token), folder.string());
    live->process = process;

    // `prompt`, when given, is what the program receives, while the chat's turn was begun with
    // `text`.
    std::string message = prompt.value_or(text);
    if (tab && !tab->context.empty()) message += "\n\n<context>\n" + tab->context + "\n</context>";
    const std::string skillBlock = skills.block.value_or("");
    std::weak_ptr<MacAgent> weak = weak_from_this();
    std::weak_ptr<MacChatRun> weakRun = live;
    // Events that arrive after the agent or the run has gone are dropped.
    LocalAgentProcess::Emit emit = [weak, weakRun](const AgentEvent& event) {
        auto me = weak.lock();
        auto r = weakRun.lock();
        if (me && r) me->handle(event, *r);
    };
    // The arguments already hold the path. Letting go here leaves the run as the file's only
    // holder, so the reset in the task or in `quit` really releases it.
    config.reset();
    // The task holds the run strongly, so it lasts until `runEnded`, but the agent only weakly, so
    // a long run doesn't keep it alive.
    live->task = spawn([weak, live, process, tools, message, skillBlock, fileIDs, emit, chat]() mutable -> Task<void> {
        // The chat's files follow the message and its context, before the skills and the browser.
        if (auto me = weak.lock()) {
            auto block = me->sentFilesBlock(fileIDs, chat);
            // Let go before the wait, or the suspended task would hold the agent.
            me.reset();
            const std::string attachments = co_await std::move(block);
            if (!attachments.empty()) message += "\n\n" + attachments;
        }
        if (!skillBlock.empty()) message += "\n\n" + skillBlock;
        auto asking = tools->environmentSummary();
        const std::string state = co_await std::move(asking);
        // A cancelled task doesn't return here: it stops the process and goes on through `run`, so
        // the cleanup and `runEnded` below are still reached.
        if (co_await isCancelled()) process->stop();
        auto running = process->run(message + "\n\n<browser_state>\n" + state + "\n</browser_state>", emit);
        auto session = co_await std::move(running);
        // Released before the agent is checked, so the token file and listener go even when the
        // agent has gone.
        live->tokenFile.reset();
        live->endpoint.reset();
        auto me = weak.lock();
        if (!me) co_return;
        // A run that reports no session leaves the stored id as it was.
        if (session) me->update(chat, [&](Session& s) { s.cliSession = *session; });
        // Cleared before the run is ended, so `quit` finds no process to stop for it.
        live->process.reset();
        me->runEnded(live);
    });
}

}  // namespace morvane
