#include "MorvaneCore/Diagnostics/DiagnosticsRedaction.h"

#include <cmath>
#include <optional>
#include <set>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/TextClasses.h"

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

bool isPathCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-' || c == '~';
}

// The home folder where it stands as a whole path of its own: not "/home/ada" inside
// "/var/home/ada" or "/home/ada2", which the home rules judge by themselves.
std::string replacingHome(std::string text, std::string_view home, std::string_view with) {
    if (home.empty()) return text;
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = 0; (at = text.find(home, at)) != std::string::npos;) {
        const std::size_t end = at + home.size();
        const bool before = at == 0 || (!isPathCharacter(text[at - 1]) && text[at - 1] != '/');
        const bool after = end == text.size() || !isPathCharacter(text[end]);
        if (!before || !after) {
            ++at;
            continue;
        }
        out.append(text, start, at - start);
        out += with;
        start = at = end;
    }
    out.append(text, start);
    return out;
}

bool isSchemeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-';
}
// Whether the character that ends just before `at` is one of the expressions' \w.
bool wordBefore(std::string_view text, std::size_t at) {
    if (at == 0) return false;
    const char c = text[at - 1];
    if (static_cast<unsigned char>(c) < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    // A character takes at most four bytes.
    const std::size_t back = std::min<std::size_t>(at, 4);
    std::int32_t i = static_cast<std::int32_t>(back);
    UChar32 u = 0;
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data() + at - back), 0, i, u);
    if (u < 0) return false;
    const std::int8_t type = u_charType(u);
    return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) || type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
           type == U_COMBINING_SPACING_MARK || type == U_DECIMAL_DIGIT_NUMBER || type == U_CONNECTOR_PUNCTUATION || u == 0x200C ||
           u == 0x200D;
}
// Whether the character at `at` ends the user part: "/", "@", a quote, a bracket or a space
// (the expressions' \s: tab, line breaks and every Unicode space separator).
bool endsUserInfo(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (static_cast<unsigned char>(c) < 0x80)
        return c == '/' || c == '"' || c == '\'' || c == '<' || c == '>' || c == ')' || c == ']' || c == '@' || c == ' ' || c == '\t' ||
               c == '\n' || c == '\r' || c == '\f';
    std::int32_t i = 0;
    UChar32 u = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data() + at), i, static_cast<std::int32_t>(std::min<std::size_t>(text.size() - at, 4)), u);
    return u >= 0 && (u_charType(u) == U_SPACE_SEPARATOR || u_charType(u) == U_LINE_SEPARATOR || u_charType(u) == U_PARAGRAPH_SEPARATOR);
}

// The user and password of an address ("scheme://user:password@host" keeps "scheme://host"): a
// scheme that starts a word, "://", and what runs to an "@" before any "/", space, quote or
// bracket. Found from each "://" in one pass, so a long run of scheme characters is read once
// rather than from each of its words.
std::string withoutUserInfo(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0, from = 0;
    for (std::size_t at; (at = text.find("://", from)) != std::string_view::npos;) {
        from = at + 3;
        // The earliest place in the scheme characters before "://" where a scheme may start.
        std::size_t run = at;
        while (run > copied && isSchemeCharacter(text[run - 1])) --run;
        std::optional<std::size_t> scheme;
        for (std::size_t s = run; s < at && !scheme; ++s) {
            const char c = text[s];
            if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && !wordBefore(text, s)) scheme = s;
        }
        if (!scheme) continue;
        std::size_t end = from;
        while (end < text.size() && !endsUserInfo(text, end)) ++end;
        if (end == text.size() || text[end] != '@') continue;
        out.append(text, copied, from - copied);
        copied = from = end + 1;
    }
    out.append(text, copied);
    return out;
}

struct Rule {
    std::optional<Regex> regex;
    const char* replacement;
    std::string (*pass)(std::string_view) = nullptr;
};

