#include "MorvaneKit/LiveFolders/LiveFolderPluginProcess.h"
#include "MorvaneCore/Foundation/Json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unistd.h>

#include "MorvaneCore/Foundation/JsonScanner.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/LiveFolders/LiveFolderChildRun.h"
#include "MorvaneKit/Platform/ChildProcess.h"

namespace morvane {

namespace fs = std::filesystem;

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
        if (!scalars && !value.is_object() && !value.is_array())
            return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput, "The JSON text is not an object or an array."));
        return value;
    } catch (const std::exception& e) {
        return std::unexpected(jsonError(e));
    }
}

std::expected<std::string, PlatformError> dumpJSON(const auto& value) {
    try {
        return value.dump();
    } catch (const std::exception& e) {
        return std::unexpected(jsonError(e));
    }
}

std::expected<LiveFolderPluginRequest, PlatformError> decodeRequest(const std::string& text) {
    try {
        auto parsed = parseJson(text);
        if (!parsed) return std::unexpected(unreadableJSON());
        return parsed->get<LiveFolderPluginRequest>();
    } catch (const std::exception& e) {
        return std::unexpected(jsonError(e));
    }
}

bool permitted(const std::vector<LiveFolderSessionOrigin>& origins, const URL& address) {
    return std::ranges::any_of(origins, [&](const auto& origin) { return origin.permits(address); });
}

bool restricted(const std::map<std::string, std::string>& headers) {
    static constexpr std::array<std::string_view, 6> names = {"cookie", "authorization", "proxy-authorization", "host", "origin", "referer"};
    auto breaks = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
    return std::ranges::any_of(headers, [&](const auto& field) {
        return std::ranges::find(names, Text::lowercased(field.first)) != names.end() || breaks(field.first) || breaks(field.second);
    });
}

// A result line, up to 8 MiB, read without building it; nothing when the parser must say more.
std::optional<Outcome> quickResult(std::string_view line) {
    auto fields = JsonScanner::members(line);
    if (!fields) return std::nullopt;
    std::optional<std::string_view> type, json;
    for (const auto& [name, value] : *fields) {  // the last of a name counts, as with the parser
        if (name == "type") type = value;
        if (name == "json") json = value;
    }
    if (!type || JsonScanner::decodeString(*type) != "result") return std::nullopt;
    if (!json || !json->starts_with('"')) return std::unexpected(failed("Missing plugin result"));
    auto text = JsonScanner::decodeString(*json);
    if (!text || !JsonScanner::isValid(*text, true)) return std::nullopt;
    return std::move(*text);
}

struct Run {
    ChildProcess& child;
    const std::vector<LiveFolderSessionOrigin>& origins;
    const Fetch& fetch;
    int served = 0;

    // One fetch message: checked, served, answered. Nothing on success.
    Task<std::optional<Problem>> serve(const Json& message) {
        auto request = message.find("request");
        if (served >= fetchLimit || request == message.end() || !request->is_string()) co_return failed("Invalid plugin request");
        auto decoded = decodeRequest(request->get_ref<const std::string&>());
        if (!decoded) co_return decoded.error();
        const LiveFolderPluginRequest& asked = *decoded;
        auto address = URL::parse(asked.url);
        if (!address || !address->scheme() || origins.empty()) co_return failed("Plugin requested an origin without permission");
        ++served;  // before the permission test: a refused fetch still counts
        if (!permitted(origins, *address)) co_return failed("Plugin requested an origin without permission");
        if (asked.headers && restricted(*asked.headers)) co_return failed("Plugin supplied a restricted request header");
        if (!fetch) co_return failed("Plugin requested an origin without permission");
        auto response = fetch(asked);
        if (!response) co_return response.error();
        if (response->body.size() > responseBodyLimit) co_return failed("Session response exceeds the size limit");
        auto landed = URL::parse(response->url);
        if (!landed || !permitted(origins, *landed)) co_return failed("Session response is outside the permitted origins");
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
        auto type = message->is_object() ? message->find("type") : message->end();
        if (!message->is_object() || type == message->end() || !type->is_string())
            co_return std::unexpected(failed("Invalid plugin message"));
        const auto& kind = type->get_ref<const std::string&>();
        if (kind == "result") {
            auto json = message->find("json");
            if (json == message->end() || !json->is_string()) co_return std::unexpected(failed("Missing plugin result"));
            const auto& text = json->get_ref<const std::string&>();
            if (auto parsed = parseJSON(text, true); !parsed) co_return std::unexpected(parsed.error());
            co_return text;
        }
        if (kind == "error") {
            auto said = message->find("message");
            std::string text = said != message->end() && said->is_string() ? said->get<std::string>() : "Plugin failed";
            std::map<std::string, std::string> state;
            if (auto given = message->find("state"); given != message->end() && given->is_object()) {
                for (const auto& [name, value] : given->items()) {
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
            if (auto problem = co_await serve(*message)) co_return std::unexpected(std::move(*problem));
            co_return std::nullopt;
        }
        co_return std::unexpected(failed("Unknown plugin message"));
    }

    Task<Outcome> converse(std::string first) {
        if (auto wrote = co_await child.write(std::move(first)); !wrote) co_return std::unexpected(wrote.error());
        std::string buffer;
        std::size_t start = 0;    // where the unconsumed output begins
        std::size_t scanned = 0;  // up to where it holds no line feed
        while (true) {
            auto end = buffer.find('\n', std::max(start, scanned));
            if (end == std::string::npos) {
                scanned = buffer.size();
                if (start > 0 && start >= buffer.size() / 2) {
                    buffer.erase(0, start);
                    scanned -= start;
                    start = 0;
                }
                auto chunk = co_await child.read(ChildProcess::Stream::standardOutput, 4096);
                if (!chunk || chunk->empty()) co_return std::unexpected(failed("Plugin stopped before returning a result (crash or timeout)"));
                buffer += *chunk;
                if (buffer.size() - start > messageLimit) co_return std::unexpected(failed("Plugin message exceeds the size limit"));
                continue;
            }
            std::string line = buffer.substr(start, end - start);
            start = end + 1;
            if (auto ended = co_await handle(line)) co_return std::move(*ended);
        }
    }
};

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
        ChildKillDeadline deadline(*child, std::chrono::duration<double>(timeout));
        Run run{*child, origins, fetch};
        outcome = co_await run.converse(std::move(first));
    }
    // Whatever the way out, it is gone before we return; a host that lingers after its result too.
    child->kill();
    auto ended = co_await child->wait();
    (void)ended;
    child->closeStandardInput();
    co_return outcome;
}

