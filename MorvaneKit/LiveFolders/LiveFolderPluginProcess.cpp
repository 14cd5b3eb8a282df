/*
 * Runs one plug-in method as an exchange of JSON lines with a confined child process. `invoke`
 * checks the input, builds the opening line and the sandbox command, and blocks on `runChild`,
 * which starts the child, sets its deadline and reaps it. In between, `Run::converse` cuts the
 * child's output into lines and gives them to `handle`, which ends the run with a result or an
 * error, or has `serve` answer a fetch before the next line is taken. Exceptions from JSON work
 * are caught in small helpers and travel on as `std::expected` errors, so the coroutines deal in
 * values.
 */
#include "MorvaneKit/LiveFolders/LiveFolderPluginProcess.h"
#include "MorvaneCore/Foundation/Json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unistd.h>

#include "MorvaneCore/Foundation/JsonScanner.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/LiveFolders/LiveFolderChildRun.h"
#include "MorvaneKit/Platform/ChildProcess.h"

namespace morvane {

namespace fs = std::filesystem;

// An absent or null "headers" leaves the optional empty, while {} gives an empty map. The names
// are gathered in a local map first, so a value that is not a string throws before any headers are
// stored.
void from_json(const Json& j, LiveFolderPluginRequest& request) {
    if (!j.is_object()) throw JsonDecodingError("A plugin request must be a JSON object.");
    auto url = j.find("url");
    if (url == j.end() || !url->is_string()) throw JsonDecodingError("A plugin request needs a \"url\" string.");
    request.url = url->get<std::string>();
    request.headers.reset();
    if (auto headers = j.find("headers"); headers != j.end() && !headers->is_null()) {
        if (!headers->is_object()) throw JsonDecodingError("A plugin request's \"headers\" must map names to texts.");
        std::map<std::string, std::string> fields;
        for (const auto& [name, value] : headers->items()) {
            if (!value.is_string()) throw JsonDecodingError("A plugin request's \"headers\" must map names to texts.");
            fields[name] = value.get<std::string>();
        }
        request.headers = std::move(fields);
    }
}

void to_json(Json& j, const LiveFolderPluginRequest& request) {
    j = Json{{"url", request.url}};
    if (request.headers) j["headers"] = *request.headers;
}

// All three fields are decoded before `response` is assigned, so a missing one throws and leaves
// it untouched. A value that is not an object takes the same path, since each lookup is guarded by
// the object test.
void from_json(const Json& j, LiveFolderPluginResponse& response) {
    auto status = j.is_object() && j.contains("status") ? jsonDecode<std::int64_t>(j["status"]) : std::nullopt;
    auto url = j.is_object() && j.contains("url") ? jsonDecode<std::string>(j["url"]) : std::nullopt;
    auto body = j.is_object() && j.contains("body") ? jsonDecode<std::string>(j["body"]) : std::nullopt;
    if (!status || !url || !body) throw JsonDecodingError("A plugin response needs \"status\", \"url\" and \"body\".");
    response = {*status, std::move(*url), std::move(*body)};
}

void to_json(Json& j, const LiveFolderPluginResponse& response) {
    j = Json{{"status", response.status}, {"url", response.url}, {"body", response.body}};
}

namespace LiveFolderPluginProcess {

namespace {

using Problem = LiveFolderPluginProblem;
using Outcome = std::expected<std::string, Problem>;

Problem failed(std::string message) { return LiveFolderPluginError::executionFailed(std::move(message)); }

PlatformError jsonError(const std::exception& e) { return PlatformError::make(PlatformError::Code::invalidInput, e.what()); }
PlatformError unreadableJSON() {
    return PlatformError::make(PlatformError::Code::invalidInput, "The text is not JSON, or nests more than 512 levels deep.");
}

// One JSON text; a bare scalar only where `scalars` allows it.
std::expected<Json, PlatformError> parseJSON(std::string_view text, bool scalars) {
    try {
        auto parsed = parseJson(text);
        if (!parsed) return std::unexpected(unreadableJSON());
        Json value = std::move(*parsed);
        // With `scalars` false, texts such as 3 or "a" are refused. Message lines are parsed that
        // way, while a method's input and its result may be bare values.
        if (!scalars && !value.is_object() && !value.is_array())
            return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput, "The JSON text is not an object or an array."));
        return value;
    } catch (const std::exception& e) {
        return std::unexpected(jsonError(e));
    }
}

// Dumping throws when a string is not valid UTF-8, which text from a script or a fetched body can
// cause; the caller gets that as an error value.
std::expected<std::string, PlatformError> dumpJSON(const auto& value) {
    try {
        return value.dump();
    } catch (const std::exception& e) {
        return std::unexpected(jsonError(e));
    }
}

// A fetch message carries its request as JSON text inside a JSON string, so it is decoded a second
// time here. The `get` call runs the `from_json` above, and what that throws is caught below.
std::expected<LiveFolderPluginRequest, PlatformError> decodeRequest(const std::string& text) {
    try {
        auto parsed = parseJson(text);
        if (!parsed) return std::unexpected(unreadableJSON());
        return parsed->get<LiveFolderPluginRequest>();
    } catch (const std::exception& e) {
        return std::unexpected(jsonError(e));
    }
}

// An empty list permits nothing.
bool permitted(const std::vector<LiveFolderSessionOrigin>& origins, const URL& address) {
    return std::ranges::any_of(origins, [&](const auto& origin) { return origin.permits(address); });
}

// Names are compared in lower case, so "Cookie" matches "cookie"; entries added to the list must
// be lower case too. A carriage return or line feed in a name or value is refused because it could
// begin another header line.
bool restricted(const std::map<std::string, std::string>& headers) {
    static constexpr std::array<std::string_view, 6> names = {"cookie", "authorization", "proxy-authorization", "host", "origin", "referer"};
    auto breaks = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
    return std::ranges::any_of(headers, [&](const auto& field) {
        return std::ranges::find(names, Text::lowercased(field.first)) != names.end() || breaks(field.first) || breaks(field.second);
    });
}

// Where the bytes from `at` that stand for themselves in a JSON string (printable ASCII but a
// quote or a backslash) end; eight at a time.
std::size_t plainRun(std::string_view text, std::size_t at) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    // Subtracting one from a zero byte borrows into its top bit: 0x00 becomes 0xFF, and masking
    // leaves 0x80. The borrow can also mark a byte above a real match, but never without one, so
    // the whole word being nonzero is exact while the marked position is not.
    const auto zeroByte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t v;
        std::memcpy(&v, text.data() + at, 8);
        // Marks bytes of 0x80 and up, bytes below 0x20, quotes and backslashes. XOR turns the byte
        // looked for into zero: '"' is 0x22, and 0x22 ^ 0x22 is 0, whereas 'A' gives 0x63 and
        // stays unmarked.
        const std::uint64_t special = (v & highs) | ((v - 0x20 * ones) & ~v & highs) | zeroByte(v ^ ('"' * ones)) | zeroByte(v ^ ('\\' * ones));
        if (special) break;
    }
    // Finds the exact stop within a marked group of eight, and covers a tail shorter than eight.
    // With ten letters and then a quote, the loop above moves to 8 and this one stops at 10.
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
        ++at;
    }
    return at;
}