const std::vector<Rule>& rules() {
    static const std::vector<Rule> compiled = [] {
        // In order: where secrets sit (homes, addresses, headers, switches), then what they look like.
        // A run that ends at a quote takes a backslash with the character after it, so a JSON
        // string's escaped quote is never split, and a JSON key's value is taken only when it is a
        // string, so the text stays JSON.
        std::vector<std::pair<const char*, const char*>> table{
            // Other accounts' home folders name people too (the user's own is "~" already), as
            // does root's; a path that merely holds "/home/" further in is left whole.
            {R"((?<![\w.~/-])(?:/var)?/home/[^/\s"'\\]+)", "~"},
            {R"((?<![\w.~/-])/root(?=[/\s"',;:)\]]|$))", "~"},
            {nullptr, nullptr},  // withoutUserInfo
            {R"(\b((?:https?|wss?|ftp|chrome-extension)://[^/\s"'<>)\]]+)[/?#](?:[^\s"'<>)\]\\]|\\.)*)", "$1/\u2026"},
            // An address written without its scheme keeps its host only, like one with it.
            {R"((?<![\w.@/~:%+-])((?:[A-Za-z0-9-]+\.)+[A-Za-z]{2,})/(?:[^\s"'<>)\]\\]|\\.)*)", "$1/\u2026"},
            {R"((--auth-server-allowlist=)[^\s"]+)", "$1(set by IT)"},
            {R"((?i)(\b(?:proxy-)?authorization(?:"\s*:\s*"|\s*[:=]\s*))(?:[^\r\n"\\]|\\.)+)", "$1(redacted)"},
            {R"((?i)(\b(?:set-)?cookie(?:"\s*:\s*"|\s*:\s*))(?:[^\r\n"\\]|\\.)+)", "$1(redacted)"},
            {R"((?i)\b(bearer|basic)\s+[A-Za-z0-9._~+/=-]{8,})", "$1 (redacted)"},
            {R"re((?i)((?<![A-Za-z0-9])(?:api[_-]?key|access[_-]?token|refresh[_-]?token|id[_-]?token|auth[_-]?token|client[_-]?secret|)re"
             R"re(secret|password|passwd|token|session[_-]?id)(?:"\s*:\s*"|\s*[=:]\s*))(?:[^\s"'&,;<>\\]|\\.)+)re",
             "$1(redacted)"},
            // Variables that hold secrets, the MCP token among them, and the account's name.
            {R"(\b([A-Z][A-Z0-9_]*(?:TOKEN|SECRET|PASSWORD|API_KEY)=)(?:[^\s"'\\]|\\.)+)", "$1(redacted)"},
            {R"(\b((?:USER|LOGNAME|USERNAME)=)(?:[^\s"'\\]|\\.)+)", "$1(redacted)"},
            // Provider keys by their shape.
            {R"(\bsk-[A-Za-z0-9_-]{16,})", "sk-(redacted)"},
            {R"(\b(?:gh[pousr]_[A-Za-z0-9]{30,}|github_pat_[A-Za-z0-9_]{30,}|AIza[0-9A-Za-z_-]{35}|AKIA[0-9A-Z]{16}|xox[abprs]-[A-Za-z0-9-]{10,}))",
             "(redacted)"},
            {R"(\beyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]+)", "(redacted)"},
            // Tried only where a name can start, so a long run of name characters is not tried at each.
            {R"((?<![A-Za-z0-9._%+-])[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,})", "(e-mail)"},
            // Addresses on the network, all but this computer's own.
            {R"((?<![\w.])(?!127\.)(?:(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)\.){3}(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(?![\w.]))", "(IP address)"},
            {R"((?<![\w:])(?:(?:[0-9A-Fa-f]{1,4}:){7}[0-9A-Fa-f]{1,4}|(?:[0-9A-Fa-f]{1,4}:){1,6}(?::[0-9A-Fa-f]{1,4}){1,6})(?![\w:]))",
             "(IP address)"},
        };
        std::vector<Rule> out;
        for (auto [pattern, replacement] : table) {
            if (!pattern) {
                out.push_back({std::nullopt, nullptr, withoutUserInfo});
                continue;
            }
            auto regex = Regex::compile(pattern);
            out.push_back({regex ? std::optional<Regex>(std::move(*regex)) : std::nullopt, replacement});
        }
        return out;
    }();
    return compiled;
}

}  // namespace

std::string DiagnosticsRedaction::redact(std::string_view text, std::string_view home) {
    std::string out(text);
    if (!home.empty()) {
        out = replacingHome(std::move(out), home, "~");
        out = replacingHome(std::move(out), Text::replacingAll(std::string(home), "/", "\\/"), "~");
    }
    for (const auto& rule : rules())
        if (rule.pass) out = rule.pass(out);
        else if (rule.regex) out = rule.regex->replacingMatches(out, rule.replacement);
    return out;
}

bool DiagnosticsRedaction::isQorCrashReport(std::string_view fileName) {
    return fileName.starts_with("Qor-") || fileName.starts_with("Qor Helper");
}

}  // namespace morvane
