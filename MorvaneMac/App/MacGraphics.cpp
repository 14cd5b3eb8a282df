#include "MorvaneMac/App/MacGraphics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include <epoxy/gl.h>
#include <gtk/gtk.h>

namespace morvane::MacGraphics {

namespace {
bool foundSoftware = false;
}

bool isSoftwareRenderer(std::string_view glRenderer) {
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static constexpr std::array<std::string_view, 6> software{"llvmpipe", "softpipe", "swrast", "swiftshader",
                                                               "software rasterizer", "basic render driver"};
    return std::any_of(software.begin(), software.end(), [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

void chooseRenderer() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    GError* error = nullptr;
    GdkGLContext* context = gdk_display_create_gl_context(display, &error);
    if (context && gdk_gl_context_realize(context, &error)) {
        gdk_gl_context_make_current(context);
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        foundSoftware = renderer && isSoftwareRenderer(renderer);
        gdk_gl_context_clear_current();
    }
    g_clear_error(&error);
    if (context) g_object_unref(context);
    // GTK reads the variable when it makes the first window's renderer.
    if (foundSoftware && !g_getenv("GSK_RENDERER")) g_setenv("GSK_RENDERER", "cairo", TRUE);
}

bool softwareGL() { return foundSoftware; }

}  // namespace morvane::MacGraphics
