#include "MorvaneCore/Foundation/URL.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

namespace {

constexpr std::string_view alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Every character that may appear anywhere in an address: unreserved, reserved and "%".
struct AddressCharacters {
    bool table[256]{};
    constexpr AddressCharacters() {
        for (char c : alnum) table[static_cast<unsigned char>(c)] = true;
        for (char c : std::string_view("-._~:/?#[]@!$&'()*+,;=%")) table[static_cast<unsigned char>(c)] = true;
    }
};
constexpr AddressCharacters addressCharacters{};

bool isSchemeChar(char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; }

bool containsAny(std::string_view text, std::string_view chars) { return text.find_first_of(chars) != std::string_view::npos; }

bool isValidUTF8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        p += extra + 1;
    }
    return true;
}

bool isIPLiteral(std::string_view inside) {
    if (inside.empty()) return false;
    if (inside[0] == 'v' || inside[0] == 'V') {
        // IPvFuture: "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
        std::size_t i = 1;
        while (i < inside.size() && isHex(inside[i])) ++i;
        if (i == 1 || i >= inside.size() || inside[i] != '.' || i + 1 == inside.size()) return false;
        return !containsAny(inside.substr(i + 1), "/?#[]@%");
    }
    int colons = 0;
    for (char c : inside) {
        if (c == ':') ++colons;
        else if (!isHex(c) && c != '.') return false;
    }
    return colons >= 2;
}

std::string removeDotSegments(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    std::string_view in = input;
    while (!in.empty()) {
        if (in.starts_with("../")) in.remove_prefix(3);
        else if (in.starts_with("./")) in.remove_prefix(2);
        else if (in.starts_with("/./")) in.remove_prefix(2);
        else if (in == "/.") in = "/";
        else if (in.starts_with("/../") || in == "/..") {
            if (in == "/..") in = "/";
            else in.remove_prefix(3);
            auto slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            std::size_t next = in.find('/', in[0] == '/' ? 1 : 0);
            if (next == std::string_view::npos) next = in.size();
            out.append(in.substr(0, next));
            in.remove_prefix(next);
        }
    }
    return out;
}

std::string decodedOrRaw(std::string_view text) {
    if (text.find('%') == std::string_view::npos) return std::string(text);
    if (auto d = percentDecode(text)) return std::move(*d);
    return std::string(text);
}

}  // namespace

// MARK: percent-encoding

PercentEncodeSet PercentEncodeSet::of(std::string_view allowedAscii) { return PercentEncodeSet{}.adding(allowedAscii); }

PercentEncodeSet PercentEncodeSet::adding(std::string_view ascii) const {
    PercentEncodeSet s = *this;
    for (unsigned char c : ascii)
        if (c < 128) s.bits_[c >> 6] |= std::uint64_t{1} << (c & 63);
    return s;
}

PercentEncodeSet PercentEncodeSet::removing(std::string_view ascii) const {
    PercentEncodeSet s = *this;
    for (unsigned char c : ascii)
        if (c < 128) s.bits_[c >> 6] &= ~(std::uint64_t{1} << (c & 63));
    return s;
}

const PercentEncodeSet& PercentEncodeSet::unreserved() {
    static const PercentEncodeSet s = of(alnum).adding("-._~");
    return s;
}
const PercentEncodeSet& PercentEncodeSet::queryAllowed() {
    static const PercentEncodeSet s = unreserved().adding("!$&'()*+,/:;=?@");
    return s;
}
const PercentEncodeSet& PercentEncodeSet::fragmentAllowed() { return queryAllowed(); }
const PercentEncodeSet& PercentEncodeSet::pathAllowed() {
    static const PercentEncodeSet s = unreserved().adding("!$&'()*+,/:=@");
    return s;
}
const PercentEncodeSet& PercentEncodeSet::hostAllowed() {
    static const PercentEncodeSet s = unreserved().adding("!$&'()*+,:;=[]");
    return s;
}
const PercentEncodeSet& PercentEncodeSet::userAllowed() {
    static const PercentEncodeSet s = unreserved().adding("!$&'()*+,;=");
    return s;
}
const PercentEncodeSet& PercentEncodeSet::passwordAllowed() { return userAllowed(); }
const PercentEncodeSet& PercentEncodeSet::queryValueAllowed() {
    static const PercentEncodeSet s = queryAllowed().removing("&=+#?");
    return s;
}

