#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include <gtkmm.h>

#include "MorvaneMac/App/MacArgumentDomain.h"

typedef struct _WebKitWebView WebKitWebView;

namespace morvane {

// Owns the application's top-level objects for the life of the process.
class MacAppDelegate {
public:
    explicit MacAppDelegate(MacArgumentDomain defaults);
    ~MacAppDelegate();

    // Runs the event loop; returns the exit status.
    int run(int argc, char** argv);

    const std::filesystem::path& dataFolder() const { return dataFolder_; }

private:
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void showWindow();
    void snapshotWhenLoaded(WebKitWebView* view);

    MacArgumentDomain defaults_;
    Glib::RefPtr<Gtk::Application> app_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<Gtk::ApplicationWindow> window_;
    WebKitWebView* webView_ = nullptr;
    bool launched_ = false;
};

}  // namespace morvane
