#pragma once
#include <webkit/webkit.h>

namespace morvane {

class MacBrowser;

// The engine draws a page only at the size its view was last given. A page the card does not
// lay out (a tab in the background with no place in the card yet, or a window that is hidden)
// has no size, and cannot be pictured until it gets one.
namespace MacPageSize {

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// A desktop page area, for pages no window has laid out yet.
inline constexpr Size unlaid{1280, 800};

// The size the view has now; zero when nothing gave it one.
Size of(WebKitWebView* view);
// The size the card gives its pages: that of the selected tab's page, else of any page that has
// one, else `unlaid`.
Size card(const MacBrowser& browser);
// Gives a view that is not on screen the card's size so the engine can draw it, without showing
// it or moving it; a view laid out on screen keeps its own. Returns the size the view has after.
Size ensure(WebKitWebView* view, const MacBrowser& browser);

}  // namespace MacPageSize

}  // namespace morvane