std::string percentEncode(std::string_view text, const PercentEncodeSet& allowed) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (allowed.allows(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0xF]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
        out.push_back(static_cast<char>((hexValue(text[i + 1]) << 4) | hexValue(text[i + 2])));
        i += 2;
    }
    if (!isValidUTF8(out)) return std::nullopt;
    return out;
}

// MARK: parsing

std::optional<URL> URL::parse(std::string_view text) { return parseAbsoluteText(std::string(text)); }

std::optional<URL> URL::parseAbsoluteText(std::string text) {
    const std::size_t n = text.size();
    if (n == 0 || n >= UINT32_MAX) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!addressCharacters.table[c]) return std::nullopt;
        if (c == '%' && (i + 2 >= n || !isHex(text[i + 1]) || !isHex(text[i + 2]))) return std::nullopt;
    }
    URL url;
    url.text_ = std::move(text);
    std::string_view s = url.text_;
    auto span = [](std::size_t b, std::size_t e) { return Span{static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e), true}; };
    auto findFrom = [&](std::size_t from, std::string_view chars) {
        auto at = s.find_first_of(chars, from);
        return at == std::string_view::npos ? n : at;
    };

    std::size_t pos = 0;
    if (isAlpha(s[0])) {
        std::size_t i = 1;
        while (i < n && isSchemeChar(s[i])) ++i;
        if (i < n && s[i] == ':') {
            url.scheme_ = span(0, i);
            pos = i + 1;
        }
    }
    if (!url.scheme_.present()) {
        // A relative path's first segment cannot hold ":" (it would read as a scheme).
        std::size_t firstEnd = findFrom(0, "/?#");
        if (s.substr(0, firstEnd).find(':') != std::string_view::npos) return std::nullopt;
    }

    if (s.substr(pos).starts_with("//")) {
        std::size_t start = pos + 2, end = findFrom(start, "/?#");
        url.authority_ = span(start, end);
        std::string_view authority = s.substr(start, end - start);
        std::size_t hostStart = start;
        auto at = authority.rfind('@');
        if (at != std::string_view::npos) {
            std::string_view userinfo = authority.substr(0, at);
            if (containsAny(userinfo, "@[]")) return std::nullopt;
            url.userinfo_ = span(start, start + at);
            hostStart = start + at + 1;
        }
        if (hostStart < end && s[hostStart] == '[') {
            auto close = s.find(']', hostStart);
            if (close == std::string_view::npos || close >= end) return std::nullopt;
            if (!isIPLiteral(s.substr(hostStart + 1, close - hostStart - 1))) return std::nullopt;
            url.host_ = span(hostStart + 1, close);
            std::size_t after = close + 1;
            if (after < end) {
                if (s[after] != ':') return std::nullopt;
                url.port_ = span(after + 1, end);
            }
        } else {
            auto colon = s.substr(hostStart, end - hostStart).find(':');
            std::size_t hostEnd = colon == std::string_view::npos ? end : hostStart + colon;
            if (containsAny(s.substr(hostStart, hostEnd - hostStart), "[]")) return std::nullopt;
            url.host_ = span(hostStart, hostEnd);
            if (colon != std::string_view::npos) url.port_ = span(hostEnd + 1, end);
        }
        if (url.port_.present()) {
            for (char c : url.slice(url.port_))
                if (!isDigit(c)) return std::nullopt;
        }
        pos = end;
    }

    std::size_t pathEnd = findFrom(pos, "?#");
    url.path_ = span(pos, pathEnd);
    if (containsAny(s.substr(pos, pathEnd - pos), "[]")) return std::nullopt;
    pos = pathEnd;

    if (pos < n && s[pos] == '?') {
        std::size_t end = findFrom(pos + 1, "#");
        if (containsAny(s.substr(pos + 1, end - pos - 1), "[]")) return std::nullopt;
        url.query_ = span(pos + 1, end);
        pos = end;
    }
    if (pos < n && s[pos] == '#') {
        if (containsAny(s.substr(pos + 1), "[]#")) return std::nullopt;
        url.fragment_ = span(pos + 1, n);
    }
    return url;
}

