/*
 * Finds out whether an MCP server entry stands in an agent app's config file, and produces the
 * file's new text with the entry added or removed. Text comes in as an optional string, none
 * meaning no file, and goes out as a string; reading and writing the disk is left to the caller.
 * JSON is parsed and printed anew, while TOML is edited as a list of lines so that tables other
 * than the entry's are carried over. state(), adding() and removing() use the same helpers to
 * locate the entry. targets() and combined() serve apps that have several files.
 */
#include "MorvaneCore/MCP/MCPAgentSetup.h"

#include <algorithm>
#include <set>

#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {
namespace {

// JSON files.

std::expected<Json, MCPAgentSetupError> jsonObject(const std::optional<std::string>& file) {
    // A missing file and one holding nothing but whitespace both count as an empty object, so a
    // first entry can be added to either.
    if (!file || std::all_of(file->begin(), file->end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }))
        return Json::object();
    // Text that does not parse becomes the discarded value and is reported as unreadable, as is a
    // bare scalar such as 42. An array has its own error because it is sound JSON of the wrong
    // shape.
    Json parsed = parseJson(*file).value_or(Json(Json::value_t::discarded));
    if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array()))
        return std::unexpected(MCPAgentSetupError::unreadableJSON);
    if (!parsed.is_object()) return std::unexpected(MCPAgentSetupError::notAnObject);
    return parsed;
}

void indent(std::string& out, int depth) { out.append(std::size_t(depth) * 2, ' '); }

// Two spaces a level, " : " between key and value, keys sorted, "/" left as it is.
void print(const Json& value, std::string& out, int depth) {
    if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        // Without this case an empty container would be printed with a blank line between its
        // brackets.
        if (value.empty()) {
            out += object ? "{}" : "[]";
            return;
        }
        // {"a":[1]} comes out as five lines: the opening brace, "a" : [ indented by two spaces, 1
        // by four, ] by two, and the closing brace.
        out += object ? "{\n" : "[\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            indent(out, depth + 1);
            // dump() gives the key its quotes and escapes. The replace handler turns invalid UTF-8
            // into U+FFFD, where the default handler would throw.
            if (object) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + " : ";
            print(*it, out, depth + 1);
        }
        out += "\n";
        indent(out, depth);
        out += object ? "}" : "]";
        return;
    }
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string jsonData(const Json& object) {
    std::string out;
    print(object, out, 0);
    return out + "\n";
}

// TOML files, as lines.

std::string validUTF8(std::string_view bytes) {
    // Going to UTF-16 and back makes ICU put U+FFFD in place of ill-formed bytes, so the lines
    // built from this text are valid UTF-8.
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), std::int32_t(bytes.size()))).toUTF8String(out);
    return out;
}

