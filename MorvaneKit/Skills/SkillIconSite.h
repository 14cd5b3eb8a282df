#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <gio/gio.h>

namespace morvane::SkillIconSite {

// A skill's "site:" icon names a host that the program then asks for its home page. Only a
// public DNS name may be asked: no port, no user, no address literal, no local name.
bool isPublicName(std::string_view host);
// Resolves the host and answers on the main context whether every address it has is public.
void checkResolved(const std::string& host, std::function<void(bool)> done);

}  // namespace morvane::SkillIconSite
