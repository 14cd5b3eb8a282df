/*
 * Turns something the user picked, a folder, a zip or a lone SKILL.md, into a Candidate held in
 * memory, and builds a skill from separately given fields. Each way in gathers files under paths
 * relative to the skill's folder and ends in `candidate`, which insists on a SKILL.md and parses
 * it. `plan` then compares the name with the registry, and `message` and `rights` put the outcome
 * and the skill's demands into words. The draft code shares `pieces` and the same validation.
 * Nothing in this code writes to disk.
 */
#include "MorvaneCore/Skills/SkillImport.h"

#include <algorithm>
#include <system_error>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Skills/SkillText.h"
#include "MorvaneCore/Skills/SkillWords.h"

namespace morvane {

namespace fs = std::filesystem;

namespace SkillImport {

std::vector<std::string> pieces(std::string_view path);

namespace {

const std::string overLimit(SkillFolder::overLimit);

}  // namespace

// Empty pieces are kept so that callers can see doubled, leading or trailing slashes: "a//b" gives
// "a", "" and "b", and "a/" gives "a" and "".
std::vector<std::string> pieces(std::string_view path) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t end = std::min(path.find('/', from), path.size());
        out.emplace_back(path.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

namespace {

std::size_t depth(std::string_view path) {
    std::size_t n = 0;
    for (const auto& piece : pieces(path)) n += piece.empty() ? 0 : 1;
    return n;
}

// An entry that could land outside the skill's folder, or somewhere no reader looks: a
// separator other than "/", a drive, an empty, hidden, "." or ".." piece.
bool isSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    // A directory entry such as "docs/" ends in an empty piece and is refused here too; its files
    // come as entries of their own.
    for (const auto& piece : pieces(path))
        if (piece.empty() || piece.front() == '.' || piece.find(':') != std::string::npos) return false;
    return true;
}

bool hasSkillFile(const fs::path& folder) {
    std::error_code error;
    return fs::exists(fs::symlink_status(folder / "SKILL.md", error));
}

std::string lastComponent(const fs::path& path) {
    // A path with a trailing slash, "skills/foo/", has no filename; its parent is "skills/foo",
    // which gives "foo".
    fs::path p = path;
    if (!p.has_filename()) p = p.parent_path();
    return p.filename().string();
}

}  // namespace

std::expected<Candidate, SkillError> read(const fs::path& picked) {
    std::error_code error;
    if (!fs::exists(picked, error)) return std::unexpected(SkillError::unreadable(lastComponent(picked)));
    if (fs::is_directory(picked, error)) return readFolder(picked);
    auto bytes = SkillFolder::readWithinLimit(picked);
    if (!bytes) return std::unexpected(bytes.error());
    if (lastComponent(picked) == "SKILL.md") return candidate({{"SKILL.md", std::move(*bytes)}});
    return readZip(std::move(*bytes));
}

std::expected<Candidate, SkillError> candidate(std::map<std::string, std::string> files) {
    auto it = files.find("SKILL.md");
    if (it == files.end()) return std::unexpected(SkillError::of(SkillError::Kind::noSkillFile));
    if (!SkillText::isValidUTF8(it->second)) return std::unexpected(SkillError::unreadable("SKILL.md"));
    // An import is read leniently: an icon that can't be understood stays in `extra`, and an
    // invalid name is replaced by one made from it.
    auto skill = SkillFile::parse(it->second, false, true);
    if (!skill) return std::unexpected(skill.error());
    return Candidate{std::move(*skill), std::move(files)};
}

std::expected<Candidate, SkillError> readFolder(const fs::path& picked) {
    fs::path folder = picked;
    if (!hasSkillFile(folder)) {
        // One level of wrapping is allowed: a folder whose only visible entry is the skill's
        // folder counts as that skill. A failed listing counts as no entries.
        std::vector<fs::path> visible;
        std::error_code error;
        fs::directory_iterator it(picked, error), end;
        for (; !error && it != end; it.increment(error))
            if (!it->path().filename().string().starts_with('.')) visible.push_back(it->path());
        if (error) visible.clear();
        if (visible.size() != 1 || !hasSkillFile(visible[0])) return std::unexpected(SkillError::of(SkillError::Kind::noSkillFile));
        folder = visible[0];
    }
    std::error_code error;
    const fs::path base = fs::canonical(folder, error);
    if (error) return std::unexpected(SkillError::unreadable(lastComponent(folder)));
    // The closing slash matters: without it a link into "/s/skill-old" would pass as being inside
    // "/s/skill". Both sides are canonical, so comparing them as text is meaningful.
    const std::string prefix = base.string() + "/";

    std::map<std::string, std::string> files;
    std::int64_t total = 0;
    fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with('.')) {
            // Skipping a hidden folder must also stop the walk from entering it. The error is
            // cleared because the loop's condition reads it, and a failed type check would end the
            // walk.
            if (it->is_directory(error)) it.disable_recursion_pending();
            error.clear();
            continue;
        }
        std::error_code kind;
        if (!it->is_regular_file(kind) || kind) continue;
        std::error_code resolving;
        const fs::path resolved = fs::canonical(it->path(), resolving);
        if (resolving || !resolved.string().starts_with(prefix)) continue;  // a link that leads out of the skill
        std::error_code sizing;
        const auto size = static_cast<std::int64_t>(fs::file_size(resolved, sizing));
        if (sizing) continue;
        auto bytes = readFile(resolved);
        if (!bytes) continue;
        // The larger of the measured and the read size is tested, so a file that changed in
        // between is held to its larger size.
        if (total + std::max<std::int64_t>(size, std::int64_t(bytes->size())) > byteLimit)
            return std::unexpected(SkillError::unreadable(overLimit));
        total += std::int64_t(bytes->size());
        files[resolved.string().substr(prefix.size())] = std::move(*bytes);
    }
    return candidate(std::move(files));
}

