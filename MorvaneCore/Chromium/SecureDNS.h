#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morvane {

// A known DNS-over-HTTPS provider, identified by its template.
struct SecureDNSProvider {
    std::string name;
    std::string templateText;
    const std::string& id() const { return templateText; }
    bool operator==(const SecureDNSProvider&) const = default;

    static const std::vector<SecureDNSProvider>& all();
};

// What the user chose for the engine's name lookups.
struct SecureDNSChoice {
    enum class Kind { automatic, off, provider, custom };
    Kind kind = Kind::automatic;
    std::optional<SecureDNSProvider> provider;  // with `provider` only

    static SecureDNSChoice automatic() { return {Kind::automatic, std::nullopt}; }
    static SecureDNSChoice off() { return {Kind::off, std::nullopt}; }
    static SecureDNSChoice of(SecureDNSProvider p) { return {Kind::provider, std::move(p)}; }
    static SecureDNSChoice custom() { return {Kind::custom, std::nullopt}; }
    bool operator==(const SecureDNSChoice&) const = default;
};

// The engine's two preference values: a mode ("off", "automatic", "secure"; empty when unset) and
// templates separated by white space.
struct SecureDNSPrefs {
    std::string mode;
    std::string templates;

    // Nothing when a custom choice holds no valid templates: the caller keeps its values.
    static std::optional<SecureDNSPrefs> of(const SecureDNSChoice& choice, std::string_view custom);
    // The templates joined by single spaces, when every one is an https address with a host, no
    // user information and balanced braces.
    static std::optional<std::string> validTemplates(std::string_view text);
    SecureDNSChoice choice() const;
    bool operator==(const SecureDNSPrefs&) const = default;
};

// A setting prepared for display.
struct SecureDNS {
    std::string mode;
    std::vector<std::string> servers;  // distinct hosts of the templates, in order

    SecureDNS(std::string mode, std::string_view templates);
    std::string line() const;
    std::string summary() const;
    bool operator==(const SecureDNS&) const = default;
};

}  // namespace morvane