// A result line, up to 8 MiB, read without building it; nothing when the parser must say more.
std::optional<Outcome> quickResult(std::string_view line) {
    // The host's own form, its type first: the literal runs to the closing brace.
    static constexpr std::string_view hostForm = R"({"type":"result","json":)";
    // For {"type":"result","json":"[1]"} the slice drops the prefix and the final brace, leaving
    // the literal "[1]" with its quotes, and the result is [1]. If more members follow, the
    // literal closes too early, `literalText` gives nothing and the general scan below takes over.
    if (line.starts_with(hostForm) && line.ends_with("\"}")) {
        auto text = literalText(line.substr(hostForm.size(), line.size() - hostForm.size() - 1));
        if (text && JsonScanner::isValid(*text, true)) return std::move(*text);
    }
    auto fields = JsonScanner::members(line);
    if (!fields) return std::nullopt;
    std::optional<std::string_view> type, json;
    for (const auto& [name, value] : *fields) {  // the last of a name counts, as with the parser
        if (name == "type") type = value;
        if (name == "json") json = value;
    }
    // Fetch and error messages leave here, as does a line whose type cannot be read; `handle` then
    // parses them in full.
    if (!type || JsonScanner::decodeString(*type) != "result") return std::nullopt;
    // This is a decided failure, unlike the empty optional: `handle` ends the run with it and does
    // not parse the line again.
    if (!json || !json->starts_with('"')) return std::unexpected(failed("Missing plugin result"));
    auto text = literalText(*json);
    // A bad literal or bad JSON inside it goes back to the parser, which supplies the error.
    if (!text || !JsonScanner::isValid(*text, true)) return std::nullopt;
    return std::move(*text);
}

