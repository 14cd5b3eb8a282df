// The theme colour arithmetic against an outside colour library (npm culori, installed into
// the build folder by the test): Display P3 both ways, Oklab and HSL.
#include <gtest/gtest.h>

#include <filesystem>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/MobileSpaces/MobileSheetStyle.h"
#include "MorvaneCore/Spaces/SpaceGradient.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/HexColor.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::runTask;

namespace {

// The callbacks put back the line break after each line, so both strings hold whole lines. When
// the program can't be run to its end, errors holds the reason instead.
struct Ran {
    bool succeeded = false;
    std::string output, errors;
};

// Runs a program to its end, waiting at most 170 seconds. A failed start, a timeout and a non-zero
// end all give succeeded = false, so callers check that before they parse the output.
Ran run(std::vector<std::string> arguments, const std::string& folder = "") {
    // Shared with the line callbacks, so a line that arrives after a timeout has made this
    // function return still has somewhere to go.
    auto ran = std::make_shared<Ran>();
    ChildProcessSpec spec(std::move(arguments));
    spec.workingFolder = folder;
    spec.onStdoutLine = [ran](std::string_view line) { ran->output += std::string(line) + "\n"; };
    spec.onStderrLine = [ran](std::string_view line) { ran->errors += std::string(line) + "\n"; };
    auto child = ChildProcess::start(std::move(spec));
    if (!child) return {false, "", child.error().message};
    std::shared_ptr<ChildProcess> held = std::move(*child);
    auto status = runTask(held->wait(), 170s);
    // The outer check is for the time limit and the inner one for a wait that gave no status.
    // Output collected so far is dropped in both cases.
    if (!status || !*status) return {false, "", "the program did not finish"};
    ran->succeeded = (*status)->succeeded();
    return *ran;
}

// The tolerance is absolute and the same for all three numbers, whatever their scale: a hue in
// degrees is held as tightly as a lightness between 0 and 1.
void expectTriple(const Json& theirs, double a, double b, double c, double tolerance, const std::string& what) {
    EXPECT_NEAR(theirs[0].get<double>(), a, tolerance) << what;
    EXPECT_NEAR(theirs[1].get<double>(), b, tolerance) << what;
    EXPECT_NEAR(theirs[2].get<double>(), c, tolerance) << what;
}

}  // namespace

