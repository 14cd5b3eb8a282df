#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Page/MobilePageSecurity.h"
#include "MorvaneCore/Style/StyleColor.h"

namespace morvane {

class MacBrowser;
class MacPage;
class PadAskMorvaneButton;
class PadLinkFlashLabel;
class PadSiteInfoBadge;

// What the window hands to the toolbar.
struct PageToolbarActions {
    std::function<void()> showSidebar = [] {};
    std::function<void()> editAddress = [] {};
    std::function<void()> toggleAgent = [] {};
    std::function<void()> openAgent = [] {};
};

// The page's own colour as the toolbar takes it: "#RRGGBB".
struct PadPageTint {
    std::string hex;
    bool operator==(const PadPageTint&) const = default;

    // The theme colour, else (once the page has drawn) the colour under the page; none without a page.
    static std::optional<PadPageTint> of(const MacPage* page, bool dark);
    // "#RRGGBB" of a colour text ("#rrggbb" or "#rrggbbaa"); none when it does not read or its
    // opacity is 0.5 or less.
    static std::optional<std::string> hexOf(const std::optional<std::string>& color);
};

// A label that asks for no width of its own: it takes only what its row leaves over, cut short
// and clipped to it. Left less room than its ellipsis needs, it shows nothing rather than a
// sliver of one, and tells `shownChanged`.
class PadLeftoverLabel : public Gtk::Label {
public:
    bool shown() const { return shown_; }
    std::function<void(bool)> shownChanged;

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    bool shown_ = true;
};

// The 46-point strip along the top of the page card: the selected tab's controls over the
// page's own colour, with its loading progress along the bottom edge.
class PageToolbar : public Gtk::Overlay {
public:
    PageToolbar(std::shared_ptr<MacBrowser> browser, PageToolbarActions actions);
    ~PageToolbar() override;

    void setInputs(bool sidebarHidden, bool agentVisible);
    // What the file bar is told on each redraw while a file tab is selected.
    struct FileBarLook {
        bool compact = false, tight = false, dark = false, agentVisible = false;
        bool operator==(const FileBarLook&) const = default;
    };
    // What stands in place of the address and share button while a file tab is selected;
    // `layout` follows the toolbar and answers whether the bar brings its own ask button.
    void setFileBar(Gtk::Widget& bar, std::function<bool(const FileBarLook&)> layout);
    const PageToolbarActions& actions() const { return actions_; }
    void update();

    // What the last redraw worked out, for the views and tests that follow the toolbar.
    struct Look {
        std::string url, title;
        std::optional<std::string> host;
        MobilePageSecurity security = MobilePageSecurity::none;
        std::optional<PadPageTint> tint;
        bool dark = false, compact = false, tight = false;
        bool operator==(const Look&) const = default;
    };
    const Look& look() const { return look_; }
    PadSiteInfoBadge* badge() const { return badge_; }

    // "Address, " and the host, or "Address" alone.
    static std::string addressLabel(const std::optional<std::string>& host);

private:
    Gtk::Button& glyph(Gtk::Button& button, const char* symbol, const char* tip, int opacity);
    void restyle();
    void showAddress(const std::shared_ptr<MacPage>& page);
    void showLinkFlash();
    void showSiteInfoBadge(const std::shared_ptr<MacPage>& page);
    void share();
    void shake();

    std::shared_ptr<MacBrowser> browser_;
    PageToolbarActions actions_;
    bool sidebarHidden_ = false;
    bool agentVisible_ = false;
    Look look_;
    std::string styled_;
    std::string instanceClass_;
    Glib::RefPtr<Gtk::CssProvider> style_ = Gtk::CssProvider::create();

    Gtk::Box row_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Box sidebarSpacer_;
    Gtk::Button showSidebar_;
    Gtk::Box navigation_{Gtk::Orientation::HORIZONTAL, 2};
    Gtk::Button back_, forward_, reload_;
    Gtk::Image* reloadImage_ = nullptr;
    Gtk::Box addressGroup_{Gtk::Orientation::HORIZONTAL, 2};
    Gtk::Button address_;
    Gtk::Box addressRow_{Gtk::Orientation::HORIZONTAL, 10};
    Gtk::Label hostText_, plainText_;
    PadLeftoverLabel titleText_;
    Gtk::Box rule_;
    Gtk::Button share_;
    PadAskMorvaneButton* ask_ = nullptr;
    Gtk::Box edge_;
    Gtk::ProgressBar progress_;
    Gtk::DrawingArea sizeWatch_;  // draws nothing; tells the toolbar its width

    PadLinkFlashLabel* flashLabel_ = nullptr;
    std::optional<UUID> shownFlash_;
    bool shownFlashDark_ = false;
    PadSiteInfoBadge* badge_ = nullptr;
    std::string badgeKey_;
    std::string badgePlace_;
    long seenShakes_ = 0;
    guint shakeTick_ = 0;
    gint64 shakeStart_ = 0;
    std::string shareURL_;
    Gtk::Widget* fileBar_ = nullptr;
    std::function<bool(const FileBarLook&)> fileBarLayout_;
    sigc::connection browserChanged_, appearanceChanged_, relayout_;
};

}  // namespace morvane
