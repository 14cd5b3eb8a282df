/*
 * Reads agent content that may be a plain string or a list of blocks, and tolerates missing or
 * wrongly typed fields by falling back to empty values or defaults. Only argument parsing reports
 * a failure, as an empty optional.
 */
#include "MorvaneKit/Providers/AgentBlocks.h"

namespace morvane::AgentBlocks {

bool isType(const JSONValue& block, std::string_view type) {
    auto t = block["type"].stringValue();
    return t && *t == type;
}

std::vector<JSONValue> blocks(const JSONValue& content) {
    if (auto s = content.stringValue()) return {JSONValue::object({{"type", "text"}, {"text", *s}})};
    if (auto a = content.arrayValue()) return *a;
    return {};
}

// The separator depends on a flag, not on whether the output is empty, so an empty first block
// still counts: texts "" and "a" joined with "," give ",a".
std::string joinedText(const JSONValue& content, std::string_view separator) {
    if (auto s = content.stringValue()) return *s;
    std::string out;
    bool first = true;
    if (auto a = content.arrayValue())
        for (const auto& b : *a)
            if (isType(b, "text"))
                if (auto t = b["text"].stringValue()) {
                    if (!first) out += separator;
                    out += *t;
                    first = false;
                }
    return out;
}

std::string imageDataURL(const JSONValue& image) {
    auto source = image["source"];
    auto media = source["media_type"].stringValue();
    auto data = source["data"].stringValue();
    return "data:" + (media ? *media : std::string("image/png")) + ";base64," + (data ? *data : std::string());
}

std::string argumentsText(const JSONValue& input) {
    if (input.isNull()) return "{}";
    return input.compactText();
}

// Text of only spaces, tabs or line breaks gives an empty object, while broken JSON such as "{"
// gives nullopt, so callers can tell the two apart.
std::optional<JSONValue> parseArguments(std::string_view text) {
    bool blank = true;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') blank = false;
    if (blank) return JSONValue::object({});
    auto v = JSONValue::parse(text);
    if (!v) return std::nullopt;
    return std::move(*v);
}

}  // namespace morvane::AgentBlocks
