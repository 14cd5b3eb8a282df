#include "MorvaneKit/Browser/PageCertificate.h"

#include <memory>
#include <vector>

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

namespace morvane {

namespace {

// Splits an RFC 4514 name into its attributes, keeping escaped commas inside values.
std::vector<std::pair<std::string, std::string>> attributes(std::string_view name) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string part;
    auto flush = [&] {
        auto eq = part.find('=');
        if (eq != std::string::npos) {
            std::string key = part.substr(0, eq);
            while (!key.empty() && key.front() == ' ') key.erase(0, 1);
            for (auto& ch : key) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            out.emplace_back(key, part.substr(eq + 1));
        }
        part.clear();
    };
    for (size_t i = 0; i < name.size(); ++i) {
        char ch = name[i];
        if (ch == '\\' && i + 1 < name.size()) {
            part += name[++i];
        } else if (ch == ',' || ch == '+') {
            flush();
        } else {
            part += ch;
        }
    }
    flush();
    return out;
}

std::optional<std::chrono::system_clock::time_point> notValidAfter(GTlsCertificate* certificate) {
    GDateTime* date = nullptr;
    g_object_get(certificate, "not-valid-after", &date, nullptr);
    if (!date) return std::nullopt;
    auto point = std::chrono::system_clock::time_point(std::chrono::seconds(g_date_time_to_unix(date)));
    g_date_time_unref(date);
    return point;
}

std::optional<std::string> subjectSummary(GTlsCertificate* certificate) {
    gchar* subject = nullptr;
    g_object_get(certificate, "subject-name", &subject, nullptr);
    if (!subject) return std::nullopt;
    auto summary = certificateNameSummary(subject);
    g_free(subject);
    return summary;
}

}  // namespace

std::optional<std::string> certificateNameSummary(std::string_view distinguishedName) {
    auto parts = attributes(distinguishedName);
    for (const char* key : {"CN", "O", "OU"})
        for (const auto& [k, v] : parts)
            if (k == key && !v.empty()) return v;
    if (distinguishedName.empty()) return std::nullopt;
    return std::string(distinguishedName);
}

std::string certificateDate(std::chrono::system_clock::time_point date, bool longStyle) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(longStyle ? icu::DateFormat::kLong : icu::DateFormat::kMedium));
    if (!format) return {};
    icu::UnicodeString text;
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    format->format(static_cast<UDate>(millis), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string certificateFingerprint(GTlsCertificate* certificate) {
    GByteArray* der = nullptr;
    if (!certificate) return {};
    g_object_get(certificate, "certificate", &der, nullptr);
    if (!der) return {};
    gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, der->data, der->len);
    g_byte_array_unref(der);
    std::string out;
    for (size_t i = 0; hex && hex[i] && hex[i + 1]; i += 2) {
        if (!out.empty()) out += ':';
        out += char(std::toupper(static_cast<unsigned char>(hex[i])));
        out += char(std::toupper(static_cast<unsigned char>(hex[i + 1])));
    }
    g_free(hex);
    return out;
}

std::optional<PageCertificate> PageCertificate::of(GTlsCertificate* leaf) {
    if (!leaf) return std::nullopt;
    PageCertificate out;
    out.subject = subjectSummary(leaf);
    if (GTlsCertificate* issuer = g_tls_certificate_get_issuer(leaf)) out.issuer = subjectSummary(issuer);
    out.validUntil = notValidAfter(leaf);
    return out;
}

std::optional<PageCertificate> PageCertificate::of(WebKitWebView* view) {
    GTlsCertificate* certificate = nullptr;
    GTlsCertificateFlags errors{};
    if (!view || !webkit_web_view_get_tls_info(view, &certificate, &errors)) return std::nullopt;
    return of(certificate);
}

std::string PageCertificate::summary() const {
    if (validUntil) return "Valid until " + certificateDate(*validUntil, false);
    if (issuer) return "Issued by " + *issuer;
    return "Valid";
}

PageCertificateWatch::PageCertificateWatch(WebKitWebView* view) : view_(view) {
    if (!view_) return;
    g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
    certificate = PageCertificate::of(view_);
    loadChanged_ = g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                                        if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED)
                                            static_cast<PageCertificateWatch*>(self)->read();
                                    }),
                                    this);
}

PageCertificateWatch::~PageCertificateWatch() {
    if (!view_) return;
    g_signal_handler_disconnect(view_, loadChanged_);
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void PageCertificateWatch::read() {
    if (view_) certificate = PageCertificate::of(view_);
}

}  // namespace morvane
