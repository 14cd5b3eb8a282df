#include "MorvaneMac/App/MacGraphics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include <epoxy/gl.h>
#include <gtk/gtk.h>
#include <xcb/xcb.h>

#include "MorvaneKit/Platform/ProgramEnvironment.h"

namespace morvane::MacGraphics {

namespace {
bool foundSoftware = false;
bool decidedBeforeDisplay = false;

// Whether the X server offers one of the extensions a GPU's GL comes through; nothing when the
// server cannot be reached.
std::optional<bool> xServerOffersDirectGL() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    static constexpr std::array<std::string_view, 3> direct{"DRI3", "DRI2", "NV-GLX"};
    std::array<xcb_query_extension_cookie_t, direct.size()> cookies{};
    for (std::size_t i = 0; i < direct.size(); ++i)
        cookies[i] = xcb_query_extension(connection, uint16_t(direct[i].size()), direct[i].data());
    std::optional<bool> offered = false;
    for (auto cookie : cookies) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
        if (!reply) offered = std::nullopt;
        else if (reply->present && offered) offered = true;
        free(reply);
    }
    xcb_disconnect(connection);
    return offered;
}

// GDK opens an X display only without a Wayland one, unless told which to use.
bool gdkOpensX11() {
    const char* backend = g_getenv("GDK_BACKEND");
    if (backend && *backend) return std::string_view(backend) == "x11";
    return !g_getenv("WAYLAND_DISPLAY") && g_getenv("DISPLAY");
}
}  // namespace

void chooseBeforeDisplay() {
    if (g_getenv("GSK_RENDERER") || !gdkOpensX11()) return;
    if (xServerOffersDirectGL().value_or(true)) return;
    // GTK 4.16 moved the switch from the debug flags to its own variable.
    const bool ownVariable = gtk_get_major_version() > 4 || gtk_get_minor_version() >= 16;
    const char* name = ownVariable ? "GDK_DISABLE" : "GDK_DEBUG";
    std::string flags = g_getenv(name) ? g_getenv(name) : "";
    const char* off = ownVariable ? "gl" : "gl-disable";
    ProgramEnvironment::setForThisProgram(name, (flags.empty() ? flags : flags + ",").append(off));
    ProgramEnvironment::setForThisProgram("GSK_RENDERER", "cairo");
    foundSoftware = true;
    decidedBeforeDisplay = true;
}

bool isSoftwareRenderer(std::string_view glRenderer) {
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static constexpr std::array<std::string_view, 6> software{"llvmpipe", "softpipe", "swrast", "swiftshader",
                                                               "software rasterizer", "basic render driver"};
    return std::any_of(software.begin(), software.end(), [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

void chooseRenderer() {
    if (decidedBeforeDisplay) return;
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
    if (foundSoftware && !g_getenv("GSK_RENDERER")) ProgramEnvironment::setForThisProgram("GSK_RENDERER", "cairo");
}

bool softwareGL() { return foundSoftware; }

}  // namespace morvane::MacGraphics
