#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morvane {

// What an import from another browser copied and what it left behind, with reasons.
enum class ImportKind { tabs, favorites, archive };
inline constexpr ImportKind allImportKinds[] = {ImportKind::tabs, ImportKind::favorites, ImportKind::archive};
// "No tabs", "3 of 5 tabs", "1 of 1 tab".
std::string summary(ImportKind kind, std::int64_t copied, std::int64_t total);

struct ImportSkipReason {
    enum class Kind { olderArchive, notAWebPage, notALiveItem, unreadable, qorAddress, onlyInItsBrowser };
    Kind kind = Kind::unreadable;
    std::int64_t limit = 0;  // for olderArchive

    static ImportSkipReason olderArchive(std::int64_t limit) { return {Kind::olderArchive, limit}; }
    std::string text() const;
    bool operator==(const ImportSkipReason&) const = default;
};

struct ImportSkip {
    std::string title;  // for an unreadable source: what failed to read
    std::string url;    // for an unreadable source: the file's path
    ImportSkipReason reason;
    ImportKind kind = ImportKind::tabs;
    std::optional<std::string> favoritesList;

    // A skip when the import rules refuse the address with a reason; none for a kept or a silently dropped one.
    static std::optional<ImportSkip> leftOut(const std::optional<std::string>& url, std::string_view title, ImportKind kind);
    // A skip for an item that is not a web page; a refused address keeps its own reason.
    static std::optional<ImportSkip> notAWebPage(const std::optional<std::string>& url, std::string_view title, ImportKind kind);
    static ImportSkip unreadable(std::string_view title, std::string_view file);
    bool operator==(const ImportSkip&) const = default;
};

struct ImportReport {
    ImportKind kind = ImportKind::tabs;
    std::int64_t copied = 0;
    std::vector<ImportSkip> skipped;

    // Copied plus skipped items; an unreadable source is no item of its own.
    std::int64_t total() const;
    std::string summary() const;
    std::string shortSummary() const;
    bool isShown() const;
    // Title, address and reason per skip, tab-separated, one line each.
    std::string plainText() const;
    bool operator==(const ImportReport&) const = default;
};

struct ImportReports {
    struct Favorite {
        std::string list;
        std::string url;
    };
    struct Skipped {
        std::string list;  // the favourites list the item came from; used for favourites only
        ImportSkip skip;
    };

    ImportReports() = default;
    // Favourites count once per list and address, and are listed once per list and address.
    ImportReports(std::int64_t tabs, const std::vector<Favorite>& favorites, std::int64_t archive, const std::vector<Skipped>& skipped);

    ImportReport operator[](ImportKind kind) const;
    void set(ImportKind kind, ImportReport report) { reports_[kind] = std::move(report); }
    bool operator==(const ImportReports&) const = default;

private:
    std::map<ImportKind, ImportReport> reports_;
};

// Whether an address found in another browser is imported, dropped without a word (a new
// tab or blank page) or refused with a reason. Bookmarklets and mail addresses are kept.
namespace ImportedAddress {
bool keeps(std::string_view url);
std::optional<ImportSkipReason> leftOut(std::string_view url);
// A restored window opens imported tabs by itself, but never a script address: a bookmarklet
// runs only when the user picks it.
bool opensAtRestore(std::string_view url);
}  // namespace ImportedAddress

}  // namespace morvane