// The newlines themselves are not kept. "a\nb" and "a\nb\n" both give two lines, so tomlData(),
// which ends every line with a newline, does not lengthen the file on each pass.
std::vector<std::string> tomlLines(const std::optional<std::string>& file) {
    std::vector<std::string> lines;
    if (!file) return lines;
    const std::string text = validUTF8(*file);
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find('\n', from);
        if (at == std::string::npos) {
            if (from < text.size()) lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return lines;
}

std::string trimmed(std::string_view text) { return Text::trimmingWhitespace(text); }
bool isBlank(std::string_view line) { return trimmed(line).empty(); }

// Takes any of the given characters off both ends, in whatever order they come. The result is a
// view into the caller's text and must not outlive it.
std::string_view stripped(std::string_view text, std::string_view characters) {
    while (!text.empty() && characters.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
    while (!text.empty() && characters.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    return text;
}

// Empty pieces are dropped, so "a..b" gives "a" and "b". The pieces are views into `text`'s
// characters.
std::vector<std::string_view> pieces(std::string_view text, char at) {
    std::vector<std::string_view> out;
    while (true) {
        const auto found = text.find(at);
        if (auto piece = text.substr(0, found); !piece.empty()) out.push_back(piece);
        if (found == std::string_view::npos) break;
        text.remove_prefix(found + 1);
    }
    return out;
}

// A key's path: the text before the first "=", split at dots, each piece unquoted.
std::vector<std::string> keyPath(std::string_view line) {
    // mcp_servers."x".command = 1 gives mcp_servers, x and command. Without an "=", find() returns
    // npos and the whole line is taken as the key.
    std::vector<std::string> out;
    for (auto piece : pieces(line.substr(0, line.find('=')), '.')) out.emplace_back(stripped(piece, " \t\"'"));
    return out;
}

// Leaves dots alone, unlike keyPath(), so env.command is not mistaken for command.
std::string keyOf(std::string_view line) { return std::string(stripped(line.substr(0, line.find('=')), " \t\"'")); }

struct Header {
    std::size_t line;
    std::string name;
};

std::string headerName(const std::string& line) {
    std::string text = trimmed(line);
    // The text from "#" on is cut as a comment when no double quote stands before it; the one in
    // [mcp_servers."a#b"] is kept.
    if (auto hash = text.find('#'); hash != std::string::npos) {
        const auto quote = text.find('"');
        if (quote == std::string::npos || quote > hash) text = trimmed(text.substr(0, hash));
    }
    // [mcp_servers."x"], [ mcp_servers.x ] and [[mcp_servers.x]] all come out as mcp_servers.x, so
    // the spellings compare equal.
    std::string_view core = stripped(text, "[] ");
    std::string name;
    for (auto piece : pieces(core, '.')) {
        if (!name.empty()) name += ".";
        name += stripped(piece, " \"'");
    }
    return name;
}

// Headers come out in file order with their line index. tomlBlock() and removing() depend on that
// order, since a table ends where the next header begins.
std::vector<Header> tomlHeaders(const std::vector<std::string>& lines) {
    std::vector<Header> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (trimmed(lines[i]).starts_with('[')) out.push_back({i, headerName(lines[i])});
    return out;
}

// Detects an entry written as a key and not under its own header. The line editing cannot change
// that form, so state() calls it unreadable and adding() and removing() return an error. Adding a
// header beside it would define the same table twice, which TOML forbids.
bool hasInlineDefinition(std::string_view name, const std::vector<std::string>& lines) {
    // Empty until the first header, which marks the keys at the root of the file.
    std::string table;
    for (const auto& line : lines) {
        if (trimmed(line).starts_with('[')) {
            table = headerName(line);
            continue;
        }
        if (line.find('=') == std::string::npos) continue;
        const auto path = keyPath(line);
        if (path.empty()) continue;
        // Under [mcp_servers], both x = { ... } and x.command = "..." define the entry x.
        if (table == "mcp_servers" && path[0] == name) return true;
        // At the root the same entry has to be spelled with its table, as in mcp_servers.x = { ...
        // }.
        if (table.empty() && path.size() >= 2 && path[0] == "mcp_servers" && path[1] == name) return true;
    }
    return false;
}

struct Block {
    std::size_t header;
    std::size_t end;  // one past the last body line, trailing blank lines left out
};

// Covers the entry's own keys. The next header of any name ends the block, even that of a
// sub-table such as [mcp_servers.x.env]. Leaving trailing blank lines out keeps the gap before the
// next table when adding() replaces the body.
std::optional<Block> tomlBlock(std::string_view name, const std::vector<std::string>& lines) {
    const std::string wanted = "mcp_servers." + std::string(name);
    const auto headers = tomlHeaders(lines);
    for (std::size_t h = 0; h < headers.size(); ++h) {
        if (headers[h].name != wanted) continue;
        // The last table runs to the end of the file. The trimming below stops just after the
        // header, so an empty body gives end == header + 1 and the body range stays valid.
        std::size_t end = h + 1 < headers.size() ? headers[h + 1].line : lines.size();
        while (end > headers[h].line + 1 && isBlank(lines[end - 1])) --end;
        return Block{headers[h].line, end};
    }
    return std::nullopt;
}

// Reads one quoted string from the start of `text` and advances past it.
std::optional<std::string> tomlTakeString(std::string_view& text) {
    // Without an opening quote nothing is consumed. Later failures can leave the view part-way
    // through the string, so a caller has to give up on none and not go on reading.
    if (text.empty() || (text.front() != '"' && text.front() != '\'')) return std::nullopt;
    const char quote = text.front();
    text.remove_prefix(1);
    std::string out;
    // A literal string has no escapes: backslashes are kept as they are and the next single quote
    // ends it.
    if (quote == '\'') {
        const auto close = text.find('\'');
        if (close == std::string_view::npos) return std::nullopt;
        out = std::string(text.substr(0, close));
        text.remove_prefix(close + 1);
        return out;
    }
    while (!text.empty()) {
        const char c = text.front();
        text.remove_prefix(1);
        if (c == '"') return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash with nothing after it means the string was cut off.
        if (text.empty()) return std::nullopt;
        const char e = text.front();
        text.remove_prefix(1);
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'u':
        case 'U': {
            const std::size_t digits = e == 'u' ? 4 : 8;
            if (text.size() < digits) return std::nullopt;
            std::uint32_t code = 0;
            for (std::size_t i = 0; i < digits; ++i) {
                const char d = text[i];
                int v = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
                if (v < 0) return std::nullopt;
                code = code * 16 + std::uint32_t(v);
            }
            // Surrogates and values above 10FFFF are not Unicode scalar values, and TOML does not
            // allow them in an escape.
            if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
            text.remove_prefix(digits);
            icu::UnicodeString(UChar32(code)).toUTF8String(out);
            break;
        }
        // An escape outside this list fails the whole string.
        default: return std::nullopt;
        }
    }
    // The text ran out before a closing quote.
    return std::nullopt;
}

// The text must begin with "[", since the first character is dropped unchecked and an empty view
// would be undefined here. Quoted strings are skipped whole, so the bracket inside ["a]" does not
// close the array; a string left open means not closed.
bool tomlArrayClosed(std::string_view text) {
    text.remove_prefix(1);
    while (!text.empty()) {
        const char c = text.front();
        if (c == '"' || c == '\'') {
            if (!tomlTakeString(text)) return false;
            continue;
        }
        if (c == ']') return true;
        text.remove_prefix(1);
    }
    return false;
}

std::optional<std::vector<std::string>> tomlStringArray(std::string_view value) {
    // The trimmed copy has to stay alive as long as the view into it.
    std::string whole = Text::trimmingWhitespaceAndNewlines(value);
    std::string_view text = whole;
    if (!text.starts_with('[')) return std::nullopt;
    text.remove_prefix(1);
    std::vector<std::string> out;
    // Commas are skipped like whitespace, so ["a", "b",] gives two items and the trailing comma is
    // accepted.
    while (true) {
        while (!text.empty() && std::string_view(" \t\n\r,").find(text.front()) != std::string_view::npos) text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
        if (text.front() == '#') {
            // A comment is skipped up to its newline, which the next round takes as whitespace.
            // With no newline left, there can be no closing bracket either.
            const auto end = text.find('\n');
            if (end == std::string_view::npos) return std::nullopt;
            text.remove_prefix(end);
            continue;
        }
        if (text.front() == ']') return out;
        // An element that is not a quoted string, such as 3 or a nested array, makes the whole
        // read fail.
        auto item = tomlTakeString(text);
        if (!item) return std::nullopt;
        out.push_back(std::move(*item));
    }
}

std::optional<std::string> tomlValue(std::string_view key, const std::vector<std::string>& body) {
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto eq = body[i].find('=');
        // Passes over lines with no "=", with nothing before it or with nothing after it. The
        // first line left whose key matches gives the value.
        if (eq == std::string::npos || eq == 0 || eq + 1 >= body[i].size()) continue;
        if (keyOf(body[i]) != key) continue;
        std::string value = Text::trimmingWhitespaceAndNewlines(std::string_view(body[i]).substr(eq + 1));
        // An array may span lines, so the following ones are joined on until it closes or the body
        // ends. The newline is put back because tomlStringArray() needs it to see where a comment
        // stops.
        if (value.starts_with('['))
            for (std::size_t j = i + 1; !tomlArrayClosed(value) && j < body.size(); ++j) value += "\n" + body[j];
        return value;
    }
    return std::nullopt;
}

std::string tomlQuoted(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters in the test below; unsigned, they go through unchanged as parts of UTF-8
        // sequences.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Returns the body without the named keys. Other keys keep their order, which is how adding()
// preserves settings of the entry that it does not manage.
std::vector<std::string> tomlKeysKept(const std::vector<std::string>& body, const std::set<std::string>& dropping) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto eq = body[i].find('=');
        if (eq == std::string::npos || !dropping.contains(keyOf(body[i]))) {
            out.push_back(body[i]);
            continue;
        }
        const std::string_view value = std::string_view(body[i]).substr(eq + 1);
        if (value.find('[') != std::string_view::npos && value.find(']') == std::string_view::npos)
            while (i + 1 < body.size() && body[++i].find(']') == std::string::npos) {
            }
    }
    return out;
}

