#pragma once
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "MorvaneCore/MobileSpaces/PhonePins.h"

// The request files in the shared sync folder. Only names that pass `PhonePins::isFileName` are
// opened, only as regular files directly in the folder (a link could lead out of it), and each
// file is written whole under this device's own name.
namespace morvane::PhonePinsFolder {

// Each file is read up to this size; a larger one is unreadable (other devices write the folder).
inline constexpr std::size_t fileLimit = 4 * 1024 * 1024;

// This device's file; a missing one is an empty file.
std::expected<PhonePins, std::string> readOwn(const std::filesystem::path& folder, const UUID& device);
std::expected<void, std::string> writeOwn(const std::filesystem::path& folder, const UUID& device, const PhonePins& pins);

struct Found {
    std::vector<PhonePins::Request> requests;  // of every file that read, file by file
    std::vector<std::string> waiting;  // request files the cloud has not yet downloaded
    std::vector<std::string> unreadable;  // request files that gave none of their requests, with why
};
// Every phone's requests, in the order of the files' names.
Found readAll(const std::filesystem::path& folder);

}  // namespace morvane::PhonePinsFolder
