#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Every address the program reads, stores, compares or shows goes through `URL`; GLib's GUri
// appears only where libsoup must be handed one to make a request.
namespace morvane {

// Which bytes percent-encoding leaves alone; the named sets are the platform's URL character sets.
class PercentEncodeSet {
public:
    constexpr PercentEncodeSet() = default;
    static PercentEncodeSet of(std::string_view allowedAscii);

    static const PercentEncodeSet& queryAllowed();     // !$&'()*+,-./0-9:;=?@A-Z_a-z~
    static const PercentEncodeSet& fragmentAllowed();  // as query
    static const PercentEncodeSet& pathAllowed();      // !$&'()*+,-./0-9:=@A-Z_a-z~
    static const PercentEncodeSet& hostAllowed();      // !$&'()*+,-.0-9:;=A-Z[]_a-z~
    static const PercentEncodeSet& userAllowed();      // !$&'()*+,-.0-9;=A-Z_a-z~
    static const PercentEncodeSet& passwordAllowed();  // as user
    // One name or value inside a query: the query set less & = + # ?
    static const PercentEncodeSet& queryValueAllowed();
    // Letters, digits and -._~ only.
    static const PercentEncodeSet& unreserved();

    bool allows(unsigned char c) const { return c < 128 && (bits_[c >> 6] >> (c & 63)) & 1; }
    PercentEncodeSet adding(std::string_view ascii) const;
    PercentEncodeSet removing(std::string_view ascii) const;

private:
    std::uint64_t bits_[2]{0, 0};
};

// Encodes every byte outside `allowed` as %XX (upper-case hex); non-ASCII bytes always.
std::string percentEncode(std::string_view text, const PercentEncodeSet& allowed);
// Decodes %XX escapes; nullopt when an escape is malformed or the result is not UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;  // nullopt when the item has no "="
    bool operator==(const URLQueryItem&) const = default;
};

// An address, read as strictly as the platform reads one (RFC 3986): text with spaces,
// non-ASCII characters, stray "%" or brackets outside a host is not an address.
// Relative references ("a/b?c") are addresses too; resolve them against a base.
class URL {
public:
    static std::optional<URL> parse(std::string_view text);
    // `text` resolved against `base` when it is relative (RFC 3986 section 5).
    static std::optional<URL> parse(std::string_view text, const URL& base);
    // A file address for an absolute path ("/tmp/a b" -> "file:///tmp/a%20b").
    static URL fileURL(const std::filesystem::path& path, bool isDirectory = false);

    // The whole address as text (resolved when made against a base).
    const std::string& absoluteString() const { return text_; }
    const std::string& string() const { return text_; }

    // As written; nullopt for a relative reference.
    std::optional<std::string_view> scheme() const;
    bool hasScheme(std::string_view lowercaseScheme) const;  // case-insensitive
    bool isFileURL() const { return hasScheme("file"); }

    // Decoded host, without the brackets of an IPv6 literal; nullopt when absent or empty.
    std::optional<std::string> host() const;
    // The same still percent-encoded, as written.
    std::optional<std::string> encodedHost() const;
    std::optional<int> port() const;
    std::optional<std::string> user() const;      // decoded
    std::optional<std::string> password() const;  // decoded
    bool hasAuthority() const { return authority_.present(); }

    // Decoded path with a trailing "/" removed (except the root), as the platform's `path`.
    std::string path() const;
    // The path exactly as written, still percent-encoded.
    std::string_view encodedPath() const;
    // "/a/b" -> {"/", "a", "b"}, decoded.
    std::vector<std::string> pathComponents() const;
    // Last decoded component: "" for an empty path, "/" for the root.
    std::string lastPathComponent() const;
    // After the last "." of the last component, "" when none (".hidden" has none).
    std::string pathExtension() const;

    // As written (still encoded), without "?"; "" when the "?" stands alone, nullopt when none.
    std::optional<std::string_view> query() const;
    // The query split on "&" and the first "=", names and values decoded ("+" stays "+").
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    // The first item with that name's value.
    std::optional<std::string> queryValue(std::string_view name) const;
    // As written, without "#".
    std::optional<std::string_view> fragment() const;

    // Copies with a part replaced.
    URL appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    URL deletingLastPathComponent() const;
    URL removingFragment() const;

    friend bool operator==(const URL& a, const URL& b) { return a.text_ == b.text_; }
    friend auto operator<=>(const URL& a, const URL& b) { return a.text_ <=> b.text_; }

private:
    URL() = default;
    struct Span {
        std::uint32_t begin = 0, end = 0;
        bool present_ = false;
        bool present() const { return present_; }
        std::uint32_t size() const { return end - begin; }
    };
    std::string_view slice(Span s) const { return std::string_view(text_).substr(s.begin, s.size()); }
    static std::optional<URL> parseAbsoluteText(std::string text);

    std::string text_;
    Span scheme_, authority_, userinfo_, host_, port_, path_, query_, fragment_;
};

}  // namespace morvane

// Coded as its absolute string; decoding text that is not an address throws (the lenient
// JSON helpers turn that into a missing value).
template <>
struct nlohmann::adl_serializer<morvane::URL> {
    static void to_json(nlohmann::json& j, const morvane::URL& url);
    static void to_json(nlohmann::ordered_json& j, const morvane::URL& url);
    static morvane::URL from_json(const nlohmann::json& j);
    static morvane::URL from_json(const nlohmann::ordered_json& j);
};

template <>
struct std::hash<morvane::URL> {
    std::size_t operator()(const morvane::URL& url) const noexcept { return std::hash<std::string>{}(url.absoluteString()); }
};
