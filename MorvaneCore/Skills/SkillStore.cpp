/*
 * Keeps the user's skills on disk, one folder per name. `save` writes only the SKILL.md of a
 * folder, while `install` builds a complete new folder beside the others and swaps it in by
 * renaming, so a failed write leaves the earlier skill in place. Names and paths are checked
 * before they are used on disk. `save` and `install` both finish by loading the folder again, so
 * the caller gets what was really stored.
 */
#include "MorvaneCore/Skills/SkillStore.h"

#include <system_error>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

SkillError systemError(const std::error_code& error) { return SkillError::system(error.message() + "."); }

// A path inside a skill: relative, "/"-separated, no empty, hidden, "." or ".." piece, and
// nothing a file system could read as a drive or another separator.
bool isCleanPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t from = 0;
    // "<=" lets the loop see the empty piece after a closing "/": for "a/" the second round starts
    // at 2, the size, and refuses the path.
    while (from <= path.size()) {
        const std::size_t end = std::min(path.find('/', from), path.size());
        const std::string_view piece = path.substr(from, end - from);
        // The test for a leading dot covers hidden names, "." and ".." at once, so "scripts/../x"
        // fails at its second piece.
        if (piece.empty() || piece.front() == '.' || piece.find(':') != std::string_view::npos) return false;
        from = end + 1;
    }
    return true;
}

}  // namespace

// Other files already in the folder stay as they are.
std::expected<SkillFolder, SkillError> SkillStore::save(const SkillFile& skill) const {
    if (auto checked = skill.validate(); !checked) return std::unexpected(checked.error());
    const fs::path target = folder(skill.name);
    std::error_code error;
    fs::create_directories(target, error);
    if (error) return std::unexpected(systemError(error));
    if (auto written = writeFileAtomically(target / "SKILL.md", skill.rendered()); !written)
        return std::unexpected(SkillError::system(written.error()));
    return SkillFolder::load(target, false);
}

std::expected<void, SkillError> SkillStore::delete_(const std::string& name) const {
    // The name becomes part of a path that is removed with all its contents, so an invalid one
    // ends here. That counts as success, as does a skill that is not there.
    if (!SkillFile::isValidName(name)) return {};
    const fs::path target = folder(name);
    std::error_code error;
    // Looks at the entry itself without following a link, so a dangling link is still found and
    // removed.
    if (!fs::exists(fs::symlink_status(target, error))) return {};
    fs::remove_all(target, error);
    if (error) return std::unexpected(systemError(error));
    return {};
}

std::expected<SkillFolder, SkillError> SkillStore::install(const SkillFile& skill, const std::map<std::string, std::string>& files) const {
    if (!SkillFile::isValidName(skill.name)) return std::unexpected(SkillError::badName(skill.name));
    // All paths are checked before the first write, so one bad path leaves the disk untouched.
    for (const auto& [path, _] : files)
        if (path != "SKILL.md" && !isCleanPath(path)) return std::unexpected(SkillError::unreadable(path));
    std::error_code error;
    fs::create_directories(root, error);
    if (error) return std::unexpected(systemError(error));

    // Hidden names: a folder-in-progress is never listed as a skill.
    const std::string tag = UUID::random().string();
    const fs::path fresh = root / ("." + skill.name + ".installing-" + tag);
    const fs::path old = root / ("." + skill.name + ".replaced-" + tag);
    // Clears the unfinished folder with an error code of its own; what matters to the caller is
    // the failure that led here.
    auto fail = [&](SkillError e) -> std::expected<SkillFolder, SkillError> {
        std::error_code ignored;
        fs::remove_all(fresh, ignored);
        return std::unexpected(std::move(e));
    };
    fs::create_directory(fresh, error);
    if (error) return fail(systemError(error));
    for (const auto& [path, bytes] : files) {
        // The file is written from `skill` below, not from these bytes, so the stored text agrees
        // with the skill passed in.
        if (path == "SKILL.md") continue;
        if (auto written = writeFileAtomically(fresh / path, bytes); !written) return fail(SkillError::system(written.error()));
    }
    if (auto written = writeFileAtomically(fresh / "SKILL.md", skill.rendered()); !written)
        return fail(SkillError::system(written.error()));

    const fs::path target = folder(skill.name);
    const bool replacing = fs::exists(fs::symlink_status(target, error));
    // A folder cannot be renamed onto one that has contents, so the present one is first put aside
    // under a hidden name.
    if (replacing) {
        fs::rename(target, old, error);
        if (error) return fail(systemError(error));
    }
    fs::rename(fresh, target, error);
    if (error) {
        std::error_code ignored;
        // Puts the earlier skill back if the new one could not take its place.
        if (replacing) fs::rename(old, target, ignored);
        return fail(systemError(error));
    }
    // The new skill is already in place, so failing to remove the old folder does not fail the
    // install.
    if (replacing) fs::remove_all(old, error);
    return SkillFolder::load(target, false);
}

}  // namespace morvane