// The state of one conversation. It holds references only, so the child, the origins and the
// callback must outlive every coroutine started on it; `runChild` awaits `converse` while all of
// them are in scope.
struct Run {
    ChildProcess& child;
    const std::vector<LiveFolderSessionOrigin>& origins;
    const Fetch& fetch;
    int served = 0;

    // One fetch message: checked, served, answered. Nothing on success.
    Task<std::optional<Problem>> serve(const Json& message) {
        auto request = message.find("request");
        // The count is tested before it is raised, so 200 fetches can be counted and the next is
        // refused. Any problem returned from here ends the whole run, not just the one fetch.
        if (served >= fetchLimit || request == message.end() || !request->is_string()) co_return failed("Invalid plugin request");
        auto decoded = decodeRequest(request->get_ref<const std::string&>());
        if (!decoded) co_return decoded.error();
        const LiveFolderPluginRequest& asked = *decoded;
        auto address = URL::parse(asked.url);
        if (!address || !address->scheme() || origins.empty()) co_return failed("Plugin requested an origin without permission");
        ++served;  // before the permission test: a refused fetch still counts
        if (!permitted(origins, *address)) co_return failed("Plugin requested an origin without permission");
        if (asked.headers && restricted(*asked.headers)) co_return failed("Plugin supplied a restricted request header");
        // Calling an empty `std::function` would throw, so a missing callback is reported as a
        // refusal.
        if (!fetch) co_return failed("Plugin requested an origin without permission");
        // The callback returns before another line is handled, so fetches are served one at a time
        // and in order.
        auto response = fetch(asked);
        if (!response) co_return response.error();
        // The limit counts the body's own bytes, before JSON escaping makes the answer line
        // longer.
        if (response->body.size() > responseBodyLimit) co_return failed("Session response exceeds the size limit");
        // A redirect can end at an address other than the one asked for, so the final address is
        // tested too, before any of the body reaches the script.
        auto landed = URL::parse(response->url);
        if (!landed || !permitted(origins, *landed)) co_return failed("Session response is outside the permitted origins");
        // Line feeds in the body are escaped by the dump, so the answer stays one line and the
        // "\n" added below is its only line break.
        auto line = dumpJSON(Json(*response));
        if (!line) co_return line.error();
        auto wrote = co_await child.write(*line + "\n");
        if (!wrote) co_return wrote.error();
        co_return std::nullopt;
    }

