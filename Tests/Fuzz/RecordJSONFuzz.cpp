// The stored-record JSON helpers over nlohmann, and the preferences file read through them:
// a value reads back from its own text, and every typed read either gives a value of its type
// or nothing.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

template <class T>
void checkWhole(const Json& j) {
    if (auto v = jsonDecode<T>(j)) {
        FUZZ_CHECK(j.is_number());
        FUZZ_CHECK(static_cast<double>(*v) == j.get<double>());
    }
}

template <class J>
void decodeAll(const J& j) {
    checkWhole<int>(j);
    checkWhole<std::int64_t>(j);
    checkWhole<std::uint8_t>(j);
    checkWhole<unsigned>(j);
    jsonDecode<bool>(j);
    jsonDecode<double>(j);
    jsonDecode<std::string>(j);
    jsonDecode<std::optional<std::string>>(j);
    jsonDecode<std::vector<int>>(j);
    jsonDecode<std::map<std::string, bool>>(j);
    jsonDecode<Date>(j);
    jsonDecode<UUID>(j);
    jsonDecode<URL>(j);
    jsonDecode<MacTab>(j);
    decodeLenientList<MacTab>(j);
    decodeLenientList<std::int64_t>(j, "tabs");
    jsonValue<int>(j, "count", 0);
    jsonValue(j, "name", std::string("none"));
    jsonOptional<double>(j, "zoom");
    MacTab tab;
    jsonRead(j, "title", tab.title);
    try {
        jsonRequire<std::string>(j, "id");
    } catch (const JsonDecodingError&) {
    }
}

// The preferences file, read the way the program reads it at start; the folder goes as soon as
// the file is read, so a failed check leaves nothing behind.
void readDefaults(std::string_view text, const Json* parsed) {
    char pattern[] = "/tmp/morvane-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) return;
    const std::filesystem::path folder = pattern;
    {
        std::ofstream out(folder / "defaults.json", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    UserDefaults defaults(folder, {});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!parsed || !parsed->is_object()) return;
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        const std::string& key = it.key();
        FUZZ_CHECK(defaults.contains(key));
        defaults.string(key);
        defaults.boolean(key);
        defaults.integer(key);
        defaults.number(key);
        defaults.data(key);
        defaults.stringArray(key);
        FUZZ_CHECK(defaults.object(key) == *it);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto j = parseJson(text);
    const auto ordered = parseOrderedJson(text);
    FUZZ_CHECK(j.has_value() == ordered.has_value());
    readDefaults(text, j ? &*j : nullptr);
    if (!j) return 0;

    FUZZ_CHECK(parseJson(encodeJson(*j)) == j);
    FUZZ_CHECK(parseJson(encodeJsonPretty(*j)) == j);
    FUZZ_CHECK(parseOrderedJson(encodeJson(*ordered)) == ordered);
    decodeAll(*j);
    if (j->is_structured())
        for (const auto& element : *j) decodeAll(element);
    return 0;
}
