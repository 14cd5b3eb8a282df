#include "MorvaneKit/Providers/JSONValue.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace morvane {

namespace {

// Deeper nesting than this is refused so that destroying or writing a value cannot exhaust
// the stack.
constexpr std::size_t maxDepth = 512;

class Builder final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<JSONValue> result;
    std::string error;

    bool null() override { return put(JSONValue()); }
    bool boolean(bool v) override { return put(JSONValue(v)); }
    bool number_integer(number_integer_t v) override { return put(JSONValue(static_cast<double>(v))); }
    bool number_unsigned(number_unsigned_t v) override { return put(JSONValue(static_cast<double>(v))); }
    bool number_float(number_float_t v, const string_t&) override { return put(JSONValue(v)); }
    bool string(string_t& v) override { return put(JSONValue(std::move(v))); }
    bool binary(binary_t&) override { return put(JSONValue()); }
    bool start_object(std::size_t) override { return open(JSONValue(JSONValue::Object{})); }
    bool key(string_t& k) override {
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JSONValue(JSONValue::Array{})); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string what = ex.what();
        // The library's message starts with its own bracketed code; the rest reads well.
        if (auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
        error = fmt::format("The text is not valid JSON (byte {}): {}", position, what);
        return false;
    }

private:
    std::vector<JSONValue> stack_;
    std::vector<std::string> keys_;

    bool put(JSONValue v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        auto& top = stack_.back();
        if (auto* obj = top.objectValue())
            (*obj)[std::move(keys_.back())] = std::move(v);
        else
            top.arrayValue()->push_back(std::move(v));
        return true;
    }
    bool open(JSONValue container) {
        if (stack_.size() >= maxDepth) {
            error = "The text is not valid JSON: it is nested too deeply.";
            return false;
        }
        stack_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }
    bool close() {
        JSONValue done = std::move(stack_.back());
        stack_.pop_back();
        keys_.pop_back();
        return put(std::move(done));
    }
};

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is broken.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Returns false at the first broken sequence unless `lenient`, which writes U+FFFD for it.
bool appendEscaped(std::string& out, std::string_view s, bool lenient) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            std::size_t n = utf8SequenceLength(s, i);
            if (n == 0) {
                if (!lenient) return false;
                out += "\xEF\xBF\xBD";
                ++i;
                continue;
            }
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20)
                    out += fmt::format("\\u{:04x}", c);
                else
                    out.push_back(static_cast<char>(c));
        }
        ++i;
    }
    out.push_back('"');
    return true;
}

bool appendNumber(std::string& out, double d, bool lenient) {
    if (!std::isfinite(d)) {
        if (!lenient) return false;
        out += "null";
        return true;
    }
    if (d == std::trunc(d) && std::fabs(d) < 1e15) {
        out += fmt::format("{}", static_cast<long long>(d));
        return true;
    }
    out += fmt::format("{}", d);
    return true;
}

bool write(std::string& out, const JSONValue& v, bool lenient) {
    switch (v.kind()) {
        case JSONValue::Kind::boolean: out += *v.boolValue() ? "true" : "false"; return true;
        case JSONValue::Kind::number: return appendNumber(out, *v.numberValue(), lenient);
        case JSONValue::Kind::string: return appendEscaped(out, *v.stringValue(), lenient);
        case JSONValue::Kind::null: out += "null"; return true;
        case JSONValue::Kind::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& e : *v.arrayValue()) {
                if (!first) out.push_back(',');
                first = false;
                if (!write(out, e, lenient)) return false;
            }
            out.push_back(']');
            return true;
        }
        case JSONValue::Kind::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& [k, e] : *v.objectValue()) {
                if (!first) out.push_back(',');
                first = false;
                if (!appendEscaped(out, k, lenient)) return false;
                out.push_back(':');
                if (!write(out, e, lenient)) return false;
            }
            out.push_back('}');
            return true;
        }
    }
    return false;
}

template <class J>
void toNlohmann(J& j, const JSONValue& v) {
    switch (v.kind()) {
        case JSONValue::Kind::boolean: j = *v.boolValue(); return;
        case JSONValue::Kind::number: {
            double d = *v.numberValue();
            if (d == std::trunc(d) && std::fabs(d) < 1e15)
                j = static_cast<std::int64_t>(d);
            else
                j = d;
            return;
        }
        case JSONValue::Kind::string: j = *v.stringValue(); return;
        case JSONValue::Kind::null: j = nullptr; return;
        case JSONValue::Kind::array: {
            j = J::array();
            for (const auto& e : *v.arrayValue()) {
                J item;
                toNlohmann(item, e);
                j.push_back(std::move(item));
            }
            return;
        }
        case JSONValue::Kind::object: {
            j = J::object();
            for (const auto& [k, e] : *v.objectValue()) {
                J item;
                toNlohmann(item, e);
                j[k] = std::move(item);
            }
            return;
        }
    }
}

