// The MCP endpoint's request handling: any bytes a connection sends are parsed within their
// bounds, and every parsed request is answered with a well-framed response whose status is one
// the endpoint may give; a success only ever goes to a request that carries the token from this
// endpoint's own loopback address.
#include <glib.h>

#include <charconv>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/MCPToolServer.h"
#include "MorvaneKit/Local/MiniHTTP.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

constexpr std::uint16_t port = 4000;

struct Instant : ToolExecutor {
    using ToolExecutor::execute;
    Task<ToolOutput> execute(std::string name, JSONValue) override { co_return ToolOutput::text(name + " ran"); }
    Task<std::string> environmentSummary() override { co_return "state"; }
};

bool carriesTheToken(const MiniHTTP::Request& request) {
    auto found = request.headers.find("authorization");
    return found != request.headers.end() && found->second == "Bearer token";
}

// Answers the request and checks what the endpoint promises whatever the request holds.
void answerAndCheck(MiniHTTP::Request request) {
    static auto server = std::make_shared<MCPToolServer>(std::make_shared<Instant>(),
                                                         BrowserTools::macDefinitions(BrowserTools::macNames()),
                                                         std::chrono::seconds(5));
    std::optional<std::string> out;
    MiniHTTP::Handler handle = [](JSONValue message) { return server->handle(std::move(message)); };
    auto task = spawn(MiniHTTP::route(request, "token", port, handle), [&](std::string bytes) { out = bytes; });
    while (!task.isFinished()) g_main_context_iteration(nullptr, TRUE);
    FUZZ_CHECK(out.has_value());
    const std::string_view response = *out;

    FUZZ_CHECK(response.starts_with("HTTP/1.1 ") && response.size() > 12 && response[12] == ' ');
    int status = 0;
    FUZZ_CHECK(std::from_chars(response.data() + 9, response.data() + 12, status).ptr == response.data() + 12);
    FUZZ_CHECK(status == 200 || status == 202 || (status >= 400 && status <= 499));
    const auto headEnd = response.find("\r\n\r\n");
    FUZZ_CHECK(headEnd != std::string_view::npos);
    const std::string_view head = response.substr(0, headEnd + 2), body = response.substr(headEnd + 4);
    const auto lengthAt = head.find("\r\nContent-Length: ");
    FUZZ_CHECK(lengthAt != std::string_view::npos);
    std::size_t length = 0;
    const char* lengthText = head.data() + lengthAt + 18;
    FUZZ_CHECK(std::from_chars(lengthText, head.data() + head.size(), length).ec == std::errc());
    FUZZ_CHECK(length == body.size());

    if (status == 200 || status == 202) {
        FUZZ_CHECK(carriesTheToken(request));
        FUZZ_CHECK(MiniHTTP::fromLoopbackPage(request, port));
        FUZZ_CHECK(request.method == "POST");
    }
    if (status == 200) FUZZ_CHECK(JSONValue::parse(body).has_value());
    if (status == 202) FUZZ_CHECK(body.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    auto parsed = MiniHTTP::parse(bytes);
    // A refused request is answered with 400 and its connection closed by the listener.
    if (!parsed || parsed->refused) return 0;
    FUZZ_CHECK(parsed->length <= bytes.size());
    FUZZ_CHECK(parsed->length >= parsed->request.body.size() + 4);
    FUZZ_CHECK(bytes.substr(parsed->length - parsed->request.body.size(), parsed->request.body.size()) ==
               parsed->request.body);

    // As sent, then with the head checks passed (its other fields kept, Origin among them) so
    // that fuzzed bodies reach the JSON-RPC handling, then without the Origin field as well.
    MiniHTTP::Request request = parsed->request;
    answerAndCheck(request);
    request.headers["host"] = "127.0.0.1:" + std::to_string(port);
    request.headers["authorization"] = "Bearer token";
    request.method = "POST";
    request.path = "/mcp";
    answerAndCheck(request);
    if (request.headers.erase("origin") > 0) answerAndCheck(request);
    return 0;
}
