/*
 * Occupies chosen descriptor numbers with /dev/null early on, so that they can be given up later
 * for Chromium's DevTools pipe, and words a log line on how that went. Reserving records the
 * identity of what it placed in a process-wide table, and releasing closes only numbers found
 * there that still match, so reserving must come first. The log line is built from the results of
 * both. Apart from that, the code judges from a lock's target whether a data folder is free to
 * use, and resolves folder paths.
 */
#include "MorvaneKit/Chromium/DevToolsPipeDescriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <set>

#include <glib.h>

namespace morvane {

namespace DevToolsPipeDescriptors {

namespace {

// Device and inode together identify a file. The device is narrowed to 32 bits both when recorded
// and when compared, so the two sides must keep the same casts.
struct Identity {
    std::int32_t device = 0;
    std::uint64_t inode = 0;
};

// One per process; see the header on threads.
std::map<int, Identity>& held() {
    static std::map<int, Identity> table;
    return table;
}

// The file a descriptor refers to. The text is repaired in place (pure functions only: no
// GLib state is touched this early).
std::optional<std::string> pathOf(int fd) {
    char buffer[1024] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink adds no closing zero and cuts long targets without an error, so at most 1023 bytes
    // come back. Such a cut can split a character, which the UTF-8 repair below then replaces.
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) return std::nullopt;
    std::string path(buffer, ::strnlen(buffer, static_cast<std::size_t>(length)));
    if (!g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) {
        gchar* valid = g_utf8_make_valid(path.data(), static_cast<gssize>(path.size()));
        path = valid;
        g_free(valid);
    }
    return path;
}

std::string joined(const std::vector<int>& numbers, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i) out += separator;
        out += std::to_string(numbers[i]);
    }
    return out;
}

}  // namespace

bool isSystemFile(const std::optional<std::string>& path) {
    return path && (path->starts_with("/System/") || path->starts_with("/usr/"));
}

