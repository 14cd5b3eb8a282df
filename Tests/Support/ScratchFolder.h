#pragma once
#include <filesystem>
#include <string>

#include <glib.h>

namespace morvane::test {

// A fresh folder under /tmp for one test, removed with everything in it when the test ends.
// Its path is canonical, so it compares equal to paths the system resolves.
struct ScratchFolder {
    std::filesystem::path folder;
    explicit ScratchFolder(const std::string& name = "scratch") {
        std::string pattern = "/tmp/morvane-" + name + "-XXXXXX";
        folder = std::filesystem::canonical(g_mkdtemp(pattern.data()));
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

}  // namespace morvane::test
