#pragma once
#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace morvane {

// A JavaScript alert, confirm or prompt asked for by a page.
struct MacPageDialogRequest {
    enum class Kind { alert, confirm, prompt };
    Kind kind = Kind::alert;
    std::string header;       // the asking page's host, or "This page"
    std::string body;         // the message, or the prompt's text
    std::string defaultText;  // prompt only
    bool operator==(const MacPageDialogRequest&) const = default;
};

struct MacPageDialogAnswer {
    bool confirmed = false;           // "OK" was chosen
    std::optional<std::string> text;  // prompt: the field's text after "OK"
    bool operator==(const MacPageDialogAnswer&) const = default;
};

// Shows a request over the given widget's window and answers once it is dismissed.
using MacPageDialogPresenter =
    std::function<void(Gtk::Widget* over, const MacPageDialogRequest&, std::function<void(MacPageDialogAnswer)>)>;

namespace MacPageDialog {

// The header for a page address: its host, or "This page" when it has none.
std::string header(const char* address);

// The application-modal panel: "OK" alone for an alert; "OK" and "Cancel" for a confirm and a
// prompt, the prompt with a 260 by 24 text field holding the default text. Named
// "mac-page-dialog" (the prompt's field "mac-page-dialog-field").
void present(Gtk::Widget* over, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done);

// The presenter pages use; tests replace it. Starts as `present`.
MacPageDialogPresenter& presenter();

}  // namespace MacPageDialog

}  // namespace morvane
