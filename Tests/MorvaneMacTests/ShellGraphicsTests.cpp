#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <glib.h>
#include <gtk/gtk.h>

#include "MorvaneMac/App/MacGraphics.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"

namespace morvane::test {
namespace {

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

TEST(MacGraphics, NamesSoftwareRasterisers) {
    struct Case { const char* renderer; bool software; };
    for (const auto& c : std::vector<Case>{
             {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
             {"softpipe", true},
             {"Software Rasterizer", true},
             {"SwiftShader Device (Subzero)", true},
             {"D3D12 (Microsoft Basic Render Driver)", true},
             {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
             {"AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
             {"NVIDIA GeForce RTX 3080/PCIe/SSE2", false},
             {"SVGA3D; build: RELEASE;  LLVM;", false},
             {"", false},
         })
        EXPECT_EQ(MacGraphics::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

// The virtual display the tests run on has no GPU: its GL is a software rasteriser.
TEST(MacGraphics, OnSoftwareGLTheWindowDrawsWithCairoAndPagesWithoutCompositing) {
    std::optional<std::string> saved;
    if (const char* value = g_getenv("GSK_RENDERER")) saved = value;

    g_unsetenv("GSK_RENDERER");
    MacGraphics::chooseRenderer();
    EXPECT_TRUE(MacGraphics::softwareGL());
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "cairo");
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab("");
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(page->webView())),
              WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    // The user's own choice stands.
    g_setenv("GSK_RENDERER", "gl", TRUE);
    MacGraphics::chooseRenderer();
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "gl");

    if (saved) g_setenv("GSK_RENDERER", saved->c_str(), TRUE);
    else g_unsetenv("GSK_RENDERER");
}

// The virtual display offers no direct rendering, so its GL is known to be software before GTK
// opens it; the user's own renderer and debug flags stand.
TEST(MacGraphics, WithoutDirectRenderingGLIsLeftUnloadedBeforeTheDisplayOpens) {
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"GSK_RENDERER", "GDK_DEBUG", "GDK_DISABLE"})
        saved[name] = g_getenv(name) ? std::optional<std::string>(g_getenv(name)) : std::nullopt;
    const char* flags = gtk_get_minor_version() >= 16 ? "GDK_DISABLE" : "GDK_DEBUG";

    g_setenv("GSK_RENDERER", "gl", TRUE);
    g_unsetenv(flags);
    MacGraphics::chooseBeforeDisplay();
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "gl");
    EXPECT_EQ(g_getenv(flags), nullptr);

    g_unsetenv("GSK_RENDERER");
    g_setenv(flags, "events", TRUE);
    MacGraphics::chooseBeforeDisplay();
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "cairo");
    EXPECT_STREQ(g_getenv(flags), gtk_get_minor_version() >= 16 ? "events,gl" : "events,gl-disable");
    EXPECT_TRUE(MacGraphics::softwareGL());

    for (const auto& [name, value] : saved) {
        if (value) g_setenv(name.c_str(), value->c_str(), TRUE);
        else g_unsetenv(name.c_str());
    }
}

}  // namespace
}  // namespace morvane::test
