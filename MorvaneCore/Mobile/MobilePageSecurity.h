#pragma once

namespace morvane {

// The security class of a page address: https, http, https past a certificate error the user
// allowed, or no web address at all.
enum class MobilePageSecurity { secure, insecure, dangerous, none };

inline bool isUnsafe(MobilePageSecurity security) {
    return security == MobilePageSecurity::insecure || security == MobilePageSecurity::dangerous;
}

}  // namespace morvane
