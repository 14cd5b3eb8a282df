#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <gio/gio.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/Observation.h"

namespace morvane {

// The short summary of a page's TLS certificate: the leaf's common name, the name of the
// certificate that issued it (the next one of the chain) and the leaf's end of validity.
struct PageCertificate {
    std::optional<std::string> subject;
    std::optional<std::string> issuer;
    std::optional<std::chrono::system_clock::time_point> validUntil;

    // The chain as the engine handed it over, accepted or not; nullopt without a certificate.
    static std::optional<PageCertificate> of(GTlsCertificate* leaf);
    static std::optional<PageCertificate> of(WebKitWebView* view);
    // "Valid until Mar 4, 2026", else "Issued by …", else "Valid".
    std::string summary() const;
    bool operator==(const PageCertificate&) const = default;
};

// The one-line name of a distinguished name: its common name, else its organisation, else
// its organisational unit, else the whole name.
std::optional<std::string> certificateNameSummary(std::string_view distinguishedName);
// A date in the user's locale: the abbreviated style ("Mar 4, 2026") or the long one.
std::string certificateDate(std::chrono::system_clock::time_point date, bool longStyle);
// The SHA-256 of the certificate's DER bytes, as upper-case hex pairs joined by ":".
std::string certificateFingerprint(GTlsCertificate* certificate);

// Keeps the certificate summary of one web view current as its page commits navigations.
class PageCertificateWatch : public Observable {
public:
    explicit PageCertificateWatch(WebKitWebView* view);
    ~PageCertificateWatch();
    PageCertificateWatch(const PageCertificateWatch&) = delete;
    PageCertificateWatch& operator=(const PageCertificateWatch&) = delete;

    Observed<std::optional<PageCertificate>> certificate{this};

private:
    void read();
    WebKitWebView* view_ = nullptr;  // weak: cleared when the view goes
    gulong loadChanged_ = 0;
};

}  // namespace morvane
