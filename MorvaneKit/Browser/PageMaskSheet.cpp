#include "MorvaneKit/Browser/PageMaskSheet.h"

#include <memory>
#include <string_view>

#include <glib.h>

namespace morvane {

namespace {
// How long a field comes back from the picture without a transition, past the engine's next frame.
constexpr guint calmMilliseconds = 300;

// Fields whose words the view blanks in every tree, closed shadow trees included, where the mask
// guard cannot look: those that say what they hold, and every text field and editable box in a
// shadow tree, as one there may hold a card number under no telling name. One selector an entry,
// as each gets its own ::selection.
constexpr std::string_view blankedFields[] = {
    "input[type=password i]", "input[autocomplete~=cc-number i]", "input[autocomplete~=cc-csc i]",
    "input[autocomplete~=cc-exp i]", "input[autocomplete~=cc-exp-month i]", "input[autocomplete~=cc-exp-year i]",
    "input[autocomplete~=one-time-code i]", "input[autocomplete~=current-password i]",
    "input[autocomplete~=new-password i]", "textarea[autocomplete~=current-password i]",
    "textarea[autocomplete~=new-password i]", "textarea[autocomplete~=cc-number i]", "textarea[name*=cardnum i]",
    "textarea[name*=card-num i]", "textarea[name*=card_num i]", "textarea[name*=ccnum i]", "textarea[id*=cardnum i]",
    // Typed into an editable box, the words stand in its children too.
    "[contenteditable][autocomplete~=cc-number i]", "[contenteditable][autocomplete~=cc-number i] *",
    "[contenteditable][name*=cardnum i]", "[contenteditable][name*=cardnum i] *", "[contenteditable][name*=card-num i]",
    "[contenteditable][name*=card-num i] *", "[contenteditable][name*=card_num i]", "[contenteditable][name*=card_num i] *",
    "input[name*=cardnum i]", "input[name*=card-num i]",
    "input[name*=card_num i]", "input[name*=ccnum i]", "input[name*=cc-num i]", "input[name*=cvc i]", "input[name*=cvv i]",
    "input[name*=csc i]", "input[name*=iban i]", "input[id*=cardnum i]", "input[id*=card-num i]", "input[id*=card_num i]",
    "input[id*=ccnum i]", "input[id*=cvc i]", "input[id*=cvv i]", "input[id*=iban i]",
    // An element of a shadow tree has no ancestor that is the document's root, so the fields
    // outside every tree keep their words.
    "input:not(:root *):not([type=button i], [type=submit i], [type=reset i], [type=image i], [type=checkbox i], "
    "[type=radio i], [type=range i], [type=color i], [type=file i])",
    "textarea:not(:root *)",
    // And every editable box in a shadow tree, with the words of its children.
    "[contenteditable]:not([contenteditable=false i]):not(:root *)",
    "[contenteditable]:not([contenteditable=false i]):not(:root *) *",
};

std::string placeSelector(const std::vector<int>& place) {
    std::string out = ":root";
    for (int k : place) out += " > :nth-child(" + std::to_string(k) + ")";
    return out;
}

void addSheet(WebKitUserContentManager* manager, const std::string& css, bool topOnly, std::vector<WebKitUserStyleSheet*>& into) {
    WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
        css.c_str(), topOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(manager, sheet);
    into.push_back(sheet);
}

void addSheets(WebKitUserContentManager* manager, const std::vector<PageAgentBridge::Masks::Blank>& blanks, bool calm,
               std::vector<WebKitUserStyleSheet*>& into) {
    addSheet(manager, PageMaskSheet::css(nullptr, calm), false, into);
    for (const auto& blank : blanks) addSheet(manager, PageMaskSheet::css(&blank, calm), blank.media.empty(), into);
}

void removeSheets(WebKitUserContentManager* manager, std::vector<WebKitUserStyleSheet*>& sheets) {
    for (WebKitUserStyleSheet* sheet : sheets) {
        if (manager) webkit_user_content_manager_remove_style_sheet(manager, sheet);
        webkit_user_style_sheet_unref(sheet);
    }
    sheets.clear();
}

struct Calm {
    GObjectRef<WebKitUserContentManager> manager;
    std::vector<WebKitUserStyleSheet*> sheets;
};
}  // namespace

std::string PageMaskSheet::css(const PageAgentBridge::Masks::Blank* blank, bool calm) {
    std::string fields, selections;
    // A placeholder takes its own colours when the page gives it some, not the field's.
    const auto add = [&](const std::string& selector) {
        fields += (fields.empty() ? "" : ",\n") + selector + ",\n" + selector + "::placeholder";
        selections += (selections.empty() ? "" : ",\n") + selector + "::selection";
    };
    // Generated boxes take no ::placeholder nor ::selection: a list that named one would be dropped whole.
    const auto addGenerated = [&](const std::string& selector) {
        fields += (fields.empty() ? "" : ",\n") + selector + "::before,\n" + selector + "::after";
    };
    if (!blank) {
        for (std::string_view selector : blankedFields) add(std::string(selector));
    } else {
        for (const auto& place : blank->places) add(placeSelector(place));
        for (const auto& place : blank->generated) addGenerated(placeSelector(place));
    }
    if (fields.empty()) return {};
    std::string out;
    if (calm) {
        out = fields + " { transition: none !important; }\n";
    } else {
        // A background clipped to the words would draw them: it fills the field's box instead.
        out = fields +
              " { color: transparent !important; -webkit-text-fill-color: transparent !important;"
              " -webkit-text-stroke-color: transparent !important; text-shadow: none !important;"
              " -webkit-background-clip: border-box !important; background-clip: border-box !important;"
              " caret-color: transparent !important; transition: none !important; }\n";
        if (!selections.empty())
            out += selections +
                   " { color: transparent !important; -webkit-text-fill-color: transparent !important;"
                   " background: transparent !important; text-shadow: none !important; }\n";
    }
    if (blank && !blank->media.empty()) out = "@media " + blank->media + " {\n" + out + "}\n";
    return out;
}

PageMaskSheet::PageMaskSheet(WebKitWebView* view, const std::vector<PageAgentBridge::Masks::Blank>& blanks)
    : blanks_(blanks) {
    WebKitUserContentManager* manager = view ? webkit_web_view_get_user_content_manager(view) : nullptr;
    if (!manager) return;
    manager_ = GObjectRef<WebKitUserContentManager>::retain(manager);
    addSheets(manager, blanks_, false, sheets_);
}

PageMaskSheet::~PageMaskSheet() {
    if (!manager_.get()) return;
    // The calm sheets go in before the blanking ones leave, in the same restyle.
    auto calm = std::make_unique<Calm>(Calm{manager_, {}});
    addSheets(manager_.get(), blanks_, true, calm->sheets);
    removeSheets(manager_.get(), sheets_);
    g_timeout_add(calmMilliseconds, +[](gpointer data) -> gboolean {
        std::unique_ptr<Calm> calm(static_cast<Calm*>(data));
        removeSheets(calm->manager.get(), calm->sheets);
        return G_SOURCE_REMOVE;
    }, calm.release());
}

}  // namespace morvane
