#include "MorvaneKit/Platform/PrivateFile.h"

#include <utility>

#include <glib.h>
#include <glib/gstdio.h>

namespace morvane {

std::expected<PrivateFile, PlatformError> PrivateFile::write(std::string_view name, std::string_view contents) {
    GError* error = nullptr;
    // The runtime folder is the user's own and lives in memory; the temporary folder stands in.
    const char* runtime = g_get_user_runtime_dir();
    std::string pattern = std::string(runtime && g_file_test(runtime, G_FILE_TEST_IS_DIR) ? runtime : g_get_tmp_dir()) +
                          "/morvane-XXXXXX";
    if (!g_mkdtemp_full(pattern.data(), 0700))
        return std::unexpected(PlatformError::make(PlatformError::Code::io, "Couldn't make a private folder."));
    PrivateFile file;
    file.folder_ = pattern;
    file.path_ = pattern + "/" + std::string(name);
    if (!g_file_set_contents_full(file.path_.c_str(), contents.data(), gssize(contents.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error))
        return std::unexpected(PlatformError::fromGError(error));
    return file;
}

PrivateFile::PrivateFile(PrivateFile&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), path_(std::exchange(other.path_, {})) {}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept {
    if (this != &other) {
        discard();
        folder_ = std::exchange(other.folder_, {});
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

PrivateFile::~PrivateFile() { discard(); }

void PrivateFile::discard() {
    if (!path_.empty()) g_remove(path_.c_str());
    if (!folder_.empty()) g_rmdir(folder_.c_str());
    path_.clear();
    folder_.clear();
}

}  // namespace morvane