std::string tomlData(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

void dropTrailingBlanks(std::vector<std::string>& lines) {
    while (!lines.empty() && isBlank(lines.back())) lines.pop_back();
}

std::vector<std::string> entryLines(const MCPServerEntry& entry) {
    std::string args;
    // The separator test holds even when the first argument is empty, because its quoted form is
    // already two characters long. Arguments a and b give "a", "b".
    for (const auto& arg : entry.args) args += (args.empty() ? "" : ", ") + tomlQuoted(arg);
    return {"command = " + tomlQuoted(entry.command), "args = [" + args + "]"};
}

}  // namespace

std::string MCPConfigFile::folder() const {
    const auto slash = path.rfind('/');
    // A file directly in the base folder, such as ".claude.json", has an empty folder, and
    // targets() passes that empty string to folderExists.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const std::vector<MCPAgentApp>& MCPAgentSetup::agents() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Initialisation of a local static is thread-safe.
    static const std::vector<MCPAgentApp> table = [] {
        // This file and the next appear in several rows, so adding or removing the entry for one
        // of those apps also changes what the others find.
        const MCPConfigFile claudeJSON{".claude.json", MCPConfigFormat::json("mcpServers", true)};
        const MCPConfigFile codexTOML{".codex/config.toml", MCPConfigFormat::codexTOML()};
        return std::vector<MCPAgentApp>{
            {"claude-code", "Claude Code", "Desktop or Terminal", true, {claudeJSON}, {"Claude"}, {"com.anthropic.claudefordesktop"},
             {".claude.json", ".claude"}, "New Claude Code sessions can use Qor."},
            {"claude-cowork", "Claude Cowork", "Claude app", true,
             {{"Library/Application Support/Claude/claude_desktop_config.json", MCPConfigFormat::json("mcpServers")}}, {"Claude"},
             {"com.anthropic.claudefordesktop"}, {"Library/Application Support/Claude"},
             "Quit and reopen Claude to use Qor in its chats and Cowork."},
            {"codex", "Codex", "Desktop or Terminal", true, {codexTOML}, {"Codex"}, {"com.openai.codex"}, {".codex"},
             "New Codex sessions can use Qor."},
            {"cursor", "Cursor", "", true, {{".cursor/mcp.json", MCPConfigFormat::json("mcpServers")}}, {"Cursor"},
             {"com.todesktop.230313mzl4w4u92"}, {".cursor"}, "Cursor lists Qor in Settings \u25B8 MCP; new chats can use it."},
            {"t3-code", "T3 Code", "", true, {codexTOML, claudeJSON},
             {"T3 Code", "T3 Code (Alpha)", "T3 Code (Beta)", "T3 Code (Nightly)"}, {}, {}, "New T3 Code threads can use Qor."},
            {"conductor", "Conductor", "", true, {claudeJSON, codexTOML}, {"Conductor"}, {"com.conductor.app"}, {},
             "New Conductor workspaces can use Qor."},
            {"vscode", "VS Code", "", false,
             {{"Library/Application Support/Code/User/mcp.json", MCPConfigFormat::json("servers", true)}}, {"Visual Studio Code"},
             {"com.microsoft.VSCode"}, {"Library/Application Support/Code"},
             "VS Code lists Qor under MCP Servers; start it from there."},
            {"windsurf", "Windsurf", "", false, {{".codeium/windsurf/mcp_config.json", MCPConfigFormat::json("mcpServers")}},
             {"Windsurf"}, {"com.exafunction.windsurf"}, {".codeium/windsurf"}, "Refresh Windsurf's MCP servers to use Qor."},
            {"gemini-cli", "Gemini CLI", "", false, {{".gemini/settings.json", MCPConfigFormat::json("mcpServers")}}, {}, {},
             {".gemini"}, "New Gemini CLI sessions can use Qor."},
            {"lm-studio", "LM Studio", "", false, {{".lmstudio/mcp.json", MCPConfigFormat::json("mcpServers")}}, {"LM Studio"},
             {"ai.elementlabs.lmstudio"}, {".lmstudio"},
             "LM Studio's chats can use Qor once it's turned on in Program \u25B8 Integrations."},
        };
    }();
    return table;
}