// An empty map means that no descriptor was taken, because /dev/null couldn't be opened or
// duplicated. Otherwise each requested number is reported as it was before being taken over.
std::map<int, Found> reserve(const std::vector<int>& fds) {
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return {};
    // For 3 and 4, /dev/null may itself open as 3. The spare is then duplicated to 5 or above and
    // the first one closed, so 3 is rightly seen as free. A top of INT_MAX is refused, as adding
    // one would overflow.
    const int top = fds.empty() ? 2 : *std::max_element(fds.begin(), fds.end());
    // The spare sits above every requested number, so that neither it nor the first descriptor
    // occupies one while they are inspected.
    const int spare = top < INT_MAX ? ::fcntl(null, F_DUPFD_CLOEXEC, top + 1) : -1;
    ::close(null);
    if (spare < 0) return {};
    std::map<int, Found> found;
    for (int fd : fds) {
        if (::fcntl(fd, F_GETFD) == -1) {
            found[fd] = Found::free();
        } else {
            auto path = pathOf(fd);
            if (path && isSystemFile(path)) {
                // Skipping the rest leaves this descriptor as it is and out of the table, so
                // release won't close it either.
                found[fd] = Found::system(*path);
                continue;
            }
            // The path may be missing when the link can't be read; logLine then shows a question
            // mark.
            found[fd] = Found::open(std::move(path));
        }
        // dup2 closes whatever the number held and puts /dev/null there in one step. The copy
        // doesn't inherit close-on-exec, so the flag is set again; otherwise child processes would
        // receive the placeholder.
        if (::dup2(spare, fd) != fd) continue;
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        struct stat status {};
        if (::fstat(fd, &status) == 0)
            held()[fd] = {static_cast<std::int32_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    }
    ::close(spare);
    return found;
}

// Returns the numbers actually closed, in the order asked for. Each entry leaves the table before
// its checks, so a second call for the same number does nothing.
std::vector<int> release(const std::vector<int>& fds) {
    std::vector<int> freed;
    for (int fd : fds) {
        auto entry = held().find(fd);
        if (entry == held().end()) continue;
        const Identity identity = entry->second;
        held().erase(entry);
        struct stat status {};
        if (::fstat(fd, &status) != 0) continue;
        // If the number has since come to refer to another file, closing it would pull that file
        // from under its new user, so it is left open and not reported as freed.
        if (static_cast<std::int32_t>(status.st_dev) != identity.device ||
            static_cast<std::uint64_t>(status.st_ino) != identity.inode)
            continue;
        ::close(fd);
        freed.push_back(fd);
    }
    return freed;
}

std::string logLine(const std::map<int, Found>& found, const std::vector<int>& freed, const std::vector<int>& fds) {
    const std::string list = fds.size() == 2 ? std::to_string(fds[0]) + " and " + std::to_string(fds[1])
                                             : joined(fds, ", ");
    std::string line = "devtools pipe: descriptors " + list;
    // Compared as sets, so order and repeats don't matter: freed 4, 3 matches a request for 3, 4.
    if (std::set<int>(freed.begin(), freed.end()) == std::set<int>(fds.begin(), fds.end()))
        line += " free for Chromium";
    else
        line += " not all free (freed " + joined(freed, ", ") + " only): Chromium starts without the pipe";
    // Goes by the order of the request and lists one kind, such as "3 (/tmp/a), 4 (?)". An empty
    // result drops the whole clause from the line.
    auto items = [&](Found::Kind kind) {
        std::string out;
        for (int fd : fds) {
            auto at = found.find(fd);
            if (at == found.end() || at->second.kind != kind) continue;
            if (!out.empty()) out += ", ";
            out += std::to_string(fd) + " (" + at->second.path.value_or("?") + ")";
        }
        return out;
    };
    if (auto open = items(Found::Kind::open); !open.empty()) line += "; open at launch, taken over: " + open;
    if (auto system = items(Found::Kind::system); !system.empty()) line += "; macOS's own at launch, left: " + system;
    return line;
}

}  // namespace DevToolsPipeDescriptors

// Expects a target of the form host-number. No target means free, while anything that can't be
// read with certainty counts as taken.
bool DataFolderOwner::isFree(const std::optional<std::string>& lockTarget, const std::string& host, std::int32_t me,
                             const std::function<bool(std::int32_t)>& isAlive) {
    if (!lockTarget) return true;
    // The last dash is the divider, since host names may contain dashes: "box-12-4711" gives host
    // "box-12" and number 4711.
    const auto dash = lockTarget->rfind('-');
    if (dash == std::string::npos) return false;
    std::string_view digits = std::string_view(*lockTarget).substr(dash + 1);
    if (digits.empty()) return false;
    bool negative = false;
    // from_chars doesn't accept a leading plus, so it has to be removed first.
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars would stop at the first other character and still succeed, so the digits are
    // checked beforehand. Numbers too large for 64 bits fail in the call itself.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    if (negative) value = -value;
    if (value < 1 || value > INT32_MAX) return false;
    // A process number means nothing on another machine, so a lock from a different host counts as
    // taken without asking isAlive.
    if (lockTarget->substr(0, dash) != host) return false;
    const auto pid = static_cast<std::int32_t>(value);
    // Must come before the isAlive check: this process is running, so a lock with its own number
    // would otherwise seem to be held by someone else.
    if (pid == me) return true;
    return !isAlive(pid);
}

// A folder that can't be resolved, for instance because it doesn't exist yet, comes back unchanged
// and may still contain links. realpath allocates its result, which is copied before being freed.
std::filesystem::path DataFolderPath::resolved(const std::filesystem::path& folder) {
    char* canonical = ::realpath(folder.c_str(), nullptr);
    if (!canonical) return folder;
    std::filesystem::path out(canonical);
    std::free(canonical);
    return out;
}

}  // namespace morvane
