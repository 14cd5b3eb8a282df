#include "MorvaneMac/App/MacAppDelegate.h"

#include <csignal>

#include <glib-unix.h>
#include <webkit/webkit.h>

#include "MorvaneMac/App/MacDataFolder.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"

namespace morvane {

MacAppDelegate::MacAppDelegate(MacArgumentDomain defaults) : defaults_(std::move(defaults)) {}

MacAppDelegate::~MacAppDelegate() = default;

int MacAppDelegate::run(int argc, char** argv) {
    // Non-unique: every launch is its own browser, so test instances never meet.
    app_ = Gtk::Application::create("app.morvane.Morvane", Gio::Application::Flags::NON_UNIQUE);
    app_->signal_activate().connect([this] {
        if (!launched_) applicationDidFinishLaunching();
        else showWindow();
    });
    app_->signal_shutdown().connect([this] { applicationWillTerminate(); });
    // A polite kill ends the run the way Quit does, so the state is written.
    g_unix_signal_add(SIGTERM, [](gpointer data) -> gboolean {
        static_cast<Gtk::Application*>(data)->quit();
        return G_SOURCE_REMOVE;
    }, app_.get());
    return app_->run(argc, argv);
}

void MacAppDelegate::applicationDidFinishLaunching() {
    launched_ = true;
    dataFolder_ = MacDataFolder::resolve(defaults_);
    // Closing the window only hides it; the application keeps running until Quit.
    app_->hold();
    showWindow();
}

void MacAppDelegate::applicationWillTerminate() {}

void MacAppDelegate::showWindow() {
    if (window_) {
        window_->present();
        return;
    }
    window_ = std::make_unique<Gtk::ApplicationWindow>();
    window_->set_title("Morvane");
    window_->set_default_size(1280, 820);
    window_->set_hide_on_close(true);
    window_->set_name("morvane-main-window");

    auto* root = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    auto* sidebar = Gtk::make_managed<Gtk::ListBox>();
    sidebar->set_name("pad-sidebar");
    sidebar->set_size_request(268, -1);
    root->append(*sidebar);

    webView_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    auto* page = Glib::wrap(GTK_WIDGET(webView_));
    page->set_hexpand(true);
    page->set_vexpand(true);
    root->append(*page);
    window_->set_child(*root);

    app_->add_window(*window_);
    if (auto url = defaults_.string("MorvaneOpenURL")) {
        snapshotWhenLoaded(webView_);
        webkit_web_view_load_uri(webView_, url->c_str());
    }
    window_->present();
}

// Hidden test switch: MorvaneScreenshot names a PNG that receives the window once the
// first page has loaded, then again a few times while the page's first paint arrives,
// so a reader can wait for the picture it expects.
void MacAppDelegate::snapshotWhenLoaded(WebKitWebView* view) {
    auto path = defaults_.string("MorvaneScreenshot");
    if (!path) return;
    struct Pending { MacAppDelegate* delegate; std::string path; gulong handler = 0; int shots = 0; };
    auto* pending = new Pending{this, *path};
    pending->handler = g_signal_connect_data(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        auto* p = static_cast<Pending*>(data);
        g_signal_handler_disconnect(v, p->handler);
        g_timeout_add(250, +[](gpointer d) -> gboolean {
            auto* p = static_cast<Pending*>(d);
            std::string temp = p->path + ".part";
            std::error_code error;
            if (p->delegate->window_ && writeWidgetSnapshot(*p->delegate->window_, temp))
                std::filesystem::rename(temp, p->path, error);
            if (++p->shots < 40) return G_SOURCE_CONTINUE;
            delete p;
            return G_SOURCE_REMOVE;
        }, p);
    }), pending, nullptr, GConnectFlags(0));
}

}  // namespace morvane
