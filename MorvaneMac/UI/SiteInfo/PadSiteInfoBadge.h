#pragma once
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Page/MobilePageSecurity.h"
#include "MorvaneCore/Style/StyleColor.h"
#include "MorvaneMac/UI/PadLook/PadPopover.h"

namespace morvane {

class MacBrowser;
class MacPage;

// The security badge as a button: a click opens the site information under it.
class PadSiteInfoBadge : public Gtk::Button {
public:
    PadSiteInfoBadge(MacBrowser& browser, std::shared_ptr<MacPage> page, std::string url, MobilePageSecurity security,
                     const StyleColor& ink, bool dark);
    ~PadSiteInfoBadge() override;

    bool open() const { return open_; }
    void setOpen(bool open);
    // The first badge made opens at once when the launch switch asks for it; no later one does.
    static bool takeOpenAtLaunch();
    // The badge's accessibility label for a class.
    static const char* label(MobilePageSecurity security);

private:
    MacBrowser& browser_;
    std::shared_ptr<MacPage> page_;
    std::string url_;
    MobilePageSecurity security_;
    bool open_ = false;
    std::unique_ptr<PadPopoverPresenter> presenter_;
};

}  // namespace morvane
