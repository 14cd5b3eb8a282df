#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Page/MobilePageSecurity.h"
#include "MorvaneKit/Browser/PageCertificate.h"

namespace morvane {

class MacPage;

struct PadSiteInfoActions {
    std::function<void(const std::string& siteKey)> openSiteSettings = [](const std::string&) {};
    std::function<void()> close = [] {};
};

// The site information panel: how safe the connection is, the certificate row, the cookies
// row with its clear menu, and the way to the site's settings.
class PadSiteInfo : public Gtk::Overlay {
public:
    PadSiteInfo(std::shared_ptr<MacPage> page, std::string url, MobilePageSecurity security, PadSiteInfoActions actions);
    ~PadSiteInfo() override;
    static constexpr int cornerRadius = 18;

    // The host as shown (no leading "www."), as counted and cleared (unchanged), and as the
    // settings name it (unchanged; the site key drops the prefix).
    static std::string displayHost(const std::string& url);
    static std::string dataHost(const std::string& url);
    static std::string settingsHost(const std::string& url);
    static std::string title(MobilePageSecurity security);
    static std::string explanation(MobilePageSecurity security, const std::string& host);
    static std::string subtitle(MobilePageSecurity security, const std::string& host, std::string_view url);
    static std::string certificateValue(const std::optional<PageCertificate>& certificate, MobilePageSecurity security);
    static std::string cookiesHeader(std::optional<int> cookies, const std::string& host);

    std::optional<int> cookies() const { return cookies_; }
    void showCertificate(bool shown);
    // Clears as the confirmation's "Clear" button does.
    void clear();

private:
    void build();
    void watchCertificate();
    void openSettings();

    std::shared_ptr<MacPage> page_;
    std::string url_;
    MobilePageSecurity security_;
    PadSiteInfoActions actions_;
    std::optional<int> cookies_;
    bool dark_ = false;
    bool showingCertificate_ = false;
    std::unique_ptr<PageCertificateWatch> watch_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Gtk::Box column_{Gtk::Orientation::VERTICAL};
    Gtk::Widget* detail_ = nullptr;
    Gtk::Window* alert_ = nullptr;
};

}  // namespace morvane
