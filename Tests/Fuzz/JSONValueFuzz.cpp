// The agent runtime's JSON reader, held against nlohmann's reader of the same grammar: both
// take the same texts and read the same values, and what is read writes back as itself.
#include <vector>

#include <nlohmann/json.hpp>

#include "MorvaneKit/Providers/JSONValue.h"
#include "MorvaneKit/Providers/TokenUsage.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

std::size_t depth(const nlohmann::json& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto [value, level] = stack.back();
        stack.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, level + 1);
        for (const auto& child : *value) stack.emplace_back(&child, level + 1);
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto ours = JSONValue::parse(text);
    // No JSON text holds a NUL byte, while nlohmann takes one for the end of the text.
    if (text.find('\0') != std::string_view::npos) {
        FUZZ_CHECK(!ours.has_value());
        return 0;
    }
    const auto theirs = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!ours) {
        FUZZ_CHECK(!ours.error().message().empty());
        // Only nesting past the reader's limit may be refused where the grammar allows it.
        FUZZ_CHECK(theirs.is_discarded() || depth(theirs) > 500);
        return 0;
    }
    FUZZ_CHECK(!theirs.is_discarded());
    FUZZ_CHECK(theirs.get<JSONValue>() == *ours);

    const auto encoded = ours->encoded();
    FUZZ_CHECK(encoded.has_value());
    FUZZ_CHECK(ours->compactText() == *encoded);
    const auto again = JSONValue::parse(*encoded);
    FUZZ_CHECK(again.has_value() && *again == *ours);

    // Stored usage reads back as token counts, whatever the file says.
    const TokenUsage usage = TokenUsage::fromJSON(*ours);
    FUZZ_CHECK(fuzz::isTokenCount(usage.inputTokens));
    FUZZ_CHECK(fuzz::isTokenCount(usage.cacheReadInputTokens));
    FUZZ_CHECK(fuzz::isTokenCount(usage.cacheCreationInputTokens));
    FUZZ_CHECK(fuzz::isTokenCount(usage.outputTokens));
    return 0;
}