std::expected<Candidate, SkillError> readZip(std::string bytes) {
    auto zip = ZipArchive::open(std::move(bytes));
    if (!zip) return std::unexpected(SkillError::unreadable("The file isn't a folder or a .zip, so it"));
    const auto entries = zip->files();
    const ZipArchive::Entry* main = nullptr;
    for (const auto& entry : entries) {
        if (entry.name != "SKILL.md" && !entry.name.ends_with("/SKILL.md")) continue;
        // The shallowest SKILL.md is taken as the skill's own; on a tie the first entry stays. The
        // pointer is into `entries`, which has to outlive it.
        if (!main || depth(entry.name) < depth(main->name)) main = &entry;
    }
    if (!main) return std::unexpected(SkillError::of(SkillError::Kind::noSkillFile));
    // "my-skill/SKILL.md" leaves the prefix "my-skill/", and a SKILL.md at the top leaves none.
    // "a/b/SKILL.md" has a prefix of depth 2 and is refused, which matches the one level
    // `readFolder` allows.
    const std::string prefix = main->name.substr(0, main->name.size() - std::string_view("SKILL.md").size());
    if (depth(prefix) >= 2) return std::unexpected(SkillError::of(SkillError::Kind::noSkillFile));

    std::map<std::string, std::string> files;
    std::int64_t total = 0;
    for (const auto& entry : entries) {
        if (!entry.name.starts_with(prefix)) continue;
        const std::string path = entry.name.substr(prefix.size());
        // Such entries are passed over without failing the import, whereas one that can't be
        // unpacked ends it.
        if (!isSafeRelative(path)) continue;
        if (total + entry.size > byteLimit) return std::unexpected(SkillError::unreadable(overLimit));
        // The recorded size may lie: inflate no further than the limit allows.
        auto data = zip->data(entry, byteLimit - total);
        if (!data) return std::unexpected(SkillError::unreadable(path));
        if (total + std::int64_t(data->size()) > byteLimit) return std::unexpected(SkillError::unreadable(overLimit));
        total += std::int64_t(data->size());
        files[path] = std::move(*data);
    }
    return candidate(std::move(files));
}

