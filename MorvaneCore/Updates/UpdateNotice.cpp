/*
 * Chooses which update notice the sidebar shows, its wording, and whether it is also announced as
 * a toast.
 */
#include "MorvaneCore/Updates/UpdateNotice.h"

namespace morvane {

std::string UpdateNotice::title() const { return kind == Kind::ready ? "An update is ready!" : "New Qor Version Available"; }
std::string UpdateNotice::subtitle() const { return kind == Kind::ready ? "Click to restart" : "Qor " + version; }
std::string UpdateNotice::button() const { return kind == Kind::ready ? "Restart" : "Update"; }

std::optional<UpdateNotice> UpdateNotice::current(const std::optional<std::string>& ready, const std::optional<std::string>& found, bool dismissed) {
    if (dismissed) return std::nullopt;
    if (ready) return UpdateNotice{Kind::ready, *ready};
    if (found) return UpdateNotice{Kind::available, *found};
    return std::nullopt;
}

std::optional<UpdateNotice> UpdateNotice::toast(const std::optional<UpdateNotice>& current, const std::optional<UpdateNotice>& told, bool sidebarVisible) {
    // Equality covers kind and version, so "2.0" announced as available is announced again once it
    // is ready. The caller supplies the notice last told; nothing is remembered here.
    if (!current || current == told || sidebarVisible) return std::nullopt;
    return current;
}

}  // namespace morvane
