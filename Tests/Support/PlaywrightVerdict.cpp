/*
 * Gets Playwright's opinion by running a Node script against Chromium: controls go in as a JSON
 * argument, and a JSON array of verdicts comes back on its output. The steps that can fail early
 * come before the profile folder is made, and from then on each way out removes it.
 */
#include "Tests/Support/PlaywrightVerdict.h"

#include <filesystem>
#include <memory>

#include <glib.h>
#include <unistd.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/TestPaths.h"

namespace morvane::test {

std::expected<std::vector<PlaywrightVerdict>, std::string> playwrightVerdicts(const std::vector<PlaywrightControl>& controls, int width,
                                                                              int height) {
    using namespace std::chrono_literals;
    namespace fs = std::filesystem;
    // With nothing to ask, neither npm nor Chromium is needed.
    if (controls.empty()) return std::vector<PlaywrightVerdict>{};
    const fs::path peers = fs::path(MORVANE_BINARY_DIR) / "npm-peers";
    if (auto problem = installPeer(peers, playwrightPackage)) return std::unexpected("Playwright could not be installed from npm here: " + *problem);
    // The real program behind Debian's wrapper script, which Playwright talks to through a pipe.
    const std::string chromium = "/usr/lib/chromium/chromium";
    if (::access(chromium.c_str(), X_OK) != 0) return std::unexpected("Chromium is not installed here (scripts/install-deps --tests installs it).");
    std::error_code error;
    // Node looks for packages from a script's own folder upward, so the script runs from a copy
    // among the peers; overwriting replaces the copy of an earlier run.
    fs::copy_file(fs::path(MORVANE_FIXTURES_DIR) / "kits/playwright-verdict.mjs", peers / "playwright-verdict.mjs", fs::copy_options::overwrite_existing, error);
    if (error) return std::unexpected("The verdict script could not be copied: " + error.message());
    // A writable array, because g_mkdtemp fills in the X's in place.
    char pattern[] = "/tmp/morvane-playwright-XXXXXX";
    const char* made = g_mkdtemp(pattern);
    if (!made) return std::unexpected("No profile folder could be made.");
    const fs::path profile = made;
    Json list = Json::array();
    for (const auto& c : controls) list.push_back({{"url", c.url}, {"role", c.role}, {"name", c.name}, {"nth", c.nth}});
    struct Ran {
        std::string output, errors;
    };
    // Shared with both callbacks, so the buffers live as long as either callback does.
    auto ran = std::make_shared<Ran>();
    ChildProcessSpec spec({"node", (peers / "playwright-verdict.mjs").string(), chromium, profile.string(), list.dump(),
                           std::to_string(width) + "x" + std::to_string(height)});
    spec.workingFolder = peers.string();
    // Lines are joined without their breaks, which JSON does not need between tokens.
    spec.onStdoutLine = [ran](std::string_view line) { ran->output += std::string(line); };
    spec.onStderrLine = [ran](std::string_view line) {
        // The size is checked before adding, so the text can pass 16384 by one line.
        if (ran->errors.size() < 16384) ran->errors += std::string(line) + "\n";
    };
    auto child = ChildProcess::start(std::move(spec));
    if (!child) {
        fs::remove_all(profile, error);
        return std::unexpected("node did not start: " + child.error().message);
    }
    std::shared_ptr<ChildProcess> held = std::move(*child);
    auto status = runTask(held->wait(), 170s);
    fs::remove_all(profile, error);
    if (!status || !*status || !(*status)->succeeded()) return std::unexpected("Playwright's run failed: " + ran->errors);
    const Json verdicts = Json::parse(ran->output, nullptr, false);
    // Text that does not parse gives a discarded value, which is no array. The equal count lets
    // the caller pair verdicts with controls by position.
    if (!verdicts.is_array() || verdicts.size() != controls.size()) return std::unexpected("Playwright answered otherwise: " + ran->output);
    std::vector<PlaywrightVerdict> out;
    // A verdict without "ok" counts as a refusal.
    for (const Json& v : verdicts) out.push_back({v.value("ok", false), v.value("why", std::string())});
    return out;
}

}  // namespace morvane::test
