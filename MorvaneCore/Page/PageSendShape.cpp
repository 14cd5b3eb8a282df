#include "MorvaneCore/Page/PageSendShape.h"

#include <algorithm>
#include <charconv>

#include "MorvaneCore/Page/PageSendRule.h"

namespace morvane {

namespace {

std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes a percent-encoded part stands for; a "%" without two hex digits stays itself.
std::string decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One code point of UTF-8 at `at`, or -1 for a byte that starts none; `length` its bytes.
long codePoint(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    length = 1;
    if (first < 0x80) return first;
    std::size_t needed = first >= 0xF0 && first <= 0xF4 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 && first < 0xE0 ? 2 : 0;
    if (!needed || at + needed > text.size()) return -1;
    long value = first & (needed == 2 ? 0x1F : needed == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < needed; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return -1;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if ((needed == 3 && value < 0x800) || (needed == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return -1;
    length = needed;
    return value;
}

// Characters that do not print or that turn the text around them: written as escapes.
bool hidden(long c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x00AD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
           (c >= 0xE0000 && c <= 0xE007F);
}

std::string hex(long value, int digits) {
    static constexpr char digitsOf[] = "0123456789ABCDEF";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digitsOf[value & 0xF];
    return out;
}

std::string counted(std::uint64_t n, const char* one, const char* many) {
    std::string digits = std::to_string(n), grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped + " " + (n == 1 ? one : many);
}

std::string where(const PageSendShape& shape) {
    return (shape.origin.empty() ? std::string("this page ") : shape.origin) + (shape.target.empty() ? "/" : shape.target);
}

std::string fieldShown(const PageSendShape::Field& field) {
    const std::string name = PageSendShape::quoted(field.name);
    switch (field.kind) {
    case PageSendShape::Field::Kind::secret: return name + " = \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    case PageSendShape::Field::Kind::file:
        return name + (field.value.empty() ? " = no file" : " = the file " + PageSendShape::quoted(field.value));
    case PageSendShape::Field::Kind::plain: break;
    }
    return name + " = " + PageSendShape::quoted(field.value);
}

std::string fieldsOf(const PageSendShape& shape, std::size_t atMost) {
    if (!shape.count) return "a script's send, whose fields are not read";
    if (*shape.count == 0) return "no fields";
    std::string out = *shape.count == 1 ? "the field " : "the fields ";
    const std::size_t listed = std::min<std::size_t>(shape.fields.size(), atMost);
    for (std::size_t i = 0; i < listed; ++i) out += (i ? ", " : "") + fieldShown(shape.fields[i]);
    if (*shape.count > listed) out += (listed ? " and " : "") + counted(*shape.count - listed, "more field", "more fields");
    return out;
}

std::string encodingWords(const std::string& encoding) {
    if (encoding == "text") return " as plain text, each field a line of its own";
    if (encoding == "multipart") return " as multipart form data";
    return "";
}

}  // namespace

std::string PageSendShape::quoted(std::string_view text, std::size_t atMost) {
    std::string out = "\"";
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (characters++ >= atMost) {
            out += "\u2026";
            break;
        }
        std::size_t length = 1;
        const long c = codePoint(text, at, length);
        if (c < 0) out += "\\x" + hex(static_cast<unsigned char>(text[at]), 2);
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') out += std::string("\\") + static_cast<char>(c);
        else if (hidden(c)) out += "\\u{" + hex(c, c > 0xFFFF ? 5 : 4) + "}";
        else out.append(text.substr(at, length));
        at += length;
    }
    return out + "\"";
}

std::optional<PageSendShape> PageSendShape::parse(std::string_view line) {
    const std::string whole(line);
    if (!morvaneSendIsLine(whole.c_str())) return std::nullopt;
    const auto parts = split(line, '\t');
    PageSendShape shape;
    shape.line_ = whole;
    shape.method = std::string(parts[0]);
    shape.origin = std::string(parts[1]);
    shape.target = std::string(parts[2]);
    shape.words = decoded(parts[8]);
    if (parts[3] == "*") return shape;
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(parts[4].data(), parts[4].data() + parts[4].size(), count);
    if (error != std::errc() || end != parts[4].data() + parts[4].size()) return std::nullopt;
    shape.encoding = std::string(parts[3]);
    shape.count = count;
    shape.names_ = std::string(parts[5]);
    shape.values_ = std::string(parts[6]);
    if (!parts[7].empty())
        for (const auto entry : split(parts[7], '&')) {
            if (shape.fields.size() >= std::min<std::uint64_t>(count, MORVANE_SEND_SHOWN_AT_MOST)) break;
            const std::size_t equals = entry.find('=');
            Field field{decoded(entry.substr(0, equals)), "", Field::Kind::plain};
            const std::string_view value = equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
            if (value.starts_with('*')) field.kind = Field::Kind::secret;
            else if (value.starts_with('!')) field = {field.name, decoded(value.substr(1)), Field::Kind::file};
            else field.value = decoded(value);
            shape.fields.push_back(std::move(field));
        }
    return shape;
}

bool PageSendShape::within(const PageSendShape& shown) const {
    return morvaneSendShown(line_.c_str(), shown.line_.c_str());
}

std::string PageSendShape::anyValues(const std::string& line) {
    char* any = morvaneSendAnyValues(line.c_str());
    std::string out = any ? any : "";
    g_free(any);
    return out;
}

std::string PageSendShape::described(std::size_t fieldsAtMost) const {
    if (method == "SOCKET") return "a message over its WebSocket to " + where(*this);
    std::string out = "a " + method + " to " + where(*this);
    if (!count) return out + " from a script (its fields are not read)";
    out += encodingWords(encoding);
    if (!words.empty()) out += ", sent by " + quoted(words);
    return out + ", with " + fieldsOf(*this, fieldsAtMost);
}

std::optional<std::string> PageSendShape::differs(const PageSendShape& sent, const std::vector<PageSendShape>& shown) {
    if (std::any_of(shown.begin(), shown.end(), [&](const PageSendShape& one) { return sent.within(one); }))
        return std::nullopt;
    if (shown.empty()) return "the card showed no send";
    // The closest: the same address if there is one, else the same method.
    const auto find = [&](auto&& like) -> const PageSendShape* {
        for (const auto& one : shown)
            if (like(one)) return &one;
        return nullptr;
    };
    const PageSendShape* closest = find([&](const PageSendShape& one) {
        return one.method == sent.method && one.origin == sent.origin && one.target == sent.target;
    });
    if (!closest) closest = find([&](const PageSendShape& one) { return one.method == sent.method; });
    if (!closest) closest = &shown.front();
    const PageSendShape& card = *closest;
    std::vector<std::string> parts;
    if (card.method != sent.method) parts.push_back("it is a " + sent.method + ", where the card showed a " + card.method);
    if (card.origin != sent.origin || card.target != sent.target)
        parts.push_back("it goes to " + where(sent) + ", where the card showed " + where(card));
    if (!sent.count && card.count) {
        parts.push_back("it is a script's send, whose fields are not read, where the card showed a form with " + fieldsOf(card, 8));
    } else if (sent.count && !card.count) {
        parts.push_back("it is a form with " + fieldsOf(sent, 8) + ", where the card showed a script's send");
    } else if (sent.count && card.count) {
        if (sent.encoding != card.encoding)
            parts.push_back("it is sent" + (encodingWords(sent.encoding).empty() ? std::string(" as a form") : encodingWords(sent.encoding)) +
                            ", where the card showed a form sent" +
                            (encodingWords(card.encoding).empty() ? std::string(" as a form") : encodingWords(card.encoding)));
        if (sent.names_ != card.names_) {
            parts.push_back("it has " + fieldsOf(sent, 8) + ", where the card showed " + fieldsOf(card, 8));
        } else if (sent.values_ != card.values_ && card.values_ != MORVANE_SEND_ANY_VALUES) {
            // The first field shown with another value says what changed.
            std::string change = "its values are not those the card showed";
            for (std::size_t i = 0; i < std::min(sent.fields.size(), card.fields.size()); ++i) {
                const Field& a = sent.fields[i];
                const Field& b = card.fields[i];
                if (a == b && a.kind != Field::Kind::secret) continue;
                if (a.kind == Field::Kind::secret || b.kind == Field::Kind::secret) continue;
                change = "its field " + quoted(a.name) + " is " + quoted(a.value) + ", where the card showed " + quoted(b.value);
                break;
            }
            parts.push_back(change);
        }
    }
    if (parts.empty()) parts.push_back("it is not what the card showed");
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "; " : "") + parts[i];
    return out;
}

std::string PageSendShape::cardReading(const std::vector<PageSendShape>& shown, bool heldSends, bool choose) {
    if (shown.empty())
        return "Morvane found no form on this page that posts and no send it held, so this approval lets one send go "
               "that the step makes, but no message over a WebSocket.";
    // What a script of the page sends is not read: an approval of its forms lets one such send go
    // too, and the card says so.
    const std::string scripts = "A send made by the page's own script cannot be read, so no card can show it: "
                                "approving also lets one such send go, whatever it carries.";
    if (choose)
        return "The forms on this page, as Morvane reads them. " + scripts +
               " Pick the form this approval lets go, or the last choice if the step sends none of them; it goes "
               "once, with these values or what the agent types into it:";
    std::string out = heldSends ? "What the page tried to send, as Morvane read it: "
                                : "The forms on this page, as Morvane reads them: ";
    for (std::size_t i = 0; i < shown.size(); ++i) out += (i ? "; " : "") + shown[i].described();
    if (!heldSends) return out + ". Approving lets only this go, with these values or what the agent types into it. " + scripts;
    return out + ". Approving lets only this go, with these values.";
}

std::string PageSendShape::anyScript() {
    char* line = morvaneSendAnyScriptLine();
    std::string out = line;
    g_free(line);
    return out;
}

bool PageSendShape::isAnyScript(const std::string& line) { return morvaneSendIsAnyScript(line.c_str()); }

std::string PageSendShape::anyScriptChoice() {
    return "None of these forms: one send made by the page's own script, which Morvane cannot read";
}

}  // namespace morvane
