#include "MorvaneMac/Browser/PageContainerView.h"

#include <algorithm>

#include <gtkmm/binlayout.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/root.h>
#include <gtkmm/stylecontext.h>

namespace morvane {

namespace {

void installStyle() {
    static bool installed = false;
    if (installed) return;
    auto display = Gdk::Display::get_default();
    if (!display) return;
    installed = true;
    auto provider = Gtk::CssProvider::create();
    // The card's rounded bottom on the text-background colour; the views are clipped to it.
    provider->load_from_data(
        "#page-container { border-radius: 0 0 14px 14px; background-color: @theme_base_color; }");
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

PageContainerView::PageContainerView() : Glib::ObjectBase("PageContainerView") {
    set_name("page-container");
    set_layout_manager(Gtk::BinLayout::create());
    set_overflow(Gtk::Overflow::HIDDEN);
    set_hexpand(true);
    set_vexpand(true);
    installStyle();
    // A container owned by its parent is disposed before its wrapper goes: let the views go then.
    signal_destroy().connect([this] { release(); });
}

PageContainerView::~PageContainerView() { release(); }

void PageContainerView::release() {
    for (auto* view : shown_) {
        if (gtk_widget_get_parent(GTK_WIDGET(view)) == GTK_WIDGET(gobj())) gtk_widget_unparent(GTK_WIDGET(view));
        g_object_unref(view);
    }
    shown_.clear();
}

std::vector<WebKitWebView*> PageContainerView::shown() const { return shown_; }

void PageContainerView::show(WebKitWebView* front, const std::vector<WebKitWebView*>& behind) {
    std::vector<WebKitWebView*> wanted;
    for (auto* view : behind)
        if (view && std::find(wanted.begin(), wanted.end(), view) == wanted.end()) wanted.push_back(view);
    if (front && std::find(wanted.begin(), wanted.end(), front) == wanted.end()) wanted.push_back(front);
    if (wanted == shown_) return;

    GtkWidget* self = GTK_WIDGET(gobj());
    GtkRoot* root = gtk_widget_get_root(self);
    GtkWidget* focus = root ? gtk_root_get_focus(root) : nullptr;
    // Focus on a page of the card is the page's, not another control's: it follows the front page.
    bool focusInCard = focus && (focus == self || gtk_widget_is_ancestor(focus, self));
    for (auto* view : shown_) {
        bool kept = std::find(wanted.begin(), wanted.end(), view) != wanted.end();
        // A view moved elsewhere meanwhile (a task rail's host) stays where it is.
        if (!kept && gtk_widget_get_parent(GTK_WIDGET(view)) == self) {
            gtk_widget_unparent(GTK_WIDGET(view));
            ++widgetWork_;
        }
    }
    for (auto* view : wanted) {
        GtkWidget* widget = GTK_WIDGET(view);
        GtkWidget* parent = gtk_widget_get_parent(widget);
        if (parent == self) continue;
        if (parent) {
            g_object_ref(widget);
            if (GTK_IS_BOX(parent)) {
                gtk_box_remove(GTK_BOX(parent), widget);
            } else if (GTK_IS_WINDOW(parent)) {
                gtk_window_set_child(GTK_WINDOW(parent), nullptr);
            } else {
                gtk_widget_unparent(widget);
            }
            gtk_widget_set_parent(widget, self);
            g_object_unref(widget);
        } else {
            gtk_widget_set_parent(widget, self);
        }
        gtk_widget_set_hexpand(widget, TRUE);
        gtk_widget_set_vexpand(widget, TRUE);
        ++widgetWork_;
    }
    // The order of the list: first behind view lowest, the front view topmost.
    GtkWidget* previous = nullptr;
    for (auto* view : wanted) {
        GtkWidget* widget = GTK_WIDGET(view);
        if (gtk_widget_get_prev_sibling(widget) != previous) {
            gtk_widget_insert_after(widget, self, previous);
            ++widgetWork_;
        }
        previous = widget;
    }
    for (auto* view : wanted) g_object_ref(view);
    for (auto* view : shown_) g_object_unref(view);
    shown_ = std::move(wanted);

    // The front page takes the keyboard only when nothing else holds it.
    if (front && root) {
        GtkWidget* now = gtk_root_get_focus(root);
        if (!now || now == GTK_WIDGET(root) || focusInCard) gtk_widget_grab_focus(GTK_WIDGET(front));
    }
}

}  // namespace morvane
