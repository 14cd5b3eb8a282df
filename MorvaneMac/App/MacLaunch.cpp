#include "MorvaneMac/App/MacLaunch.h"

#include <gdk/gdk.h>

#include "MorvaneKit/Platform/ProgramEnvironment.h"

namespace morvane::MacLaunch {

Glib::RefPtr<Gio::AppLaunchContext> context() {
    GdkDisplay* display = gdk_display_get_default();
    GAppLaunchContext* made =
        display ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)) : g_app_launch_context_new();
    ProgramEnvironment::giveUserValues(made);
    return Glib::wrap(made);
}

void openURI(const std::string& uri) {
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), context()->gobj(), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer) { g_app_info_launch_default_for_uri_finish(result, nullptr); },
        nullptr);
}

}  // namespace morvane::MacLaunch
