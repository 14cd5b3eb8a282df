// The agent on markup no one here wrote: the pages the U.S. Web Design System tests its
// components on (the package's packages/*/src/test/*.html), with its CSS and JS, one page per
// component. Every control the user can see and use is filled, checked, chosen or clicked, and
// so is each one the kit's script shows after those steps (a combo box's list, a calendar, a
// modal's buttons); a refusal there is the agent's fault, unless the rule lets the page keep it.
#include "Tests/MorvaneKitWebTests/KitExamplePages.h"

namespace morvane::test {
namespace {

using namespace kits;

// As Tests/npm-peers.txt names it.
constexpr const char* uswdsPackage = "@uswds/uswds@3.14.0";

fs::path uswds() { return modulesFolder() / "@uswds/uswds"; }

// The component's test pages, each as an example. The kit's "invalid-template" pages are built
// to make its script throw, which stops it starting the components after them: they are left out.
std::vector<std::pair<std::string, std::string>> templatesOf(const std::string& component) {
    std::vector<std::pair<std::string, std::string>> out;
    std::error_code error;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(uswds() / "packages" / component / "src/test", error))
        if (entry.path().extension() == ".html" && !entry.path().filename().string().starts_with("invalid-")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string markup = slurp(file);
        replaceAll(markup, "{{ uswds.path }}", "/nm/@uswds/uswds/dist");
        out.emplace_back(component + ": " + file.stem().string(), std::move(markup));
    }
    return out;
}

std::string uswdsPage(const std::vector<std::pair<std::string, std::string>>& templates) {
    std::string page = R"(<!doctype html><html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Examples</title>
<script src="/nm/@uswds/uswds/dist/js/uswds-init.min.js"></script>
<link rel="stylesheet" href="/nm/@uswds/uswds/dist/css/uswds.min.css"></head><body>
)";
    // Room below each for the list or calendar its field opens, which would otherwise lie over the
    // next example's controls.
    for (const auto& [name, markup] : templates) page += exampleSection(name, markup, {}, 360);
    page += harness;
    page += R"(<script src="/nm/@uswds/uswds/dist/js/uswds.min.js"></script>
<script>addEventListener('load', () => { document.documentElement.dataset.ready = '1'; });</script></body></html>)";
    return page;
}

const std::vector<std::string> uswdsComponents{
    "usa-accordion", "usa-banner", "usa-character-count", "usa-combo-box", "usa-date-picker", "usa-date-range-picker", "usa-file-input",
    "usa-footer", "usa-in-page-navigation", "usa-input-mask", "usa-language-selector", "usa-memorable-date", "usa-modal", "usa-nav",
    "usa-range", "usa-skipnav", "usa-table", "usa-time-picker", "usa-tooltip", "usa-validation"};

// What the rule lets the kit keep from the agent, by the control and the refusal's words: what a
// modal's overlay covers once an earlier step opened it, the end date's toggle under the start
// date's calendar an earlier step opened, and a skip link drawn off-screen until the keyboard
// reaches it.
const std::vector<RightlyRefused> rightlyRefused{
    {"usa-modal", "click button \"Open modal\"", "takes the press"},
    {"usa-date-range-picker", "click button \"Toggle calendar\"", "takes the press"},
    {"usa-skipnav", "hover link \"Skip navigation\"", "off-screen|scrolled into view"},
};

class USWDSExamples : public ::testing::TestWithParam<std::string> {};

TEST_P(USWDSExamples, EveryVisibleControlIsActedOn) {
    if (auto problem = installPeer(peersFolder(), uswdsPackage)) MORVANE_PEER_MISSING("USWDS could not be installed from npm here: " + *problem);
    const auto templates = templatesOf(GetParam());
    ASSERT_FALSE(templates.empty()) << "no test pages of " << GetParam() << " in " << uswds();
    KitServer server;
    BridgePage page;
    ASSERT_TRUE(page.load(server.add(uswdsPage(templates))));
    ASSERT_TRUE(runUntil([&] { return page.eval("document.documentElement.dataset.ready") == "1"; }, std::chrono::seconds(30)));
    std::vector<Acted> acts = actOnAll(page);
    // What the kit's script showed after the steps, acted on in a second round.
    std::vector<std::string> seen;
    for (const Acted& a : acts) seen.push_back(a.ref);
    for (Acted& a : actOnAll(page, seen)) acts.push_back(std::move(a));
    markGone(page, acts);
    const std::vector<std::string> wrong = wronglyAnswered(acts, rightlyRefused);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << acts.size() << " acts answered wrongly:\n" << joined(wrong);
}

INSTANTIATE_TEST_SUITE_P(Components, USWDSExamples, ::testing::ValuesIn(uswdsComponents), [](const auto& info) {
    std::string name;
    for (char c : info.param.substr(4)) if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

}  // namespace
}  // namespace morvane::test
