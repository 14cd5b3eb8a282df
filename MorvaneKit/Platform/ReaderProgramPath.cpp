#include "MorvaneKit/Platform/ReaderProgramPath.h"

#include <string>
#include <vector>

#include <unistd.h>

namespace morvane {

namespace fs = std::filesystem;

std::optional<fs::path> readerProgramPath() {
    std::vector<fs::path> places;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.push_back(self.parent_path() / "morvane-reader");
#ifdef MORVANE_READER_FROM_BINDIR
        places.push_back((self.parent_path() / MORVANE_READER_FROM_BINDIR / "morvane-reader").lexically_normal());
#endif
    }
#ifdef MORVANE_BUILT_READER
    places.push_back(MORVANE_BUILT_READER);
#endif
    for (const auto& place : places)
        if (::access(place.c_str(), X_OK) == 0 && fs::is_regular_file(place, error)) return place;
    return std::nullopt;
}

}  // namespace morvane
