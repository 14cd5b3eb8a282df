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

// Whether a process has gone; a zombie left for whoever adopted it counts as gone.
inline bool processGone(int pid) {
    if (::kill(pid, 0) != 0) return true;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream stat;
    stat << in.rdbuf();
    return stat.str().find(") Z ") != std::string::npos;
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
