#include "Tests/Support/HeadlessChromium.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {

std::expected<std::string, std::string> HeadlessChromium::program() {
    const std::string path = "/usr/bin/chromium";
    if (::access(path.c_str(), X_OK) != 0) return std::unexpected("Chromium is not installed here (scripts/install-deps --tests installs it).");
    return path;
}

std::vector<std::string> HeadlessChromium::switches() {
    // Its own password store: a session bus that starts the desktop's keyring on demand would
    // have the browser wait on an unlock prompt nobody answers, and its pages never load.
    std::vector<std::string> out{"--headless", "--no-first-run", "--no-default-browser-check", "--disable-gpu", "--password-store=basic"};
    // Its sandbox refuses to run as root; everyone else keeps it.
    if (::geteuid() == 0) out.push_back("--no-sandbox");
    return out;
}

std::expected<std::unique_ptr<HeadlessChromium>, std::string> HeadlessChromium::start(Options options) {
    auto binary = program();
    if (!binary) return std::unexpected(binary.error());
    std::error_code ec;
    std::filesystem::create_directories(options.userDataDir, ec);
    if (ec) return std::unexpected("The profile folder could not be made: " + ec.message());
    std::vector<std::string> arguments{*binary, "--user-data-dir=" + options.userDataDir.string()};
    const auto standard = switches();
    arguments.insert(arguments.end(), standard.begin(), standard.end());
    arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    if (options.devToolsPipe) arguments.push_back("--remote-debugging-pipe");
    arguments.push_back(options.url);

    std::unique_ptr<HeadlessChromium> browser(new HeadlessChromium());
    if (options.devToolsPipe) {
        if (auto error = browser->startPiped(arguments, options.userDataDir / "chromium-errors.log")) return std::unexpected(*error);
        return browser;
    }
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

std::optional<std::string> HeadlessChromium::startPiped(const std::vector<std::string>& arguments,
                                                        const std::filesystem::path& errorsFile) {
    // A browser that has gone makes a write fail instead of ending the test program.
    ::signal(SIGPIPE, SIG_IGN);
    int commands[2], answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0) return "The pipe could not be made.";
    if (::pipe2(answers, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return "The pipe could not be made.";
    }
    // Ends made on 3 or 4 themselves would be closed when the child's own 3 and 4 are placed.
    auto moved = [](int fd) {
        const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 20);
        ::close(fd);
        return high;
    };
    for (int* end : {&commands[0], &commands[1], &answers[0], &answers[1]}) *end = moved(*end);
    errorsFile_ = errorsFile;
    auto launcher = GObjectRef<GSubprocessLauncher>::adopt(g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_SILENCE));
    g_subprocess_launcher_set_stderr_file_path(launcher.get(), errorsFile.c_str());
    g_subprocess_launcher_take_fd(launcher.get(), commands[0], 3);
    g_subprocess_launcher_take_fd(launcher.get(), answers[1], 4);
    std::vector<const char*> argv;
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    piped_ = GObjectRef<GSubprocess>::adopt(g_subprocess_launcher_spawnv(launcher.get(), argv.data(), &error));
    if (!piped_) {
        std::string message = error ? error->message : "unknown";
        g_clear_error(&error);
        ::close(commands[1]);
        ::close(answers[0]);
        return "Chromium did not start: " + message;
    }
    toBrowser_ = commands[1];
    fromBrowser_ = answers[0];
    ::fcntl(fromBrowser_, F_SETFL, ::fcntl(fromBrowser_, F_GETFL) | O_NONBLOCK);
    return std::nullopt;
}

std::expected<Json, std::string> HeadlessChromium::call(const std::string& method, const Json& params,
                                                        std::chrono::milliseconds timeout, const std::string& sessionId) {
    if (toBrowser_ < 0) return std::unexpected("Chromium was started without the DevTools pipe.");
    const int id = nextId_++;
    Json command{{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.empty()) command["sessionId"] = sessionId;
    std::string message = command.dump();
    message.push_back('\0');
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t wrote = ::write(toBrowser_, message.data() + sent, message.size() - sent);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return std::unexpected("The command could not be sent: " + std::string(std::strerror(errno)));
        sent += static_cast<std::size_t>(wrote);
    }
    std::optional<Json> answer;
    bool ended = false;
    runUntil(
        [&] {
            std::vector<Json> messages;
            ended = !receive(messages);
            for (auto& one : messages) {
                if (one.value("id", -1) == id) answer = std::move(one);
                else if (one.contains("method")) events_.push_back(std::move(one));
            }
            return answer || ended;
        },
        timeout);
    if (answer) return *answer;
    return std::unexpected(ended ? "Chromium closed the pipe without answering " + method + "."
                                 : "Chromium did not answer " + method + " in time.");
}

