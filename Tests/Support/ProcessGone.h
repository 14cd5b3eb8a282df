#pragma once
#include <signal.h>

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

}  // namespace morvane::test
