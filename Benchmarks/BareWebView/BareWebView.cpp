// The least a WebKitGTK browser window can be: one window, one web view, one address; or, with
// a count after the address, that many tabs of it, of which only the one shown loads (as a
// browser restoring a session does), the others when they are shown.
// The start-up benchmark launches it beside morvane to see what morvane adds.
#include <csignal>
#include <cstdlib>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

int main(int argc, char* argv[]) {
    if (argc < 2) return 2;
    gtk_init();
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
    const int tabs = argc > 2 ? std::atoi(argv[2]) : 1;
    if (tabs <= 1) {
        GtkWidget* view = webkit_web_view_new();
        gtk_window_set_child(GTK_WINDOW(window), view);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    } else {
        GtkWidget* notebook = gtk_notebook_new();
        GtkWidget* shown = nullptr;
        for (int i = 0; i < tabs; ++i) {
            shown = webkit_web_view_new();
            gtk_notebook_append_page(GTK_NOTEBOOK(notebook), shown, gtk_label_new("Start"));
        }
        gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), tabs - 1);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(shown), argv[1]);
        g_signal_connect(notebook, "switch-page", G_CALLBACK(+[](GtkNotebook*, GtkWidget* page, guint, gpointer address) {
            if (!webkit_web_view_get_uri(WEBKIT_WEB_VIEW(page))) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(page), static_cast<const char*>(address));
        }), argv[1]);
        gtk_window_set_child(GTK_WINDOW(window), notebook);
    }
    gtk_window_present(GTK_WINDOW(window));
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect_swapped(window, "destroy", G_CALLBACK(g_main_loop_quit), loop);
    g_unix_signal_add(SIGTERM, [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
    }, loop);
    g_main_loop_run(loop);
    return 0;
}
