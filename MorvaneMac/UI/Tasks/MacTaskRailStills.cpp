#include "MorvaneMac/UI/Tasks/MacTaskRailStills.h"

#include <algorithm>

#include <webkit/webkit.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

// The engine takes the visible area at the view's own size; the still keeps a fixed width.
Glib::RefPtr<Gdk::Texture> MacTaskRailStills::scaled(GdkTexture* texture) {
    const int w = gdk_texture_get_width(texture), h = gdk_texture_get_height(texture);
    if (w <= 0 || h <= 0) return {};
    auto whole = GObjectRef<GdkPixbuf>::adopt(gdk_pixbuf_get_from_texture(texture));
    if (!whole.get()) return {};
    const int height = std::max(1, int(double(h) * MacTaskRailStills::stillWidth / w + 0.5));
    auto small = GObjectRef<GdkPixbuf>::adopt(
        gdk_pixbuf_scale_simple(whole.get(), MacTaskRailStills::stillWidth, height, GDK_INTERP_BILINEAR));
    if (!small.get()) return {};
    return Glib::wrap(gdk_texture_new_for_pixbuf(small.get()));
}

MacTaskRailStills& MacTaskRailStills::shared() {
    static MacTaskRailStills* store = new MacTaskRailStills();
    return *store;
}

Task<void> MacTaskRailStills::refresh(std::vector<UUID> ids, std::weak_ptr<MacBrowser> weak) {
    if (auto browser = weak.lock()) {
        auto kept = images_.peek();
        const auto before = kept.size();
        std::erase_if(kept, [&](const auto& entry) { return !browser->pages().contains(entry.first); });
        if (kept.size() != before) images_ = std::move(kept);
    }
    for (UUID id : ids) {
        // Each page is looked up afresh: pages may have gone while the last snapshot ran.
        auto browser = weak.lock();
        if (!browser) co_return;
        auto found = browser->pages().find(id);
        if (found == browser->pages().end() || !found->second->webView()) continue;
        WebKitWebView* view = found->second->webView();
        GtkWidget* widget = GTK_WIDGET(view);
        if (!gtk_widget_get_mapped(widget) || !gtk_widget_get_native(widget) || gtk_widget_get_width(widget) <= 0) continue;
        if (webkit_web_view_is_loading(view) && images_.peek().contains(id)) continue;
        browser.reset();

        auto held = GObjectRef<WebKitWebView>::retain(view);
        auto start = [view](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
            webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, cancellable, callback, data);
        };
        auto finish = [view](GAsyncResult* result, GError** error) { return webkit_web_view_get_snapshot_finish(view, result, error); };
        ++taken_;
        maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
        auto taking = gioAsync(start, finish);
        auto snapshot = co_await std::move(taking);
        --inFlight_;
        if (!snapshot) continue;  // the previous still stays
        auto texture = GObjectRef<GdkTexture>::adopt(*snapshot);
        if (!texture.get()) continue;
        if (auto still = scaled(texture.get()))
            images_.modify([&](auto& all) { all[id] = still; });
    }
}

}  // namespace morvane
