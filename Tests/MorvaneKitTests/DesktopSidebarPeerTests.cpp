// The sidebar's and the peek's timing curves and the little window's contrast steps against outside libraries
// (npm bezier-easing and wcag-contrast, installed into the build folder by the test).
#include <gtest/gtest.h>

#include <filesystem>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/PageAI/AskOnPageTone.h"
#include "MorvaneCore/Sidebar/SidebarPaging.h"
#include "MorvaneCore/Windows/LittleWindowColours.h"
#include "MorvaneCore/Windows/PeekLayout.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

std::optional<Json> ask(const std::filesystem::path& peers, const Json& input, std::string& errors) {
    auto output = std::make_shared<std::string>();
    auto stderrText = std::make_shared<std::string>();
    ChildProcessSpec spec({"node", (peers / "easing-and-contrast.mjs").string(), input.dump()});
    spec.workingFolder = peers.string();
    spec.onStdoutLine = [output](std::string_view line) { *output += std::string(line); };
    spec.onStderrLine = [stderrText](std::string_view line) { *stderrText += std::string(line) + "\n"; };
    auto child = ChildProcess::start(std::move(spec));
    if (!child) {
        errors = child.error().message;
        return std::nullopt;
    }
    std::shared_ptr<ChildProcess> held = std::move(*child);
    auto status = test::runTask(held->wait(), 170s);
    errors = *stderrText;
    if (!status || !*status || !(*status)->succeeded()) return std::nullopt;
    return parseJson(*output);
}

Json bytes(const RGB& c) { return Json::array({c.r * 255, c.g * 255, c.b * 255}); }

}  // namespace

TEST(DesktopSidebarPeer, TimingCurvesAndChromeContrastAgreeWithNpm) {
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    for (const char* package : {"bezier-easing@2.1.0", "wcag-contrast@3.0.0"})
        if (auto problem = test::installPeer(peers, package)) MORVANE_PEER_MISSING(std::string(package) + " could not be installed from npm here: " + *problem);
    std::filesystem::copy_file(std::string(MORVANE_FIXTURES_DIR) + "/sidebar/easing-and-contrast.mjs", peers / "easing-and-contrast.mjs",
                               std::filesystem::copy_options::overwrite_existing);

    std::vector<double> times;
    for (int i = 0; i <= 40; ++i) times.push_back(i / 40.0);

    // Every tone of the chrome against the strip it is drawn on, over light, dark and mid pages.
    SpaceTheme theme;
    theme.colors = {"#3366CC"};
    theme.appearance = "light";
    std::vector<std::pair<RGB, RGB>> pairs;
    for (const char* page : {"#FFFFFF", "#F4E9D0", "#808080", "#1A1A2E", "#0055AA"}) {
        const auto t = LittleChromeTones::make(page, theme, false);
        for (const RGB& c : {t.text, t.icon, t.iconHot, t.label, t.button, t.buttonBorder, t.buttonHover, t.badge, t.badgeText, t.menuGlyph,
                             t.menuPlaceholder, t.menuTitle, t.spaceName, t.padlock})
            pairs.emplace_back(c, t.left);
    }
    // The sidebar's slide curve, then the peek's three.
    const std::vector<PeekLayout::Curve> peekCurves{PeekLayout::Curve::easeOut(), PeekLayout::Curve::easeOutCubic(), PeekLayout::Curve::close()};
    Json curves = Json::array({Json::array({0.3, 0.7, 0.5, 1.0})});
    for (const auto& c : peekCurves) curves.push_back(Json::array({c.x1, c.y1, c.x2, c.y2}));
    Json input{{"curves", curves}, {"times", times}, {"pairs", Json::array()}};
    for (const auto& [a, b] : pairs) input["pairs"].push_back(Json::array({bytes(a), bytes(b)}));

    std::string errors;
    auto theirs = ask(peers, input, errors);
    ASSERT_TRUE(theirs) << errors;
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(SidebarMotion::progress(times[i] * SidebarMotion::duration), (*theirs)["eased"][0][i].get<double>(), 1e-6) << times[i];
        for (std::size_t k = 0; k < peekCurves.size(); ++k)
            EXPECT_NEAR(peekCurves[k](times[i]), (*theirs)["eased"][k + 1][i].get<double>(), 1e-6) << "peek curve " << k << " at " << times[i];
    }
    // wcag-contrast linearises below 0.03928 where the WCAG 2 text says 0.04045; the two differ
    // only for channels between 10/255 and 11/255.
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_NEAR(AskOnPageTone::contrast(pairs[i].first, pairs[i].second), (*theirs)["contrast"][i].get<double>(), 2e-3) << i;

    // Over a page colour, ink reaches 4.5 by the library's measure wherever the step could.
    const auto overBlue = LittleChromeTones::make("#0055AA", theme, false);
    EXPECT_GE(AskOnPageTone::contrast(overBlue.text, overBlue.left), 4.5);
}
