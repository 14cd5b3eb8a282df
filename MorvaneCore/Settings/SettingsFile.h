#pragma once
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The file one settings record is kept in. A file that fails the record's read is moved aside
// before anything is written, so the defaults that take its place never overwrite it.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

    template <class Record>
    struct Loaded {
        Record value;                                  // the file's record, or the defaults
        std::optional<std::string> error;              // the record's error when the file failed
        std::optional<std::filesystem::path> setAside;  // where the failed file went
    };

    // `decode` takes the bytes and gives std::expected<Record, std::string>. A missing file
    // gives the defaults without an error.
    template <class Record, class Decode>
    Loaded<Record> load(Decode decode) {
        auto bytes = readExisting();
        if (!bytes) return {Record{}, std::nullopt, std::nullopt};
        auto decoded = decode(std::string_view(*bytes));
        if (decoded) return {std::move(*decoded), std::nullopt, std::nullopt};
        auto aside = setAside();
        return {Record{}, decoded.error(), aside};
    }

    // Whole and atomic. Refused while a file that failed its read is still in the way.
    std::expected<void, std::string> save(std::string_view bytes);

    const std::filesystem::path& path() const { return path_; }

private:
    std::optional<std::string> readExisting() const;
    std::optional<std::filesystem::path> setAside();

    std::filesystem::path path_;
    bool blocked_ = false;
};

}  // namespace morvane
