#pragma once
#include <filesystem>
#include <string>
#include <vector>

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

// A fresh folder named for what a test keeps there, for tests that hand it to objects living past
// their own scope: removed with everything in it when the test program exits.
inline std::filesystem::path folderUntilExit(const std::string& name) {
    struct Made {
        std::vector<std::filesystem::path> folders;
        ~Made() {
            std::error_code ignored;
            for (const auto& f : folders) std::filesystem::remove_all(f, ignored);
        }
    };
    static Made made;
    std::string pattern = "/tmp/morvane-" + name + "-XXXXXX";
    made.folders.push_back(std::filesystem::canonical(g_mkdtemp(pattern.data())));
    return made.folders.back();
}

}  // namespace morvane::test
