#pragma once
#include <functional>
#include <optional>
#include <string>

#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// A web view that shows one made page, or runs one made script, confined to the files of its
// chat: served only through the morvane-file scheme of the page's web context, with the
// sandbox's content rules, content security policy and navigation rules, no new windows, no
// page scripts of the agent and website data of its own.
// callback-safe: the pane opens a file through a task holding the view (a shared_ptr)
class FileSandboxView {
public:
    // The bytes a name of the chat stands for; none when no file answers to it.
    using Resolver = std::function<std::optional<std::string>(const std::string& name)>;

    FileSandboxView(UUID chat, Resolver resolve);
    ~FileSandboxView();
    FileSandboxView(const FileSandboxView&) = delete;
    FileSandboxView& operator=(const FileSandboxView&) = delete;

    WebKitWebView* webView() const { return view_.get(); }
    UUID chat() const { return chat_; }
    // Puts the content rules in place (compiled once per process), then loads the file: as a
    // page, or in the script runner when `run`. False when the rules could not be compiled,
    // in which case nothing is loaded.
    Task<bool> open(std::string name, bool run);
    // Navigations and windows refused so far.
    int refused() const { return refused_; }

    // Registers the scheme on the context once; requests from any other view are refused.
    static void registerScheme(WebKitWebContext* context);

private:
    static void serve(WebKitURISchemeRequest* request, gpointer);
    static gboolean decide(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self);
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction*, gpointer self);

    UUID chat_;
    Resolver resolve_;
    GObjectRef<WebKitWebView> view_;
    int refused_ = 0;
};

}  // namespace morvane
