// Themes of spaces brought over from the Zod browser: any JSON gives a theme or nothing, never
// an exception, and a theme read writes back as a theme that reads the same.
#include "MorvaneCore/Spaces/ThemePalette.h"
#include "MorvaneCore/Import/ZodThemeImport.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Json space = Json::parse(fuzz::text(data, size), nullptr, false);
    if (space.is_discarded()) return 0;
    auto theme = ZodThemeImport::theme(space);
    if (!theme) return 0;
    FUZZ_CHECK(!theme->colors.empty());
    FUZZ_CHECK(Json::parse(theme->toJson().dump()).get<SpaceTheme>() == *theme);
    // What pages are given holds colours only.
    const auto css = ThemePalette::declarations(ThemePalette::palette(*theme, theme->isDark()), theme->colors);
    FUZZ_CHECK(css.find_first_of("<>{}\\\"'") == std::string::npos);
    return 0;
}
