#pragma once
// Playwright's own verdict on pressing controls, its trial click (its actionability checks,
// without acting) driving Debian's Chromium on pages the test serves.
#include <expected>
#include <string>
#include <vector>

namespace morvane::test {

struct PlaywrightControl {
    std::string url, role, name;  // an empty role finds the control by its label
    std::size_t nth = 0;          // which of the controls of that role and name, in page order
};

struct PlaywrightVerdict {
    bool acts = false;
    std::string why;  // Playwright's own words on why it would not act
};

// As Tests/npm-peers.txt names it.
inline constexpr const char* playwrightPackage = "playwright-core@1.66.1";

// One verdict for each control, in order, with a window of the given size; the error says why
// there is none (Playwright or Chromium missing, or its run failing). Each refusal costs
// Playwright's time-out, so ask only about the controls that need a second opinion.
std::expected<std::vector<PlaywrightVerdict>, std::string> playwrightVerdicts(const std::vector<PlaywrightControl>& controls, int width = 900,
                                                                              int height = 600);

}  // namespace morvane::test
