#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// One of the window's small JSON files in the data folder.
class MacStoredFile {
public:
    // `limit` bounds what is read: a larger file is not read at all.
    MacStoredFile(std::filesystem::path file, std::size_t limit) : file_(std::move(file)), limit_(limit) {}

    const std::filesystem::path& path() const { return file_; }
    // The whole file; none when it is missing or cannot be read. A file that is there but
    // cannot be read (or is larger than the limit) is kept aside before the first write and
    // says why in readError().
    std::optional<std::string> read();
    // Why the last read found a file it could not use; empty when it could.
    const std::string& readError() const { return readError_; }
    // Remembers that what is there could not be used whole: the first write first moves it
    // to "<name>.unreadable" ("<name>.unreadable-2" and on when that is taken), so the
    // user's data is never replaced silently.
    void keepAsideBeforeWriting() { moveAside_ = true; }
    // Whole and atomic; creates the folder first. Failures are ignored: the caller keeps its
    // value and writes again at the next change. Nothing is written while the file to keep
    // cannot be moved aside.
    bool write(std::string_view bytes);
    // How many writes reached the disk.
    std::size_t writes() const { return writes_; }

private:
    std::filesystem::path file_;
    std::size_t limit_;
    std::string readError_;
    bool moveAside_ = false;
    std::size_t writes_ = 0;
};

}  // namespace morvane
