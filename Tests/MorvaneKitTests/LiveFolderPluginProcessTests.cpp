/*
 * Runs plug-in hosts as confined child processes through LiveFolderPluginProcess::invoke and
 * checks what comes back. Most tests use a small Python host that speaks the line protocol: it
 * reads one JSON message with script, method and input, may send fetch messages that the caller's
 * Fetch function answers, and ends with a result or an error. The RealHost tests run the same call
 * with the built JavaScript host, fetching over HTTP from a server on another thread. All tests
 * that start a host skip where the machine does not allow the confinement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <libsoup/soup.h>

#include "MorvaneKit/LiveFolders/LiveFolderPluginProcess.h"
#include "Tests/Support/LoopbackServerThread.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"

using namespace morvane;
namespace fs = std::filesystem;
namespace Process = LiveFolderPluginProcess;

namespace {

// A scratch folder for fake hosts; they run confined like the real one.
class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/morvane-plugin-host-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    ~Scratch() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

    // A host written in Python: `body` runs after the first message was read into `first`, with
    // `send` (a message, or a raw line as text) and `fetch` (a request; gives the response).
    fs::path pythonHost(const std::string& body) const {
        // Static, so each host gets a file name of its own, even when one test writes several.
        static int count = 0;
        fs::path path = root_ / ("host" + std::to_string(++count) + ".py");
        // The prelude reads exactly one line, leaving later lines for fetch's answers. The flush
        // matters: without it a fetch request could stay in Python's buffer while the host waits
        // for the answer. `dumps` writes no spaces, which the exact text comparisons depend on;
        // `send` with a dict does write them.
        std::ofstream(path) << "#!/usr/bin/python3\n"
                               "import sys, json\n"
                               "first = json.loads(sys.stdin.readline())\n"
                               "def dumps(v): return json.dumps(v, separators=(',', ':'))\n"
                               "def send(m):\n"
                               "    sys.stdout.write((m if isinstance(m, str) else json.dumps(m)) + '\\n'); sys.stdout.flush()\n"
                               "def fetch(r):\n"
                               "    send({'type': 'fetch', 'request': json.dumps(r)}); return json.loads(sys.stdin.readline())\n"
                            << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }

private:
    fs::path root_;
};

std::vector<LiveFolderSessionOrigin> origins(std::initializer_list<const char*> texts) {
    std::vector<LiveFolderSessionOrigin> out;
    // The result of make is dereferenced unchecked, so the texts given here must be valid origins.
    for (const char* text : texts) out.push_back(*LiveFolderSessionOrigin::make(text));
    return out;
}

// Answers every fetch with its own address and a short body.
Process::Fetch echo(int* calls = nullptr) {
    // The pointer is captured, not the count, so the caller's counter must live until the run is
    // over.
    return [calls](const LiveFolderPluginRequest& request) -> std::expected<LiveFolderPluginResponse, LiveFolderPluginProblem> {
        if (calls) ++*calls;
        return LiveFolderPluginResponse{200, request.url, "ok"};
    };
}

// The result, or the description of the failure.
std::string outcome(const std::expected<std::string, LiveFolderPluginProblem>& run) { return run ? *run : "error: " + describe(run.error()); }

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and that
// has to be the test body.
#define REQUIRE_CONFINEMENT()                                                                                  \
    if (!Process::confinementWorks()) GTEST_SKIP() << "this machine refuses the namespaces plug-ins run in"

}  // namespace

TEST(LiveFolderPluginProcess, EachWireMessageEndsARunWithItsResultOrError) {
    REQUIRE_CONFINEMENT();
    Scratch s;
    const std::string stopped = "error: Plugin stopped before returning a result (crash or timeout)";
    struct Case {
        const char* name;
        std::string body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"silent exit", "pass", stopped},
        {"crash", "import os; os.kill(os.getpid(), 11)", stopped},
        {"result, then more in the same write", "sys.stdout.write('{\"type\":\"result\",\"json\":\"[1]\"}\\n{\"type\":\"x\"}\\n'); sys.stdout.flush()", "[1]"},
        {"bare number", "send({'type': 'result', 'json': '42'})", "42"},
        {"bare input echoed", "send({'type': 'result', 'json': json.dumps(first['input'])})", "\"hi\""},
        {"script and method arrive", "send({'type': 'result', 'json': dumps([first['script'], first['method']])})", "[\"S\",\"items\"]"},
        {"json as an object", "send({'type': 'result', 'json': {}})", "error: Missing plugin result"},
        {"no type", "send({'json': '1'})", "error: Invalid plugin message"},
        {"type not a string", "send({'type': 3})", "error: Invalid plugin message"},
        {"an array", "send('[1]')", "error: Invalid plugin message"},
        {"unknown type", "send({'type': 'progress'})", "error: Unknown plugin message"},
        {"nested request", "send({'type': 'fetch', 'request': {'url': 'https://example.com/'}})", "error: Invalid plugin request"},
        {"other port", "fetch({'url': 'https://example.com:8443/'})", "error: Plugin requested an origin without permission"},
        {"other scheme", "fetch({'url': 'http://example.com/'})", "error: Plugin requested an origin without permission"},
        {"relative address", "fetch({'url': '/pulls'})", "error: Plugin requested an origin without permission"},
        {"cookie header", "fetch({'url': 'https://example.com/', 'headers': {'CooKie': 'a=b'}})",
         "error: Plugin supplied a restricted request header"},
        {"authorization header", "fetch({'url': 'https://example.com/', 'headers': {'AUTHORIZATION': 'x'}})",
         "error: Plugin supplied a restricted request header"},
        {"line feed in a value", "fetch({'url': 'https://example.com/', 'headers': {'accept': 'a\\nb'}})",
         "error: Plugin supplied a restricted request header"},
        {"accept passes", "r = fetch({'url': 'https://EXAMPLE.com/p', 'headers': {'accept': 'text/html'}}); send({'type': 'result', 'json': dumps(r)})",
         R"({"body":"ok","status":200,"url":"https://EXAMPLE.com/p"})"},
        {"null headers pass", "r = fetch({'url': 'https://example.com/', 'headers': None}); send({'type': 'result', 'json': json.dumps(r['status'])})", "200"},
    };
    for (const auto& c : cases) {
        // The input is JSON text, so "\"hi\"" reaches the host as the string hi.
        auto run = Process::invoke(s.pythonHost(c.body), "S", "items", "\"hi\"", origins({"https://example.com"}), 20, echo());
        EXPECT_EQ(outcome(run), c.expected) << c.name;
    }
}

// A result line in the host's own form is read in one pass: it gives what the parser gives.
TEST(LiveFolderPluginProcess, AResultLineReadsAsTheParserReadsIt) {
    REQUIRE_CONFINEMENT();
    Scratch s;
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> expected;  // none: refused
    };
    // One two-byte and one four-byte character in UTF-8; JSON escapes the second as a surrogate
    // pair, which has to be joined again.
    const std::string emoji = "[\"\u00E9\U0001F600\"]";
    // Most bodies pass finished text to `send` or write it themselves, since `send` with a dict
    // would put spaces after colons and commas. The returned text is the decoded `json` value as
    // it stands: in "escapes" the space after the inner comma survives. With a repeated key the
    // last one wins, so "2" is returned and not "1".
    const std::vector<Case> cases = {
        {"escapes", "send(dumps({'type': 'result', 'json': json.dumps(['a\\\\b\\n\\t/', '\"q\"'])}))", R"(["a\\b\n\t/", "\"q\""])"},
        {"characters as they are",
         "send(json.dumps({'type': 'result', 'json': json.dumps(['\u00e9\U0001F600'], ensure_ascii=False)}, separators=(',', ':'),"
         " ensure_ascii=False))",
         emoji},
        {"characters escaped", "send(dumps({'type': 'result', 'json': json.dumps(['\u00e9\U0001F600'], ensure_ascii=False)}))", emoji},
        {"a later json counts", R"(sys.stdout.write('{"type":"result","json":"1","json":"2"}\n'); sys.stdout.flush())", "2"},
        {"a raw control character", R"(sys.stdout.write('{"type":"result","json":"[1,\x01]"}\n'); sys.stdout.flush())", std::nullopt},
        {"a byte that is no UTF-8", R"(sys.stdout.buffer.write(b'{"type":"result","json":"[\\"\xff\\"]"}\n'); sys.stdout.flush())", std::nullopt},
        {"an unknown escape", R"(sys.stdout.write('{"type":"result","json":"[\\q]"}\n'); sys.stdout.flush())", std::nullopt},
        {"the literal left open", R"(sys.stdout.write('{"type":"result","json":"[1]}\n'); sys.stdout.flush())", std::nullopt},
    };
    for (const auto& c : cases) {
        // None of these hosts fetch, so there are no origins and the Fetch function is empty.
        auto run = Process::invoke(s.pythonHost(c.body), "", "items", "{}", {}, 20, {});
        // How a malformed line is reported is left open here; it only must not yield a result.
        if (c.expected) EXPECT_EQ(outcome(run), *c.expected) << c.name;
        else EXPECT_FALSE(run) << c.name << ": " << outcome(run);
    }
}

TEST(LiveFolderPluginProcess, PassesParserErrorsAndThePluginsOwnFailureOn) {
    REQUIRE_CONFINEMENT();
    Scratch s;
    auto run = [&](const std::string& body) { return Process::invoke(s.pythonHost(body), "", "m", "{}", origins({"https://example.com"}), 20, echo()); };
    // A result whose text is no JSON, an empty line and a message cut short: these come back as a
    // PlatformError and not as one of the plug-in's own errors.
    for (const char* body : {"send({'type': 'result', 'json': '{'})", "send('')", "send('{\"type\":')"}) {
        auto failed = run(body);
        ASSERT_FALSE(failed) << body;
        EXPECT_TRUE(std::holds_alternative<PlatformError>(failed.error())) << body << ": " << describe(failed.error());
    }
    auto bare = run("send({'type': 'error', 'message': 'Sign in again', 'state': {'account': 'a', 'retry': 1}})");
    ASSERT_FALSE(bare);
    // `retry` is a number, so the whole state is dropped, `account` included, while the message is
    // kept.
    EXPECT_EQ(std::get<LiveFolderPluginError>(bare.error()), LiveFolderPluginError::pluginFailed("Sign in again", {}));
    auto stated = run("send({'type': 'error', 'state': {'account': 'a'}})");
    ASSERT_FALSE(stated);
    // Without a message a default one is used, and a state made of strings alone is passed on.
    EXPECT_EQ(std::get<LiveFolderPluginError>(stated.error()), LiveFolderPluginError::pluginFailed("Plugin failed", {{"account", "a"}}));

    // The host would exit silently, which gives a LiveFolderPluginError; a PlatformError therefore
    // shows that the broken input itself was reported.
    auto badInput = Process::invoke(s.pythonHost("pass"), "", "m", "{", {}, 20, echo());
    ASSERT_FALSE(badInput);
    EXPECT_TRUE(std::holds_alternative<PlatformError>(badInput.error()));

    // A problem returned by the fetcher ends the run and is passed on unchanged; it is not handed
    // to the plug-in as a response.
    auto refused = Process::invoke(s.pythonHost("fetch({'url': 'https://example.com/'})"), "", "m", "{}", origins({"https://example.com"}), 20,
                                   [](const LiveFolderPluginRequest&) -> std::expected<LiveFolderPluginResponse, LiveFolderPluginProblem> {
                                       return std::unexpected(PlatformError::make(PlatformError::Code::http, "The server is down."));
                                   });
    EXPECT_EQ(outcome(refused), "error: The server is down.");
    // A host gone before it read its first message: the write fails, the browser goes on.
    fs::path quitter = s.root() / "quit.sh";
    std::ofstream(quitter) << "#!/bin/sh\nexit 0\n";
    ::chmod(quitter.c_str(), 0755);
    // 2 << 20 is 2 MiB, more than a pipe holds by default, so the first message cannot simply be
    // buffered for a host that never reads it.
    auto gone = Process::invoke(quitter, std::string(2 << 20, 'x'), "m", "{}", {}, 20, echo());
    EXPECT_FALSE(gone);
    // An empty Fetch function counts as having no permission, even for a listed origin.
    auto noFetcher = Process::invoke(s.pythonHost("fetch({'url': 'https://example.com/'})"), "", "m", "{}", origins({"https://example.com"}), 20, {});
    EXPECT_EQ(outcome(noFetcher), "error: Plugin requested an origin without permission");
    auto noOrigins = Process::invoke(s.pythonHost("fetch({'url': 'https://example.com/'})"), "", "m", "{}", {}, 20, echo());
    EXPECT_EQ(outcome(noOrigins), "error: Plugin requested an origin without permission");
}

TEST(LiveFolderPluginProcess, BoundsFetchesResponsesAndMessages) {
    REQUIRE_CONFINEMENT();
    Scratch s;
    int calls = 0;
    auto many = Process::invoke(s.pythonHost("for i in range(201): fetch({'url': 'https://example.com/%d' % i})"), "", "m", "{}",
                                origins({"https://example.com"}), 60, echo(&calls));
    EXPECT_EQ(outcome(many), "error: Invalid plugin request");
    // The 201st request is refused before the fetcher is called, so the count stops at 200.
    EXPECT_EQ(calls, 200);

    // Gives the plug-in a body of `size` bytes that claims to come from finalURL; on success the
    // outcome is the body's length as the host saw it.
    auto sized = [&](std::size_t size, std::string finalURL) {
        return Process::invoke(s.pythonHost("r = fetch({'url': 'https://example.com/'}); send({'type': 'result', 'json': str(len(r['body']))})"),
                               "", "m", "{}", origins({"https://example.com"}), 20,
                               [=](const LiveFolderPluginRequest&) -> std::expected<LiveFolderPluginResponse, LiveFolderPluginProblem> {
                                   return LiveFolderPluginResponse{200, finalURL, std::string(size, 'b')};
                               });
    };
    // 4194304 bytes is exactly 4 MiB and passes; one byte more is refused.
    EXPECT_EQ(outcome(sized(4'194'304, "https://example.com/next")), "4194304");
    EXPECT_EQ(outcome(sized(4'194'305, "https://example.com/")), "error: Session response exceeds the size limit");
    // The address the response came from is checked as well as the requested one. The request was
    // permitted, but login.example.com is a different origin, as after a redirect.
    EXPECT_EQ(outcome(sized(1, "https://login.example.com/")), "error: Session response is outside the permitted origins");

    // A result line padded to `length` bytes before its line feed.
    auto line = [&](std::size_t length, const std::string& after) {
        // The message around the padding is 31 bytes long, so length - 31 x's bring the line to
        // exactly `length`.
        const std::size_t frame = std::string(R"({"type":"result","json":"\"\""})").size();
        return Process::invoke(s.pythonHost("sys.stdout.write('{\"type\":\"result\",\"json\":\"\\\\\"' + 'x' * " + std::to_string(length - frame) +
                                            " + '\\\\\"\"}\\n" + after + "'); sys.stdout.flush()"),
                               "", "m", "{}", {}, 20, echo());
    };
    auto longest = line(8'388'607, "");
    ASSERT_TRUE(longest) << describe(longest.error());
    // 8388607 - 31 = 8388576 x's, and 2 for the quotes that belong to the JSON string, give
    // 8388578. With its line feed this line fills 8388608 bytes, which is 8 MiB; the next call is
    // one byte longer.
    EXPECT_EQ(longest->size(), 8'388'607u - std::string(R"({"type":"result","json":"\"\""})").size() + 2);
    EXPECT_EQ(outcome(line(8'388'608, "")), "error: Plugin message exceeds the size limit");
}

TEST(LiveFolderPluginProcess, TheDeadlineKillsTheHostAndAllItStarted) {
    REQUIRE_CONFINEMENT();
    Scratch s;
    // The host starts a process of its own that names the script in its command line, says it
    // runs by asking for a fetch, then waits.
    fs::path host = s.pythonHost("import subprocess, time\n"
                                 "subprocess.Popen(['/usr/bin/python3', '-c', 'import time; time.sleep(300)', first['script']])\n"
                                 "fetch({'url': 'https://example.com/ready'})\n"
                                 "while True: time.sleep(1)");
    // The random folder name is in the host's own path and, passed as the script, on the command
    // line of the process it starts, so one search finds both.
    const std::string marker = s.root().string();
    auto left = [&] {
        std::vector<int> pids;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::ifstream in(entry.path() / "cmdline");
            // The arguments in cmdline are separated by zero bytes, so the file is read whole. A
            // process that ended meanwhile gives an empty text and does not match.
            std::string command((std::istreambuf_iterator<char>(in)), {});
            if (command.find(marker) != std::string::npos) pids.push_back(std::atoi(entry.path().filename().c_str()));
        }
        return pids;
    };
    // A busy machine may not set the sandbox up within a short deadline; a longer one follows
    // before the kill path counts as unchecked.
    int calls = 0;
    for (double deadline : {3.0, 20.0}) {
        auto run = Process::invoke(host, marker, "m", "{}", origins({"https://example.com"}), deadline, echo(&calls));
        EXPECT_EQ(outcome(run), "error: Plugin stopped before returning a result (crash or timeout)");
        // The host starts its child before it fetches, so a counted call proves that both were
        // running when the deadline struck.
        if (calls > 0) break;
        // Killed while bubblewrap was still setting the sandbox up, which can strand part of it.
        for (int pid : left()) ::kill(pid, SIGKILL);
    }
    if (calls == 0) {
        const std::string said = "the host never started within the deadline, so the kill of all it started was not checked";
        // Under continuous integration an unchecked kill is a failure, so that it cannot pass
        // unnoticed as a skip.
        if (test::underContinuousIntegration()) FAIL() << said;
        GTEST_SKIP() << said;
    }
    // Nothing of the run is left: not the host, not what it started.
    EXPECT_TRUE(test::runUntil([&] { return left().empty(); })) << left().size() << " processes of the run are left";
    // A limit that is no number, or has passed already, ends the run at once rather than never.
    for (double limit : {std::nan(""), 0.0, -1.0})
        EXPECT_EQ(outcome(Process::invoke(s.pythonHost("import time\nwhile True: time.sleep(1)"), "", "m", "{}", {}, limit, echo())),
                  "error: Plugin stopped before returning a result (crash or timeout)");
}

TEST(LiveFolderPluginProcess, TheHostSeesNoNetworkNoUserFilesAndAFixedEnvironment) {
    REQUIRE_CONFINEMENT();
    Scratch s;
    // Lies beside the host script, outside the sandbox, and must not be visible from within.
    std::ofstream(s.root() / "secret.txt") << "mine";
    auto run = Process::invoke(s.pythonHost(R"(import os, socket
seen = {'env': sorted(os.environ), 'cwd': os.getcwd(), 'tmp': os.listdir('/tmp'), 'root': sorted(os.listdir('/')),
        'secret': os.path.exists(')" + (s.root() / "secret.txt").string() + R"(')}
try:
    socket.create_connection(('127.0.0.1', 9), timeout=5); seen['net'] = 'connected'
except OSError as e:
    seen['net'] = 'refused'
try:
    open('/usr/morvane-probe', 'w'); seen['write'] = 'wrote'
except OSError:
    seen['write'] = 'read-only'
send({'type': 'result', 'json': json.dumps(seen, sort_keys=True)}))"),
                               "", "m", "{}", {}, 20, echo());
    ASSERT_TRUE(run) << describe(run.error());
    auto seen = Json::parse(*run);
    // Only the names are listed, so this pins which variables exist and not their values.
    EXPECT_EQ(seen["env"], Json::parse(R"(["LANG","PATH","PWD"])")) << *run;
    EXPECT_EQ(seen["cwd"], "/tmp");
    // The scratch folder is in the machine's /tmp, so an empty listing shows that the host has a
    // /tmp of its own.
    EXPECT_EQ(seen["tmp"], Json::array());
    EXPECT_EQ(seen["secret"], false);
    EXPECT_EQ(seen["net"], "refused");
    EXPECT_EQ(seen["write"], "read-only");
    for (const char* userFolder : {"home", "root", "work", "var", "run"})
        EXPECT_FALSE(std::ranges::count(seen["root"], Json(userFolder))) << userFolder;
}

namespace {

// A plug-in run through our JavaScriptCore host, its fetches made over HTTP to a loopback server.
class RealHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Process::confinementWorks()) GTEST_SKIP() << "this machine refuses the namespaces plug-ins run in";
        auto found = Process::hostProgram();
        ASSERT_TRUE(found) << "the plug-in host was not built";
        host_ = *found;
        session_ = soup_session_new();
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that skipped or failed, and then no session was made.
        if (session_) g_object_unref(session_);
    }

    Process::Fetch http() {
        return [this](const LiveFolderPluginRequest& request) -> std::expected<LiveFolderPluginResponse, LiveFolderPluginProblem> {
            // Counts attempts, failed ones included, so zero proves that no request reached this
            // function.
            ++fetched_;
            SoupMessage* message = soup_message_new("GET", request.url.c_str());
            for (const auto& [name, value] : request.headers.value_or(std::map<std::string, std::string>{}))
                soup_message_headers_append(soup_message_get_request_headers(message), name.c_str(), value.c_str());
            GError* error = nullptr;
            GBytes* body = soup_session_send_and_read(session_, message, nullptr, &error);
            // A null body means that the transfer failed; an HTTP error status still comes with a
            // body and is returned as a response.
            if (!body) {
                g_object_unref(message);
                return std::unexpected(PlatformError::fromGError(error));
            }
            gsize size = 0;
            // g_bytes_get_data may give null for an empty body, and a std::string must not be
            // built from a null pointer.
            const char* data = static_cast<const char*>(g_bytes_get_data(body, &size));
            // After redirects the message holds the final address, and that is the one the run
            // checks against the permitted origins. Everything is copied into the response before
            // the body and the message are released.
            LiveFolderPluginResponse response{soup_message_get_status(message), g_uri_to_string(soup_message_get_uri(message)),
                                              std::string(data ? data : "", size)};
            g_bytes_unref(body);
            g_object_unref(message);
            return response;
        };
    }

    fs::path host_;
    SoupSession* session_ = nullptr;
    int fetched_ = 0;
};

}  // namespace

TEST_F(RealHost, RunsAPluginThatFetchesFromItsOrigin) {
    // The server needs its own thread because invoke and the fetches inside it block the test's
    // thread.
    test::LoopbackServerThread server([](LoopbackServer& s) {
        s.handle("/pulls", [](const LoopbackRequest& request, LoopbackResponder responder) {
            // The accept header is sent back inside the data, so the title shows that the
            // plug-in's header travelled the whole way.
            responder.send(200, R"([{"title":"Fix the build","accept":")" + request.headers.get("accept").value_or("") + R"("}])",
                           "application/json");
        });
    });
    ASSERT_TRUE(server.started());
    const std::string script = R"JS(
        async function items(input) {
            const response = await fetch(input.base + '/pulls', { headers: { accept: 'application/json' } });
            const pulls = await response.json();
            return { status: response.status, titles: pulls.map(p => p.title + ' (' + p.accept + ')'), ok: response.ok };
        }
        function echo(input) { return input; }
        function broken() { const e = new Error('Token expired'); e.state = { account: 'me' }; throw e; }
        async function rejects() { throw 'plain words'; }
        function forever() { return new Promise(() => {}); }
        function spin() { for (;;) {} }
    )JS";
    // The server's address is the only permitted origin. The script does not hold it and gets it
    // through the input as `base`.
    auto run = [&](const char* method, const std::string& input, double timeout = 20) {
        return Process::invoke(host_, script, method, input, origins({server.baseURL().c_str()}), timeout, http());
    };
    auto fetched = run("items", R"({"base":")" + server.baseURL() + R"("})");
    ASSERT_TRUE(fetched) << describe(fetched.error());
    // Compared as parsed JSON, so the order of the keys does not matter.
    EXPECT_EQ(Json::parse(*fetched), Json::parse(R"J({"status":200,"titles":["Fix the build (application/json)"],"ok":true})J"));
    EXPECT_EQ(fetched_, 1);

    EXPECT_EQ(outcome(run("echo", "\"just text\"")), "\"just text\"");
    EXPECT_EQ(outcome(run("echo", "7")), "7");
    auto broken = run("broken", "{}");
    ASSERT_FALSE(broken);
    EXPECT_EQ(std::get<LiveFolderPluginError>(broken.error()), LiveFolderPluginError::pluginFailed("Token expired", {{"account", "me"}}));
    // A thrown value that is no Error object still becomes the message.
    EXPECT_EQ(outcome(run("rejects", "{}")), "error: plain words");
    EXPECT_EQ(outcome(run("missing", "{}")), "error: The plugin has no method named missing");
    // A promise that nothing can settle is reported by its own sentence and not as a timeout.
    EXPECT_EQ(outcome(run("forever", "{}")), "error: The plugin's method never finished");
    // The endless loop never gives control back, so only the deadline can end it; it is short here
    // to keep the test quick.
    EXPECT_EQ(outcome(run("spin", "{}", 0.5)), "error: Plugin stopped before returning a result (crash or timeout)");
}

TEST_F(RealHost, AScriptThatFailsToLoadOrReachesOffItsOriginsEndsTheRun) {
    auto syntax = Process::invoke(host_, "function (", "items", "{}", {}, 20, http());
    ASSERT_FALSE(syntax);
    // Only the kind is compared, not the message for the syntax error.
    EXPECT_EQ(std::get<LiveFolderPluginError>(syntax.error()).kind, LiveFolderPluginError::Kind::pluginFailed);
    auto offOrigin = Process::invoke(host_, "async function items() { await fetch('https://elsewhere.example/'); }", "items", "{}",
                                     origins({"https://example.com"}), 20, http());
    EXPECT_EQ(outcome(offOrigin), "error: Plugin requested an origin without permission");
    // The origin is checked before the fetcher is called, so no request was even attempted.
    EXPECT_EQ(fetched_, 0);
}

TEST_F(RealHost, AScriptThatKeepsAllocatingIsStoppedWithItsError) {
    const std::string script = R"JS(
        function hog() { const kept = []; for (;;) kept.push(new Array(1e6).fill(1)); }
        function small() { return new Array(1e5).fill(1).length; }
    )JS";
    // `kept` refers to every array, so garbage collection cannot free them and memory grows until
    // the limit is reached. The run must end with the memory sentence rather than the one for a
    // crash or timeout.
    auto hog = Process::invoke(host_, script, "hog", "{}", {}, 20, http());
    ASSERT_FALSE(hog);
    EXPECT_EQ(std::get<LiveFolderPluginError>(hog.error()), LiveFolderPluginError::pluginFailed("The plugin used more than 512 MB of memory", {}));
    // The same script with a modest allocation succeeds, so the limit stops neither the script
    // itself nor ordinary arrays.
    EXPECT_EQ(outcome(Process::invoke(host_, script, "small", "{}", {}, 20, http())), "100000");
}
