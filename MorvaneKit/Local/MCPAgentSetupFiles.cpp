/*
 * Reads a configuration file, has the caller's edit produce its new text and puts that in place of
 * the old one. `apply` settles which path to write, then reads, edits and reads again, and writes
 * only when both reads agree. A difference starts the round anew, so the edit may be called
 * several times and must depend on nothing but the text it is given.
 */
#include "MorvaneKit/Local/MCPAgentSetupFiles.h"

#include <sys/stat.h>

#include <glib.h>
#include <glib/gstdio.h>

namespace morvane {

std::expected<std::optional<std::string>, PlatformError> MCPAgentSetupFiles::read(const std::string& path) {
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
        // A missing file is an ordinary answer, so that an edit can create it; any other failure,
        // such as a refused permission, is an error.
        if (g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
            g_error_free(error);
            return std::optional<std::string>();
        }
        return std::unexpected(PlatformError::fromGError(error));
    }
    // The length is passed because the contents may hold zero bytes.
    std::string bytes(contents, length);
    g_free(contents);
    return std::optional<std::string>(std::move(bytes));
}

std::expected<void, MCPAgentSetupFiles::Failure> MCPAgentSetupFiles::apply(const std::string& given, const Edit& edit) {
    std::string path = given;
    // The write renames a new file over `path`, which would replace the link itself, so the link's
    // target is taken first. The call yields null for a plain or missing file, and the given path
    // then stands.
    if (gchar* target = g_file_read_link(given.c_str(), nullptr)) {
        if (g_path_is_absolute(target)) {
            path = target;
        } else {
            // A relative target counts from the link's folder, not from the working directory.
            gchar* folder = g_path_get_dirname(given.c_str());
            path = std::string(folder) + "/" + target;
            g_free(folder);
        }
        g_free(target);
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto before = read(path);
        if (!before) return std::unexpected(Failure(before.error()));
        auto edited = edit(*before);
        if (!edited) return std::unexpected(Failure(edited.error()));
        // Its own program may have written it while the edit was made.
        auto now = read(path);
        if (!now) return std::unexpected(Failure(now.error()));
        if (*now != *before) continue;
        // Nothing to change means no write, which leaves the file's modification time alone. A
        // missing file never equals the edit, so even an empty result creates it.
        if (*now == *edited) return {};
        gchar* folder = g_path_get_dirname(path.c_str());
        g_mkdir_with_parents(folder, 0700);
        g_free(folder);
        // A new file is for its owner alone; an existing one keeps its permission bits.
        int mode = 0600;
        if (GStatBuf info; g_stat(path.c_str(), &info) == 0) mode = int(info.st_mode & 07777);
        GError* error = nullptr;
        if (!g_file_set_contents_full(path.c_str(), edited->data(), gssize(edited->size()), G_FILE_SET_CONTENTS_CONSISTENT, mode,
                                      &error))
            return std::unexpected(Failure(PlatformError::fromGError(error)));
        return {};
    }
    return std::unexpected(Failure(PlatformError::make(PlatformError::Code::io, "The file kept changing while it was edited.")));
}

}  // namespace morvane
