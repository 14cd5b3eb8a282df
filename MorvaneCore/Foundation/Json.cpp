#include "MorvaneCore/Foundation/Json.h"

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane {

namespace {
template <class J>
std::optional<J> parse(std::string_view text) noexcept {
    if (!jsonNestsWithin(text)) return std::nullopt;
    try {
        J j = J::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded()) return std::nullopt;
        return j;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class J>
std::string dump(const J& j, int indent) {
    return j.dump(indent, ' ', false, J::error_handler_t::replace);
}
}  // namespace

bool jsonNestsWithin(std::string_view text, std::size_t limit) noexcept {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // To the closing quote, a backslash taking the character after it.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::optional<Json> parseJson(std::string_view text) noexcept { return parse<Json>(text); }
std::optional<OrderedJson> parseOrderedJson(std::string_view text) noexcept { return parse<OrderedJson>(text); }

std::string encodeJson(const Json& j) { return dump(j, -1); }
std::string encodeJson(const OrderedJson& j) { return dump(j, -1); }
std::string encodeJsonPretty(const Json& j) { return dump(j, 2); }

std::string encodeJsonEscapingSlashes(const Json& j) {
    std::string compact = dump(j, -1);
    // In compact JSON a slash can only stand inside a string.
    std::string out;
    out.reserve(compact.size() + compact.size() / 32);
    for (char c : compact) {
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

Json jsonNumber(double value) {
    if (std::trunc(value) == value && std::fabs(value) < 1e15) return static_cast<std::int64_t>(value);
    return value;
}
std::string encodeJsonPretty(const OrderedJson& j) { return dump(j, 2); }

std::optional<Json> readJsonFile(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return parseJson(*bytes);
}

std::expected<void, std::string> writeJsonFile(const std::filesystem::path& path, const Json& j, bool pretty) {
    return writeFileAtomically(path, pretty ? encodeJsonPretty(j) : encodeJson(j));
}

std::expected<void, std::string> writeJsonFile(const std::filesystem::path& path, const OrderedJson& j, bool pretty) {
    return writeFileAtomically(path, pretty ? encodeJsonPretty(j) : encodeJson(j));
}

}  // namespace morvane
