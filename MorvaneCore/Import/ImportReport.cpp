/*
 * Sorts addresses found in another browser into kept, silently dropped and refused with a reason,
 * and builds the per-kind reports of an import. One private `verdict` makes that choice for both
 * `ImportedAddress` and the `ImportSkip` factories, so they cannot disagree. `ImportReports` then
 * groups the skips by kind and counts favourites once per list and address.
 */
#include "MorvaneCore/Import/ImportReport.h"

#include <algorithm>
#include <set>
#include <utility>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Page/AppLinks.h"

namespace morvane {

std::string summary(ImportKind kind, std::int64_t copied, std::int64_t total) {
    // Archived items are called tabs too.
    const std::string noun = kind == ImportKind::favorites ? "favorite" : "tab";
    if (total == 0) return "No " + noun + "s";
    return std::to_string(copied) + " of " + std::to_string(total) + " " + noun + (total == 1 ? "" : "s");
}

std::string ImportSkipReason::text() const {
    switch (kind) {
        case Kind::olderArchive: return "Older than the newest " + std::to_string(limit) + " archived tabs";
        case Kind::notAWebPage: return "Not a web page";
        case Kind::notALiveItem: return "Not one of the live folder's items";
        case Kind::unreadable: return "Could not be read";
        case Kind::qorAddress: return "Qor's own address";
        case Kind::onlyInItsBrowser: return "Only works in the browser it came from";
    }
    return "";
}

namespace {

struct Keep {};
struct Drop {};
using Verdict = std::variant<Keep, Drop, ImportSkipReason>;

Verdict verdict(std::string_view address) {
    const std::string url = Text::lowercased(Text::trimmingWhitespaceAndNewlines(address));
    if (AppLinks::isBlank(url) || url == "about:newtab" || url == "about:home") return Drop{};
    if (url.starts_with("blob:") || url.starts_with("place:")) return ImportSkipReason{ImportSkipReason::Kind::onlyInItsBrowser};
    if (url.starts_with("qor:")) return ImportSkipReason{ImportSkipReason::Kind::qorAddress};
    const auto separator = url.find("://");
    // Addresses such as "mailto:" or "javascript:" have no "://" and are kept here.
    if (separator == std::string::npos) return Keep{};
    const std::string_view scheme = std::string_view(url).substr(0, separator);
    if (scheme == "http" || scheme == "https") return Keep{};
    const std::string_view rest = std::string_view(url).substr(separator + 3);
    const std::string_view page = rest.substr(0, rest.find_first_of("/?#"));
    if (page == "newtab" || page == "startpage" || page == "startpageshared") return Drop{};
    // Here the start page is named in the path, so the part before the first slash would not
    // identify it.
    if (rest.starts_with("vivaldi-webui/startpage")) return Drop{};
    return Keep{};
}

ImportSkip skip(std::string_view title, std::string_view url, ImportSkipReason reason, ImportKind kind) {
    return ImportSkip{std::string(title), std::string(url), reason, kind, std::nullopt};
}

}  // namespace

bool ImportedAddress::keeps(std::string_view url) { return std::holds_alternative<Keep>(verdict(url)); }

std::optional<ImportSkipReason> ImportedAddress::leftOut(std::string_view url) {
    auto v = verdict(url);
    if (const auto* reason = std::get_if<ImportSkipReason>(&v)) return *reason;
    return std::nullopt;
}

bool ImportedAddress::opensAtRestore(std::string_view url) {
    // Read the scheme as a browser does: leading controls and spaces dropped, tabs and line breaks ignored anywhere.
    std::string scheme;
    for (char c : url) {
        // The cast matters where `char` is signed: bytes above 0x7F would be negative and pass for
        // leading spaces.
        if (scheme.empty() && static_cast<unsigned char>(c) <= 0x20) continue;
        if (c == '\t' || c == '\n' || c == '\r') continue;
        scheme += c;
        // "javascript:" has 11 characters, so a colon or a twelfth character settles the answer
        // without reading on. " Java\nScript:x" collects "JavaScript:" and gives false.
        if (c == ':' || scheme.size() > 11) break;
    }
    return Text::asciiLowercased(scheme) != "javascript:";
}

std::optional<ImportSkip> ImportSkip::leftOut(const std::optional<std::string>& url, std::string_view title, ImportKind kind) {
    if (!url) return std::nullopt;
    if (auto reason = ImportedAddress::leftOut(*url)) return skip(title, *url, *reason, kind);
    return std::nullopt;
}

std::optional<ImportSkip> ImportSkip::notAWebPage(const std::optional<std::string>& url, std::string_view title, ImportKind kind) {
    if (!url || url->empty()) return std::nullopt;
    auto v = verdict(*url);
    if (std::holds_alternative<Drop>(v)) return std::nullopt;
    if (const auto* reason = std::get_if<ImportSkipReason>(&v)) return skip(title, *url, *reason, kind);
    // A kept verdict still becomes a skip, even for an https address: the caller has already
    // judged the item not to be a web page.
    return skip(title, *url, ImportSkipReason{ImportSkipReason::Kind::notAWebPage}, kind);
}

// Filed under tabs, with the file's path in the address field; `total` tells it apart by its
// reason alone.
ImportSkip ImportSkip::unreadable(std::string_view title, std::string_view file) {
    return skip(title, file, ImportSkipReason{ImportSkipReason::Kind::unreadable}, ImportKind::tabs);
}

std::int64_t ImportReport::total() const {
    return copied + std::ranges::count_if(skipped, [](const ImportSkip& s) { return s.reason.kind != ImportSkipReason::Kind::unreadable; });
}

std::string ImportReport::summary() const { return morvane::summary(kind, copied, total()); }

std::string ImportReport::shortSummary() const {
    const auto all = total();
    if (all == 0) return summary();
    return std::to_string(copied) + " of " + std::to_string(all);
}

// The second test matters when nothing but unreadable sources was met: the total is then 0, yet
// there is something to list.
bool ImportReport::isShown() const { return total() > 0 || !skipped.empty(); }

std::string ImportReport::plainText() const {
    std::string out;
    for (const auto& s : skipped) {
        if (!out.empty()) out += '\n';
        out += s.title + '\t' + s.url + '\t' + s.reason.text();
    }
    return out;
}

ImportReports::ImportReports(std::int64_t tabs, const std::vector<Favorite>& favorites, std::int64_t archive,
                             const std::vector<Skipped>& skipped) {
    std::set<std::pair<std::string, std::string>> metFavorites;
    std::map<ImportKind, std::vector<ImportSkip>> used;
    for (const auto& s : skipped) {
        // Keyed by the `list` beside the skip, not by its `favoritesList`. The first skip for a
        // list and address stays, so its reason is the one shown; tabs and archive items are not
        // merged.
        if (s.skip.kind == ImportKind::favorites && !metFavorites.emplace(s.list, s.skip.url).second) continue;
        used[s.skip.kind].push_back(s.skip);
    }
    // The same address in two lists counts twice, but twice in one list counts once.
    std::set<std::pair<std::string, std::string>> distinct;
    for (const auto& f : favorites) distinct.emplace(f.list, f.url);
    // Indexing `used` creates an empty list for a kind without skips, so all three reports exist
    // after this constructor.
    reports_[ImportKind::tabs] = ImportReport{ImportKind::tabs, tabs, used[ImportKind::tabs]};
    reports_[ImportKind::favorites] = ImportReport{ImportKind::favorites, static_cast<std::int64_t>(distinct.size()), used[ImportKind::favorites]};
    reports_[ImportKind::archive] = ImportReport{ImportKind::archive, archive, used[ImportKind::archive]};
}

ImportReport ImportReports::operator[](ImportKind kind) const {
    if (auto it = reports_.find(kind); it != reports_.end()) return it->second;
    // A default-constructed object holds no reports, so it answers with an empty one. The result
    // is a copy either way; changes reach the stored report only through `set`.
    return ImportReport{kind, 0, {}};
}

}  // namespace morvane
