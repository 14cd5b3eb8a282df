#pragma once
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane::test {

// Debian's Chromium, started headless on a throwaway profile folder inside the test's scratch
// folder. It is ended by its own process id and reaped; nothing else is signalled.
class HeadlessChromium {
public:
    struct Options {
        std::filesystem::path userDataDir;        // made when missing; left for the test to read
        std::vector<std::string> extraArguments = {};  // before the address
        std::string url = "about:blank";
        // Adds --remote-debugging-pipe: the browser reads commands on its descriptor 3 and
        // answers on 4, mapped into the child by the launcher whatever numbers they have here.
        bool devToolsPipe = false;
    };

    // The program, or why there is none.
    static std::expected<std::string, std::string> program();
    // The switches every start is given (headless, no first-run pages, no keyring); for a test
    // that runs the program itself.
    static std::vector<std::string> switches();
    static std::expected<std::unique_ptr<HeadlessChromium>, std::string> start(Options options);
    ~HeadlessChromium();  // kills and reaps a browser still running
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    std::optional<int> pid() const;
    // Waits until the file exists and, when given, its contents pass `holds`.
    bool waitForFile(const std::filesystem::path& file, std::chrono::milliseconds timeout,
                     const std::function<bool(const std::string&)>& holds = {});
    // Asks it to quit (it writes its files back then), waits for it to end and reaps it; after
    // the grace it is killed. The status, or nothing when it could not be reaped.
    std::optional<ExitStatus> stop(std::chrono::milliseconds grace = std::chrono::seconds(20));
    // What it printed on its error stream, for failure messages.
    std::string errors() const;

    // Waits for a browser that ends by itself (after Browser.close) and reaps it.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // One DevTools command over the pipe and its answer (the whole message, "result" or
    // "error" in it), or why there is none. With a session (from Target.attachToTarget with
    // "flatten"), the command goes to that page.
    std::expected<Json, std::string> call(const std::string& method, const Json& params = Json::object(),
                                          std::chrono::milliseconds timeout = std::chrono::seconds(30),
                                          const std::string& sessionId = "");
    // A new page target at `url`, attached with "flatten": the session id its commands go to,
    // or why there is none.
    std::expected<std::string, std::string> attachedPage(const std::string& url = "about:blank");
    // The first event of that name not yet taken (whole message, "params" in it), whether it
    // came while a command waited for its answer or comes now; or why there is none.
    std::expected<Json, std::string> event(const std::string& method, std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    HeadlessChromium() = default;
    std::optional<std::string> startPiped(const std::vector<std::string>& arguments, const std::filesystem::path& errorsFile);
    bool reapPiped(std::chrono::milliseconds timeout);
    std::optional<ExitStatus> stopPiped(std::chrono::milliseconds grace);
    ExitStatus exitStatusOfPiped() const;
    std::shared_ptr<ChildProcess> process_;
    std::shared_ptr<std::string> errors_ = std::make_shared<std::string>();
    std::optional<ExitStatus> ended_;
    // With the pipe: the launcher's child, and this side's ends of the pipe.
    GObjectRef<GSubprocess> piped_;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    // Reads what the pipe holds into whole messages; false once the browser closed it.
    bool receive(std::vector<Json>& messages);
    std::string received_;
    std::vector<Json> events_;
    int nextId_ = 1;
    std::filesystem::path errorsFile_;
    std::shared_ptr<bool> reaped_ = std::make_shared<bool>(false);
    bool waiting_ = false;
};

}  // namespace morvane::test
