// Another browser's `History` database, as bytes on disk: any file gives rows or the report's
// unreadable skip within its time budget, never a crash, and what is read stays within its caps.
#include <unistd.h>

#include <filesystem>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Import/ImportedTypedHistory.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One folder for the whole run, gone when it ends.
    struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("morvane-typed-fuzz-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder made;
    const std::filesystem::path& folder = made.path;
    const auto file = folder / "History";
    if (!writeFileAtomically(file, fuzz::text(data, size))) return 0;
    auto rows = ImportedTypedHistory::read(file, std::chrono::milliseconds(500));
    if (!rows) {
        FUZZ_CHECK(rows.error() == ImportSkip::unreadable("Typed history", file.string()));
        return 0;
    }
    FUZZ_CHECK(rows->size() <= static_cast<std::size_t>(ImportedTypedHistory::limit));
    for (const auto& row : *rows) {
        FUZZ_CHECK(row.url.size() <= ImportedTypedHistory::maxURLBytes);
        FUZZ_CHECK(row.title.size() <= ImportedTypedHistory::maxTitleBytes);
    }
    FUZZ_CHECK(ImportedTypedHistory::merging(*rows, {}, std::nullopt).size() <= rows->size());
    return 0;
}
