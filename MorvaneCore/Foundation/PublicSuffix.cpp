#include "MorvaneCore/Foundation/PublicSuffix.h"

#include <string>

#include <libpsl.h>

namespace morvane {

bool isPublicSuffix(std::string_view host) {
    // The newest of the library's built-in list and the system's list file, loaded once.
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    if (!list || host.empty()) return false;
    const std::string text(host);
    return psl_is_public_suffix2(list, text.c_str(), PSL_TYPE_ANY) != 0;
}

}  // namespace morvane
