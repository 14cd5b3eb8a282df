#include "MorvaneCore/Settings/MobileAppLinks.h"

#include <algorithm>

#include <unicode/locid.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

std::string_view label(MobileAppLinks links) { return links == MobileAppLinks::browser ? "Morvane" : "Native App"; }

namespace {

std::optional<std::string> siteOf(std::string_view address) {
    auto url = URL::parse(address);
    if (!url) return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    auto site = siteKey(*host);
    if (site.empty()) return std::nullopt;
    return site;
}

}  // namespace

bool MobileAppLinking::offersApp(MobileAppLinks option, bool isLinkTap, bool isMainFrame, std::optional<std::string_view> from,
                                 std::string_view to) {
    if (option == MobileAppLinks::browser || !isLinkTap || !isMainFrame) return false;
    auto destination = URL::parse(to);
    if (!destination || !(destination->hasScheme("https") || destination->hasScheme("http"))) return false;
    auto target = siteOf(to);
    if (!target) return false;
    auto source = from ? siteOf(*from) : std::nullopt;
    if (!source) return true;
    if (*source == *target) return false;
    if (hostIsBelow(*target, *source) || hostIsBelow(*source, *target)) return false;
    return true;
}

bool MobileLanguages::isCode(std::string_view code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

std::string MobileLanguages::answerCode(const std::optional<std::string>& setting, const std::vector<std::string>& preferred) {
    if (setting && isCode(*setting)) return *setting;
    for (const auto& identifier : preferred) {
        std::string language = Text::lowercased(identifier.substr(0, identifier.find_first_of("-_")));
        if (language == "no" || language == "nn") language = "nb";
        if (isCode(language)) return language;
    }
    return "en";
}

std::string MobileLanguages::englishName(std::string_view code) {
    const icu::Locale locale(std::string(code).c_str());
    icu::UnicodeString name;
    locale.getDisplayLanguage(icu::Locale::getEnglish(), name);
    std::string out;
    name.toUTF8String(out);
    if (out.empty() || out == code) return "English";
    return out;
}

std::vector<MobileSheetHeight> MobileSettingsSheet::appSettingsHeights(bool onPad) {
    if (onPad) return {MobileSheetHeight::large};
    return {MobileSheetHeight::medium, MobileSheetHeight::large};
}

}  // namespace morvane
