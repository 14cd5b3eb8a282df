#pragma once
#include <memory>
#include <optional>
#include <string>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

class MacPage;
struct MacPageConfiguration;

// What a page reports to, and asks of, the browser model that owns it. The browser model
// implements it; a page holds it weakly and drops every report once it is gone.
// Who asked for a load: a download it turns into is the user's only when they did.
enum class MacPageLoadBy { user, agent, page };

class MacPageDelegate {
public:
    virtual ~MacPageDelegate() = default;

    // The page's title or address changed (an absent value leaves that field as it was).
    virtual void pageChanged(const UUID& tab, const std::optional<std::string>& url,
                             const std::optional<std::string>& title) = 0;
    // Loading state, back/forward, progress or theme colour changed, or a navigation
    // committed or finished: add one to the page revision so the toolbar redraws.
    virtual void bumpPageRevision() = 0;
    // A Ctrl-clicked link: open a tab right after the opener and start loading the address, as
    // asked for by `by`.
    virtual void openFromPage(const std::string& url, const UUID& opener, bool select, MacPageLoadBy by) = 0;
    // A page asked for a new window: add a tab right after the opener whose page is made from
    // the configuration (`MacPage::create` with it) and loads nothing itself. Returns the page,
    // or null to refuse.
    virtual std::shared_ptr<MacPage> openPopup(const MacPageConfiguration& configuration, const UUID& opener,
                                               bool select) = 0;
    // The page closed its own window.
    virtual void closeFromPage(const UUID& tab) = 0;
    // The page asks the user whether to leave it as its tab closes or the program quits: the
    // tab is shown.
    virtual void showAsking(const UUID& tab) { (void)tab; }
    // A main-frame navigation committed: whether it showed the answer to a sent form (POST).
    virtual void pagePosted(const UUID& tab, bool posted) { (void)tab, (void)posted; }
};

}  // namespace morvane