void bindSystem(std::vector<std::string>& command) {
    command.insert(command.end(), {"--ro-bind", "/usr", "/usr"});
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        std::error_code error;
        const fs::path path(top);
        if (fs::is_symlink(path, error)) command.insert(command.end(), {"--symlink", fs::read_symlink(path, error).string(), top});
        else if (fs::is_directory(path, error)) command.insert(command.end(), {"--ro-bind", top, top});
    }
    // The dynamic loader's cache; the rest of /etc stays out.
    if (fs::exists("/etc/ld.so.cache")) command.insert(command.end(), {"--ro-bind", "/etc/ld.so.cache", "/etc/ld.so.cache"});
}

}  // namespace

std::vector<std::string> confinedCommand(const fs::path& executable) {
    std::error_code error;
    fs::path program = fs::weakly_canonical(fs::absolute(executable, error), error);
    std::vector<std::string> command = {confinementProgram, "--unshare-all", "--die-with-parent", "--new-session"};
    bindSystem(command);
    command.insert(command.end(), {"--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp", "--chdir", "/tmp"});
    // At a fixed place, so the host's own path tells nothing of where the user keeps things.
    command.insert(command.end(), {"--ro-bind", program.string(), "/morvane-plugin-host", "--", "/morvane-plugin-host"});
    return command;
}

bool confinementWorks() {
    auto command = confinedCommand("/usr/bin/true");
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
    auto value = parseJSON(input, true);
    if (!value) return std::unexpected(value.error());
    auto first = dumpJSON(OrderedJson{{"script", std::string(script)}, {"method", std::string(method)}, {"input", *value}});
    if (!first) return std::unexpected(first.error());
    // A deadline already passed (or no number) would kill the host while its sandbox is being set
    // up, which is the one moment a part of it could be left behind.
    if (!(timeout > 0)) return std::unexpected(failed("Plugin stopped before returning a result (crash or timeout)"));
    return runBlocking(runChild(confinedCommand(executable), *first + "\n", origins, timeout, fetch));
}

std::optional<fs::path> hostProgram() {
    std::vector<fs::path> places;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.push_back(self.parent_path() / "morvane-plugin-host");
#ifdef MORVANE_PLUGIN_HOST_FROM_BINDIR
        places.push_back((self.parent_path() / MORVANE_PLUGIN_HOST_FROM_BINDIR / "morvane-plugin-host").lexically_normal());
#endif
    }
#ifdef MORVANE_BUILT_PLUGIN_HOST
    places.push_back(MORVANE_BUILT_PLUGIN_HOST);
#endif
    for (const auto& place : places)
        if (::access(place.c_str(), X_OK) == 0 && fs::is_regular_file(place, error)) return place;
    return std::nullopt;
}

}  // namespace LiveFolderPluginProcess

}  // namespace morvane
