/*
 * Stores passwords under a pair of service and account, either in a map in this process or in the
 * desktop's Secret Service through libsecret. Both stores answer with std::expected, and a missing
 * password is an empty optional, not an error. The libsecret one refuses text with a NUL, copies
 * its views into terminated strings, makes a blocking call and passes a GError through
 * keychainError. It stores and deletes under a named schema, while the searches that may meet a
 * locked collection leave the name out. An item kept back by a lock is reported with
 * lockedMessage, and unlock is the call that can then open it.
 */
#include "MorvaneKit/Platform/Keychain.h"

#include <algorithm>

#include <fmt/format.h>
#include <libsecret/secret.h>

namespace morvane {

std::expected<void, PlatformError> MemoryKeychain::setPassword(std::string_view service, std::string_view account,
                                                               std::string_view password) {
    passwords_[{std::string(service), std::string(account)}] = std::string(password);
    return {};
}

std::expected<std::optional<std::string>, PlatformError> MemoryKeychain::password(std::string_view service,
                                                                                  std::string_view account) {
    auto it = passwords_.find({std::string(service), std::string(account)});
    // A missing key is a success with an empty optional inside, so a caller can tell it from a
    // stored empty password.
    if (it == passwords_.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
}

std::expected<void, PlatformError> MemoryKeychain::deletePassword(std::string_view service, std::string_view account) {
    // Erasing a key that is not there does nothing, so deleting twice succeeds both times.
    passwords_.erase({std::string(service), std::string(account)});
    return {};
}

std::expected<std::vector<std::string>, PlatformError> MemoryKeychain::accounts(std::string_view service) {
    std::vector<std::string> out;
    // The map orders its keys by service and then by account, so the matches come out sorted and
    // without repeats, with no extra step.
    for (const auto& [key, value] : passwords_)
        if (key.first == service) out.push_back(key.second);
    return out;
}

namespace {

// The attribute list ends at the entry with a null name, which is how libsecret finds its end; the
// values after it fill the struct's reserved members. Only the flags differ between the two
// schemas built from this, so both describe the same attributes.
SecretSchema genericSchema(SecretSchemaFlags flags) {
    return {
        "org.morvane.GenericPassword",
        flags,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
}

// Stores and searches made with this one match on the schema's name as well as on the attributes.
// It is built on the first call and handed out by address, which stays valid because the object is
// static.
const SecretSchema* schema() {
    static const SecretSchema generic = genericSchema(SECRET_SCHEMA_NONE);
    return &generic;
}

// The same attributes without the schema's name. The keyring reads a locked collection that it
// loads again from its file with its attributes hashed, and a search naming the schema then no
// longer finds the collection's items: a search for what a locked collection keeps must not name it.
const SecretSchema* anySchema() {
    static const SecretSchema generic = genericSchema(SECRET_SCHEMA_DONT_MATCH_NAME);
    return &generic;
}

// The bus answers for a keyring service that is not there: none is running and none can be started.
bool noService(const PlatformError& error) {
    // The codes below are plain numbers that another error domain may use for something else, so
    // the domain is checked first.
    if (error.domain != G_DBUS_ERROR) return false;
    switch (error.gioCode) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_FAILED: return true;
    default: return false;
    }
}

// Turns a libsecret failure into one with the keychain code, but leaves a cancelled call as it is,
// so that isCancelled still recognises it. The absent text goes in unchanged because
// Keychain::isAbsent compares the whole message. Any other text gets a prefix: "timed out" becomes
// "The keyring could not be used: timed out".
PlatformError keychainError(GError* error) {
    PlatformError out = PlatformError::fromGError(error);
    if (!out.isCancelled()) {
        out.code = PlatformError::Code::keychain;
        out.message = noService(out) ? std::string(Keychain::absentMessage) : fmt::format("The keyring could not be used: {}", out.message);
    }
    return out;
}

// libsecret takes C strings, which end at the first NUL: "ab\0cd" would be filed as "ab" and could
// meet another entry. Callers check before they convert.
bool hasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

PlatformError badName() {
    return PlatformError::make(PlatformError::Code::invalidInput, "A keyring name or password cannot hold a NUL character.");
}

}  // namespace

std::expected<void, PlatformError> SecretServiceKeychain::setPassword(std::string_view service, std::string_view account,
                                                                      std::string_view password) {
    if (hasNul(service) || hasNul(account) || hasNul(password)) return std::unexpected(badName());
    // A view need not end in a NUL, so each is copied into a string whose c_str() can be passed
    // on.
    std::string s(service), a(account), p(password);
    std::string label = fmt::format("{} ({})", a, s);
    GError* error = nullptr;
    // The attributes are a variable list of names and values, and the last nullptr ends it. An
    // item in the collection with the same attributes is updated, which gives the replacing that
    // the interface promises.
    gboolean stored = secret_password_store_sync(schema(), collection_.c_str(), label.c_str(), p.c_str(), nullptr,
                                                 &error, "service", s.c_str(), "account", a.c_str(), nullptr);
    std::fill(p.begin(), p.end(), '\0');
    if (!stored) return std::unexpected(keychainError(error));
    return {};
}

std::expected<std::optional<std::string>, PlatformError> SecretServiceKeychain::password(std::string_view service,
                                                                                         std::string_view account) {
    if (hasNul(service) || hasNul(account)) return std::unexpected(badName());
    std::string s(service), a(account);
    GError* error = nullptr;
    // A search that does not unlock: a lookup would ask for the keyring's password on every read
    // and read a refusal as no password at all. It may meet a locked collection, so it names no schema.
    GList* items = secret_password_search_sync(anySchema(), SECRET_SEARCH_ALL, nullptr, &error, "service", s.c_str(), "account",
                                               a.c_str(), nullptr);
    if (error) return std::unexpected(keychainError(error));
    // Starts as "nothing stored". A readable item found later replaces both this and an error met
    // on the way, so one bad copy does not hide a good one.
    std::expected<std::optional<std::string>, PlatformError> out = std::optional<std::string>();
    bool locked = false;
    for (GList* item = items; item; item = item->next) {
        if (SECRET_IS_ITEM(item->data) && secret_item_get_locked(SECRET_ITEM(item->data))) {
            // Only noted, since an unlocked copy in another collection may still answer.
            locked = true;
            continue;
        }
        // The search did not ask for the secrets themselves, so each is fetched here, and the loop
        // stops at the first that is text.
        SecretValue* value = secret_retrievable_retrieve_secret_sync(SECRET_RETRIEVABLE(item->data), nullptr, &error);
        if (error) {
            out = std::unexpected(keychainError(error));
            // The next call needs a null GError on entry, and the check after it must not see this
            // failure again.
            error = nullptr;
            continue;
        }
        if (!value) continue;
        const gchar* text = secret_value_get_text(value);
        // The text belongs to the value, so it is copied before the unref below.
        if (text) out = std::optional<std::string>(text);
        secret_value_unref(value);  // the last reference wipes the secret
        if (text) break;
    }
    g_list_free_full(items, g_object_unref);
    // Only an empty success becomes the locked error. A locked item beside a readable one gives
    // the text, a locked item alone gives lockedMessage, no items give an empty optional, and a
    // read error is returned as it is.
    if (out && !*out && locked) return std::unexpected(PlatformError::make(PlatformError::Code::keychain, std::string(lockedMessage)));
    return out;
}

std::expected<void, PlatformError> SecretServiceKeychain::deletePassword(std::string_view service,
                                                                         std::string_view account) {
    if (hasNul(service) || hasNul(account)) return std::unexpected(badName());
    std::string s(service), a(account);
    GError* error = nullptr;
    gboolean removed =
        secret_password_clear_sync(schema(), nullptr, &error, "service", s.c_str(), "account", a.c_str(), nullptr);
    // A false result stands both for a failure and for nothing removed; the error tells them
    // apart.
    if (error) return std::unexpected(keychainError(error));
    if (removed) return {};
    // Nothing removed and no error: either nothing was stored, or the item sits in a locked
    // collection, which keeps it.
    GList* left = secret_password_search_sync(anySchema(), SECRET_SEARCH_ALL, nullptr, &error, "service", s.c_str(),
                                              "account", a.c_str(), nullptr);
    if (error) return std::unexpected(keychainError(error));
    const bool kept = left != nullptr;
    g_list_free_full(left, g_object_unref);
    if (kept) return std::unexpected(PlatformError::make(PlatformError::Code::keychain, std::string(lockedMessage)));
    return {};
}

std::expected<void, PlatformError> SecretServiceKeychain::unlock(std::string_view service) {
    if (hasNul(service)) return std::unexpected(badName());
    std::string s(service);
    GError* error = nullptr;
    // What is locked is what this searches for, so it names no schema.
    GList* items = secret_password_search_sync(anySchema(), SECRET_SEARCH_ALL, nullptr, &error, "service", s.c_str(), nullptr);
    if (error) return std::unexpected(keychainError(error));
    // Borrows the items of the first list without taking references. That is why it is freed with
    // g_list_free alone, and before the items are released.
    GList* locked = nullptr;
    for (GList* item = items; item; item = item->next)
        if (SECRET_IS_ITEM(item->data) && secret_item_get_locked(SECRET_ITEM(item->data)))
            locked = g_list_prepend(locked, item->data);
    // Success from the start: with nothing locked, no call that could ask the user is made.
    std::expected<void, PlatformError> out;
    if (locked) {
        // One item that stays shut is enough to fail: with 3 wanted and 2 opened, the result is
        // lockedMessage.
        const gint wanted = gint(g_list_length(locked));
        GList* opened = nullptr;
        // The keyring opens a whole collection, after asking for its password.
        const gint count = secret_service_unlock_sync(nullptr, locked, nullptr, &opened, &error);
        g_list_free_full(opened, g_object_unref);
        if (error) out = std::unexpected(keychainError(error));
        else if (count < wanted) out = std::unexpected(PlatformError::make(PlatformError::Code::keychain, std::string(lockedMessage)));
        g_list_free(locked);
    }
    g_list_free_full(items, g_object_unref);
    return out;
}

std::expected<std::vector<std::string>, PlatformError> SecretServiceKeychain::accounts(std::string_view service) {
    if (hasNul(service)) return std::unexpected(badName());
    std::string s(service);
    GError* error = nullptr;
    GList* items = secret_password_search_sync(schema(), SECRET_SEARCH_ALL, nullptr, &error, "service", s.c_str(), nullptr);
    if (error) return std::unexpected(keychainError(error));
    std::vector<std::string> out;
    for (GList* item = items; item; item = item->next) {
        // The table is a reference of our own, and the account name points into it, so the name is
        // copied before the unref.
        GHashTable* attributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(item->data));
        if (auto* account = static_cast<const char*>(g_hash_table_lookup(attributes, "account"))) out.emplace_back(account);
        g_hash_table_unref(attributes);
    }
    g_list_free_full(items, g_object_unref);
    std::sort(out.begin(), out.end());
    // Several collections can hold the same account. Only equal neighbours are dropped, so the
    // sort must come first: b, a, b becomes a, b, b and then a, b.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace morvane
