#pragma once
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Platform/PlatformError.h"

namespace morvane {

// The providers' API keys as generic passwords: one item per account under one service.
class MacKeychain {
public:
    // The program's identifier, the service every key is filed under.
    static constexpr std::string_view standardService = "dil.bftjuv.ogayvch.vzm";

    explicit MacKeychain(std::shared_ptr<Keychain> store, std::string service = std::string(standardService));

    // The stored text; nothing when there is none, it is not UTF-8, or the store cannot be read.
    std::optional<std::string> get(std::string_view account) const;
    // `get` and `locked` from one question to the store.
    struct Read {
        std::optional<std::string> text;
        bool locked = false;
        bool absent = false;  // no keyring service runs in this session
        bool operator==(const Read&) const = default;
    };
    Read read(std::string_view account) const;
    // Whether the store answers at once; otherwise the main thread asks it from a worker.
    bool answersAtOnce() const { return store_->answersAtOnce(); }
    // The store holds the item in a locked collection, so `get` cannot read it.
    bool locked(std::string_view account) const;
    // Asks the store to open what holds the items (the desktop may ask for its password).
    std::expected<void, PlatformError> unlock() const;
    // Puts `value` in place of the stored item; nothing or the empty string deletes it. A store
    // that refuses leaves the item it held.
    std::expected<void, PlatformError> set(const std::optional<std::string>& value, std::string_view account) const;

    const std::string& service() const { return service_; }

private:
    std::shared_ptr<Keychain> store_;
    std::string service_;
};

}  // namespace morvane
