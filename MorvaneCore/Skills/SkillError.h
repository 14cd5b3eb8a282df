#pragma once
#include <cstddef>
#include <string>

namespace morvane {

// Why a skill could not be read, checked, loaded or written. `message()` is shown to the user
// and returned to the model unchanged.
struct SkillError {
    enum class Kind {
        badLine, badName, descriptionTooLong, bodyTooLong, badPlatform, badIcon, unreadable,
        noFrontmatter, unclosedFrontmatter, missingName, missingDescription, noSkillFile,
        system,  // a file-system failure, carrying the platform's own sentence
    };
    Kind kind = Kind::unreadable;
    std::size_t number = 0;  // badLine: the file's line; descriptionTooLong/bodyTooLong: the count
    std::string text;        // the line, name, value or sentence the case carries

    static SkillError badLine(std::size_t line, std::string text) { return {Kind::badLine, line, std::move(text)}; }
    static SkillError badName(std::string name) { return {Kind::badName, 0, std::move(name)}; }
    static SkillError descriptionTooLong(std::size_t count) { return {Kind::descriptionTooLong, count, {}}; }
    static SkillError bodyTooLong(std::size_t count) { return {Kind::bodyTooLong, count, {}}; }
    static SkillError badPlatform(std::string value) { return {Kind::badPlatform, 0, std::move(value)}; }
    static SkillError badIcon(std::string value) { return {Kind::badIcon, 0, std::move(value)}; }
    static SkillError unreadable(std::string what) { return {Kind::unreadable, 0, std::move(what)}; }
    static SkillError system(std::string sentence) { return {Kind::system, 0, std::move(sentence)}; }
    static SkillError of(Kind kind) { return {kind, 0, {}}; }

    std::string message() const;
    bool operator==(const SkillError&) const = default;
};

}  // namespace morvane
