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
    // Nothing when none is stored; the `isLocked` error when it is stored where it cannot be read
    // until its collection is unlocked. Reading never asks the user for anything.
    virtual std::expected<std::optional<std::string>, PlatformError> password(std::string_view service,
                                                                              std::string_view account) = 0;
    // Succeeds when none was stored, too; fails when the item stays (in a locked collection, say).
    virtual std::expected<void, PlatformError> deletePassword(std::string_view service, std::string_view account) = 0;
    // The accounts with a password under `service`, sorted.
    virtual std::expected<std::vector<std::string>, PlatformError> accounts(std::string_view service) = 0;
    // Asks the store to open the locked collections that hold passwords of `service`, which may
    // ask the user for the collection's password and waits for the answer. Fails when something
    // stays locked (the user declined, say); succeeds at once when nothing is locked.
    virtual std::expected<void, PlatformError> unlock(std::string_view service) {
        (void)service;
        return {};
    }

    // True when calls return at once whatever the store's state (a store in this process); false
    // for a store behind another process, which may take a while or never answer, so readers on
    // the main thread ask it from a worker.
    virtual bool answersAtOnce() const { return false; }

    static constexpr std::string_view lockedMessage = "The keyring could not be used: it is locked.";
    static constexpr std::string_view absentMessage =
        "The keyring could not be used: no keyring service (the Secret Service) runs in this session.";
    // True for the failure of a session with no keyring service to ask at all.
    static bool isAbsent(const PlatformError& error) {
        return error.code == PlatformError::Code::keychain && error.message == absentMessage;
    }
    // True for the failure of a password kept in a locked collection.
    static bool isLocked(const PlatformError& error) {
        return error.code == PlatformError::Code::keychain && error.message == lockedMessage;
    }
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
    bool answersAtOnce() const override { return true; }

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
    std::expected<void, PlatformError> unlock(std::string_view service) override;

private:
    std::string collection_;
};

}  // namespace morvane