    // One message line; a value when the run ends with it.
    Task<std::optional<Outcome>> handle(std::string_view line) {
        if (auto result = quickResult(line)) co_return std::move(*result);
        auto message = parseJSON(line, false);
        if (!message) co_return std::unexpected(message.error());
        // The parser also lets arrays through, so the object test comes before the lookup and
        // again in the condition, where it keeps `type` from being dereferenced when there is
        // none.
        auto type = message->is_object() ? message->find("type") : message->end();
        if (!message->is_object() || type == message->end() || !type->is_string())
            co_return std::unexpected(failed("Invalid plugin message"));
        const auto& kind = type->get_ref<const std::string&>();
        if (kind == "result") {
            auto json = message->find("json");
            if (json == message->end() || !json->is_string()) co_return std::unexpected(failed("Missing plugin result"));
            const auto& text = json->get_ref<const std::string&>();
            // Parsed only as a check. The original text is returned, so its spacing and the
            // spelling of its numbers stay as the plug-in sent them.
            if (auto parsed = parseJSON(text, true); !parsed) co_return std::unexpected(parsed.error());
            co_return text;
        }
        if (kind == "error") {
            auto said = message->find("message");
            std::string text = said != message->end() && said->is_string() ? said->get<std::string>() : "Plugin failed";
            std::map<std::string, std::string> state;
            if (auto given = message->find("state"); given != message->end() && given->is_object()) {
                for (const auto& [name, value] : given->items()) {
                    // The state is taken whole or not at all: {"a":"1","b":2} gives an empty map,
                    // not just "a".
                    if (!value.is_string()) {
                        state.clear();
                        break;
                    }
                    state[name] = value.get<std::string>();
                }
            }
            co_return std::unexpected(LiveFolderPluginError::pluginFailed(std::move(text), std::move(state)));
        }
        if (kind == "fetch") {
            // An answered fetch yields nothing, which tells `converse` to go on to the next line.
            if (auto problem = co_await serve(*message)) co_return std::unexpected(std::move(*problem));
            co_return std::nullopt;
        }
        co_return std::unexpected(failed("Unknown plugin message"));
    }

    // Sends the opening line, which must already end in a line feed, then reads until a message
    // ends the run. One read may bring part of a line or several lines, so consumed bytes are only
    // skipped with `start` and removed later.
    Task<Outcome> converse(std::string first) {
        if (auto wrote = co_await child.write(std::move(first)); !wrote) co_return std::unexpected(wrote.error());
        std::string buffer;
        std::size_t start = 0;    // where the unconsumed output begins
        std::size_t scanned = 0;  // up to where it holds no line feed
        while (true) {
            // Bytes already searched are not searched again, so a long line arriving in many
            // chunks is scanned once. After a line is taken `start` may lie beyond `scanned`,
            // hence the larger of the two.
            auto end = buffer.find('\n', std::max(start, scanned));
            if (end == std::string::npos) {
                scanned = buffer.size();
                // Consumed bytes are dropped only once they make up half the buffer, so the cost
                // of moving the rest stays in proportion to what was read. With 100 bytes and
                // `start` at 60, 40 bytes remain, `scanned` becomes 40 and `start` 0. `scanned`
                // equals the buffer's size here, so the subtraction cannot wrap.
                if (start > 0 && start >= buffer.size() / 2) {
                    buffer.erase(0, start);
                    scanned -= start;
                    start = 0;
                }
                // A pipe's worth at a time: a long line arrives in few wake-ups.
                auto chunk = co_await child.read(ChildProcess::Stream::standardOutput, 64 * 1024);
                // An empty chunk is the end of the output, which is also how a kill at the
                // deadline shows itself. A last line without its line feed is not handled.
                if (!chunk || chunk->empty()) co_return std::unexpected(failed("Plugin stopped before returning a result (crash or timeout)"));
                buffer += *chunk;
                // Counts what is unconsumed, not the whole buffer, so lines already handled do not
                // count against the limit. Exactly 8,388,608 bytes still pass.
                if (buffer.size() - start > messageLimit) co_return std::unexpected(failed("Plugin message exceeds the size limit"));
                continue;
            }
            // A view of the buffer, which stays as it is until the line is handled.
            const std::string_view line = std::string_view(buffer).substr(start, end - start);
            start = end + 1;
            if (auto ended = co_await handle(line)) co_return std::move(*ended);
        }
    }
};

