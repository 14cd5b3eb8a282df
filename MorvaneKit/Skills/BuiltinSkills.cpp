/*
 * Copies the skills in the program's resources to a temporary folder, so that SkillFolder can load
 * them from disk. folder unpacks at most once per process, loadAll reads that folder anew on each
 * call, and all keeps the skills from its first load.
 */
#include "MorvaneKit/Skills/BuiltinSkills.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include <gio/gio.h>
#include <stdlib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane::BuiltinSkills {

namespace fs = std::filesystem;

namespace {

constexpr const char* resourceRoot = "/morvane/skills";

bool copyTree(const std::string& resource, const fs::path& to) {
    char** children = g_resources_enumerate_children(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!children) return false;
    bool ok = true;
    for (char** child = children; *child && ok; ++child) {
        std::string name = *child;
        // Resource listings mark a folder with a trailing slash: "notes/" under "/morvane/skills"
        // is copied from "/morvane/skills/notes" into `to`/notes. A failure below ends the loop
        // through `ok`, so the list is still freed.
        if (name.ends_with('/')) {
            name.pop_back();
            ok = copyTree(resource + "/" + name, to / name);
            continue;
        }
        GBytes* bytes = g_resources_lookup_data((resource + "/" + name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
        if (!bytes) continue;
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        ok = writeFileAtomically(to / name, std::string_view(data, size)).has_value();
        g_bytes_unref(bytes);
    }
    g_strfreev(children);
    return ok;
}

fs::path& unpacked() {
    static fs::path path;
    return path;
}

void removeUnpacked() {
    std::error_code ignored;
    if (!unpacked().empty()) fs::remove_all(unpacked(), ignored);
}

}  // namespace

std::optional<fs::path> folder() {
    static std::once_flag once;
    // A failed attempt counts too: call_once does not run this again, and folder then keeps
    // returning nullopt.
    std::call_once(once, [] {
        char** top = g_resources_enumerate_children(resourceRoot, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
        if (!top) return;
        g_strfreev(top);
        // A folder of this user only (the runtime folder is private to them), gone at exit.
        std::string pattern = (fs::path(g_get_user_runtime_dir()) / "morvane-skills-XXXXXX").string();
        // mkdtemp writes the real name over the X's, so from here on `pattern` is the folder's
        // path.
        if (!::mkdtemp(pattern.data())) return;
        if (!copyTree(resourceRoot, pattern)) {
            std::error_code ignored;
            fs::remove_all(pattern, ignored);
            return;
        }
        // Set only after a full copy, so callers never see a half-filled folder. This first call
        // to unpacked also creates the static path before atexit registers the handler; exit runs
        // in reverse order, so the path still exists when removeUnpacked uses it.
        unpacked() = pattern;
        std::atexit(removeUnpacked);
    });
    if (unpacked().empty()) return std::nullopt;
    return unpacked();
}

SkillFolder::Loaded loadAll() {
    auto root = folder();
    if (!root) return {};
    return SkillFolder::loadAll(*root, true);
}

const std::vector<SkillFolder>& all() {
    static const std::vector<SkillFolder> skills = loadAll().skills;
    return skills;
}

}  // namespace morvane::BuiltinSkills
