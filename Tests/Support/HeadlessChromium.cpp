#include "Tests/Support/HeadlessChromium.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {

std::expected<std::string, std::string> HeadlessChromium::program() {
    const std::string path = "/usr/bin/chromium";
    if (::access(path.c_str(), X_OK) != 0) return std::unexpected("Chromium is not installed here (scripts/install-deps installs it).");
    return path;
}

std::expected<std::unique_ptr<HeadlessChromium>, std::string> HeadlessChromium::start(Options options) {
    auto binary = program();
    if (!binary) return std::unexpected(binary.error());
    std::error_code ec;
    std::filesystem::create_directories(options.userDataDir, ec);
    if (ec) return std::unexpected("The profile folder could not be made: " + ec.message());
    std::vector<std::string> arguments{*binary, "--headless", "--user-data-dir=" + options.userDataDir.string(),
                                       "--no-first-run", "--no-default-browser-check", "--disable-gpu"};
    // Its sandbox refuses to run as root; everyone else keeps it.
    if (::geteuid() == 0) arguments.push_back("--no-sandbox");
    arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    arguments.push_back(options.url);

    std::unique_ptr<HeadlessChromium> browser(new HeadlessChromium());
    ChildProcessSpec spec(std::move(arguments));
    spec.onStdoutLine = [](std::string_view) {};
    spec.onStderrLine = [errors = browser->errors_](std::string_view line) {
        if (errors->size() < 64 * 1024) *errors += std::string(line) + "\n";
    };
    auto child = ChildProcess::start(std::move(spec));
    if (!child) return std::unexpected("Chromium did not start: " + child.error().message);
    browser->process_ = std::move(*child);
    return browser;
}

HeadlessChromium::~HeadlessChromium() {
    if (process_ && !ended_) stop(std::chrono::seconds(0));
}

std::optional<int> HeadlessChromium::pid() const { return process_ ? process_->pid() : std::nullopt; }

bool HeadlessChromium::waitForFile(const std::filesystem::path& file, std::chrono::milliseconds timeout,
                                   const std::function<bool(const std::string&)>& holds) {
    return runUntil(
        [&] {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) return false;
            if (!holds) return true;
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            return holds(text.str());
        },
        timeout);
}

std::optional<ExitStatus> HeadlessChromium::stop(std::chrono::milliseconds grace) {
    if (ended_) return ended_;
    if (!process_) return std::nullopt;
    if (grace.count() > 0) process_->terminate();
    else process_->kill();
    auto status = runTask(process_->wait(), grace.count() > 0 ? grace : std::chrono::seconds(10));
    if (!status) {
        process_->kill();
        status = runTask(process_->wait(), std::chrono::seconds(10));
    }
    if (!status || !*status) return std::nullopt;
    ended_ = **status;
    return ended_;
}

std::string HeadlessChromium::errors() const { return *errors_; }

}  // namespace morvane::test
