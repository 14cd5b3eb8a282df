/*
 * Picks the local coding CLI to run, finds its program, and builds the arguments, environment and
 * standard input for a run. The two CLIs learn of our tool server by different routes: Claude Code
 * reads a file with the `mcpConfig` text, token included, while Codex gets "-c" overrides and
 * finds the token in an environment variable. `arguments`, `environment` and `input` must
 * therefore be called for the same CLI. `codexServers` extracts server names from a Codex
 * configuration, the kind of list `arguments` switches off. Nothing here keeps state between
 * calls.
 */
#include "MorvaneKit/Local/LocalAgentCLIs.h"

#include <algorithm>
#include <vector>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {
namespace {

// Empty parts are dropped: "/a::/b" split at ':' gives "/a" and "/b". The parts are views, so the
// text must outlive them.
std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    while (true) {
        auto found = text.find(at);
        if (auto part = text.substr(0, found); !part.empty()) parts.push_back(part);
        if (found == std::string_view::npos) break;
        text.remove_prefix(found + 1);
    }
    return parts;
}

std::string_view trimmedSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A dot in an unquoted key would begin a nested table, so a name such as my.server is put in
// quotes; letters, digits, '_' and '-' can stand bare.
std::string tomlKey(std::string_view name) {
    const bool bare = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (bare) return std::string(name);
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string_view LocalAgentCLIs::name(LocalAgentCLI cli) { return cli == LocalAgentCLI::codex ? "Codex" : "Claude Code"; }

std::string_view LocalAgentCLIs::fileName(LocalAgentCLI cli) { return cli == LocalAgentCLI::codex ? "codex" : "claude"; }

bool LocalAgentCLIs::takesMessagesWhileWorking(LocalAgentCLI cli) { return cli == LocalAgentCLI::claudeCode; }

// A saved "key" means no CLI even when some are installed. A saved CLI is returned without looking
// at `installed`, so the caller may get one that is not there.
std::optional<LocalAgentCLI> LocalAgentCLIs::choice(const std::optional<std::string>& saved, bool hasKey,
                                                    const std::set<LocalAgentCLI>& installed) {
    if (saved == "key") return std::nullopt;
    if (saved)
        if (auto cli = localAgentCLIFromRaw(*saved)) return cli;
    // Reached when nothing is saved or the saved text is not known. A key then wins over any CLI,
    // and without one the first installed in the order of `allCases` is taken.
    if (hasKey) return std::nullopt;
    for (auto cli : allCases)
        if (installed.contains(cli)) return cli;
    return std::nullopt;
}

// Looks in the CLI's own install folders first, then along `path`, then in common install folders
// that `path` may lack. The first candidate accepted by `isExecutable` is returned; an empty
// callback accepts none.
std::optional<std::string> LocalAgentCLIs::locate(LocalAgentCLI cli, const std::string& home,
                                                  const std::optional<std::string>& path,
                                                  const std::function<bool(const std::string&)>& isExecutable) {
    std::vector<std::string> candidates;
    if (cli == LocalAgentCLI::claudeCode) {
        candidates = {home + "/.local/bin/claude", home + "/.claude/local/claude"};
    } else {
        candidates = {home + "/.local/bin/codex", home + "/.codex/bin/codex"};
    }
    std::vector<std::string> folders;
    if (path)
        for (auto part : split(*path, ':')) folders.emplace_back(part);
    for (const auto& folder : {std::string("/opt/homebrew/bin"), std::string("/usr/local/bin"), home + "/.npm-global/bin",
                               home + "/.bun/bin", home + "/.volta/bin"})
        folders.push_back(folder);
    for (const auto& folder : folders) candidates.push_back(folder + "/" + std::string(fileName(cli)));

    std::vector<std::string> tried;
    for (const auto& candidate : candidates) {
        // A folder can be listed twice, as when `path` already holds /usr/local/bin, and the
        // callback is asked about each file only once.
        if (std::ranges::find(tried, candidate) != tried.end()) continue;
        tried.push_back(candidate);
        if (isExecutable && isExecutable(candidate)) return candidate;
    }
    return std::nullopt;
}

// The text holds the bearer token, so `arguments` passes the name of a file with it, not the text
// itself, which other processes could see on the command line. If encoding fails, the result is a
// configuration without servers.
std::string LocalAgentCLIs::mcpConfig(const Run& run) {
    auto server = JSONValue::object({{"headers", JSONValue::object({{"Authorization", "Bearer " + run.token}})},
                                     {"type", "http"},
                                     {"url", run.mcpURL}});
    auto config = JSONValue::object(
        {{"mcpServers", JSONValue::object({{std::string(serverName), std::move(server)}})}});
    return config.encoded().value_or("{}");
}

// A basic TOML string may not span lines, so a line feed is written as an escape. The three
// characters a"b become "a\"b" with the outer quotes.
std::string LocalAgentCLIs::tomlQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

std::vector<std::string> LocalAgentCLIs::arguments(LocalAgentCLI cli, const Run& run, const std::string& mcpConfigFile) {
    const std::string server(serverName);
    // An empty model name counts as none, which leaves the choice to the CLI.
    const bool hasModel = run.model && !run.model->empty();
    if (cli == LocalAgentCLI::claudeCode) {
        // Only servers from the given file are used, and "mcp__" before the server's name allows
        // all of its tools. With "dontAsk", a tool that is not allowed is refused instead of
        // prompting, which nobody could answer here.
        std::vector<std::string> out{"-p",
                                     "--input-format",
                                     "stream-json",
                                     "--output-format",
                                     "stream-json",
                                     "--verbose",
                                     "--include-partial-messages",
                                     "--tools",
                                     "",
                                     "--strict-mcp-config",
                                     "--mcp-config",
                                     mcpConfigFile,
                                     "--allowedTools",
                                     "mcp__" + server,
                                     "--permission-mode",
                                     "dontAsk",
                                     "--setting-sources",
                                     "",
                                     "--system-prompt",
                                     run.systemPrompt};
        if (hasModel) out.insert(out.end(), {"--model", *run.model});
        if (run.session) out.insert(out.end(), {"--resume", *run.session});
        return out;
    }
    std::vector<std::string> out{"exec"};
    // "resume" is a subcommand of "exec", so it and the session come directly after it, before the
    // options.
    if (run.session) out.insert(out.end(), {"resume", *run.session});
    out.insert(out.end(), {"--json", "--skip-git-repo-check"});
    // The overrides are laid over the user's own configuration, so its other servers are turned
    // off one by one. Our own name is skipped, or the server set up next would be disabled too.
    for (const auto& other : run.otherServers)
        if (other != server) out.insert(out.end(), {"-c", "mcp_servers." + tomlKey(other) + ".enabled=false"});
    out.insert(out.end(), {"-c", "mcp_servers." + server + ".url=" + tomlQuoted(run.mcpURL)});
    // Names only the variable; `environment` puts the token in it, which keeps the token off the
    // command line.
    out.insert(out.end(), {"-c", "mcp_servers." + server + ".bearer_token_env_var=" + tomlQuoted(tokenVariable)});
    out.insert(out.end(), {"-c", "mcp_servers." + server + ".tool_timeout_sec=" + std::to_string(toolTimeoutSeconds)});
    // Without it Codex refuses every call of the server's tools, since it may not ask the user.
    out.insert(out.end(), {"-c", "mcp_servers." + server + ".default_tools_approval_mode=\"approve\""});
    out.insert(out.end(), {"-c", "approval_policy=\"never\""});
    out.insert(out.end(), {"-c", "sandbox_mode=\"read-only\""});
    out.insert(out.end(), {"-c", "developer_instructions=" + tomlQuoted(run.systemPrompt)});
    if (hasModel) out.insert(out.end(), {"-m", *run.model});
    // Makes Codex read its prompt from standard input, where the text from `input` goes.
    out.push_back("-");
    return out;
}

std::map<std::string, std::string> LocalAgentCLIs::environment(LocalAgentCLI cli, std::map<std::string, std::string> base,
                                                               const std::string& token) {
    // Claude Code takes the tool limit in milliseconds, so 60 seconds would be 60000; Codex gets
    // the same limit in seconds among its arguments. `base` is a copy, so the caller's map is
    // unchanged.
    if (cli == LocalAgentCLI::claudeCode) base["MCP_TOOL_TIMEOUT"] = std::to_string(toolTimeoutSeconds * 1000);
    else base[std::string(tokenVariable)] = token;
    return base;
}

// Codex gets the text as it is. Claude Code gets one JSON user message ended by a line feed, and
// line feeds inside the text are escaped, since a JSON string holds no raw ones.
std::string LocalAgentCLIs::input(LocalAgentCLI cli, const std::string& text) {
    if (cli == LocalAgentCLI::codex) return text;
    auto message = JSONValue::object(
        {{"message", JSONValue::object({{"content", JSONValue::array({JSONValue::object({{"text", text}, {"type", "text"}})})},
                                        {"role", "user"}})},
         {"type", "user"}});
    return message.encoded().value_or("") + "\n";
}

// Reads table headers only. [mcp_servers.files] and [mcp_servers.files.env] both give files,
// listed once, in order of first appearance.
std::vector<std::string> LocalAgentCLIs::codexServers(std::string_view config) {
    constexpr std::string_view prefix = "[mcp_servers.";
    std::vector<std::string> names;
    for (auto raw : split(config, '\n')) {
        const auto line = trimmedSpaces(raw);
        if (!line.starts_with(prefix) || !line.ends_with(']') || line.starts_with("[[")) continue;
        // The prefix does not end in ']', so a line that passed the test is longer than the prefix
        // and the length cannot wrap.
        auto part = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        std::string_view name;
        // A quoted name may contain dots, so it runs to its closing quote: [mcp_servers."a.b".env]
        // gives a.b. An unquoted name ends at the first dot, or at the end if there is none.
        if (part.starts_with('"')) {
            auto close = part.find('"', 1);
            if (close == std::string_view::npos) continue;
            name = part.substr(1, close - 1);
        } else {
            name = part.substr(0, part.find('.'));
        }
        if (!name.empty() && std::ranges::find(names, name) == names.end()) names.emplace_back(name);
    }
    return names;
}

}  // namespace morvane
