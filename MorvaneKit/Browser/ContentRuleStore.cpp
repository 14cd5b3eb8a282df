/*
 * Makes the filter store on the first call and lends that same pointer to each caller, who must
 * not release it.
 */
#include "MorvaneKit/Browser/ContentRuleStore.h"

namespace morvane {

WebKitUserContentFilterStore* contentRuleStore() {
    static WebKitUserContentFilterStore* store = [] {
        gchar* folder = g_build_filename(g_get_user_cache_dir(), "Morvane", "ContentRules", nullptr);
        WebKitUserContentFilterStore* made = webkit_user_content_filter_store_new(folder);
        g_free(folder);
        return made;
    }();
    return store;
}

}  // namespace morvane
