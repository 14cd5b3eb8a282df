#include "MorvaneCore/Diagnostics/DiagnosticsRedaction.h"

#include <cmath>
#include <optional>
#include <set>

#include "MorvaneCore/Foundation/Regex.h"

namespace morvane {

std::int64_t DisplayDiagnostics::hz(double interval) {
    if (!(interval > 0)) return 0;
    return static_cast<std::int64_t>(std::round(1 / interval));
}

std::string DisplayDiagnostics::line() const {
    std::string out = builtIn ? "built-in" : "external";
    out += " " + std::to_string(width) + "x" + std::to_string(height) + "@" + std::to_string(scale) + "x, " + std::to_string(maximumHz) + " Hz";
    if (minimumHz > 0 && minimumHz < maximumHz) out += " (variable from " + std::to_string(minimumHz) + ")";
    if (main) out += ", main";
    return out;
}

bool DisplayDiagnostics::mixedRates(const std::vector<DisplayDiagnostics>& displays) {
    std::set<std::int64_t> rates;
    for (const auto& d : displays)
        if (d.maximumHz > 0) rates.insert(d.maximumHz);
    return rates.size() > 1;
}

std::string DisplayDiagnostics::summary(const std::vector<DisplayDiagnostics>& displays) {
    if (displays.empty()) return "Displays: none";
    std::string out = "Displays: " + std::to_string(displays.size());
    if (mixedRates(displays)) out += ", mixed refresh rates";
    for (const auto& d : displays) out += "\n  " + d.line();
    return out;
}

namespace {

std::string replacingAll(std::string text, std::string_view what, std::string_view with) {
    if (what.empty()) return text;
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(what, start)) != std::string::npos; start = at + what.size()) {
        out.append(text, start, at - start);
        out += with;
    }
    out.append(text, start);
    return out;
}

struct Rule {
    std::optional<Regex> regex;
    const char* replacement;
};

const std::vector<Rule>& rules() {
    static const std::vector<Rule> compiled = [] {
        std::vector<std::pair<const char*, const char*>> table{
            {R"(\b([A-Za-z][A-Za-z0-9+.-]*://)[^/\s"'<>)\]@]*@)", "$1"},
            {R"(\b((?:https?|wss?|ftp|chrome-extension)://[^/\s"'<>)\]]+)[/?#][^\s"'<>)\]]*)", "$1/\u2026"},
            {R"((--auth-server-allowlist=)[^\s"]+)", "$1(set by IT)"},
        };
        std::vector<Rule> out;
        for (auto [pattern, replacement] : table) {
            auto regex = Regex::compile(pattern);
            out.push_back({regex ? std::optional<Regex>(std::move(*regex)) : std::nullopt, replacement});
        }
        return out;
    }();
    return compiled;
}

// Other accounts' home folders name people too; the user's own is "~" already.
const Regex& otherHomes() {
    static const Regex regex = *Regex::compile(R"(/home/[^/\s"']+)");
    return regex;
}

}  // namespace

std::string DiagnosticsRedaction::redact(std::string_view text, std::string_view home) {
    std::string out(text);
    if (!home.empty()) {
        out = replacingAll(std::move(out), home, "~");
        out = replacingAll(std::move(out), replacingAll(std::string(home), "/", "\\/"), "~");
    }
    out = otherHomes().replacingMatches(out, "~");
    for (const auto& rule : rules())
        if (rule.regex) out = rule.regex->replacingMatches(out, rule.replacement);
    return out;
}

bool DiagnosticsRedaction::isQorCrashReport(std::string_view fileName) {
    return fileName.starts_with("Qor-") || fileName.starts_with("Qor Helper");
}

}  // namespace morvane
