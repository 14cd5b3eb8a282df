#include "MorvaneMac/App/MacLaunch.h"

#include <memory>
#include <string_view>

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

void openURI(const std::string& uri, std::function<void()> failed) {
    auto* answer = failed ? new std::function<void()>(std::move(failed)) : nullptr;
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), context()->gobj(), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void()>> failed(static_cast<std::function<void()>*>(data));
            if (!g_app_info_launch_default_for_uri_finish(result, nullptr) && failed) (*failed)();
        },
        answer);
}

bool schemeComesBackHere(const std::string& scheme) {
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    if (!handler) return true;
    const char* id = g_app_info_get_id(handler);
    const bool here = id && std::string_view(id) == "app.morvane.Morvane.desktop";
    g_object_unref(handler);
    return here;
}

}  // namespace morvane::MacLaunch
