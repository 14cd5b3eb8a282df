#include "MorvaneKit/Local/LocalAgentCLIs.h"

#include <algorithm>
#include <vector>

namespace morvane {

std::string_view LocalAgentCLIs::name(LocalAgentCLI cli) { return cli == LocalAgentCLI::codex ? "Codex" : "Claude Code"; }

std::string_view LocalAgentCLIs::fileName(LocalAgentCLI cli) { return cli == LocalAgentCLI::codex ? "codex" : "claude"; }

std::optional<LocalAgentCLI> LocalAgentCLIs::choice(const std::optional<std::string>& saved, bool hasKey,
                                                    const std::set<LocalAgentCLI>& installed) {
    if (saved == "key") return std::nullopt;
    if (saved)
        if (auto cli = localAgentCLIFromRaw(*saved)) return cli;
    if (hasKey) return std::nullopt;
    for (auto cli : allCases)
        if (installed.contains(cli)) return cli;
    return std::nullopt;
}

std::optional<std::string> LocalAgentCLIs::locate(LocalAgentCLI cli, const std::string& home,
                                                  const std::optional<std::string>& path,
                                                  const std::function<bool(const std::string&)>& isExecutable) {
    std::vector<std::string> candidates;
    if (cli == LocalAgentCLI::claudeCode) {
        candidates = {home + "/.local/bin/claude", home + "/.claude/local/claude"};
    } else {
        candidates = {home + "/.local/bin/codex", home + "/.codex/bin/codex"};
    }
    std::vector<std::string> folders{"/opt/homebrew/bin", "/usr/local/bin", home + "/.npm-global/bin", home + "/.bun/bin",
                                     home + "/.volta/bin"};
    if (path) {
        std::string_view rest = *path;
        while (true) {
            auto colon = rest.find(':');
            auto part = rest.substr(0, colon);
            if (!part.empty()) folders.emplace_back(part);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const auto& folder : folders) candidates.push_back(folder + "/" + std::string(fileName(cli)));

    std::vector<std::string> tried;
    for (const auto& candidate : candidates) {
        if (std::ranges::find(tried, candidate) != tried.end()) continue;
        tried.push_back(candidate);
        if (isExecutable && isExecutable(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace morvane