std::vector<MCPConfigFile> MCPAgentSetup::targets(const MCPAgentApp& app, const std::function<bool(const std::string&)>& folderExists) {
    std::vector<MCPConfigFile> out;
    for (const auto& file : app.files)
        if (folderExists(file.folder())) out.push_back(file);
    // When none of the folders exists, all the app's files are returned, so the result is empty
    // just when the app lists no files.
    return out.empty() ? app.files : out;
}

MCPEntryState MCPAgentSetup::combined(const std::vector<MCPEntryState>& states) {
    using S = MCPEntryState;
    if (states.empty()) return S::absent;
    const auto all = [&](S s) { return std::all_of(states.begin(), states.end(), [&](S x) { return x == s; }); };
    // One unreadable file decides the result, whatever the others hold.
    if (std::find(states.begin(), states.end(), S::unreadable) != states.end()) return S::unreadable;
    if (all(S::absent)) return S::absent;
    if (all(S::current)) return S::current;
    // Covers mixtures too: current in one file and absent from another counts as outdated, so the
    // app is not shown as fully set up.
    return S::outdated;
}

MCPEntryState MCPAgentSetup::state(const MCPServerEntry& entry, const std::optional<std::string>& file, const MCPConfigFormat& format) {
    using S = MCPEntryState;
    if (format.kind == MCPConfigFormat::Kind::json) {
        auto object = jsonObject(file);
        if (!object) return S::unreadable;
        // A missing server list and a list without the entry both mean absent. A list that is not
        // an object is unreadable, matching the error adding() gives for it.
        auto servers = object->find(format.key);
        if (servers == object->end()) return S::absent;
        if (!servers->is_object()) return S::unreadable;
        auto found = servers->find(entry.name);
        if (found == servers->end()) return S::absent;
        // From here on the entry exists, so a difference means outdated, which adding() can put
        // right.
        if (!found->is_object() || found->empty()) return S::outdated;
        auto command = found->find("command");
        auto args = found->find("args");
        if (command == found->end() || !command->is_string() || command->get<std::string>() != entry.command) return S::outdated;
        // Equal sizes are settled here so that the loop below can index both lists. Arguments have
        // to match in order as well.
        if (args == found->end() || !args->is_array() || args->size() != entry.args.size()) return S::outdated;
        for (std::size_t i = 0; i < entry.args.size(); ++i)
            if (!(*args)[i].is_string() || (*args)[i].get<std::string>() != entry.args[i]) return S::outdated;
        return S::current;
    }
    const auto lines = tomlLines(file);
    // Has to come before the search for a header, which would find none for an inline entry and
    // report it as absent.
    if (hasInlineDefinition(entry.name, lines)) return S::unreadable;
    const auto block = tomlBlock(entry.name, lines);
    if (!block) return S::absent;
    const std::vector<std::string> body(lines.begin() + std::ptrdiff_t(block->header + 1), lines.begin() + std::ptrdiff_t(block->end));
    auto command = tomlValue("command", body);
    if (!command) return S::outdated;
    std::string commandText = trimmed(*command);
    std::string_view rest = commandText;
    // Comparing the optional itself covers an unreadable string, since none differs from every
    // command. Text after the closing quote, such as a comment, is ignored.
    if (tomlTakeString(rest) != entry.command) return S::outdated;
    auto args = tomlValue("args", body);
    // An array that cannot be read as strings is none and so counts as outdated.
    if (!args || tomlStringArray(*args) != entry.args) return S::outdated;
    return S::current;
}

