#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// Whether a link that belongs to another app opens in that app or stays in the browser.
enum class MobileAppLinks { browser, nativeApp };
template <> struct RawNames<MobileAppLinks> { static constexpr std::array<std::string_view, 2> names{"browser", "nativeApp"}; };
std::string_view label(MobileAppLinks);

namespace MobileAppLinking {
// Whether a main-frame link tap offers to open the destination in its app: only for an http(s)
// destination on another site than the page it leaves (a subdomain or parent counts as the same).
bool offersApp(MobileAppLinks option, bool isLinkTap, bool isMainFrame, std::optional<std::string_view> from, std::string_view to);
}

// The languages the assistant answers in.
namespace MobileLanguages {
inline constexpr std::array<std::string_view, 15> codes{"en", "da", "de", "es", "fr", "it", "ja", "ko",
                                                        "nb", "nl", "pt", "sv", "tr", "vi", "zh"};
bool isCode(std::string_view code);
// The stored language when it is one of the codes, else the first preferred language that is
// ("no" and "nn" count as "nb"), else "en".
std::string answerCode(const std::optional<std::string>& setting, const std::vector<std::string>& preferred);
// The language's English name from the system's locale data; "English" when it has none.
std::string englishName(std::string_view code);
}  // namespace MobileLanguages

enum class MobileSheetHeight { medium, large };

namespace MobileSettingsSheet {
std::vector<MobileSheetHeight> appSettingsHeights(bool onPad);
}

}  // namespace morvane