std::optional<URL> URL::parse(std::string_view text, const URL& base) {
    if (text.empty()) return base.removingFragment();  // the empty reference is the base itself
    auto reference = parse(text);
    if (!reference) return std::nullopt;
    const URL& r = *reference;
    if (r.scheme_.present()) {
        if (r.encodedPath().find('.') == std::string_view::npos) return reference;
    }
    std::string out;
    out.reserve(base.text_.size() + text.size());
    auto appendAuthority = [&](const URL& u) {
        if (u.authority_.present()) {
            out += "//";
            out += u.slice(u.authority_);
        }
    };
    auto appendQuery = [&](const URL& u) {
        if (u.query_.present()) {
            out += '?';
            out += u.slice(u.query_);
        }
    };
    const URL& schemeSource = r.scheme_.present() ? r : base;
    if (schemeSource.scheme_.present()) {
        out += schemeSource.slice(schemeSource.scheme_);
        out += ':';
    }
    if (r.scheme_.present() || r.authority_.present()) {
        appendAuthority(r);
        out += removeDotSegments(r.encodedPath());
        appendQuery(r);
    } else {
        appendAuthority(base);
        std::string_view path = r.encodedPath();
        if (path.empty()) {
            out += base.encodedPath();
            appendQuery(r.query_.present() ? r : base);
        } else {
            if (path[0] == '/') {
                out += removeDotSegments(path);
            } else {
                std::string merged;
                std::string_view basePath = base.encodedPath();
                if (base.authority_.present() && basePath.empty()) {
                    merged = "/";
                } else {
                    auto slash = basePath.rfind('/');
                    if (slash != std::string_view::npos) merged = basePath.substr(0, slash + 1);
                }
                merged += path;
                out += removeDotSegments(merged);
            }
            appendQuery(r);
        }
    }
    if (r.fragment_.present()) {
        out += '#';
        out += r.slice(r.fragment_);
    }
    return parseAbsoluteText(std::move(out));
}

URL URL::fileURL(const std::filesystem::path& path, bool isDirectory) {
    std::error_code ec;
    auto absolute = path.is_absolute() ? path : std::filesystem::absolute(path, ec);
    std::string p = absolute.lexically_normal().string();
    if (isDirectory && (p.empty() || p.back() != '/')) p += '/';
    auto url = parseAbsoluteText("file://" + percentEncode(p, PercentEncodeSet::pathAllowed()));
    return url ? std::move(*url) : *parseAbsoluteText("file:///");
}

// MARK: accessors

std::optional<std::string_view> URL::scheme() const {
    if (!scheme_.present()) return std::nullopt;
    return slice(scheme_);
}

bool URL::hasScheme(std::string_view lowercaseScheme) const {
    if (!scheme_.present() || scheme_.size() != lowercaseScheme.size()) return false;
    auto s = slice(scheme_);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowercaseScheme[i]) return false;
    }
    return true;
}

std::optional<std::string> URL::host() const {
    if (!host_.present() || host_.size() == 0) return std::nullopt;
    return decodedOrRaw(slice(host_));
}

std::optional<std::string> URL::encodedHost() const {
    if (!host_.present() || host_.size() == 0) return std::nullopt;
    return std::string(slice(host_));
}

