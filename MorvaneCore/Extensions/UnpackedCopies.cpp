/*
 * Compares extension copy folders with a profile's settings entries, and supplies the ordering and
 * geometry of the developer list. Copies are matched by entry location first, then by ID, path or
 * name, with paths brought to one standard form before they are compared. `ExtensionCopyRemovals`
 * is the one part with state: it remembers the ID under which a copy was seen loaded, so a removal
 * can be noticed only after an earlier call saw that copy loaded. The other functions work from
 * their arguments, apart from a cached collator in `nameLess`.
 */
#include "MorvaneCore/Extensions/UnpackedCopies.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <system_error>

#include <unicode/coll.h>

namespace morvane {

namespace {

// Works on the text alone unless `resolveLinks` is set. If resolving fails, the lexically normal
// path is kept, so a result always comes back.
std::string standardPath(std::string_view path, bool resolveLinks) {
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    if (resolveLinks) {
        std::error_code error;
        auto resolved = std::filesystem::weakly_canonical(p, error);
        if (!error) p = resolved;
    }
    // Normalising keeps a trailing slash, so "/a/b/" and "/a/b" would compare unequal without this
    // trim. The size check leaves the root "/" intact.
    std::string text = p.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// True for the source name plus "-" and a number from 2 up: "foo-2" is a copy of "foo", but
// "foo-1" and "foo-x" are not.
bool isNumberedCopyOf(std::string_view copyFolder, std::string_view source) {
    if (copyFolder.size() < source.size() + 2 || !copyFolder.starts_with(source) || copyFolder[source.size()] != '-') return false;
    std::string_view digits = copyFolder.substr(source.size() + 1);
    // `from_chars` stops quietly at the first non-digit, so "2b" would read as 2 without this
    // check of the whole suffix.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    unsigned long long number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // A number too large to read is still a number of at least 2.
    return error == std::errc::result_out_of_range || (error == std::errc() && number >= 2);
}

}  // namespace

bool UnpackedCopies::isLoadedInPlace(std::string_view copyFolder, std::string_view copyPath, std::string_view copyExtensionID,
                                     const std::optional<std::string>& copyName, const Json& settings,
                                     const std::function<std::optional<std::string>(const std::string&)>& manifestName) {
    if (!settings.is_object()) return false;
    const std::string copy = standardPath(copyPath, false);
    for (const auto& [id, entry] : settings.items()) {
        if (!entry.is_object() || jsonOptional<long long>(entry, "location") != unpackedLocation) continue;
        auto path = jsonOptional<std::string>(entry, "path");
        if (!path || !path->starts_with('/')) continue;
        const std::string source = standardPath(*path, false);
        // This must come before the ID test: the copy's own entry may carry the same ID, and it is
        // not a separate source.
        if (source == copy) continue;
        if (id == copyExtensionID || id == copyFolder) return true;
        const std::string last = std::filesystem::path(source).filename().string();
        // The name is read from the manifest only once the folder names fit. A copy without a name
        // never matches this way.
        if ((last == copyFolder || isNumberedCopyOf(copyFolder, last)) && copyName && manifestName(source) == copyName) return true;
    }
    return false;
}

// Tries the expected ID first, then any command-line entry whose path leads to the copy, so the
// returned ID can differ from `extensionID`.
std::optional<std::string> ExtensionCopyRemovals::loadedID(std::string_view copyPath, const std::string& extensionID, const Json& settings) {
    if (!settings.is_object()) return std::nullopt;
    if (const Json* entry = jsonMember(settings, extensionID);
        entry && entry->is_object() && jsonOptional<long long>(*entry, "location") == commandLineLocation)
        return extensionID;
    // Links are resolved on both sides here, so an entry that reaches the copy through a symbolic
    // link still matches.
    const std::string copy = standardPath(copyPath, true);
    for (const auto& [id, entry] : settings.items()) {
        if (!entry.is_object() || jsonOptional<long long>(entry, "location") != commandLineLocation) continue;
        auto path = jsonOptional<std::string>(entry, "path");
        if (path && path->starts_with('/') && standardPath(*path, true) == copy) return id;
    }
    return std::nullopt;
}

bool ExtensionCopyRemovals::wasRemoved(const std::string& folder, std::string_view copyPath, const std::string& extensionID,
                                       const std::string& profile, const Json& settings) {
    const std::string key = profile + "/" + folder;
    if (auto id = loadedID(copyPath, extensionID, settings)) {
        // Written on each sighting, so the latest ID replaces an older one for the same profile
        // and folder.
        loaded_[key] = *id;
        return false;
    }
    auto remembered = loaded_.find(key);
    if (remembered == loaded_.end()) return false;
    // Looks up the remembered ID rather than `extensionID`, because the copy may have been found
    // by path under another ID.
    const Json* entry = settings.is_object() ? jsonMember(settings, remembered->second) : nullptr;
    if (settings.empty() || !entry || (entry->is_object() && entry->empty())) {
        // Forgetting the copy is what makes the answer true just once; it must be seen loaded
        // again before another removal can be reported.
        loaded_.erase(remembered);
        return true;
    }
    return false;
}

std::set<std::string> ExtensionIncognito::allowedIDs(const Json& settings) {
    std::set<std::string> ids;
    if (!settings.is_object()) return ids;
    for (const auto& [id, entry] : settings.items()) {
        const Json* allowed = jsonMember(entry, "incognito");
        if (!allowed) continue;
        // Both true and a non-zero number count as allowed; false, 0 and strings do not.
        if ((allowed->is_boolean() && allowed->get<bool>()) || (allowed->is_number() && allowed->get<double>() != 0)) ids.insert(id);
    }
    return ids;
}

namespace DeveloperExtensionsList {

bool nameLess(std::string_view a, std::string_view b) {
    // Built once per thread and reused for later comparisons. A failed build is kept as null, and
    // that thread then orders by bytes.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::getDefault();
        // The POSIX variant sorts capitals apart from small letters, so the root locale's rules
        // are used instead.
        if (std::string_view(locale.getVariant()) == "POSIX" || std::string_view(locale.getLanguage()).empty()) locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> c{icu::Collator::createInstance(locale, status)};
        if (U_FAILURE(status)) return std::unique_ptr<icu::Collator>{};
        // Secondary strength ignores case but still tells accents apart: "Pin" equals "pin", while
        // "resume" and "résumé" differ.
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        auto order = collator->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())), icu::StringPiece(b.data(), int32_t(b.size())), status);
        if (order != UCOL_EQUAL) return order == UCOL_LESS;
    }
    // Breaks ties and covers a missing collator. UTF-8 byte order is code point order, so "Pin"
    // comes before "pin".
    return a < b;
}

// Three rows give 36 + 40 * 3 + 7 = 163 points; zero or a negative count gives 43.
double height(int rows) { return firstRowTop + rowHeight * std::max(rows, 0) + bottomInset; }
Rect rowRect(int index) { return {0, firstRowTop + rowHeight * index, width, rowHeight}; }

}  // namespace DeveloperExtensionsList

}  // namespace morvane