std::expected<std::string, MCPAgentSetupError> MCPAgentSetup::adding(const MCPServerEntry& entry,
                                                                    const std::optional<std::string>& file,
                                                                    const MCPConfigFormat& format) {
    if (format.kind == MCPConfigFormat::Kind::json) {
        auto object = jsonObject(file);
        if (!object) return std::unexpected(object.error());
        // Starts from the servers already in the file so that the other entries survive. A list of
        // the wrong type is reported and not overwritten.
        Json servers = Json::object();
        if (auto found = object->find(format.key); found != object->end()) {
            if (!found->is_object()) return std::unexpected(MCPAgentSetupError::serversNotAnObject);
            servers = *found;
        }
        Json member = Json::object();
        // Members such as env are carried over from an existing entry; an entry that is not an
        // object is replaced outright.
        if (auto found = servers.find(entry.name); found != servers.end() && found->is_object()) member = *found;
        if (format.stdioType) member["type"] = "stdio";
        member["command"] = entry.command;
        member["args"] = entry.args;
        servers[entry.name] = std::move(member);
        (*object)[format.key] = std::move(servers);
        return jsonData(*object);
    }
    auto lines = tomlLines(file);
    if (hasInlineDefinition(entry.name, lines)) return std::unexpected(MCPAgentSetupError::definedInline);
    auto fresh = entryLines(entry);
    if (auto block = tomlBlock(entry.name, lines)) {
        // Copied out before the erase below, which would otherwise destroy the lines still to be
        // kept.
        const std::vector<std::string> body(lines.begin() + std::ptrdiff_t(block->header + 1), lines.begin() + std::ptrdiff_t(block->end));
        for (auto& kept : tomlKeysKept(body, {"command", "args"})) fresh.push_back(std::move(kept));
        // The new lines go directly below the header, ahead of any sub-table: a key placed after
        // [mcp_servers.x.env] would belong to that table instead.
        lines.erase(lines.begin() + std::ptrdiff_t(block->header + 1), lines.begin() + std::ptrdiff_t(block->end));
        lines.insert(lines.begin() + std::ptrdiff_t(block->header + 1), fresh.begin(), fresh.end());
        return tomlData(lines);
    }
    // Leaves exactly one blank line before the new table, or none when the file had no content.
    dropTrailingBlanks(lines);
    if (!lines.empty()) lines.emplace_back();
    lines.push_back("[mcp_servers." + entry.name + "]");
    lines.insert(lines.end(), fresh.begin(), fresh.end());
    return tomlData(lines);
}