TEST(SpaceColoursPeer, DisplayP3OklabAndHSLAgreeWithCulori) {
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    if (auto problem = test::installPeer(peers, "culori@4.0.2"))
        MORVANE_PEER_MISSING("culori could not be installed from npm here: " + *problem);
    // Node looks for imported packages from the script's own folder upwards, so the script has to
    // sit beside the installed node_modules. Overwriting keeps a copy from an earlier run from
    // being used.
    std::filesystem::copy_file(std::string(MORVANE_FIXTURES_DIR) + "/spaces/culori-colours.mjs", peers / "culori-colours.mjs",
                               std::filesystem::copy_options::overwrite_existing);

    const std::vector<std::string> hexes{"#1C242B", "#F8D558", "#F25E6B", "#34E895", "#6944AE", "#FF0000", "#0000FF", "#C8CAFF"};
    // Out-of-gamut and negative Display P3 colours: the conversion keeps the sign and does not clamp.
    const std::vector<RGB> p3s{{1, 0, 0}, {0, 1, 0}, {0.2, 0.9, 0.1}, {-0.1, 0.5, 1.2}, {0.5115, 0.6003, 0.6783}};
    // All colours go to the script in one JSON argument, and its answers are read back by the same
    // index, so the order of both lists matters.
    Json input{{"hex", hexes}, {"p3", Json::array()}};
    for (const auto& c : p3s) input["p3"].push_back({c.r, c.g, c.b});
    auto ran = run({"node", (peers / "culori-colours.mjs").string(), input.dump()}, peers.string());
    ASSERT_TRUE(ran.succeeded) << ran.errors;
    // The whole of standard output is parsed as one JSON document, so the script must print
    // nothing else there.
    const Json theirs = Json::parse(ran.output);

    for (std::size_t i = 0; i < hexes.size(); ++i) {
        auto c = *HexColor::components(hexes[i]);
        auto p3 = SpaceTheme::displayP3({c.r, c.g, c.b});
        expectTriple(theirs["p3"][i], p3.r, p3.g, p3.b, 1e-5, "P3 of " + hexes[i]);
        SpaceGradient::Oklab lab(SpaceGradient::RGBA{c.r, c.g, c.b, 1});
        expectTriple(theirs["oklab"][i], lab.L, lab.a, lab.b, 1e-4, "Oklab of " + hexes[i]);
        auto hsl = SpaceTheme::hsl({c.r, c.g, c.b});
        // Our hue is a fraction of a full turn and the script's is in degrees: 0.5 here is
        // compared as 180.
        expectTriple(theirs["hsl"][i], hsl.h * 360, hsl.s, hsl.l, 1e-6, "HSL of " + hexes[i]);
    }
    for (std::size_t i = 0; i < p3s.size(); ++i) {
        auto srgb = SpaceTheme::sRGB(p3s[i]);
        expectTriple(theirs["fromP3"][i], srgb.r, srgb.g, srgb.b, 1e-5, "sRGB of P3 colour " + std::to_string(i));
    }
    // Three samples over two stops put index 1 halfway. Mixing in Oklab gives lightness 0.5, which
    // is 0.125 in linear light and about 0.389 in sRGB, so a plain average of 0.5 would fail.
    auto mid = SpaceGradient::samples({{0, 0, 0, 1}, {1, 1, 1, 1}}, 3)[1];
    expectTriple(theirs["oklabMidpoint"], mid.r, mid.g, mid.b, 1e-4, "the Oklab midpoint of black and white");
}

TEST(SpaceColoursPeer, SpacesSheetOKLCHAgreesWithCulori) {
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    if (auto problem = test::installPeer(peers, "culori@4.0.2"))
        MORVANE_PEER_MISSING("culori could not be installed from npm here: " + *problem);
    // Placed beside node_modules for the same reason as the script in the test above.
    std::filesystem::copy_file(std::string(MORVANE_FIXTURES_DIR) + "/spaces/culori-oklch.mjs", peers / "culori-oklch.mjs",
                               std::filesystem::copy_options::overwrite_existing);

    const std::vector<std::string> hexes{"#FF0000", "#3366CC", "#F8D558", "#34E895", "#6944AE", "#1C242B"};
    // Inside sRGB, so no chroma is lowered and both sides only convert and round.
    const std::vector<MobileSpaces::OKLCH> inside{{0.62796, 0.25768, 29.2339}, {0.322, 0.038, 271}, {0.9, 0.03, 40}, {0.515, 0.048, 180},
                                                  {0.794, 0.1, 100}, {0.5, 0, 0}};
    Json input{{"hex", hexes}, {"oklch", Json::array()}};
    for (const auto& c : inside) input["oklch"].push_back({c.l, c.c, c.h});
    auto ran = run({"node", (peers / "culori-oklch.mjs").string(), input.dump()}, peers.string());
    ASSERT_TRUE(ran.succeeded) << ran.errors;
    const Json theirs = Json::parse(ran.output);

    for (std::size_t i = 0; i < hexes.size(); ++i) {
        // Hues are compared as plain numbers, with no allowance for the wrap at 360 degrees or for
        // greys, which have no definite hue. Colours added to hexes should avoid both.
        const MobileSpaces::OKLCH ours(*HexColor::components(hexes[i]));
        expectTriple(theirs["oklch"][i], ours.l, ours.c, ours.h, 1e-4, "OKLCH of " + hexes[i]);
    }
    // Compared as exact text, so rounding to 8 bits and the letter case must agree too. The last
    // entry, with zero chroma, covers a grey.
    for (std::size_t i = 0; i < inside.size(); ++i) EXPECT_EQ(inside[i].hex(), theirs["hex"][i].get<std::string>()) << i;
}
