/*
 * Works out the wording and the allowed actions around an open artifact: its origin line, version
 * rows, questions about a selected part, and share entries. The functions hold no state and read
 * the MadeFile they are given, taking the front of its versions as the newest. For questions,
 * instruction() writes a fixed sentence, message() puts it on the last line, and file() recognises
 * it there to recover the file name. Those three have to change together.
 */
#include "MorvaneCore/MadeFiles/MobileArtifactBar.h"

#include <chrono>
#include <cmath>
#include <set>

#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

using namespace Text;

namespace {

bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Splits at every line break the platform knows, dropping empty pieces.
std::vector<std::string> linePieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::string current;
    for (int32_t i = 0, length = int32_t(text.size()); i < length;) {
        int32_t start = i;
        UChar32 c;
        // U8_NEXT moves i past the character and gives a negative value for ill-formed bytes,
        // which are then copied through unchanged.
        U8_NEXT(text.data(), i, length, c);
        if (c >= 0 && isLineBreak(char32_t(c))) {
            if (!current.empty()) pieces.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before it is filled
            // again. The second half of "\r\n" finds it empty and adds no piece.
            current.clear();
        } else {
            current.append(text.substr(std::size_t(start), std::size_t(i - start)));
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

constexpr std::string_view instructionHead = "Change only that part of ";
constexpr std::string_view instructionTail = ", with write_file under the same name, and keep everything else word for word.";

}  // namespace

std::string ArtifactVersionRow::detail(Date now, const std::function<std::string(Date)>& time) const {
    auto apart = std::chrono::duration<double>(date - now).count();
    // The distance is taken without its sign, so a date slightly ahead of now also reads as "now".
    // At 60 seconds or more the caller's formatter takes over.
    std::string when = std::abs(apart) < 60 ? "now" : time(date);
    return "v" + std::to_string(number) + " \u00B7 " + who() + " \u00B7 " + when;
}

// Counts distinct web pages by a key of host, path and query. The scheme only decides whether an
// address counts, so the same page over http and https is counted once. Addresses that don't parse
// or have no host are skipped.
std::int64_t ArtifactBar::pageCount(const std::vector<std::string>& addresses) {
    std::set<std::string> keys;
    for (const auto& address : addresses) {
        auto url = URL::parse(trimmingWhitespace(address));
        if (!url || !url->scheme()) continue;
        auto scheme = asciiLowercased(*url->scheme());
        if (scheme != "http" && scheme != "https") continue;
        auto host = url->host();
        if (!host || host->empty()) continue;
        std::string key = asciiLowercased(*host);
        if (key.starts_with("www.")) key.erase(0, 4);
        std::string path = url->path();
        while (!path.empty() && path.back() == '/') path.pop_back();
        key += path;
        if (auto query = url->query()) key += "?" + std::string(*query);
        keys.insert(key);
    }
    return std::int64_t(keys.size());
}

std::string ArtifactBar::origin(std::int64_t pages) {
    if (pages < 1) return "Made by Morvane";
    if (pages == 1) return "Made by Morvane \u00B7 from 1 page";
    return "Made by Morvane \u00B7 from " + std::to_string(pages) + " pages";
}

std::string ArtifactBar::pill(std::int64_t version) { return "v" + std::to_string(version); }

std::string ArtifactBar::title(const MadeFileVersion& version) {
    if (version.isYours()) {
        // This prefix is the start of the note MobileMadeFiles::beginRestore writes, so the two
        // wordings must stay in step. Any other note on a user's version is passed over.
        if (version.note && version.note->starts_with("Back to version")) return *version.note;
        return "You edited it";
    }
    std::string note = version.note ? trimmingWhitespaceAndNewlines(*version.note) : "";
    return note.empty() ? "Version " + std::to_string(version.number) : note;
}

std::vector<ArtifactVersionRow> ArtifactBar::versions(const MadeFile& file, std::int64_t shown) {
    const MadeFileVersion* kept = file.kept();
    std::vector<ArtifactVersionRow> rows;
    for (const auto& v : file.versions) {
        if (!v.isUsable()) continue;
        // The last edit's date wins over the creation date. The two flags are independent: the
        // version on screen may differ from the one the file keeps.
        rows.push_back({v.number, title(v), v.isYours(), v.editedAt.value_or(v.createdAt), v.number == shown,
                        kept && kept->number == v.number});
    }
    return rows;
}

// Finds the highest usable number below the given one, whatever the list order. With 5, an
// unusable 4 and 2, the version before 5 is 2.
std::optional<std::int64_t> ArtifactBar::previous(std::int64_t version, const MadeFile& file) {
    std::optional<std::int64_t> best;
    for (const auto& v : file.versions)
        if (v.isUsable() && v.number < version && (!best || v.number > *best)) best = v.number;
    return best;
}

// Refuses while the newest version is still being written, and for the version that is already
// kept, where going back would change nothing.
bool ArtifactBar::canGoBack(std::int64_t version, const MadeFile& file) {
    if (!file.versions.empty() && file.versions.front().state == MadeFileState::writing) return false;
    const MadeFileVersion* v = file.version(version);
    if (!v || !v->isUsable()) return false;
    const MadeFileVersion* kept = file.kept();
    return !kept || kept->number != version;
}

bool ArtifactBar::changeIsUndoable(const ArtifactChange& change, const MadeFile& file) {
    if (file.versions.empty()) return false;
    const auto& newest = file.versions.front();
    // The change must still be the newest version and not the user's own. An older one must remain
    // to fall back on, as MobileMadeFiles::undoChange also requires.
    if (newest.number != change.to || newest.isYours()) return false;
    return newest.state != MadeFileState::writing && file.versions.size() > 1;
}

std::string ArtifactAsk::chip(std::string_view label) {
    std::string joined;
    for (const auto& piece : linePieces(label)) joined += (joined.empty() ? "" : " ") + piece;
    // Only spaces and tabs count here, as the rule says; other space separators stay.
    auto trim = [](std::string s) {
        auto first = s.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    };
    joined = trim(joined);
    if (graphemeCount(joined) <= chipLimit) return joined;
    // Length is counted in graphemes, so no visible character is split. A label of 50 keeps its
    // first 39 plus the ellipsis, 40 in all, and the trim avoids a space before the ellipsis.
    return trim(graphemePrefix(joined, chipLimit - 1)) + "\u2026";
}

std::string ArtifactAsk::instruction(std::string_view name) {
    return std::string(instructionHead) + std::string(name) + std::string(instructionTail);
}

std::string ArtifactAsk::message(std::string_view name, const ArtifactSelection& selection, std::string_view request,
                                 bool userEdited) {
    std::string n(name);
    std::vector<std::string> lines{
        "About a part of " + n + " (" + selection.label + "): " + trimmingWhitespaceAndNewlines(request),
        "",
        "The part, as it is in the file:",
        "<<<",
        selection.excerpt,
        ">>>",
        "",
    };
    if (userEdited)
        lines.push_back("The user has edited " + n + " since you wrote it: read it first with read_attachment, so their words are kept.");
    lines.push_back("Give the new version a short note on what changed.");
    // This has to stay the last line, because file() looks nowhere else.
    lines.push_back(instruction(name));
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

std::string ArtifactAsk::bubble(const ArtifactSelection& selection, std::string_view request) {
    return "\u201C" + chip(selection.label) + "\u201D: " + trimmingWhitespaceAndNewlines(request);
}

std::optional<std::string> ArtifactAsk::file(std::string_view askedAbout) {
    auto at = askedAbout.rfind('\n');
    std::string_view last = at == std::string_view::npos ? askedAbout : askedAbout.substr(at + 1);
    // The strict length test rules out an empty name and keeps the head and tail from overlapping,
    // so the subtraction below stays above zero.
    if (last.size() <= instructionHead.size() + instructionTail.size()) return std::nullopt;
    if (!last.starts_with(instructionHead) || !last.ends_with(instructionTail)) return std::nullopt;
    return std::string(last.substr(instructionHead.size(), last.size() - instructionHead.size() - instructionTail.size()));
}

std::vector<ArtifactKind> ArtifactShareMenu::makeFrom(ArtifactKind kind) {
    switch (kind) {
    case ArtifactKind::doc: return {ArtifactKind::deck, ArtifactKind::page};
    case ArtifactKind::sheet: return {ArtifactKind::page};
    case ArtifactKind::deck: return {ArtifactKind::doc};
    case ArtifactKind::page: return {};
    }
    // Reached only by a value outside the cases above, since each of them returns.
    return {};
}

std::string ArtifactShareMenu::makeLabel(ArtifactKind made, ArtifactKind from) {
    return "A " + std::string(rawValue(made)) + " of this " + std::string(rawValue(from));
}

std::string ArtifactShareMenu::makeMessage(ArtifactKind made, std::string_view name) {
    std::string n(name);
    return "Make a " + std::string(rawValue(made)) + " of " + n + ", as a new file. Keep " + n + " as it is.";
}

std::optional<ArtifactExport> ArtifactShareMenu::fileItself(ArtifactKind kind) {
    switch (kind) {
    case ArtifactKind::doc: return ArtifactExport::markdown;
    case ArtifactKind::sheet: return ArtifactExport::csv;
    case ArtifactKind::deck: return std::nullopt;
    case ArtifactKind::page: return ArtifactExport::html;
    }
    return std::nullopt;
}

std::vector<ArtifactShareMenu::ExportRow> ArtifactShareMenu::exports(ArtifactKind kind, bool hasExporter) {
    std::vector<ExportRow> rows;
    auto itself = fileItself(kind);
    // Without an exporter only the file's own format can be offered. A deck has none, and an empty
    // optional equals no format, so all its rows then need the exporter.
    for (auto e : morvane::exports(kind)) rows.push_back({e, hasExporter || itself == e});
    return rows;
}

}  // namespace morvane