std::optional<int> URL::port() const {
    if (!port_.present() || port_.size() == 0) return std::nullopt;
    auto digits = slice(port_);
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<std::string> URL::user() const {
    if (!userinfo_.present()) return std::nullopt;
    auto info = slice(userinfo_);
    return decodedOrRaw(info.substr(0, info.find(':')));
}

std::optional<std::string> URL::password() const {
    if (!userinfo_.present()) return std::nullopt;
    auto info = slice(userinfo_);
    auto colon = info.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return decodedOrRaw(info.substr(colon + 1));
}

std::string_view URL::encodedPath() const { return slice(path_); }

std::string URL::path() const {
    std::string p = decodedOrRaw(encodedPath());
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::vector<std::string> URL::pathComponents() const {
    std::vector<std::string> out;
    std::string p = path();
    std::string_view rest = p;
    if (rest.starts_with('/')) {
        out.emplace_back("/");
        rest.remove_prefix(1);
    }
    while (!rest.empty()) {
        auto slash = rest.find('/');
        auto part = rest.substr(0, slash);
        if (!part.empty()) out.emplace_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return out;
}

std::string URL::lastPathComponent() const {
    std::string p = path();
    if (p.empty() || p == "/") return p;
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string URL::pathExtension() const {
    std::string last = lastPathComponent();
    auto dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return {};
    return last.substr(dot + 1);
}

std::optional<std::string_view> URL::query() const {
    if (!query_.present()) return std::nullopt;
    return slice(query_);
}

std::optional<std::vector<URLQueryItem>> URL::queryItems() const {
    if (!query_.present()) return std::nullopt;
    std::vector<URLQueryItem> items;
    std::string_view q = slice(query_);
    if (q.empty()) return items;
    while (true) {
        auto amp = q.find('&');
        std::string_view item = q.substr(0, amp);
        auto eq = item.find('=');
        if (eq == std::string_view::npos) items.push_back({decodedOrRaw(item), std::nullopt});
        else items.push_back({decodedOrRaw(item.substr(0, eq)), decodedOrRaw(item.substr(eq + 1))});
        if (amp == std::string_view::npos) break;
        q.remove_prefix(amp + 1);
    }
    return items;
}

std::optional<std::string> URL::queryValue(std::string_view name) const {
    auto items = queryItems();
    if (!items) return std::nullopt;
    for (auto& item : *items)
        if (item.name == name) return item.value;
    return std::nullopt;
}

std::optional<std::string_view> URL::fragment() const {
    if (!fragment_.present()) return std::nullopt;
    return slice(fragment_);
}

// MARK: derived addresses

URL URL::appendingPathComponent(std::string_view component, bool isDirectory) const {
    std::string p(encodedPath());
    if (p.empty() ? authority_.present() : p.back() != '/') p += '/';
    p += percentEncode(component, PercentEncodeSet::pathAllowed());
    if (isDirectory && (p.empty() || p.back() != '/')) p += '/';
    std::string text = text_.substr(0, path_.begin) + p + text_.substr(path_.end);
    auto url = parseAbsoluteText(std::move(text));
    return url ? std::move(*url) : *this;
}

URL URL::deletingLastPathComponent() const {
    std::string p(encodedPath());
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.rfind('/');
    p = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    std::string text = text_.substr(0, path_.begin) + p + text_.substr(path_.end);
    auto url = parseAbsoluteText(std::move(text));
    return url ? std::move(*url) : *this;
}

URL URL::removingFragment() const {
    if (!fragment_.present()) return *this;
    auto url = parseAbsoluteText(text_.substr(0, fragment_.begin - 1));
    return url ? std::move(*url) : *this;
}

}  // namespace morvane

// MARK: JSON

namespace {
template <class J>
morvane::URL decodeURL(const J& j) {
    if (!j.is_string()) throw morvane::JsonDecodingError("an address must be a string");
    auto url = morvane::URL::parse(j.template get_ref<const std::string&>());
    if (!url) throw morvane::JsonDecodingError("not an address: " + j.template get<std::string>());
    return std::move(*url);
}
}  // namespace

void nlohmann::adl_serializer<morvane::URL>::to_json(nlohmann::json& j, const morvane::URL& url) { j = url.absoluteString(); }
void nlohmann::adl_serializer<morvane::URL>::to_json(nlohmann::ordered_json& j, const morvane::URL& url) { j = url.absoluteString(); }
morvane::URL nlohmann::adl_serializer<morvane::URL>::from_json(const nlohmann::json& j) { return decodeURL(j); }
morvane::URL nlohmann::adl_serializer<morvane::URL>::from_json(const nlohmann::ordered_json& j) { return decodeURL(j); }
