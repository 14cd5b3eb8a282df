#pragma once
#include <gtk/gtk.h>

namespace morvane::test {

// The file dialog a chooser opened, found among the toplevels as the user meets it.
inline GtkWidget* shownFileDialog() {
    GListModel* toplevels = gtk_window_get_toplevels();
    GtkWidget* found = nullptr;
    for (guint i = 0; i < g_list_model_get_n_items(toplevels) && !found; ++i) {
        auto* item = static_cast<GObject*>(g_list_model_get_item(toplevels, i));
        if (GTK_IS_FILE_CHOOSER(item) && gtk_widget_get_visible(GTK_WIDGET(item))) found = GTK_WIDGET(item);
        g_object_unref(item);
    }
    return found;
}

}  // namespace morvane::test
