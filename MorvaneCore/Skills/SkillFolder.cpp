/*
 * Reads skills from disk: one folder into a SkillFolder, or the visible folders under a root into
 * a list of skills and a list of failures. Loading checks size, then UTF-8, then the parse, and
 * lists the other Markdown files by name alone; their text is read from disk when `read` asks for
 * it. The size limit is applied at listing and again at reading, since files can change between
 * the two.
 */
#include "MorvaneCore/Skills/SkillFolder.h"

#include <algorithm>
#include <system_error>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Skills/SkillText.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

// A listing that fails partway is thrown away whole, so callers see either every name or none. The
// order is the file system's own, hence `sortByText` afterwards.
std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code error;
    fs::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) out.push_back(it->path().filename().string());
    if (error) out.clear();
    return out;
}

void sortByText(std::vector<std::string>& list) {
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) { return Text::nfc(a) < Text::nfc(b); });
}

bool endsInMarkdown(std::string_view name) {
    if (name.size() < 3) return false;
    const std::string tail = Text::lowercased(name.substr(name.size() - 3));
    return tail == ".md";
}

std::optional<std::string> readText(const fs::path& path) {
    auto bytes = SkillFolder::readWithinLimit(path);
    if (!bytes || !SkillText::isValidUTF8(*bytes)) return std::nullopt;
    return std::move(*bytes);
}

bool withinLimit(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    // A size that can't be had counts as within the limit; the name stays listed and
    // `readWithinLimit` decides when the file is read.
    return error || size <= std::uintmax_t(SkillFolder::byteLimit);
}

}  // namespace

std::expected<std::string, SkillError> SkillFolder::readWithinLimit(const fs::path& file) {
    const auto tooLarge = [] { return std::unexpected(SkillError::unreadable(std::string(overLimit))); };
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (!error && size > std::uintmax_t(byteLimit)) return tooLarge();
    auto bytes = readFile(file);
    if (!bytes) return std::unexpected(SkillError::unreadable(file.filename().string()));
    // It may have grown since it was measured.
    if (std::int64_t(bytes->size()) > byteLimit) return tooLarge();
    return std::move(*bytes);
}

std::expected<SkillFolder, SkillError> SkillFolder::load(const fs::path& folder, bool strictIcon) {
    const fs::path file = folder / "SKILL.md";
    std::error_code error;
    // The link itself is looked at, not its target, so a broken link isn't reported as a missing
    // SKILL.md; the read that follows fails instead.
    if (!fs::exists(fs::symlink_status(file, error))) return std::unexpected(SkillError::of(SkillError::Kind::noSkillFile));
    auto bytes = readWithinLimit(file);
    if (!bytes) return std::unexpected(bytes.error());
    if (!SkillText::isValidUTF8(*bytes)) return std::unexpected(SkillError::unreadable("SKILL.md"));
    const std::string* text = &*bytes;
    // The name isn't repaired here, so a folder whose SKILL.md holds an invalid name fails to
    // load.
    auto skill = SkillFile::parse(*text, strictIcon, false);
    if (!skill) return std::unexpected(skill.error());
    std::vector<std::string> files;
    for (auto& name : names(folder))
        if (endsInMarkdown(name) && name != "SKILL.md" && !name.starts_with('.') && withinLimit(folder / name))
            files.push_back(std::move(name));
    sortByText(files);
    return SkillFolder{std::move(*skill), folder, std::move(files)};
}

SkillFolder::Loaded SkillFolder::loadAll(const fs::path& root, bool strictIcon) {
    Loaded out;
    std::vector<std::string> listed;
    for (auto& name : names(root))
        if (!name.starts_with('.')) listed.push_back(std::move(name));
    sortByText(listed);
    for (const auto& name : listed) {
        std::error_code error;
        if (!fs::is_directory(root / name, error)) continue;
        auto folder = load(root / name, strictIcon);
        if (folder) out.skills.push_back(std::move(*folder));
        else out.failures.push_back({name, folder.error()});
    }
    return out;
}

std::optional<std::string> SkillFolder::read(const std::optional<std::string>& file) const {
    if (!file || file->empty() || *file == "SKILL.md") return skill.body;
    // The request is only compared with listed names and never becomes part of a path:
    // "../notes.md" matches nothing, since listed names hold no separator.
    const std::string wanted = Text::lowercased(*file);
    for (const auto& name : files)
        if (Text::lowercased(name) == wanted) return readText(url / name);
    return std::nullopt;
}

}  // namespace morvane
