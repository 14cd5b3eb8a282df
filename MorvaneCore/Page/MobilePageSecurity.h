#pragma once
#include <functional>
#include <string_view>

namespace morvane {

// The security class of a page address: https, http, https past a certificate error the user
// allowed, or no web address at all.
enum class MobilePageSecurity { secure, insecure, dangerous, none };

inline bool isUnsafe(MobilePageSecurity security) {
    return security == MobilePageSecurity::insecure || security == MobilePageSecurity::dangerous;
}

// The class of `address`; `certificateAllowed` is asked at most once, with the host of an https
// address, whether the user went past that host's certificate warning.
MobilePageSecurity pageSecurityOf(std::string_view address, const std::function<bool(std::string_view host)>& certificateAllowed);

}  // namespace morvane