template <class J>
JSONValue fromNlohmann(const J& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return JSONValue(j.template get<bool>());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return JSONValue(j.template get<double>());
        case nlohmann::json::value_t::string: return JSONValue(j.template get<std::string>());
        case nlohmann::json::value_t::array: {
            JSONValue::Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromNlohmann(e));
            return JSONValue(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            JSONValue::Object o;
            for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = fromNlohmann(it.value());
            return JSONValue(std::move(o));
        }
        default: return JSONValue();
    }
}

}  // namespace

std::optional<JSONValue> JSONRef::value() const {
    if (!value_) return std::nullopt;
    return *value_;
}
JSONRef JSONRef::operator[](std::string_view key) const { return value_ ? (*value_)[key] : JSONRef(); }
JSONRef JSONRef::element(std::size_t index) const { return value_ ? value_->element(index) : JSONRef(); }
std::optional<bool> JSONRef::boolValue() const { return value_ ? value_->boolValue() : std::nullopt; }
std::optional<double> JSONRef::numberValue() const { return value_ ? value_->numberValue() : std::nullopt; }
const std::string* JSONRef::stringValue() const { return value_ ? value_->stringValue() : nullptr; }
bool JSONRef::isNull() const { return value_ && value_->isNull(); }

JSONValue JSONValue::object(std::initializer_list<std::pair<std::string, JSONValue>> members) {
    Object o;
    for (const auto& [k, v] : members) o.insert_or_assign(k, v);
    return JSONValue(std::move(o));
}

std::expected<JSONValue, JSONError> JSONValue::parse(std::string_view text) {
    Builder builder;
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                        nlohmann::json::input_format_t::json, true);
    if (!ok || !builder.result) {
        if (builder.error.empty()) builder.error = "The text is not valid JSON.";
        return std::unexpected(JSONError{builder.error});
    }
    return std::move(*builder.result);
}

std::expected<std::string, JSONError> JSONValue::encoded() const {
    std::string out;
    if (!write(out, *this, false))
        return std::unexpected(JSONError{"The value cannot be written as JSON: it holds text that is not UTF-8 or a number that is not finite."});
    return out;
}

std::string JSONValue::compactText() const {
    std::string out;
    write(out, *this, true);
    return out;
}

void JSONValue::appendCompactText(std::string& out) const { write(out, *this, true); }

std::optional<bool> JSONValue::boolValue() const {
    if (auto* b = std::get_if<bool>(&storage_)) return *b;
    return std::nullopt;
}

std::optional<double> JSONValue::numberValue() const {
    if (auto* d = std::get_if<double>(&storage_)) return *d;
    return std::nullopt;
}

JSONRef JSONValue::operator[](std::string_view key) const {
    auto* o = objectValue();
    if (!o) return JSONRef();
    auto it = o->find(key);
    return it == o->end() ? JSONRef() : JSONRef(&it->second);
}

JSONRef JSONValue::element(std::size_t index) const {
    auto* a = arrayValue();
    if (!a || index >= a->size()) return JSONRef();
    return JSONRef(&(*a)[index]);
}

void JSONValue::set(std::string key, JSONValue value) {
    if (!isObject()) storage_ = Object{};
    std::get<Object>(storage_).insert_or_assign(std::move(key), std::move(value));
}

void JSONValue::push(JSONValue value) {
    if (!isArray()) storage_ = Array{};
    std::get<Array>(storage_).push_back(std::move(value));
}

std::ostream& operator<<(std::ostream& out, const JSONValue& value) { return out << value.compactText(); }

void to_json(nlohmann::json& j, const JSONValue& value) { toNlohmann(j, value); }
void from_json(const nlohmann::json& j, JSONValue& value) { value = fromNlohmann(j); }
void to_json(nlohmann::ordered_json& j, const JSONValue& value) { toNlohmann(j, value); }
void from_json(const nlohmann::ordered_json& j, JSONValue& value) { value = fromNlohmann(j); }

}  // namespace morvane
