#include "MorvaneMac/Browser/MacPageSize.h"

#include <optional>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"

namespace morvane::MacPageSize {

Size of(WebKitWebView* view) {
    if (!view) return {};
    GtkWidget* widget = GTK_WIDGET(view);
    const Size size{gtk_widget_get_width(widget), gtk_widget_get_height(widget)};
    return size.width > 0 && size.height > 0 ? size : Size{};
}

Size card(const MacBrowser& browser) {
    const auto& pages = browser.pages();
    if (auto selected = browser.tabs().selected())
        if (auto found = pages.find(*selected); found != pages.end() && found->second)
            if (Size size = of(found->second->webView()); size.width > 0) return size;
    // A page on screen tells the card's size better than one sized by hand earlier.
    std::optional<Size> any;
    for (const auto& [id, page] : pages) {
        if (!page) continue;
        Size size = of(page->webView());
        if (size.width <= 0) continue;
        if (gtk_widget_get_mapped(GTK_WIDGET(page->webView()))) return size;
        if (!any) any = size;
    }
    return any.value_or(unlaid);
}

Size ensure(WebKitWebView* view, const MacBrowser& browser) {
    if (!view) return {};
    GtkWidget* widget = GTK_WIDGET(view);
    if (gtk_widget_get_mapped(widget) && of(view).width > 0) return of(view);
    const Size wanted = card(browser);
    if (of(view) == wanted) return wanted;
    // The engine takes its page size from the view's allocation; a parent that lays the view
    // out later replaces it with its own.
    int minimum = 0, natural = 0;
    gtk_widget_measure(widget, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
    gtk_widget_measure(widget, GTK_ORIENTATION_VERTICAL, wanted.width, &minimum, &natural, nullptr, nullptr);
    gtk_widget_allocate(widget, wanted.width, wanted.height, -1, nullptr);
    return of(view);
}

}  // namespace morvane::MacPageSize
