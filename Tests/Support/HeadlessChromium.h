#pragma once
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneKit/Platform/ChildProcess.h"

namespace morvane::test {

// Debian's Chromium, started headless on a throwaway profile folder inside the test's scratch
// folder. It is ended by its own process id and reaped; nothing else is signalled.
class HeadlessChromium {
public:
    struct Options {
        std::filesystem::path userDataDir;        // made when missing; left for the test to read
        std::vector<std::string> extraArguments = {};  // before the address
        std::string url = "about:blank";
    };

    // The program, or why there is none.
    static std::expected<std::string, std::string> program();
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

private:
    HeadlessChromium() = default;
    std::shared_ptr<ChildProcess> process_;
    std::shared_ptr<std::string> errors_ = std::make_shared<std::string>();
    std::optional<ExitStatus> ended_;
};

}  // namespace morvane::test