Plan plan(const Candidate& candidate, const SkillRegistry& registry) {
    const std::string& name = candidate.skill.name;
    // Built-in names are checked first, so a clash with one is reported even when the user has a
    // skill of that name as well.
    for (const auto& item : registry.builtin())
        if (item.name() == name) return {Plan::Kind::builtinName, {}};
    // The title is the existing skill's, because the question put to the user is about what would
    // be replaced.
    for (const auto& item : registry.yours())
        if (item.name() == name) return {Plan::Kind::replace, item.skill().title};
    return {Plan::Kind::add, {}};
}

std::optional<std::string> message(const Plan& plan, const std::string& name) {
    switch (plan.kind) {
        case Plan::Kind::add: return std::nullopt;
        case Plan::Kind::replace: return "You already have a skill called \u201C" + plan.title + "\u201D. Replace it?";
        case Plan::Kind::builtinName:
            return "Morvane has a built-in skill called \u201C" + name + "\u201D. Change the name in SKILL.md and import it again.";
    }
    return std::nullopt;
}

std::vector<std::string> rights(const SkillFile& skill) {
    std::vector<std::string> out;
    if (skill.pageWorld) out.push_back("It runs the agent's scripts inside the page itself, where they can reach the site's own scripts and data.");
    if (auto needed = SkillWords::permissions(skill)) out.push_back(*needed + ".");
    return out;
}

}  // namespace SkillImport

namespace SkillDraft {

std::expected<SkillFile, SkillError> make(const std::string& name, const std::optional<std::string>& title,
                                          const std::string& description, const std::string& body,
                                          const std::vector<std::string>& keywords, const std::vector<std::string>& sites,
                                          const std::optional<std::string>& icon) {
    SkillFile skill;
    skill.name = name;
    if (!SkillFile::isValidName(name))
        if (auto made = SkillFile::idName(name)) skill.name = *made;
    for (const auto& site : sites) {
        std::string glob = Text::trimmingWhitespaceAndNewlines(site);
        if (auto scheme = glob.find("://"); scheme != std::string::npos) glob = glob.substr(scheme + 3);
        if (glob.find('/') == std::string::npos) glob += "/**";
        if (glob != "/**") skill.urlGlobs.push_back(std::move(glob));
    }
    if (icon) skill.icon = SkillIcon::from(*icon);
    if (!skill.icon && !skill.urlGlobs.empty()) {
        const std::string& first = skill.urlGlobs.front();
        for (const auto& piece : SkillImport::pieces(first)) {
            if (piece.empty()) continue;
            if (piece.find('*') == std::string::npos) skill.icon = SkillIcon{SkillIcon::Kind::site, Text::lowercased(piece)};
            break;
        }
    }
    if (!skill.icon) skill.icon = SkillIcon{SkillIcon::Kind::symbol, "sparkles"};
    const std::string trimmedTitle = title ? Text::trimmingWhitespace(*title) : std::string();
    skill.title = trimmedTitle.empty() ? skill.name : trimmedTitle;
    skill.description = Text::trimmingWhitespaceAndNewlines(description);
    for (const auto& word : keywords) {
        std::string trimmed = Text::trimmingWhitespace(word);
        if (!trimmed.empty()) skill.keywords.push_back(std::move(trimmed));
    }
    skill.body = Text::trimmingWhitespaceAndNewlines(body);
    // Checked last, on the trimmed values, so the limits apply to what will be kept.
    if (auto checked = skill.validate(); !checked) return std::unexpected(checked.error());
    return skill;
}

}  // namespace SkillDraft

}  // namespace morvane
