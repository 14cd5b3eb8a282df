#include "MorvaneMac/Browser/MacUserDownloads.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include <glib.h>

#include "MorvaneCore/Downloads/DownloadFileName.h"

namespace morvane::MacUserDownloads {

namespace fs = std::filesystem;

namespace {

constexpr const char* watchedKey = "morvane-user-downloads";
constexpr const char* agentsKey = "morvane-agent-download";
constexpr const char* madeKey = "morvane-user-download-file";

struct Made {
    std::string path;
    bool finished = false;
};

gboolean onDecideDestination(WebKitDownload* download, const gchar* suggested, gpointer data) {
    if (g_object_get_data(G_OBJECT(download), agentsKey)) return FALSE;
    const auto* folder = static_cast<const fs::path*>(data);
    std::error_code ignored;
    fs::create_directories(*folder, ignored);
    auto created = DownloadFileName::create(suggested ? suggested : "", folder->string());
    if (!created) {
        g_warning("%s", created.error().c_str());
        webkit_download_cancel(download);
        return TRUE;
    }
    ::close(created->descriptor);
    g_object_set_data_full(G_OBJECT(download), madeKey, new Made{created->path},
                           +[](gpointer made) { delete static_cast<Made*>(made); });
    // The file is the one just made for this download, so writing over it loses nothing.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, created->path.c_str());
    return TRUE;
}

void onFinished(WebKitDownload* download, gpointer) {
    auto* made = static_cast<Made*>(g_object_get_data(G_OBJECT(download), madeKey));
    if (!made || made->finished) return;
    made->finished = true;
}

void onFailed(WebKitDownload* download, GError*, gpointer) {
    auto* made = static_cast<Made*>(g_object_get_data(G_OBJECT(download), madeKey));
    if (!made || made->finished) return;
    // "finished" follows "failed": what is left of this download's own file goes first.
    made->finished = true;
    ::unlink(made->path.c_str());
}

void onStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), data);
    g_signal_connect(download, "failed", G_CALLBACK(onFailed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(onFinished), nullptr);
}

}  // namespace

fs::path defaultFolder() {
    if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); folder && *folder) return folder;
    return fs::path(g_get_home_dir()) / "Downloads";
}

void watch(WebKitNetworkSession* session, const fs::path& folder) {
    if (!session || g_object_get_data(G_OBJECT(session), watchedKey)) return;
    auto* kept = new fs::path(folder);
    g_object_set_data_full(G_OBJECT(session), watchedKey, kept, +[](gpointer p) { delete static_cast<fs::path*>(p); });
    g_signal_connect(session, "download-started", G_CALLBACK(onStarted), kept);
}

void markAsAgents(WebKitDownload* download) {
    if (download) g_object_set_data(G_OBJECT(download), agentsKey, GINT_TO_POINTER(1));
}

}  // namespace morvane::MacUserDownloads
