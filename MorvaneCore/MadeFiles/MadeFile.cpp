/*
 * Answers questions about a made file from its list of versions: which one to show, its path, its
 * viewer and where a download came from. The lookups walk the list from the front and rely on it
 * being newest first; nothing here sorts it. kept picks the version that downloadedFrom and
 * saveAll work from. The names that rawValue gives for states and authors are read back by the
 * FromStored functions, so the two sides must agree. The page and info methods turn counts into a
 * layout and rows of text.
 */
#include "MorvaneCore/MadeFiles/MadeFile.h"

#include <fmt/format.h>

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

std::string_view rawValue(MadeFileState state) {
    switch (state) {
        case MadeFileState::writing: return "writing";
        case MadeFileState::done: return "done";
        case MadeFileState::stopped: return "stopped";
        case MadeFileState::failed: return "failed";
    }
    return "stopped";
}

// "stopped" needs no test of its own, as it is also the fallback. A version that lands there
// through an unknown name still needs a size above 0 to be usable.
MadeFileState madeFileStateFromStored(std::string_view stored) {
    if (stored == "writing") return MadeFileState::writing;
    if (stored == "done") return MadeFileState::done;
    if (stored == "failed") return MadeFileState::failed;
    return MadeFileState::stopped;
}

std::string_view rawValue(MadeFileAuthor author) { return author == MadeFileAuthor::you ? "you" : "agent"; }

MadeFileAuthor madeFileAuthorFromStored(std::string_view stored) {
    return stored == "you" ? MadeFileAuthor::you : MadeFileAuthor::agent;
}

std::optional<std::string> MadeFileVersion::sourceHost() const {
    if (!source) return std::nullopt;
    auto url = URL::parse(*source);
    if (!url) return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    // The match is case-sensitive and cuts one prefix only.
    if (host->starts_with("www.")) return host->substr(4);
    return host;
}

std::string_view rawValue(MadeFileViewer viewer) {
    switch (viewer) {
        case MadeFileViewer::markdown: return "markdown";
        case MadeFileViewer::table: return "table";
        case MadeFileViewer::image: return "image";
        case MadeFileViewer::pdf: return "pdf";
        case MadeFileViewer::quickLook: return "quickLook";
        case MadeFileViewer::html: return "html";
        case MadeFileViewer::script: return "script";
        case MadeFileViewer::none: return "none";
    }
    return "none";
}

MadeFileViewer madeFileViewer(AttachmentFormat format, std::string_view name) {
    using F = AttachmentFormat;
    switch (format) {
        case F::markdown: return MadeFileViewer::markdown;
        case F::html: return MadeFileViewer::html;
        case F::csv: case F::tsv: return MadeFileViewer::table;
        case F::pdf: return MadeFileViewer::pdf;
        case F::image: return MadeFileViewer::image;
        case F::docx: case F::xlsx: case F::pptx: case F::legacyOffice: case F::iWork: case F::rtf:
            return MadeFileViewer::quickLook;
        // These formats don't tell scripts from other text, so the extension decides. Only the
        // part after the last slash counts, which keeps dots in folder names out of it.
        // "lib/App.MJS" becomes "app.mjs" and opens as a script, while ".js" begins with its only
        // dot, so it has no extension and no viewer.
        case F::plainText: case F::sourceCode: {
            std::string lower = Text::lowercased(name);
            auto slash = lower.find_last_of('/');
            std::string last = slash == std::string::npos ? lower : lower.substr(slash + 1);
            auto dot = last.find_last_of('.');
            std::string ext = dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
            return ext == "js" || ext == "mjs" || ext == "cjs" ? MadeFileViewer::script : MadeFileViewer::none;
        }
        default: return MadeFileViewer::none;
    }
}

// The pointer leads into versions, so it must not be held across a change to that list. Null means
// no version has the number.
const MadeFileVersion* MadeFile::version(std::int64_t number) const {
    for (const auto& v : versions)
        if (v.number == number) return &v;
    return nullptr;
}

MadeFileVersion* MadeFile::version(std::int64_t number) {
    for (auto& v : versions)
        if (v.number == number) return &v;
    return nullptr;
}

