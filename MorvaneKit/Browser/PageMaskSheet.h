#pragma once
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneKit/Browser/PageAgentBridge.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane {

// The style sheets a screenshot is taken under: the words of the fields the agent reads as dots
// are made transparent there, with whatever a filter, reflection or shadow copies of them, in each
// document the mask guard placed them in, and in every tree (closed shadow trees too) for the
// fields that say what they are (a password, a card number, a code) and for every text field in
// a shadow tree, which the guard cannot always look into. They are user style sheets
// the view adds for the picture and takes away after it, so no page script or selector sees them,
// and for a moment after it a field comes back without a transition of its own.
class PageMaskSheet {
public:
    PageMaskSheet(WebKitWebView* view, const std::vector<PageAgentBridge::Masks::Blank>& blanks);
    ~PageMaskSheet();
    PageMaskSheet(const PageMaskSheet&) = delete;
    PageMaskSheet& operator=(const PageMaskSheet&) = delete;

    // The sheet for one document's fields, or for the fields blanked in every tree when `blank`
    // is null; `calm` keeps only their transitions off.
    static std::string css(const PageAgentBridge::Masks::Blank* blank, bool calm);

private:
    GObjectRef<WebKitUserContentManager> manager_;
    std::vector<WebKitUserStyleSheet*> sheets_;
    std::vector<PageAgentBridge::Masks::Blank> blanks_;
};

}  // namespace morvane
