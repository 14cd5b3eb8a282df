#include "MorvaneKit/Providers/ModelResponse.h"

namespace morvane {

namespace {
bool isType(const JSONValue& block, std::string_view type) {
    auto t = block["type"].stringValue();
    return t && *t == type;
}
}  // namespace

std::string ModelResponse::text() const {
    std::string out;
    for (const auto& b : content)
        if (isType(b, "text"))
            if (auto t = b["text"].stringValue()) out += *t;
    return out;
}

std::vector<JSONValue> ModelResponse::toolUses() const {
    std::vector<JSONValue> out;
    for (const auto& b : content)
        if (isType(b, "tool_use")) out.push_back(b);
    return out;
}

JSONValue ModelResponse::message() const {
    return JSONValue::object({{"role", "assistant"}, {"content", JSONValue::Array(content)}});
}

}  // namespace morvane
