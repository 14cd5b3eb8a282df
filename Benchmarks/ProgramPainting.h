#pragma once
// Web views that paint as the program's do: on a display whose GL is a software rasteriser the
// program draws its window with cairo and its pages without accelerated compositing, and the
// engine then paints on the CPU (as the tests' views are told to in cmake/Modules.cmake). A
// benchmark's main calls `beforeDisplay` first and `afterDisplay` once GTK is up; each view it
// makes goes through `paintAsTheProgram`.
#include <cstdlib>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneMac/App/MacGraphics.h"

namespace morvane::bench {

inline void beforeDisplay() {
    MacGraphics::chooseBeforeDisplay();
    setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

inline void afterDisplay() {
    if (gtk_init_check()) MacGraphics::chooseRenderer();
}

inline void paintAsTheProgram(WebKitWebView* view) {
    if (MacGraphics::softwareGL())
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace morvane::bench
