/*
 * Builds one style sheet that hides consent banners and frees the scrolling they lock. css() joins
 * the entries of selectors() into a single rule and adds the scroll rules after it, once, on the
 * first call; later calls return the same string.
 */
#include "MorvaneCore/ContentBlocking/CookieBanners.h"

namespace morvane::CookieBanners {

// The count is part of the type, here and in the header. Too high a count would leave empty
// entries, and an empty selector between commas makes a browser drop the whole hiding rule.
const std::array<std::string_view, 29>& selectors() {
    static constexpr std::array<std::string_view, 29> list{
        "#onetrust-banner-sdk", "#onetrust-consent-sdk", "#CybotCookiebotDialog", "#CybotCookiebotDialogBodyUnderlay",
        "#didomi-host", ".qc-cmp2-container", "#qc-cmp2-container", "#truste-consent-track", ".truste_overlay",
        ".truste_box_overlay", "#usercentrics-root", "#usercentrics-cmp-ui", ".cky-consent-container", ".cky-overlay",
        ".osano-cm-window", "#iubenda-cs-banner", "#cmplz-cookiebanner-container", ".cmplz-cookiebanner",
        "#termly-code-snippet-support", "[id^=\"sp_message_container\"]", ".klaro .cookie-notice", "#BorlabsCookieBox",
        "#axeptio_overlay", "#fides-banner-container", ".fc-consent-root", ".cc-window", ".cc-banner",
        "#cookie-law-info-bar", "#cookie-notice"};
    return list;
}

const std::string& css() {
    static const std::string text = [] {
        std::string out;
        for (auto selector : selectors()) {
            if (!out.empty()) out += ", ";
            out += selector;
        }
        out += " { display: none !important; visibility: hidden !important; }";
        out += " html.sp-message-open, body.didomi-popup-open, body.cmplz-blocked-content, body.cky-modal-open, "
               "body.onetrust-consent-sdk-open { overflow: auto !important; position: static !important; }";
        // Kept apart from the rule above, so a browser without :has() loses just this one.
        out += " html.sp-message-open:has([id^=sp_message_container]) > body { overflow: auto !important; position: static "
               "!important; }";
        // Leaves the lock in place while a modal or an open dialog needs it.
        out += " body.fides-no-scroll:has(#fides-banner-container):not(:has(#fides-modal:not([aria-hidden=\"true\"]), "
               "dialog[open])) { overflow-y: auto !important; }";
        return out;
    }();
    return text;
}

}  // namespace morvane::CookieBanners