std::expected<std::string, MCPAgentSetupError> MCPAgentSetup::removing(std::string_view name, const std::optional<std::string>& file,
                                                                      const MCPConfigFormat& format) {
    if (format.kind == MCPConfigFormat::Kind::json) {
        auto object = jsonObject(file);
        if (!object) return std::unexpected(object.error());
        if (auto found = object->find(format.key); found != object->end()) {
            if (!found->is_object()) return std::unexpected(MCPAgentSetupError::serversNotAnObject);
            // Erasing a name that is not there changes nothing. The server list itself stays, even
            // when it ends up empty.
            found->erase(std::string(name));
        }
        return jsonData(*object);
    }
    auto lines = tomlLines(file);
    if (hasInlineDefinition(name, lines)) return std::unexpected(MCPAgentSetupError::definedInline);
    const std::string own = "mcp_servers." + std::string(name);
    const auto headers = tomlHeaders(lines);
    // Goes from the last header to the first: erasing lines shifts what follows them, so the
    // indexes of the earlier headers remain right.
    for (std::size_t h = headers.size(); h-- > 0;) {
        // Sub-tables such as [mcp_servers.x.env] go with the entry. The added dot keeps
        // mcp_servers.xy from matching the name x.
        if (headers[h].name != own && !headers[h].name.starts_with(own + ".")) continue;
        const std::size_t end = h + 1 < headers.size() ? headers[h + 1].line : lines.size();
        lines.erase(lines.begin() + std::ptrdiff_t(headers[h].line), lines.begin() + std::ptrdiff_t(end));
    }
    // Removing the last table can leave the blank line that stood before it. With no file at all
    // the result is an empty text, where the JSON branch gives "{}" and a newline.
    dropTrailingBlanks(lines);
    return tomlData(lines);
}

}  // namespace morvane
