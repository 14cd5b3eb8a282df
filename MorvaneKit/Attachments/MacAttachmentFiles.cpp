#include "MorvaneKit/Attachments/MacAttachmentFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Attachments/MacAttachmentFolders.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Attachments/ChildAttachmentReader.h"

namespace morvane::MacAttachmentFiles {

namespace fs = std::filesystem;

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// A folder of ours that only we can enter: made 0700, or found as a real folder we own.
std::error_code ownFolder(const fs::path& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return {};
    if (errno != EEXIST) return lastError();
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return lastError();
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return std::make_error_code(std::errc::permission_denied);
    if ((info.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0) return lastError();
    return {};
}

std::expected<fs::path, std::error_code> newFileFolder() {
    std::error_code error;
    fs::create_directories(root().parent_path(), error);
    if (error) return std::unexpected(error);
    for (const fs::path& level : {root(), folder()})
        if (auto failed = ownFolder(level)) return std::unexpected(failed);
    fs::path made = folder() / UUID::random().string();
    if (auto failed = ownFolder(made)) return std::unexpected(failed);
    return made;
}

bool isUUIDText(const std::string& text) {
    auto id = UUID::fromString(text);
    return id && id->string() == text;
}

// What the platform's type registry would say of a few families of content types.
std::string identifierOf(std::string_view mime) {
    static const std::vector<std::pair<std::string_view, std::string_view>> known{
        {"application/pdf", "com.adobe.pdf"},
        {"application/zip", "public.zip-archive"},
        {"text/plain", "public.plain-text"},
        {"text/html", "public.html"},
        {"text/csv", "public.comma-separated-values-text"},
        {"text/tab-separated-values", "public.tab-separated-values-text"},
        {"application/json", "public.json"},
        {"application/xml", "public.xml"},
        {"text/markdown", "net.daringfireball.markdown"},
        {"image/jpeg", "public.jpeg"},
        {"image/png", "public.png"},
        {"message/rfc822", "public.email-message"},
        {"text/vcard", "public.vcard"},
        {"text/calendar", "public.calendar-event"},
    };
    for (const auto& [type, id] : known)
        if (type == mime) return std::string(id);
    return std::string(mime);
}

}  // namespace

fs::path root() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const fs::path base = runtime && *runtime ? fs::path(runtime) : fs::path(g_get_user_cache_dir());
    return base / std::string(MacAttachmentFolders::root);
}

fs::path folder() { return root() / MacAttachmentFolders::name(static_cast<std::int32_t>(::getpid())); }

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::expected<fs::path, std::error_code> store(const fs::path& source, std::optional<std::string> name) {
    const std::string entry = name.value_or(source.filename().string());
    if (!isPlainName(entry)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    auto made = newFileFolder();
    if (!made) return std::unexpected(made.error());
    const fs::path destination = *made / entry;
    std::error_code error;
    fs::copy(source, destination, fs::copy_options::recursive, error);
    if (error) return std::unexpected(error);
    dropExecuteBits(destination);
    return destination;
}

void dropExecuteBits(const fs::path& path) {
    constexpr auto execute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    auto drop = [&](const fs::path& p) {
        std::error_code error;
        if (fs::symlink_status(p, error).type() == fs::file_type::regular)
            fs::permissions(p, execute, fs::perm_options::remove, error);
    };
    drop(path);
    std::error_code error;
    if (fs::symlink_status(path, error).type() != fs::file_type::directory) return;
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) drop(it->path());
}

std::expected<fs::path, std::error_code> store(std::string_view bytes, std::string_view name) {
    if (!isPlainName(name)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    auto made = newFileFolder();
    if (!made) return std::unexpected(made.error());
    const fs::path destination = *made / std::string(name);
    const fs::path partial = *made / ".partial";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(lastError());
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const auto error = lastError();
            ::close(fd);
            ::unlink(partial.c_str());
            return std::unexpected(error);
        }
        written += std::size_t(n);
    }
    if (::close(fd) != 0 || ::rename(partial.c_str(), destination.c_str()) != 0) {
        const auto error = lastError();
        ::unlink(partial.c_str());
        return std::unexpected(error);
    }
    return destination;
}

void remove(const std::optional<fs::path>& location) {
    if (!location) return;
    // Whole components only: the file folder must sit right in our process folder and carry a UUID name.
    const fs::path normal = location->lexically_normal();
    const fs::path fileFolder = normal.parent_path();
    if (fileFolder.parent_path() != folder().lexically_normal() || !isUUIDText(fileFolder.filename().string())) return;
    std::error_code error;
    const auto status = fs::symlink_status(fileFolder, error);
    if (error || !fs::is_directory(status)) return;
    fs::remove_all(fileFolder, error);
}

std::vector<std::string> typeIdentifiers(const fs::path& file) {
    std::string mime;
    GFile* handle = g_file_new_for_path(file.c_str());
    if (GFileInfo* info = g_file_query_info(handle, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr)) {
        if (const char* type = g_file_info_get_content_type(info)) mime = type;
        g_object_unref(info);
    }
    g_object_unref(handle);
    if (mime.empty() || mime == "application/octet-stream") {
        gboolean uncertain = FALSE;
        gchar* guessed = g_content_type_guess(file.filename().c_str(), nullptr, 0, &uncertain);
        mime = guessed ? guessed : "";
        g_free(guessed);
    }
    if (mime.empty() || mime == "application/octet-stream" || mime == "inode/directory") return {};
    std::vector<std::string> out{identifierOf(mime)};
    std::set<std::string> supertypes;
    auto is = [&](const char* type) { return g_content_type_is_a(mime.c_str(), type) != FALSE; };
    if (mime.starts_with("image/")) supertypes.insert("public.image");
    if (mime.starts_with("audio/")) supertypes.insert("public.audio");
    if (mime.starts_with("video/")) supertypes.insert("public.movie");
    if (is("text/plain")) supertypes.insert("public.text");
    if (is("application/zip")) supertypes.insert("public.zip-archive");
    supertypes.insert("public.data");
    supertypes.erase(out.front());
    out.insert(out.end(), supertypes.begin(), supertypes.end());
    return out;
}

void clearLeftovers(const fs::path& root, std::int32_t me, const std::function<bool(std::int32_t)>& isRunning) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    for (const auto& name : MacAttachmentFolders::leftovers(names, me, isRunning)) {
        const fs::path entry = root / name;
        std::error_code ignored;
        // A link in place of a folder goes as a link; nothing it points to is touched.
        fs::remove_all(entry, ignored);
    }
}

bool isRunning(std::int32_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

void clearOnce() {
    static std::once_flag once;
    std::call_once(once, [] { clearLeftovers(root(), static_cast<std::int32_t>(::getpid()), &isRunning); });
}

const AttachmentReaders& readers() { return platformAttachmentReaders(); }

}  // namespace morvane::MacAttachmentFiles
