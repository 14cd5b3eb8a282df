#include "MorvaneMac/App/MacLaunch.h"

#include <memory>
#include <string_view>

#include <gdk/gdk.h>
#include <glibmm/main.h>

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

bool startsNothing(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    auto perms = std::filesystem::status(file, error).permissions();
    using P = std::filesystem::perms;
    if (error || (perms & (P::owner_exec | P::group_exec | P::others_exec)) != P::none) return false;
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(file.c_str(), nullptr, 0, &uncertain);
    // Scripts and programs are kinds of executable; launchers and packages that start programs
    // are named one by one (every text type "can be executable", so that test says nothing).
    bool runnable = !type;
    for (const char* kind : {"application/x-executable", "application/x-sharedlib", "application/x-desktop",
                             "application/x-ms-dos-executable", "application/x-msdownload", "application/vnd.appimage",
                             "application/x-shellscript"})
        if (type && g_content_type_is_a(type, kind)) runnable = true;
    g_free(type);
    return !runnable;
}

void openFile(const std::filesystem::path& file, std::function<void(bool)> done) {
    if (!startsNothing(file)) {
        Glib::signal_idle().connect_once([done = std::move(done)] { if (done) done(false); });
        return;
    }
    GFile* opened = g_file_new_for_path(file.c_str());
    char* uri = g_file_get_uri(opened);
    g_object_unref(opened);
    auto* answer = new std::function<void(bool)>(std::move(done));
    g_app_info_launch_default_for_uri_async(
        uri, context()->gobj(), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
            const bool launched = g_app_info_launch_default_for_uri_finish(result, nullptr);
            if (*done) (*done)(launched);
        },
        answer);
    g_free(uri);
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
