#pragma once
#include <functional>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Page/MobilePageSecurity.h"
#include "MorvaneCore/Style/StyleColor.h"
#include "MorvaneKit/Browser/PageCertificate.h"

namespace morvane {

// Who the page's certificate was issued to and by, until when, and whether it is trusted,
// under a header that goes back to the site information (Escape does too).
class PadCertificateDetail : public Gtk::Box {
public:
    PadCertificateDetail(const std::optional<PageCertificate>& certificate, const std::string& host, MobilePageSecurity security,
                         const StyleColor& ink, std::function<void()> back);

    struct Line {
        std::string label, value;
        bool operator==(const Line&) const = default;
    };
    // The four lines: issued to, issued by, valid until, trusted.
    static std::vector<Line> lines(const std::optional<PageCertificate>& certificate, const std::string& host,
                                   MobilePageSecurity security);

private:
    std::function<void()> back_;
};

}  // namespace morvane
