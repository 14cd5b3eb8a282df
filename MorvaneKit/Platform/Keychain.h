#pragma once
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneKit/Platform/PlatformError.h"

namespace morvane {

// Generic passwords, each filed under a service and an account (the program's identifier and
// "<provider>-api-key", say). Calls are synchronous and quick on an unlocked store. No
// implementation ever logs a password.
class Keychain {
public:
    virtual ~Keychain() = default;
    // Adds the password or replaces the one stored under the same service and account.
    virtual std::expected<void, PlatformError> setPassword(std::string_view service, std::string_view account,
                                                           std::string_view password) = 0;
    // Nothing when none is stored.
    virtual std::expected<std::optional<std::string>, PlatformError> password(std::string_view service,
                                                                              std::string_view account) = 0;
    // Succeeds when none was stored, too; fails when the item stays (in a locked collection, say).
    virtual std::expected<void, PlatformError> deletePassword(std::string_view service, std::string_view account) = 0;
    // The accounts with a password under `service`, sorted.
    virtual std::expected<std::vector<std::string>, PlatformError> accounts(std::string_view service) = 0;
};

// Passwords held only in this process (the `MorvaneMemoryKeys` launch switch, tests).
class MemoryKeychain : public Keychain {
public:
    std::expected<void, PlatformError> setPassword(std::string_view service, std::string_view account,
                                                   std::string_view password) override;
    std::expected<std::optional<std::string>, PlatformError> password(std::string_view service,
                                                                      std::string_view account) override;
    std::expected<void, PlatformError> deletePassword(std::string_view service, std::string_view account) override;
    std::expected<std::vector<std::string>, PlatformError> accounts(std::string_view service) override;

private:
    std::map<std::pair<std::string, std::string>, std::string> passwords_;
};

// The desktop's Secret Service (GNOME Keyring, KWallet) through libsecret. New items go to
// `collection` (an alias such as "default", or a collection's object path); reads search every
// collection. Items carry the attributes "service" and "account".
class SecretServiceKeychain : public Keychain {
public:
    explicit SecretServiceKeychain(std::string collection = "default") : collection_(std::move(collection)) {}
    std::expected<void, PlatformError> setPassword(std::string_view service, std::string_view account,
                                                   std::string_view password) override;
    std::expected<std::optional<std::string>, PlatformError> password(std::string_view service,
                                                                      std::string_view account) override;
    std::expected<void, PlatformError> deletePassword(std::string_view service, std::string_view account) override;
    std::expected<std::vector<std::string>, PlatformError> accounts(std::string_view service) override;

private:
    std::string collection_;
};

}  // namespace morvane
