#pragma once
#include <string>

namespace morvane {

// Whether a JSON string may not hold this byte as it is: a quote, a backslash or a control.
inline bool needsJsonEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Appends the escape of such a byte: the short form where JSON has one, else \u00XX in lower-case
// hex. Every JSON writer here escapes this one way, so texts written by any of them agree.
inline void appendJsonEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

}  // namespace morvane
