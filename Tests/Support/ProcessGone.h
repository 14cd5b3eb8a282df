#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <fstream>
#include <sstream>
#include <string>

namespace morvane::test {

// Whether a process has gone; a zombie left for whoever adopted it counts as gone, and so does
// one being reaped while it is looked at (its entry dead or gone between the two looks).
inline bool processGone(int pid) {
    if (::kill(pid, 0) != 0) return true;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream stat;
    stat << in.rdbuf();
    const std::string text = stat.str();
    const std::size_t name = text.rfind(')');
    if (name == std::string::npos || name + 2 >= text.size()) return ::kill(pid, 0) != 0;
    const char state = text[name + 2];
    return state == 'Z' || state == 'X' || state == 'x';
}

// Waits, without turning any main loop, for the process to end: its pidfd is readable once it
// has. The bound only keeps a process that never ends from hanging the test.
inline bool waitUntilGone(int pid, std::chrono::milliseconds bound = std::chrono::seconds(60)) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH || processGone(pid);
    pollfd ended{fd, POLLIN, 0};
    int ready;
    do ready = ::poll(&ended, 1, static_cast<int>(bound.count()));
    while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready > 0 || processGone(pid);
}

}  // namespace morvane::test
