/*
 * Reads and writes a device's own request file, and gathers the requests of the whole folder.
 * readAll first sorts the entries into request files and cloud placeholders by their names, then
 * decodes the files; one that fails is reported in unreadable and does not stop the rest.
 */
#include "MorvaneCore/MobileSpaces/PhonePinsFolder.h"

#include <algorithm>
#include <system_error>

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane::PhonePinsFolder {

std::expected<PhonePins, std::string> readOwn(const std::filesystem::path& folder, const UUID& device) {
    const auto file = folder / PhonePins::fileName(device);
    std::error_code error;
    // A missing file is an ordinary start and gives an empty list, not an error.
    if (!std::filesystem::exists(file, error)) return PhonePins{};
    auto text = readFile(file, fileLimit);
    if (!text) return std::unexpected(text.error());
    return PhonePins::decode(*text);
}

std::expected<void, std::string> writeOwn(const std::filesystem::path& folder, const UUID& device, const PhonePins& pins) {
    return writeFileAtomically(folder / PhonePins::fileName(device), pins.encode());
}

Found readAll(const std::filesystem::path& folder) {
    std::vector<std::string> names, placeholders;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (PhonePins::isFileName(name)) {
            // symlink_status does not follow links, so a link bearing a request file's name is not
            // read.
            if (it->symlink_status(error).type() == std::filesystem::file_type::regular) names.push_back(name);
        } else if (auto file = PhonePins::placeholderFileName(name)) {
            placeholders.push_back(*file);
        }
    }
    // Directory order is unspecified. Sorting fixes the order of the gathered requests, which plan
    // keeps for equal times, and the binary_search below needs it.
    std::ranges::sort(names);
    std::ranges::sort(placeholders);

    Found out;
    for (const std::string& name : names) {
        auto text = readFile(folder / name, fileLimit);
        auto pins = text ? PhonePins::decode(*text) : std::unexpected(text.error());
        if (!pins) {
            out.unreadable.push_back(name + ": " + pins.error());
            continue;
        }
        std::ranges::move(pins->requests, std::back_inserter(out.requests));
    }
    for (const std::string& name : placeholders)
        if (!std::ranges::binary_search(names, name)) out.waiting.push_back(name);
    return out;
}

}  // namespace morvane::PhonePinsFolder
