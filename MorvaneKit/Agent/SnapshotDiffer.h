#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Turns page snapshots into the text the model reads: the whole tree the first time under a key,
// then "No changes detected.", a line diff when that is shorter, or the whole tree again.
class SnapshotDiffer {
public:
    static constexpr std::size_t maxBytes = 16384;
    static constexpr std::size_t maxCells = 4'000'000;
    static constexpr std::string_view truncatedNotice =
        "... [snapshot truncated at 16 KiB; use interactive=true, a ref subtree, or find]";

    std::string render(const std::string& key, std::string_view tree, std::string_view header, bool full);
    void forget(const std::string& key);
    // Every key of a tab starts with its id and "|".
    void forgetTab(std::string_view tab);

    // Nothing when the line counts are too large to diff; the empty text when nothing differs.
    static std::optional<std::string> unifiedDiff(const std::vector<std::string>& old,
                                                  const std::vector<std::string>& now, std::size_t context);
    // Over maxBytes: the whole lines that fit, then where a cut outline goes on (the lists it cuts
    // or leaves out that note more items, and the containers past the cut with their refs), then
    // the notice, always last.
    static std::string cap(std::string text);
    static std::vector<std::string> lines(std::string_view text);

    const std::map<std::string, std::vector<std::string>, std::less<>>& remembered() const { return last_; }

private:
    std::map<std::string, std::vector<std::string>, std::less<>> last_;
};

}  // namespace morvane