// The first usable version wins, which can be older than current. With 3 failed, 2 stopped at 40
// bytes and 1 done, it is version 2. Null if none is usable.
const MadeFileVersion* MadeFile::kept() const {
    for (const auto& v : versions)
        if (v.isUsable()) return &v;
    return nullptr;
}

std::vector<MadeFileVersion> MadeFile::earlier() const {
    // Without this check begin() + 1 would run past the end of an empty list.
    if (versions.empty()) return {};
    return {versions.begin() + 1, versions.end()};
}

// A version with no recorded author counts as the agent's, since isYours needs an explicit you.
std::vector<MadeFileVersion> MadeFile::agentVersions() const {
    std::vector<MadeFileVersion> out;
    for (const auto& v : versions)
        if (!v.isYours()) out.push_back(v);
    return out;
}

// Adds up the versions in every state, failed ones included.
std::int64_t MadeFile::bytes() const {
    std::int64_t sum = 0;
    for (const auto& v : versions) sum += v.size;
    return sum;
}

// One version with a source marks the whole file, even if newer versions have none. artifactKind
// then gives none for it.
bool MadeFile::isDownloaded() const {
    for (const auto& v : versions)
        if (v.source) return true;
    return false;
}

std::optional<std::string> MadeFile::downloadedFrom() const {
    // The host of the kept version goes first. The newest version is asked only if there is no
    // kept one or it yields no host.
    if (const auto* k = kept())
        if (auto host = k->sourceHost()) return host;
    if (const auto* c = current()) return c->sourceHost();
    return std::nullopt;
}

std::optional<ArtifactKind> MadeFile::artifactKind() const {
    if (isDownloaded()) return std::nullopt;
    return ArtifactKinds::of(name);
}

// Each number has its own folder, so versions that share a file name don't overwrite one another.
std::string MadeFile::versionFolder(std::int64_t number) const { return fmt::format("{}/v{}", folder(), number); }

std::string MadeFile::relativePath(const MadeFileVersion& v) const { return versionFolder(v.number) + "/" + name; }

// Uses the highest number, not the count, so gaps are not filled and the order doesn't matter:
// versions 5 and 2 give 6.
std::int64_t MadeFile::nextNumber() const {
    std::int64_t highest = 0;
    for (const auto& v : versions) highest = std::max(highest, v.number);
    return highest + 1;
}

std::string MadeFileRefusal::message() const {
    switch (kind) {
        case Kind::notText:
            return name + " isn't a text file. write_file makes text files for now (md, csv, txt, json, html, xml, yaml, vcf, ics and the like).";
        case Kind::busy: return name + " is still being written.";
        case Kind::noName: return "write_file needs a file name, like notes.md or contacts.csv.";
    }
    return {};
}

// Six made files still get previews and the seventh switches to compact. columns goes from 2 to 3
// at the same count, so the two limits must change together. Attached and downloaded files don't
// count.
MadeFilesPage::Density MadeFilesPage::density() const { return made.size() > 6 ? Density::compact : Density::previews; }

int MadeFilesPage::columns() const { return made.size() > 6 ? 3 : 2; }

// Files with no usable version are passed over, so the result can be empty while made is not.
// offersSaveAll depends on that.
std::vector<MadeFileSaveItem> MadeFilesPage::saveAll() const {
    std::vector<MadeFileSaveItem> out;
    for (const auto& f : made)
        if (const auto* k = f.kept()) out.push_back({f.name, f.relativePath(*k)});
    return out;
}

std::vector<std::pair<std::string, std::string>> MadeFilesInfo::lines() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("Files made", filesMade == 0 ? std::string("None yet") : std::to_string(filesMade));
    // Left out when no file was made, since "None yet" already covers it. With nothing made, 2
    // files attached and 0 bytes, only two rows remain.
    if (filesMade > 0) out.emplace_back("Earlier versions", earlierVersions == 0 ? std::string("None") : std::to_string(earlierVersions));
    out.emplace_back("Files you attached", filesAttached == 0 ? std::string("None") : std::to_string(filesAttached));
    if (bytes > 0) out.emplace_back("Space they take", AttachmentLimits::size(bytes));
    return out;
}

}  // namespace morvane
