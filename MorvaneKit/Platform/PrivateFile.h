#pragma once
#include <expected>
#include <string>
#include <string_view>

#include "MorvaneKit/Platform/PlatformError.h"

namespace morvane {

// A file only this user can read, in a folder only this user can open, removed with the object:
// for secrets a child process reads by path instead of from its command line.
class PrivateFile {
public:
    static std::expected<PrivateFile, PlatformError> write(std::string_view name, std::string_view contents);
    PrivateFile(PrivateFile&& other) noexcept;
    PrivateFile& operator=(PrivateFile&& other) noexcept;
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;
    ~PrivateFile();

    const std::string& path() const { return path_; }

private:
    PrivateFile() = default;
    void discard();
    std::string folder_;
    std::string path_;
};

}  // namespace morvane