bool HeadlessChromium::receive(std::vector<Json>& messages) {
    bool open = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fromBrowser_, buffer, sizeof buffer);
        if (got > 0) received_.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0) open = false;
        if (got <= 0) break;
    }
    for (auto end = received_.find('\0'); end != std::string::npos; end = received_.find('\0')) {
        Json one = Json::parse(received_.substr(0, end), nullptr, false);
        received_.erase(0, end + 1);
        if (one.is_object()) messages.push_back(std::move(one));
    }
    return open;
}

std::expected<std::string, std::string> HeadlessChromium::attachedPage(const std::string& url) {
    auto created = call("Target.createTarget", {{"url", url}});
    if (!created) return std::unexpected(created.error());
    if (!(*created)["result"].contains("targetId")) return std::unexpected("no target: " + created->dump());
    auto attached = call("Target.attachToTarget", {{"targetId", (*created)["result"]["targetId"]}, {"flatten", true}});
    if (!attached) return std::unexpected(attached.error());
    if (!(*attached)["result"].contains("sessionId")) return std::unexpected("not attached: " + attached->dump());
    return (*attached)["result"]["sessionId"].get<std::string>();
}

std::expected<Json, std::string> HeadlessChromium::event(const std::string& method, std::chrono::milliseconds timeout) {
    if (fromBrowser_ < 0) return std::unexpected("Chromium was started without the DevTools pipe.");
    std::optional<Json> found;
    bool ended = false;
    auto take = [&] {
        for (auto it = events_.begin(); it != events_.end(); ++it)
            if (it->value("method", "") == method) {
                found = std::move(*it);
                events_.erase(it);
                return true;
            }
        return false;
    };
    runUntil(
        [&] {
            if (take()) return true;
            std::vector<Json> messages;
            ended = !receive(messages);
            for (auto& one : messages)
                if (one.contains("method")) events_.push_back(std::move(one));
            return take() || ended;
        },
        timeout);
    if (found) return *found;
    return std::unexpected(ended ? "Chromium closed the pipe before " + method + "." : "Chromium sent no " + method + " in time.");
}

HeadlessChromium::~HeadlessChromium() {
    if ((process_ || piped_) && !ended_) stop(std::chrono::seconds(0));
    if (toBrowser_ >= 0) ::close(toBrowser_);
    if (fromBrowser_ >= 0) ::close(fromBrowser_);
}

std::optional<int> HeadlessChromium::pid() const {
    if (piped_) {
        const char* id = g_subprocess_get_identifier(piped_.get());
        return id ? std::optional<int>(std::atoi(id)) : std::nullopt;
    }
    return process_ ? process_->pid() : std::nullopt;
}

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
    if (piped_) return stopPiped(grace);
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

bool HeadlessChromium::reapPiped(std::chrono::milliseconds timeout) {
    if (!waiting_) {
        waiting_ = true;
        g_subprocess_wait_async(piped_.get(), nullptr,
                                [](GObject*, GAsyncResult*, gpointer data) {
                                    auto* flag = static_cast<std::shared_ptr<bool>*>(data);
                                    **flag = true;
                                    delete flag;
                                },
                                new std::shared_ptr<bool>(reaped_));
    }
    return runUntil([&] { return *reaped_; }, timeout);
}

std::optional<ExitStatus> HeadlessChromium::stopPiped(std::chrono::milliseconds grace) {
    if (grace.count() > 0) g_subprocess_send_signal(piped_.get(), SIGTERM);
    else g_subprocess_force_exit(piped_.get());
    if (!reapPiped(grace.count() > 0 ? grace : std::chrono::seconds(10))) {
        g_subprocess_force_exit(piped_.get());
        if (!reapPiped(std::chrono::seconds(10))) return std::nullopt;
    }
    return ended_ = exitStatusOfPiped();
}

std::optional<ExitStatus> HeadlessChromium::waitForExit(std::chrono::milliseconds timeout) {
    if (ended_) return ended_;
    if (!piped_ || !reapPiped(timeout)) return std::nullopt;
    return ended_ = exitStatusOfPiped();
}

ExitStatus HeadlessChromium::exitStatusOfPiped() const {
    ExitStatus status;
    if (g_subprocess_get_if_exited(piped_.get())) status.code = g_subprocess_get_exit_status(piped_.get());
    else if (g_subprocess_get_if_signaled(piped_.get())) status.signal = g_subprocess_get_term_sig(piped_.get());
    return status;
}

std::string HeadlessChromium::errors() const {
    if (!piped_) return *errors_;
    std::ifstream in(errorsFile_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().substr(0, 64 * 1024);
}

}  // namespace morvane::test
