#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/PeerInstall.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// What the program's sources name: every symbolic icon (the symbol tables and the names written
// at the calls alike) and every pixel size written at a call that draws one.
struct Named {
    std::set<std::string> icons;
    std::set<int> sizes;
};

Named namedInSources() {
    const fs::path root = fs::path(MORVANE_FIXTURES_DIR).parent_path().parent_path();
    const std::regex icon(R"re("([a-z0-9-]+-symbolic)")re");
    // setIcon(image, icon, 12), setSymbol(image, "xmark", 16), symbolImage("doc", 16)
    const std::regex lastSize(R"re(\b(?:setIcon|setSymbol|symbolImage)\((?:[^;()]|\([^;()]*\))*,\s*(\d+)\s*\))re");
    // appendSymbol(snapshot, widget, symbol, 10.5, colour)
    const std::regex drawnSize(R"re(\bappendSymbol\([^;,]*,[^;,]*,[^;,]*,\s*(\d+(?:\.\d+)?)\s*,)re");
    Named named;
    for (const char* folder : {"MorvaneCore", "MorvaneKit", "MorvaneMac"})
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream in(entry.path());
            std::stringstream read;
            read << in.rdbuf();
            const std::string text = read.str();
            if (text.find("-symbolic\"") != std::string::npos)
                for (std::sregex_iterator it(text.begin(), text.end(), icon), end; it != end; ++it) named.icons.insert((*it)[1]);
            if (text.find("Symbol") == std::string::npos && text.find("setIcon") == std::string::npos) continue;
            for (std::sregex_iterator it(text.begin(), text.end(), lastSize), end; it != end; ++it)
                named.sizes.insert(std::stoi((*it)[1]));
            for (std::sregex_iterator it(text.begin(), text.end(), drawnSize), end; it != end; ++it)
                named.sizes.insert(int(std::ceil(std::stod((*it)[1]))));
        }
    return named;
}

// Whether the theme would draw the icon at that size from a picture of its own, not from SVG.
bool themeHasPicture(GtkIconTheme* theme, const std::string& icon, int size) {
    GtkIconPaintable* found =
        gtk_icon_theme_lookup_icon(theme, icon.c_str(), nullptr, size, 1, GTK_TEXT_DIR_NONE, GtkIconLookupFlags(0));
    if (!found) return false;
    GFile* file = gtk_icon_paintable_get_file(found);
    g_autofree char* name = file ? g_file_get_basename(file) : nullptr;
    const bool picture = name && !g_str_has_suffix(name, ".svg");
    if (file) g_object_unref(file);
    g_object_unref(found);
    return picture;
}

// An icon the sources draw that cmake/RenderedIcons.cmake lacks, or a size it lacks, is drawn from
// SVG again (loading an SVG renderer) with nothing else failing: every icon named must come from
// the bundle, or from the theme's own picture, at every size written at a call.
TEST(RenderedIcons, EveryIconTheSourcesNameIsBundledAtEverySizeTheyDrawIt) {
    const Named named = namedInSources();
    ASSERT_GT(named.icons.size(), 50u);
    ASSERT_GT(named.sizes.size(), 5u);
    GtkIconTheme* theme = gtk_icon_theme_get_for_display(gdk_display_get_default());

    // Told as the list is kept: sizes nothing is rendered at, then icons by the sizes they lack.
    std::set<int> unrendered;
    for (int size : named.sizes)
        if (std::none_of(named.icons.begin(), named.icons.end(), [&](auto& icon) { return PadDraw::renderedIcon(icon, size, 1); }))
            unrendered.insert(size);
    if (unrendered == named.sizes) MORVANE_PEER_MISSING("Built without gtk4-encode-symbolic-svg or the Adwaita icons: nothing is rendered.");
    std::set<int> sizesLacking;
    std::string iconsLacking;
    for (const auto& icon : named.icons) {
        std::string at;
        for (int size : named.sizes) {
            if (PadDraw::renderedIcon(icon, size, 1) || themeHasPicture(theme, icon, size)) continue;
            if (unrendered.contains(size)) sizesLacking.insert(size);
            else at += " " + std::to_string(size);
        }
        if (!at.empty()) iconsLacking += "\n  " + icon + " at" + at;
    }
    std::string sizes;
    for (int size : sizesLacking) sizes += " " + std::to_string(size);
    EXPECT_TRUE(sizes.empty()) << "Sizes drawn from SVG, not in MORVANE_RENDERED_ICON_SIZES:" << sizes;
    EXPECT_TRUE(iconsLacking.empty()) << "Icons drawn from SVG, not in MORVANE_RENDERED_ICONS:" << iconsLacking;
}

}  // namespace
}  // namespace morvane::test
