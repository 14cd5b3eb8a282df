#include "MorvaneKit/Platform/AppResources.h"

#include <gio/gio.h>

extern "C" GResource* morvane_get_resource(void);

namespace morvane {

std::optional<std::string> bundledResource(const std::string& relativePath) {
    GResource* resource = morvane_get_resource();
    std::string path = "/morvane/" + relativePath;
    GBytes* bytes = g_resource_lookup_data(resource, path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!bytes) return std::nullopt;
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string out(data, size);
    g_bytes_unref(bytes);
    return out;
}

}  // namespace morvane
