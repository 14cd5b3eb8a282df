#pragma once
// The form site and the executor on a fresh browser that the ToolExecutor tests share.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glib.h>

#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/GtkTestEnvironment.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace test {
// The ref of the element named `name` (a regular expression) in a snapshot; empty when none.
// Out of line: the regular expression code takes seconds to compile in each file.
std::string refOf(const std::string& snapshot, const std::string& name);
}  // namespace test

namespace {

using namespace std::chrono_literals;
using test::runTask;

inline std::string readFixture(const std::string& name) { return test::fixtureFile("tools/" + name); }

// The tools fixtures, the form page, and what its form sent; `other` serves the same from a
// second origin, which the pages name as {{OTHER}}.
struct FormServer {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::unique_ptr<LoopbackServer> other = std::move(*LoopbackServer::start());
    std::vector<std::string> posts;
    FormServer() {
        auto serve = [this](const LoopbackRequest& request, LoopbackResponder responder) {
            if (request.path == "/echo") {
                if (request.method == "POST") posts.push_back(request.body);
                responder.send(200, "<!doctype html><title>Received</title><h1>Received</h1>", "text/html");
                return;
            }
            // Any other fixture by its name; every other path is the form.
            std::string page = request.path.find("..") == std::string::npos ? readFixture(request.path.substr(1)) : "";
            if (page.empty()) page = readFixture("form.html");
            for (std::size_t at; (at = page.find("{{OTHER}}")) != std::string::npos;)
                page.replace(at, 9, other->baseURL());
            responder.send(200, page, "text/html");
        };
        server->handle("/", serve);
        other->handle("/", serve);
    }
};

struct Fixture {
    std::filesystem::path folder;
    std::shared_ptr<MacBrowser> browser;
    std::unique_ptr<MacToolExecutor> executor;
    UUID chat = UUID::random();
    Fixture() {
        char pattern[] = "/tmp/morvane-tools-XXXXXX";
        folder = g_mkdtemp(pattern);
        MacToolExecutor::installPageAgent();
        browser = MacBrowser::create(folder);
        executor = std::make_unique<MacToolExecutor>(browser, chat);
    }
    ~Fixture() {
        executor.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    ToolOutput run(const std::string& name, const std::string& input) {
        auto output = runTask(executor->execute(name, *JSONValue::parse(input)), 60s);
        return output.value_or(ToolOutput::text("(timed out)", true));
    }
};

using test::refOf;
}  // namespace
}  // namespace morvane
