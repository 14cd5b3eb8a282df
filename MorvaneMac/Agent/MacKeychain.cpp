/*
 * Keeps text items under one service name in a shared keychain store. The store answers with an
 * error, with no item or with text, and each reader here reduces that to what its caller needs.
 * Nothing is cached, so every call asks the store again.
 */
#include "MorvaneMac/Agent/MacKeychain.h"

#include <glib.h>

namespace morvane {

MacKeychain::MacKeychain(std::shared_ptr<Keychain> store, std::string service)
    : store_(std::move(store)), service_(std::move(service)) {}

std::optional<std::string> MacKeychain::get(std::string_view account) const {
    auto found = store_->password(service_, account);
    if (!found || !*found) return std::nullopt;
    // With an explicit length, GLib also rejects text that has a NUL byte inside it.
    if (!g_utf8_validate((*found)->data(), static_cast<gssize>((*found)->size()), nullptr)) return std::nullopt;
    return std::move(**found);
}

MacKeychain::Read MacKeychain::read(std::string_view account) const {
    auto found = store_->password(service_, account);
    if (!found) return {std::nullopt, Keychain::isLocked(found.error()), Keychain::isAbsent(found.error())};
    // A missing item and text that is not UTF-8 both come back as neither locked nor absent.
    if (!*found || !g_utf8_validate((*found)->data(), static_cast<gssize>((*found)->size()), nullptr)) return {};
    return {std::move(**found), false};
}

bool MacKeychain::locked(std::string_view account) const {
    auto found = store_->password(service_, account);
    return !found && Keychain::isLocked(found.error());
}

std::expected<void, PlatformError> MacKeychain::unlock() const { return store_->unlock(service_); }

std::expected<void, PlatformError> MacKeychain::set(const std::optional<std::string>& value, std::string_view account) const {
    // Storing replaces in place, so the earlier key is never deleted before the new one is safe.
    if (value && !value->empty()) return store_->setPassword(service_, account, *value);
    return store_->deletePassword(service_, account);
}

}  // namespace morvane
