/*
 * Recognises the settings page's address by its scheme and host alone.
 */
#include "MorvaneCore/Tabs/SettingsPageAddress.h"

#include <string>

#include <glib.h>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

bool SettingsPageAddress::isSettings(std::string_view text) {
    std::string trimmed(text);
    g_strstrip(trimmed.data());
    // g_strstrip shortens the text in place, so the length is taken again up to the new
    // terminator.
    trimmed.resize(std::char_traits<char>::length(trimmed.c_str()));
    auto url = URL::parse(trimmed);
    auto host = url ? url->host() : std::nullopt;
    return url && url->hasScheme("morvane") && host && g_ascii_strcasecmp(host->c_str(), "settings") == 0;
}

}  // namespace morvane