// The command and the first line are taken by value and live in the coroutine's frame. `origins`
// and `fetch` are references, so the caller must keep them alive until the task ends, as `invoke`
// does by blocking on it.
Task<Outcome> runChild(std::vector<std::string> command, std::string first, const std::vector<LiveFolderSessionOrigin>& origins,
                       double timeout, const Fetch& fetch) {
    ChildProcessSpec spec(std::move(command));
    spec.clearEnvironment = true;
    spec.environment["PATH"] = "/usr/bin:/bin";
    spec.environment["LANG"] = "C.UTF-8";
    spec.workingFolder = "/";
    spec.discardStderr = true;
    // Processor time bounds whatever of the sandbox outlives a kill that came while it was being
    // set up, when it cannot yet die with its parent.
    spec.limits.cpuSeconds = std::uint64_t(2 * std::min(timeout, 3.2e7) + 10);
    auto started = ChildProcess::start(std::move(spec));
    if (!started) co_return std::unexpected(started.error());
    std::unique_ptr<ChildProcess> child = std::move(*started);
    Outcome outcome;
    {
        // The inner block ends the deadline, which was given the child, before the child is reaped
        // and destroyed.
        ChildKillDeadline deadline(*child, std::chrono::duration<double>(timeout));
        Run run{*child, origins, fetch};
        outcome = co_await run.converse(std::move(first));
    }
    // Whatever the way out, it is gone before we return; a host that lingers after its result too.
    child->kill();
    // The exit status is left unread, because the outcome was settled by the lines exchanged.
    auto ended = co_await child->wait();
    (void)ended;
    child->closeStandardInput();
    co_return outcome;
}

// Rebuilds the system's top-level layout inside the sandbox. Where /bin is a link to usr/bin, the
// same link is made there, and it resolves because /usr is bound; a real folder is bound
// read-only, and one that does not exist is skipped.
void bindSystem(std::vector<std::string>& command) {
    command.insert(command.end(), {"--ro-bind", "/usr", "/usr"});
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        std::error_code error;
        const fs::path path(top);
        // The link test must come first, since `is_directory` follows links and would be true for
        // a linked folder as well.
        if (fs::is_symlink(path, error)) command.insert(command.end(), {"--symlink", fs::read_symlink(path, error).string(), top});
        else if (fs::is_directory(path, error)) command.insert(command.end(), {"--ro-bind", top, top});
    }
    // The dynamic loader's cache; the rest of /etc stays out.
    if (fs::exists("/etc/ld.so.cache")) command.insert(command.end(), {"--ro-bind", "/etc/ld.so.cache", "/etc/ld.so.cache"});
}

}  // namespace

// The bytes between escapes are copied as runs; a "\\u" escape is left to the scanner.
std::optional<std::string> literalText(std::string_view literal) {
    if (literal.size() < 2 || literal.front() != '"') return std::nullopt;
    std::string out;
    // Decoding never lengthens the text, so the size without the two quotes is enough and `out`
    // does not grow again.
    out.reserve(literal.size() - 2);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(literal[i]); };
    std::size_t at = 1;
    while (at < literal.size()) {
        const std::size_t run = at;
        at = plainRun(literal, at);
        out.append(literal.data() + run, at - run);
        // The bytes ran out before a closing quote.
        if (at == literal.size()) return std::nullopt;
        const unsigned char c = byte(at);
        // A quote that is not escaped must be the last byte: "a"b" is not one literal.
        if (c == '"') return at + 1 == literal.size() ? std::optional(std::move(out)) : std::nullopt;
        if (c < 0x20) return std::nullopt;
        if (c >= 0x80) {
            // One well-formed UTF-8 sequence: no overlong form, no surrogate, nothing past U+10FFFF.
            std::size_t length = 0;
            unsigned char low = 0x80, high = 0xBF;
            // The lead byte sets the length and, for some leads, a narrower range for the second
            // byte. E2 82 AC is three bytes with 82 inside 80 to BF, so it is copied; ED A0 80
            // would be a surrogate, and A0 is above the 9F allowed after ED. C0 and C1 could only
            // begin overlong forms and match no branch.
            if (c >= 0xC2 && c <= 0xDF) length = 2;
            else if (c >= 0xE0 && c <= 0xEF) length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
            else if (c >= 0xF0 && c <= 0xF4) length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
            else return std::nullopt;
            // The length is tested first, so the reads of the following bytes stay inside the
            // literal.
            if (at + length > literal.size() || byte(at + 1) < low || byte(at + 1) > high) return std::nullopt;
            for (std::size_t i = 2; i < length; ++i)
                if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return std::nullopt;
            out.append(literal.data() + at, length);
            at += length;
            continue;
        }
        if (at + 1 == literal.size()) return std::nullopt;
        switch (literal[at + 1]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        // Decodes the whole literal again from its start, so what `out` holds so far is dropped.
        case 'u': return JsonScanner::decodeString(literal);
        default: return std::nullopt;
        }
        at += 2;
    }
    // Reached when an escape or a UTF-8 sequence was the last thing in the literal, with no
    // closing quote after it.
    return std::nullopt;
}

