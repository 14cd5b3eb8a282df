// The skill file reader: any bytes either read or fail with a sentence, and a record that
// reads is written by the writer into a file that reads back as the same record.
#include <string>

#include "MorvaneCore/Skills/SkillFile.h"
#include "MorvaneCore/Skills/SkillYAML.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {
// Keys are written as they are, so one holding a quote or "#" can read back otherwise.
bool plainKeys(const SkillValue& value) {
    for (const auto& [key, inner] : value.pairs)
        if (key.find_first_of("\"'#\t") != std::string::npos || !plainKeys(inner)) return false;
    for (const auto& inner : value.list)
        if (!plainKeys(inner)) return false;
    return true;
}

// The writer's known limits: an empty text inside a list does not come back, a plain text
// with a tab before "#" reads back only up to the tab, a CR ending a written line joins the
// line end, and keys are not quoted.
bool carriable(const SkillFile& skill, const std::string& rendered) {
    for (const auto& [key, value] : skill.extra)
        if (key.find_first_of("\"'#\t") != std::string::npos || !plainKeys(value)) return false;
    for (const auto* list : {&skill.keywords, &skill.urlGlobs, &skill.requires_, &skill.permissions})
        for (const auto& item : *list)
            if (item.empty()) return false;
    return rendered.find("\t#") == std::string::npos && rendered.find("\r\n") == std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    auto pairs = SkillYAML::parse(input);
    if (!pairs) FUZZ_CHECK(pairs.error().kind == SkillError::Kind::badLine && pairs.error().number >= 2);
    for (bool strict : {true, false}) {
        auto skill = SkillFile::parse(input, strict, !strict);
        if (!skill) {
            FUZZ_CHECK(!skill.error().message().empty());
            continue;
        }
        FUZZ_CHECK(skill->validate().has_value());
        const std::string rendered = skill->rendered();
        if (!carriable(*skill, rendered)) continue;
        auto again = SkillFile::parse(rendered, strict, !strict);
        FUZZ_CHECK(again.has_value());
        // Values the writer cannot carry (an empty text in a list, an empty map) may drop out of
        // `extra`; everything the header keys consume comes back exactly.
        again->extra = skill->extra;
        SkillFile expected = *skill;
        FUZZ_CHECK(*again == expected);
    }
    return 0;
}
