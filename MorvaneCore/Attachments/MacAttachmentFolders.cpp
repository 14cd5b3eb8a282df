/*
 * Writes process ids as folder names and reads such names back to find folders whose process is
 * gone.
 */
#include "MorvaneCore/Attachments/MacAttachmentFolders.h"

#include <charconv>
#include <optional>

namespace morvane::MacAttachmentFolders {

std::string name(std::int32_t pid) { return std::to_string(pid); }

namespace {
// An optional sign and one or more digits, nothing else, within 32 bits.
std::optional<std::int32_t> processID(std::string_view text) {
    // from_chars takes a minus but no plus, so the plus is removed by hand; "++5" and "+-5" are
    // then refused.
    const bool plus = text.starts_with('+');
    if (plus) text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::vector<std::string> leftovers(const std::vector<std::string>& names, std::int32_t me,
                                   const std::function<bool(std::int32_t pid)>& isRunning) {
    std::vector<std::string> found;
    for (const auto& n : names) {
        auto pid = processID(n);
        // Names that aren't ids of 1 or more are left alone.
        if (!pid || *pid < 1) continue;
        // Our own id is tested first, since isRunning would find us running.
        if (*pid == me || !isRunning(*pid)) found.push_back(n);
    }
    return found;
}

}  // namespace morvane::MacAttachmentFolders