std::vector<std::string> confinedCommand(const fs::path& executable) {
    std::error_code error;
    // Made absolute with its links resolved, because this is the source of a bind mount;
    // `weakly_canonical` does not need the file to exist.
    fs::path program = fs::weakly_canonical(fs::absolute(executable, error), error);
    // New namespaces cut off the network along with the rest, the child dies with its parent, and
    // a new session detaches it from our terminal.
    std::vector<std::string> command = {confinementProgram, "--unshare-all", "--die-with-parent", "--new-session"};
    bindSystem(command);
    command.insert(command.end(), {"--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp", "--chdir", "/tmp"});
    // At a fixed place, so the host's own path tells nothing of where the user keeps things.
    command.insert(command.end(), {"--ro-bind", program.string(), "/morvane-plugin-host", "--", "/morvane-plugin-host"});
    return command;
}

// Starts a program that does nothing through the same command a real run uses, so the namespaces
// and mounts tried are the ones `invoke` depends on. A failed start, a failed wait and an
// unsuccessful exit all count as no.
bool confinementWorks() {
    auto command = confinedCommand("/usr/bin/true");
    // The command is a parameter and not a capture, because a coroutine's frame keeps its
    // parameters but not the captures of its lambda.
    return runBlocking([](std::vector<std::string> command) -> Task<bool> {
        ChildProcessSpec spec(std::move(command));
        spec.clearEnvironment = true;
        spec.discardStderr = true;
        auto started = ChildProcess::start(std::move(spec));
        if (!started) co_return false;
        (*started)->closeStandardInput();
        auto status = co_await (*started)->wait();
        co_return status && status->succeeded();
    }(std::move(command)));
}

std::expected<std::string, LiveFolderPluginProblem> invoke(const fs::path& executable, std::string_view script, std::string_view method,
                                                           std::string_view input, const std::vector<LiveFolderSessionOrigin>& origins,
                                                           double timeout, const Fetch& fetch) {
    // The input is parsed so that it goes into the opening line as a value, not as quoted text:
    // method "run" with input 3 gives a line ending in "method":"run","input":3}.
    auto value = parseJSON(input, true);
    if (!value) return std::unexpected(value.error());
    auto first = dumpJSON(OrderedJson{{"script", std::string(script)}, {"method", std::string(method)}, {"input", *value}});
    if (!first) return std::unexpected(first.error());
    // A deadline already passed (or no number) would kill the host while its sandbox is being set
    // up, which is the one moment a part of it could be left behind.
    if (!(timeout > 0)) return std::unexpected(failed("Plugin stopped before returning a result (crash or timeout)"));
    return runBlocking(runChild(confinedCommand(executable), *first + "\n", origins, timeout, fetch));
}

// Tries the places in order and returns the first that can be run, so a host beside this program
// wins over the build's own. If the link to our executable cannot be read, only the build's path,
// when compiled in, is left.
std::optional<fs::path> hostProgram() {
    std::vector<fs::path> places;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.push_back(self.parent_path() / "morvane-plugin-host");
#ifdef MORVANE_PLUGIN_HOST_FROM_BINDIR
        // Folds any ".." in the relative part by text alone, without touching the disk.
        places.push_back((self.parent_path() / MORVANE_PLUGIN_HOST_FROM_BINDIR / "morvane-plugin-host").lexically_normal());
#endif
    }
#ifdef MORVANE_BUILT_PLUGIN_HOST
    places.push_back(MORVANE_BUILT_PLUGIN_HOST);
#endif
    // Folders can pass the execute test too, so the place must also be a regular file.
    for (const auto& place : places)
        if (::access(place.c_str(), X_OK) == 0 && fs::is_regular_file(place, error)) return place;
    return std::nullopt;
}

}  // namespace LiveFolderPluginProcess

}  // namespace morvane
