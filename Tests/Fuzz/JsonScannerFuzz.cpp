// The strict scanner of a plug-in's result line, held against nlohmann's strict parse of the
// same bytes: the same verdict (bar a leading byte-order mark, which only nlohmann takes), the
// same members and the same decoded strings; the unchecked splits agree with the checked ones.
#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/JsonScanner.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const bool valid = JsonScanner::isValid(text, true);
    const auto members = JsonScanner::members(text);
    const auto decoded = JsonScanner::decodeString(text);
    // Spans only mark values off: the same as the checked split where that one succeeds, and
    // spans that each check out make a text the checked split accepts.
    const auto memberSpans = JsonScanner::memberSpans(text);
    if (members) FUZZ_CHECK(memberSpans == members);
    if (memberSpans && std::all_of(memberSpans->begin(), memberSpans->end(), [](const auto& m) { return JsonScanner::isValid(m.second, true); }))
        FUZZ_CHECK(members.has_value());
    const auto elements = JsonScanner::elements(text);
    const auto elementSpans = JsonScanner::elementSpans(text);
    if (elements) FUZZ_CHECK(elementSpans == elements);
    if (elementSpans && std::all_of(elementSpans->begin(), elementSpans->end(), [](std::string_view e) { return JsonScanner::isValid(e, true); }))
        FUZZ_CHECK(elements.has_value());
    // No JSON text holds a NUL byte, while nlohmann takes one for the end of the text.
    if (text.find('\0') != std::string_view::npos) {
        FUZZ_CHECK(!valid && !members && !decoded);
        return 0;
    }
    const auto theirs = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (text.starts_with("\xEF\xBB\xBF")) {
        FUZZ_CHECK(!valid && !members && !decoded);
        return 0;
    }
    FUZZ_CHECK(valid == !theirs.is_discarded());
    FUZZ_CHECK(JsonScanner::isValid(text, false) == (valid && theirs.is_structured()));
    FUZZ_CHECK(members.has_value() == (valid && theirs.is_object()));
    FUZZ_CHECK(decoded.has_value() == (valid && theirs.is_string() && text.front() == '"' && text.back() == '"'));
    if (decoded) FUZZ_CHECK(*decoded == theirs.get<std::string>());
    if (members) {
        std::map<std::string, std::size_t> seen;
        for (const auto& [name, value] : *members) ++seen[name];
        FUZZ_CHECK(seen.size() == theirs.size());
        for (const auto& [name, value] : *members) {
            FUZZ_CHECK(theirs.contains(name));
            FUZZ_CHECK(JsonScanner::isValid(value, true));
            // With a name given twice nlohmann keeps the last one.
            if (seen[name] == 1) FUZZ_CHECK(nlohmann::json::parse(value) == theirs.at(name));
        }
    }
    return 0;
}
