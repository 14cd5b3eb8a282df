#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Gtk {
class Widget;
}
typedef struct _WebKitWebView WebKitWebView;

namespace morvane {

// A JavaScript alert, confirm or prompt asked for by a page, or its question before it is
// closed (a leave question).
struct MacPageDialogRequest {
    enum class Kind { alert, confirm, prompt, leave };
    Kind kind = Kind::alert;
    std::string header;       // the asking page's host, or "This page"
    std::string body;         // the message, or the prompt's text
    std::string defaultText;  // prompt only
    bool operator==(const MacPageDialogRequest&) const = default;
};

struct MacPageDialogAnswer {
    bool confirmed = false;           // "OK" (or "Leave") was chosen
    std::optional<std::string> text;  // prompt: the field's text after "OK"
    bool operator==(const MacPageDialogAnswer&) const = default;
};

// Ends a panel that is still open as dismissed (neither "OK" nor a text); nothing once it is
// answered. May be empty when the presenter answered at once.
using MacPageDialogDismiss = std::function<void()>;

// Shows a request over the given widget's window and answers once it is dismissed.
// `closeAsker` closes the tab of the page that asked.
using MacPageDialogPresenter = std::function<MacPageDialogDismiss(
    Gtk::Widget* over, const MacPageDialogRequest&, std::function<void(MacPageDialogAnswer)> done,
    std::function<void()> closeAsker)>;

namespace MacPageDialog {

// The header for a page address: its host, or "This page" when it has none.
std::string header(const char* address);

// A leave question's heading: the page's title, else its host, else "This page".
std::string leaveHeader(const std::string& title, const char* address);

// What a leave question says of the page its heading names, so that a tab that is not the one
// shown is not taken for it; its buttons are "Leave" and "Stay".
std::string leaveMessage(const std::string& heading);

// The application-modal panel, over the window of `over`, or over the program's main window
// when `over` is in none (a tab not shown): "OK" alone for an alert; "OK" and "Cancel" for a confirm and a
// prompt, the prompt with a 260 by 24 text field holding the default text. Named
// "mac-page-dialog" (the prompt's field "mac-page-dialog-field").
// The panel never locks the user in: the application's quit and close-tab keys work inside it
// (after answering it as dismissed, close-tab closes the asking tab), and a window being closed
// answers every open panel as dismissed first, so the close goes through.
MacPageDialogDismiss present(Gtk::Widget* over, const MacPageDialogRequest& request,
                             std::function<void(MacPageDialogAnswer)> done, std::function<void()> closeAsker = {});

// The presenter pages use; tests replace it. Starts as `present`.
MacPageDialogPresenter& presenter();

// While it lives, `asked` hears each question a page of `view` puts to the user (an alert, a
// confirm, a prompt, a leave question: its kind and the page's message) as the engine raises it,
// before any page or presenter handles it. A page stands still while its question is open.
class Watch {
public:
    Watch(WebKitWebView* view, std::function<void(const MacPageDialogRequest&)> asked);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    WebKitWebView* view_;
    std::function<void(const MacPageDialogRequest&)>* asked_;
};

}  // namespace MacPageDialog

}  // namespace morvane
