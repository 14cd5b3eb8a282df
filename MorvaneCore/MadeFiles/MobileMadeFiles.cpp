/*
 * Keeps the index of files written, edited or downloaded in a chat, with versions held newest
 * first. A begin method picks the name or version number, changes the index and returns a
 * MadeFileWrite, which the finishing methods use to find that version again. Removal has two
 * steps: remove() marks a file, and a purge later drops it and leaves a short record for its card.
 * The disk is not touched here: methods return the paths, folders or moves that the caller must
 * act on. decode() and encoded() carry the index to and from JSON.
 */
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"

#include <algorithm>
#include <tuple>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/PathComponent.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

bool isNewline(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

std::vector<UChar32> scalars(std::string_view text) {
    std::vector<UChar32> out;
    std::int32_t i = 0, n = std::int32_t(text.size());
    while (i < n) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, n, c);
        // Ill-formed bytes become U+FFFD, which is neither white space nor a control character, so
        // cleaned() does not take them for a blank.
        out.push_back(c < 0 ? 0xFFFD : c);
    }
    return out;
}

// Compares bytes exactly. Callers that want letter case ignored lowercase both sides first.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Stem and extension at the last dot; no dot leaves the extension empty.
std::pair<std::string, std::string> splitExtension(std::string_view name) {
    auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

// The path extension as the platform reads it: none for a name that only starts with a dot.
std::string pathExtension(std::string_view name) {
    // Differs from splitExtension on ".md": that gives the extension "md", this gives none.
    auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
    return std::string(name.substr(dot + 1));
}

// Takes off all leading dots, so "..plan" becomes "plan" and a name made only of dots becomes
// empty, which callers must handle.
std::string stripLeadingDots(std::string text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == '.') ++i;
    return text.substr(i);
}

std::set<std::string> keys(const std::vector<std::string>& names) {
    std::set<std::string> out;
    for (const auto& n : names) out.insert(MobileMadeFiles::nameKey(n));
    return out;
}

// A blank note counts as no note, which lets beginWrite fall back on the note of the version
// before.
std::optional<std::string> trimmedNote(std::optional<std::string> note) {
    if (!note) return std::nullopt;
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(*note);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// Restores the newest-first order that every use of versions.front() relies on. Inserting can move
// the whole vector, so pointers and references to versions taken earlier must not be used
// afterwards.
void insertNewest(MadeFile& file, MadeFileVersion version) {
    file.versions.insert(file.versions.begin(), std::move(version));
    std::stable_sort(file.versions.begin(), file.versions.end(),
                     [](const MadeFileVersion& a, const MadeFileVersion& b) { return a.number > b.number; });
}

// A format not listed counts as non-text, and beginWrite then refuses it unless the caller allows
// any kind.
bool isTextFormat(AttachmentFormat f) {
    using F = AttachmentFormat;
    switch (f) {
        case F::plainText: case F::markdown: case F::json: case F::xml: case F::html: case F::yaml: case F::sourceCode:
        case F::rtf: case F::csv: case F::tsv: case F::vcard: case F::icalendar: case F::eml:
            return true;
        default: return false;
    }
}

// Coding.

Date requiredDate(const Json& j, std::string_view key) {
    if (auto date = ISO8601::date(jsonRequire<std::string>(j, key))) return *date;
    throw JsonDecodingError("unreadable date for key \"" + std::string(key) + "\"");
}

// An absent date is fine, but one that is present and unreadable still throws, so damage is not
// mistaken for a missing value.
std::optional<Date> optionalDate(const Json& j, std::string_view key) {
    auto text = jsonRequireIfPresent<std::string>(j, key);
    if (!text) return std::nullopt;
    if (auto date = ISO8601::date(*text)) return date;
    throw JsonDecodingError("unreadable date for key \"" + std::string(key) + "\"");
}

void requireObject(const Json& j, std::string_view what) {
    if (!j.is_object()) throw JsonDecodingError(std::string(what) + " must be an object");
}

// Number, size, creation date and state must be present; the other fields may be missing. Any
// error is thrown up to decode(), which turns it into a message.
MadeFileVersion versionFrom(const Json& j) {
    requireObject(j, "a version");
    MadeFileVersion v;
    v.number = jsonRequire<std::int64_t>(j, "number");
    v.size = jsonRequire<std::int64_t>(j, "size");
    v.createdAt = requiredDate(j, "createdAt");
    v.turnID = jsonRequireIfPresent<UUID>(j, "turnID");
    v.state = madeFileStateFromStored(jsonRequire<std::string>(j, "state"));
    v.note = jsonRequireIfPresent<std::string>(j, "note");
    v.failure = jsonRequireIfPresent<std::string>(j, "failure");
    v.source = jsonRequireIfPresent<std::string>(j, "source");
    if (auto author = jsonRequireIfPresent<std::string>(j, "author")) v.author = madeFileAuthorFromStored(*author);
    v.editedAt = optionalDate(j, "editedAt");
    return v;
}

// Counterpart of versionFrom: a field added to one has to be added to the other. Absent optional
// values are left out.
Json versionJson(const MadeFileVersion& v) {
    Json j{{"number", v.number}, {"size", v.size}, {"createdAt", ISO8601::text(v.createdAt)}, {"state", rawValue(v.state)}};
    if (v.turnID) j["turnID"] = *v.turnID;
    jsonSetIfPresent(j, "note", v.note);
    jsonSetIfPresent(j, "failure", v.failure);
    jsonSetIfPresent(j, "source", v.source);
    if (v.author) j["author"] = rawValue(*v.author);
    if (v.editedAt) j["editedAt"] = ISO8601::text(*v.editedAt);
    return j;
}

// The optional flag covers only a missing or null list. A value of another type throws either way,
// and an error in one element fails the whole list.
template <class T, class F>
std::vector<T> requiredList(const Json& j, std::string_view key, F element, bool optional) {
    const Json* list = jsonMember(j, key);
    if (!list || list->is_null()) {
        if (optional) return {};
        throw JsonDecodingError("missing key \"" + std::string(key) + "\"");
    }
    if (!list->is_array()) throw JsonDecodingError("unreadable value for key \"" + std::string(key) + "\"");
    std::vector<T> out;
    for (const auto& e : *list) out.push_back(element(e));
    return out;
}

// The name is taken as stored here; decode() checks it before the file enters the index.
MadeFile fileFrom(const Json& j) {
    requireObject(j, "a file");
    MadeFile f;
    f.id = jsonRequire<UUID>(j, "id");
    f.name = jsonRequire<std::string>(j, "name");
    f.asked = jsonRequireIfPresent<std::string>(j, "asked");
    f.createdAt = requiredDate(j, "createdAt");
    f.versions = requiredList<MadeFileVersion>(j, "versions", versionFrom, false);
    f.removedAt = optionalDate(j, "removedAt");
    return f;
}

Json fileJson(const MadeFile& f) {
    Json versions = Json::array();
    for (const auto& v : f.versions) versions.push_back(versionJson(v));
    Json j{{"id", f.id}, {"name", f.name}, {"createdAt", ISO8601::text(f.createdAt)}, {"versions", std::move(versions)}};
    jsonSetIfPresent(j, "asked", f.asked);
    if (f.removedAt) j["removedAt"] = ISO8601::text(*f.removedAt);
    return j;
}

RemovedMadeFile removedFrom(const Json& j) {
    requireObject(j, "a removed file");
    return RemovedMadeFile(jsonRequire<UUID>(j, "id"), jsonRequire<std::string>(j, "name"),
                           jsonRequireIfPresent<std::vector<UUID>>(j, "turns"));
}

}  // namespace

// Names.

std::string MobileMadeFiles::nameKey(std::string_view name) { return Text::lowercased(Text::nfc(name)); }

// Works on whole graphemes of the composed text. Runs of blanks shrink to one space and listed
// characters become hyphens, so with ":" listed, "a: \t b" gives "a- b".
std::string MobileMadeFiles::cleaned(std::string_view text, std::u32string_view replacing) {
    std::string out;
    bool lastWasSpace = false;
    for (const auto& character : Text::graphemes(Text::nfc(text))) {
        auto cs = scalars(character);
        bool blank = !cs.empty() && u_hasBinaryProperty(cs.front(), UCHAR_WHITE_SPACE);
        if (!blank && !cs.empty()) {
            // All scalars must be control or format characters for this to count as blank. An
            // emoji sequence holding a zero-width joiner therefore survives, as only part of it is
            // a format character.
            blank = std::all_of(cs.begin(), cs.end(), [](UChar32 c) {
                auto type = u_charType(c);
                return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || isNewline(c);
            });
        }
        if (blank) {
            if (!lastWasSpace) out += ' ';
            lastWasSpace = true;
            continue;
        }
        lastWasSpace = false;
        if (cs.size() == 1 && replacing.find(char32_t(cs.front())) != std::u32string_view::npos) out += '-';
        else out += character;
    }
    return Text::trimmingWhitespace(out);
}

// Reduces any typed or requested name to one stem and extension without path separators. Returns
// nothing when no usable text is left.
std::optional<std::string> MobileMadeFiles::safeName(std::string_view name) {
    std::string last;
    std::size_t start = 0;
    // The loop runs one step past the end so that the last piece is closed too. Empty pieces don't
    // replace an earlier one, so "a/b/" gives "b".
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (i > start) last = std::string(name.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string text = Text::trimmingWhitespace(stripLeadingDots(cleaned(last, U":*?\"<>|")));
    if (text.empty()) return std::nullopt;
    auto [stem, ext] = splitExtension(text);
    stem = Text::trimmingWhitespace(stem);
    // A name missing either half is given "txt": "report." becomes "report.txt", and a bare ".md"
    // here would become "md.txt".
    if (ext.empty() || stem.empty()) {
        stem = stem.empty() ? ext : stem;
        ext = "txt";
    }
    // An overlong extension is joined back to the stem, so its text is kept as far as the length
    // limit allows.
    if (Text::graphemeCount(ext) > maxExtensionLength) {
        stem += "." + ext;
        ext = "txt";
    }
    // The 1 is for the dot. Lengths are in graphemes, so the cut does not split a visible
    // character.
    std::size_t stemLimit = maxNameLength - Text::graphemeCount(ext) - 1;
    if (Text::graphemeCount(stem) > stemLimit) stem = Text::trimmingWhitespace(Text::graphemePrefix(stem, stemLimit));
    if (stem.empty()) return std::nullopt;
    return stem + "." + ext;
}

// Tries "plan (2).md", then "plan (3).md" and so on. It must end, because the taken set is finite
// and each number gives a new candidate. Comparison is by nameKey, so names that differ only in
// letter case clash.
std::string MobileMadeFiles::unique(std::string_view name, const std::set<std::string>& takenKeys) {
    if (!takenKeys.contains(nameKey(name))) return std::string(name);
    std::string stem, ext;
    // The deck suffix has two parts and is kept whole, so the number goes before all of it. The
    // stem loses 8 characters including the dot; ext takes the last 7, as the candidate adds the
    // dot again.
    if (endsWith(Text::lowercased(name), ArtifactKinds::deckSuffix)) {
        std::size_t count = Text::graphemeCount(name);
        stem = Text::graphemePrefix(name, count - 8);
        ext = Text::graphemeSuffix(name, 7);
    } else {
        std::tie(stem, ext) = splitExtension(name);
    }
    for (std::int64_t n = 2;; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")" + (ext.empty() ? std::string() : "." + ext);
        if (!takenKeys.contains(nameKey(candidate))) return candidate;
    }
}

std::string MobileMadeFiles::ending(std::string_view name) {
    if (endsWith(Text::lowercased(name), ArtifactKinds::deckSuffix)) return Text::graphemeSuffix(name, 8);
    std::string ext = pathExtension(name);
    return ext.empty() ? std::string() : "." + ext;
}

// Works out the name a rename would give without changing anything. The file's ending is kept
// whatever is typed, so a rename can't change its format.
std::optional<std::string> MobileMadeFiles::renamedName(UUID fileID, std::string_view typed,
                                                        const std::vector<std::string>& attached) const {
    const MadeFile* f = file(fileID);
    if (!f) return std::nullopt;
    std::string end = ending(f->name);
    std::string text = Text::trimmingWhitespaceAndNewlines(typed);
    if (!end.empty()) {
        std::string lowerEnd = Text::lowercased(end);
        std::string lower = Text::lowercased(text);
        // An ending typed along with the name is taken off so that it isn't doubled: for
        // "notes.md", typing "Plan.MD" leaves "Plan" and ends as "Plan.md".
        if (endsWith(lower, lowerEnd)) {
            std::size_t count = Text::graphemeCount(text), cut = Text::graphemeCount(end);
            text = Text::graphemePrefix(text, count >= cut ? count - cut : 0);
        }
    }
    if (text.empty()) return std::nullopt;
    auto safe = safeName(text + ".x");
    // A typed name of only dots and slashes leaves none of the text.
    if (!safe || !endsWith(*safe, ".x")) return std::nullopt;
    std::string base = Text::trimmingWhitespace(safe->substr(0, safe->size() - 2));
    std::size_t endLength = Text::graphemeCount(end);
    // These are unsigned, so an ending longer than the limit has to give 0 rather than wrap round.
    std::size_t limit = maxNameLength > endLength ? maxNameLength - endLength : 0;
    if (Text::graphemeCount(base) > limit) base = Text::trimmingWhitespace(Text::graphemePrefix(base, limit));
    if (base.empty()) return std::nullopt;
    // The file's own name is left out, so a change of letter case alone is possible. Removed files
    // still count until they are purged, because undoRemove can bring them back.
    std::set<std::string> taken = keys(attached);
    for (const auto& other : files_)
        if (other.id != fileID) taken.insert(nameKey(other.name));
    std::string candidate = base + end;
    for (std::int64_t n = 2; taken.contains(nameKey(candidate)); ++n) candidate = base + " (" + std::to_string(n) + ")" + end;
    return candidate;
}

// Look-ups.

const MadeFile* MobileMadeFiles::file(UUID id) const {
    for (const auto& f : files_)
        if (f.id == id) return &f;
    return nullptr;
}

// The pointer leads into files_, so it is good only until a file is added or a purge rebuilds the
// list.
MadeFile* MobileMadeFiles::mutableFile(UUID id) {
    for (auto& f : files_)
        if (f.id == id) return &f;
    return nullptr;
}

// Looks through all current names before any asked-for name, so a file really called that wins
// over one that was merely requested or formerly known by it. Removed files don't match in either
// pass.
const MadeFile* MobileMadeFiles::file(std::string_view named) const {
    std::string key = nameKey(named);
    for (const auto& f : files_)
        if (!f.isRemoved() && nameKey(f.name) == key) return &f;
    for (const auto& f : files_)
        if (!f.isRemoved() && f.asked && nameKey(*f.asked) == key) return &f;
    return nullptr;
}

// Returns copies, most recently updated first, with ties settled by creation date. Changing them
// does not change the index.
std::vector<MadeFile> MobileMadeFiles::visible() const {
    std::vector<MadeFile> out;
    for (const auto& f : files_)
        if (!f.isRemoved()) out.push_back(f);
    std::stable_sort(out.begin(), out.end(), [](const MadeFile& a, const MadeFile& b) {
        if (a.updatedAt() != b.updatedAt()) return a.updatedAt() > b.updatedAt();
        return a.createdAt > b.createdAt;
    });
    return out;
}

MadeFilesPage MobileMadeFiles::page(std::vector<AttachedFileRef> attached) const {
    MadeFilesPage p;
    for (auto& f : visible()) (f.isDownloaded() ? p.downloaded : p.made).push_back(std::move(f));
    p.attached = std::move(attached);
    return p;
}

// Operations.

std::expected<MadeFileWrite, MadeFileRefusal> MobileMadeFiles::beginWrite(std::string_view name,
                                                                         const std::vector<std::string>& attached,
                                                                         std::optional<std::string> note,
                                                                         std::optional<UUID> turnID, bool anyKind, Date now) {
    auto safe = safeName(name);
    if (!safe) return std::unexpected(MadeFileRefusal::noName());
    if (!anyKind && !isTextFormat(classifyAttachment(*safe))) return std::unexpected(MadeFileRefusal::notText(*safe));
    note = trimmedNote(std::move(note));
    // A live file with this name, or one once asked for under it, gets a new version instead of a
    // second file.
    if (const MadeFile* found = file(*safe)) {
        MadeFile& f = *mutableFile(found->id);
        // One write at a time per file, so the handle of a running write keeps pointing at the
        // newest version.
        if (f.state() == MadeFileState::writing && !f.versions.empty()) return std::unexpected(MadeFileRefusal::busy(f.name));
        MadeFileVersion v;
        v.number = f.nextNumber();
        v.createdAt = now;
        v.turnID = turnID;
        v.state = MadeFileState::writing;
        // Without a new note the current version's note carries over.
        v.note = note ? note : (f.current() ? f.current()->note : std::nullopt);
        insertNewest(f, v);
        return MadeFileWrite{f.id, v.number, f.name, f.relativePath(v), true, std::nullopt};
    }
    std::set<std::string> taken = keys(attached);
    // Removed files are counted as well, so one brought back by undoRemove finds its name still
    // free of clashes.
    for (const auto& f : files_) taken.insert(nameKey(f.name));
    std::string chosen = unique(*safe, taken);
    MadeFileVersion v;
    v.createdAt = now;
    v.turnID = turnID;
    v.note = note;
    MadeFile f;
    f.id = UUID::random();
    f.name = chosen;
    // The requested name is remembered when it had to change. If "plan.md" is attached, the file
    // becomes "plan (2).md", and a later write to "plan.md" still finds it through file().
    if (chosen != *safe) f.asked = *safe;
    f.createdAt = now;
    f.versions = {v};
    files_.push_back(f);
    return MadeFileWrite{f.id, 1, chosen, f.relativePath(v), false, chosen != *safe ? std::optional(*safe) : std::nullopt};
}

// Always adds a new file, even when the name is already in use, where beginWrite would add a
// version to the existing one.
std::expected<MadeFileWrite, MadeFileRefusal> MobileMadeFiles::beginDownload(std::string_view name, std::string_view source,
                                                                            const std::vector<std::string>& attached,
                                                                            std::optional<UUID> turnID, Date now) {
    auto safe = safeName(name);
    if (!safe) return std::unexpected(MadeFileRefusal::noName());
    std::set<std::string> taken = keys(attached);
    for (const auto& f : files_) {
        taken.insert(nameKey(f.name));
        // Names that live files were asked for are avoided too. A download taking such a name
        // would win the lookup in file() and draw later writes away from the file they were meant
        // for.
        if (!f.isRemoved() && f.asked) taken.insert(nameKey(*f.asked));
    }
    std::string chosen = unique(*safe, taken);
    MadeFileVersion v;
    v.createdAt = now;
    v.turnID = turnID;
    v.source = std::string(source);
    // A source without a readable host leaves the note as it was.
    if (auto host = v.sourceHost()) v.note = "Downloaded from " + *host;
    MadeFile f;
    f.id = UUID::random();
    f.name = chosen;
    f.createdAt = now;
    f.versions = {v};
    files_.push_back(f);
    return MadeFileWrite{f.id, 1, chosen, f.relativePath(v), false, chosen != *safe ? std::optional(*safe) : std::nullopt};
}

// Replaces the recorded source of a download already begun, and the note with it when the new
// source has a host. Does nothing if the file or version has gone.
void MobileMadeFiles::fetchedFrom(const MadeFileWrite& write, std::string source) {
    if (MadeFile* f = mutableFile(write.fileID))
        if (MadeFileVersion* v = f->version(write.number)) {
            v->source = std::move(source);
            if (auto host = v->sourceHost()) v->note = "Downloaded from " + *host;
        }
}

// Marks the version complete and clears any earlier failure. Like the two methods after it, it
// quietly does nothing when the file or version is no longer in the index.
void MobileMadeFiles::finishWrite(const MadeFileWrite& write, std::int64_t size) {
    if (MadeFile* f = mutableFile(write.fileID))
        if (MadeFileVersion* v = f->version(write.number)) {
            v->state = MadeFileState::done;
            v->size = size;
            v->failure.reset();
        }
}

// The size reached so far is stored, because keepAsItIs accepts a stopped version only if it holds
// at least one byte.
void MobileMadeFiles::cutShort(const MadeFileWrite& write, std::int64_t size) {
    if (MadeFile* f = mutableFile(write.fileID))
        if (MadeFileVersion* v = f->version(write.number)) {
            v->state = MadeFileState::stopped;
            v->size = size;
            v->failure.reset();
        }
}

// The size goes to 0, so a failed version doesn't report bytes that can't be used.
void MobileMadeFiles::failWrite(const MadeFileWrite& write, std::string reason) {
    if (MadeFile* f = mutableFile(write.fileID))
        if (MadeFileVersion* v = f->version(write.number)) {
            v->state = MadeFileState::failed;
            v->size = 0;
            v->failure = std::move(reason);
        }
}

// Sizes are left alone here, so whether a version stopped this way can be kept depends on the size
// it already had.
void MobileMadeFiles::stopWrites() {
    for (auto& f : files_)
        for (auto& v : f.versions)
            if (v.state == MadeFileState::writing) v.state = MadeFileState::stopped;
}

// Accepts partly written content as a finished version. Only the newest version can be accepted,
// and only when it was stopped with something in it.
bool MobileMadeFiles::keepAsItIs(UUID fileID) {
    MadeFile* f = mutableFile(fileID);
    if (!f || f->versions.empty()) return false;
    auto& v = f->versions.front();
    if (v.state != MadeFileState::stopped || v.size < 1) return false;
    v.state = MadeFileState::done;
    return true;
}

std::optional<MadeFileWrite> MobileMadeFiles::beginEdit(UUID fileID, Date now) {
    MadeFile* f = mutableFile(fileID);
    if (!f || f->isRemoved() || f->versions.empty() || !f->versions.front().isUsable()) return std::nullopt;
    const MadeFileVersion& current = f->versions.front();
    // Further edits go into the user's own newest version, so a run of edits makes one new version
    // and not one per save. A write by the agent in between starts another.
    if (current.isYours()) return MadeFileWrite{f->id, current.number, f->name, f->relativePath(current), false, std::nullopt};
    MadeFileVersion v;
    v.number = f->nextNumber();
    // The size starts as that of the version being edited, until finishEdit sets the real one. It
    // has to be read before insertNewest, which may invalidate the reference.
    v.size = current.size;
    v.createdAt = now;
    v.state = MadeFileState::done;
    v.author = MadeFileAuthor::you;
    v.editedAt = now;
    insertNewest(*f, v);
    return MadeFileWrite{f->id, v.number, f->name, f->relativePath(v), true, std::nullopt};
}

// Moves the edit date forward and leaves the creation date alone, which goes on showing when this
// edited version began.
void MobileMadeFiles::finishEdit(const MadeFileWrite& write, std::int64_t size, Date now) {
    if (MadeFile* f = mutableFile(write.fileID))
        if (MadeFileVersion* v = f->version(write.number)) {
            v->size = size;
            v->editedAt = now;
            v->state = MadeFileState::done;
        }
}

// Going back adds a copy on top and deletes nothing: with versions 1 to 3, returning to 1 adds a
// newer version of the same size. Only the entry is made here; the caller has to supply the
// content at the returned path.
std::optional<MadeFileWrite> MobileMadeFiles::beginRestore(UUID fileID, std::int64_t from, Date now) {
    MadeFile* f = mutableFile(fileID);
    if (!f || f->isRemoved() || f->state() == MadeFileState::writing) return std::nullopt;
    const MadeFileVersion* old = f->version(from);
    // Compares addresses within the same vector, so the version that is already current is
    // refused.
    if (!old || !old->isUsable() || old == f->current()) return std::nullopt;
    MadeFileVersion v;
    v.number = f->nextNumber();
    v.size = old->size;
    v.createdAt = now;
    v.state = MadeFileState::done;
    // ArtifactBar::title looks for the opening words of this note to show it as the row's title.
    v.note = "Back to version " + std::to_string(from);
    v.author = MadeFileAuthor::you;
    v.editedAt = now;
    insertNewest(*f, v);
    return MadeFileWrite{f->id, v.number, f->name, f->relativePath(v), true, std::nullopt};
}

// Drops the newest version and returns its folder for deletion. Returns an empty list, with
// nothing changed, if that version is the user's, is still being written, or is the only one.
std::vector<std::string> MobileMadeFiles::undoChange(UUID fileID) {
    MadeFile* f = mutableFile(fileID);
    if (!f || f->versions.size() < 2) return {};
    const auto& current = f->versions.front();
    if (current.isYours() || current.state == MadeFileState::writing) return {};
    // Built before the erase, because current refers to the element about to go.
    std::string folder = f->versionFolder(current.number);
    f->versions.erase(f->versions.begin());
    return {folder};
}

// Clears away a newest version that was stopped or failed; in any other state nothing happens.
std::vector<std::string> MobileMadeFiles::discard(UUID fileID) {
    MadeFile* f = mutableFile(fileID);
    if (!f || f->versions.empty()) return {};
    auto state = f->versions.front().state;
    if (state != MadeFileState::stopped && state != MadeFileState::failed) return {};
    // With a single version there is nothing to fall back on, so the whole file goes and a removed
    // record takes its place.
    if (f->versions.size() == 1) return purgeWhere([fileID](const MadeFile& g) { return g.id == fileID; });
    std::string folder = f->versionFolder(f->versions.front().number);
    f->versions.erase(f->versions.begin());
    return {folder};
}

// Only sets a mark, so the versions stay in place for undoRemove. A file being written can't be
// removed, and removing it twice returns false the second time.
bool MobileMadeFiles::remove(UUID fileID, Date now) {
    MadeFile* f = mutableFile(fileID);
    if (!f || f->isRemoved() || (!f->versions.empty() && f->state() == MadeFileState::writing)) return false;
    f->removedAt = now;
    return true;
}

bool MobileMadeFiles::undoRemove(UUID fileID, Date now) {
    MadeFile* f = mutableFile(fileID);
    // At exactly undoWindow the undo is refused and purge() takes the file, so one moment can't
    // allow both.
    if (!f || !f->removedAt || now - *f->removedAt >= undoWindow) return false;
    f->removedAt.reset();
    return true;
}

std::vector<MadeFile> MobileMadeFiles::undoable(Date now) const {
    std::vector<MadeFile> out;
    for (const auto& f : files_)
        if (f.removedAt && now - *f.removedAt < undoWindow) out.push_back(f);
    return out;
}

// The moment the oldest mark runs out, at which purge() would first have something to do. Empty
// when no file is marked.
std::optional<Date> MobileMadeFiles::nextPurge() const {
    std::optional<Date> earliest;
    for (const auto& f : files_)
        if (f.removedAt && (!earliest || *f.removedAt < *earliest)) earliest = f.removedAt;
    if (!earliest) return std::nullopt;
    return *earliest + undoWindow;
}

// Ends a removal at once without waiting for the undo window, but only for a file that is already
// marked.
std::vector<std::string> MobileMadeFiles::finishRemoval(UUID fileID) {
    return purgeWhere([fileID](const MadeFile& f) { return f.id == fileID && f.removedAt; });
}

std::vector<std::string> MobileMadeFiles::purge(Date now) {
    return purgeWhere([now](const MadeFile& f) { return f.removedAt && now - *f.removedAt >= undoWindow; });
}

// Shared by all removals that leave a record. Splits the files into kept and dropped, keeps the
// order of those that stay, and returns the folders the caller has to delete. It rebuilds files_,
// so pointers from file() or mutableFile() are invalid afterwards.
std::vector<std::string> MobileMadeFiles::purgeWhere(const std::function<bool(const MadeFile&)>& pick) {
    std::vector<std::string> folders;
    std::vector<MadeFile> keep;
    for (auto& f : files_) {
        if (!pick(f)) {
            keep.push_back(std::move(f));
            continue;
        }
        std::vector<UUID> turns;
        // Versions are newest first, so walking backwards lists the turns from oldest to newest,
        // each once. cards() needs them to show the removed card under the right turns.
        for (auto it = f.versions.rbegin(); it != f.versions.rend(); ++it)
            if (it->turnID && std::find(turns.begin(), turns.end(), *it->turnID) == turns.end()) turns.push_back(*it->turnID);
        removed_.emplace_back(f.id, f.name, turns.empty() ? std::nullopt : std::optional(turns));
        folders.push_back(f.folder());
    }
    files_ = std::move(keep);
    return folders;
}

std::optional<MadeFileRename> MobileMadeFiles::rename(UUID fileID, std::string_view to, const std::vector<std::string>& attached) {
    MadeFile* f = mutableFile(fileID);
    if (!f || f->isRemoved() || (!f->versions.empty() && f->state() == MadeFileState::writing)) return std::nullopt;
    // Names are settled before anything changes, so a refused or unchanged name leaves the file as
    // it was.
    auto newName = renamedName(fileID, to, attached);
    if (!newName || *newName == f->name) return std::nullopt;
    MadeFileRename result{fileID, f->name, *newName, {}};
    // The file's name is part of the path in every version folder, so each version gives one move.
    // The paths need the old name and are built before it is replaced.
    for (const auto& v : f->versions) {
        std::string folder = f->versionFolder(v.number);
        result.moves.push_back({folder + "/" + f->name, folder + "/" + *newName});
    }
    // The old name stays findable through file(), so a later write under it reaches this file
    // unless another live file bears that name. Any asked-for name held before is replaced.
    f->asked = f->name;
    f->name = *newName;
    return result;
}

// Cuts the index down to the pinned files that have a version to keep. Unlike a purge it leaves no
// removed records and clears the existing ones, so cards for dropped files are no longer found.
std::vector<std::string> MobileMadeFiles::keepOnly(const std::set<UUID>& pinned) {
    std::set<UUID> keepIDs;
    for (const auto& f : kept(pinned)) keepIDs.insert(f.id);
    std::vector<std::string> folders;
    std::vector<MadeFile> keep;
    for (auto& f : files_) {
        if (keepIDs.contains(f.id)) keep.push_back(std::move(f));
        else folders.push_back(f.folder());
    }
    files_ = std::move(keep);
    removed_.clear();
    return folders;
}

// Brings a loaded index to rest: writes still marked as running become stopped, and every marked
// removal is completed whether or not its undo window has passed.
std::vector<std::string> MobileMadeFiles::settleAfterLaunch() {
    stopWrites();
    return purgeWhere([](const MadeFile& f) { return f.removedAt.has_value(); });
}

// Keeping in Pinned.

std::vector<MadeFile> MobileMadeFiles::kept(const std::set<UUID>& pinned) const {
    std::vector<MadeFile> out;
    // Being pinned is not enough: a file without a kept version is left out, as there would be
    // nothing to hold on to.
    for (auto& f : visible())
        if (pinned.contains(f.id) && f.kept()) out.push_back(std::move(f));
    return out;
}

std::optional<std::string> MobileMadeFiles::keepLine(const std::set<UUID>& pinned) const {
    std::vector<std::string> titles;
    for (const auto& f : kept(pinned)) titles.push_back(ArtifactKinds::title(f.name));
    if (titles.empty()) return std::nullopt;
    if (titles.size() == 1) return titles.front() + " stays in Pinned.";
    std::string text;
    // The last title is left for the final "and": three titles read "A, B and C stay in Pinned."
    for (std::size_t i = 0; i + 1 < titles.size(); ++i) text += (i ? ", " : "") + titles[i];
    return text + " and " + titles.back() + " stay in Pinned.";
}

// Lists the files that deleting the chat would lose: those with a kept version that are not
// staying in Pinned. With none, the plain dialog is used.
ChatDeleteDialog MobileMadeFiles::deleteDialog(const std::set<UUID>& keeping) const {
    std::set<UUID> keptIDs;
    for (const auto& f : kept(keeping)) keptIDs.insert(f.id);
    std::vector<std::string> names;
    for (const auto& f : visible())
        if (f.kept() && !keptIDs.contains(f.id)) names.push_back(f.name);
    if (names.empty()) return ChatDeleteDialog::plain();
    return ChatDeleteDialog::withFiles(std::move(names));
}

ChatDeleteDialog MobileMadeFiles::deleteDialog() const { return deleteDialog(std::set<UUID>{}); }

// Queries.

std::optional<MadeFileCard> MobileMadeFiles::card(UUID fileID, std::int64_t version) const {
    using K = MadeFileCard::Status::Kind;
    // A purged file lives on only in these records, so its card is built from the remembered name
    // and always reads as removed.
    for (const auto& r : removed_)
        if (r.id == fileID)
            return MadeFileCard{fileID, r.name, classifyAttachment(r.name), version, MadeFileCard::Status::of(K::removed), std::nullopt};
    const MadeFile* f = file(fileID);
    if (!f) return std::nullopt;
    const MadeFileVersion* v = f->version(version);
    if (!v) return std::nullopt;
    auto agent = f->agentVersions();
    // The version to compare with depends on who wrote this one: current() for the user's, the
    // first of agentVersions() for the agent's. An agent version therefore keeps its own status
    // after the user edits on top of it, and does not turn into an earlier version.
    std::optional<MadeFileVersion> reference;
    if (v->isYours()) {
        if (f->current()) reference = *f->current();
    } else if (!agent.empty()) {
        reference = agent.front();
    }
    MadeFileCard::Status status = MadeFileCard::Status::of(K::earlierVersion);
    if (f->isRemoved()) {
        status = MadeFileCard::Status::of(K::removed);
    } else if (reference && reference->number == version) {
        switch (v->state) {
            case MadeFileState::writing: status = MadeFileCard::Status::of(K::writing); break;
            // With a single agent version the card says done; from the second on it says updated.
            // The user's versions aren't counted here.
            case MadeFileState::done: status = MadeFileCard::Status::of(agent.size() < 2 ? K::done : K::updated); break;
            case MadeFileState::stopped: status = MadeFileCard::Status::of(K::stopped); break;
            case MadeFileState::failed: status = MadeFileCard::Status::failed(v->failure ? *v->failure : "Couldn't write it."); break;
        }
    }
    return MadeFileCard{fileID, f->name, f->format(), version, status, v->note, f->isDownloaded()};
}

std::vector<MadeFileCard> MobileMadeFiles::cards(UUID turn) const {
    std::vector<MadeFileCard> out;
    for (const auto& f : files_)
        for (const auto& v : f.versions)
            if (v.turnID == turn) {
                if (auto c = card(f.id, v.number)) out.push_back(*c);
                // Stops at the first match, so a file written several times in one turn gets one
                // card, for the newest of those versions.
                break;
            }
    for (const auto& r : removed_)
        if (r.turns && std::find(r.turns->begin(), r.turns->end(), turn) != r.turns->end())
            if (auto c = card(r.id, 1)) out.push_back(*c);
    return out;
}

bool MobileMadeFiles::showsFilesGlyph(std::size_t attached) const {
    if (attached > 0) return true;
    return std::any_of(files_.begin(), files_.end(), [](const MadeFile& f) { return !f.isRemoved(); });
}

// Describes the live files in one sentence for the model, or gives nothing when there are none.
std::optional<std::string> MobileMadeFiles::modelSummary() const {
    auto live = visible();
    if (live.empty()) return std::nullopt;
    std::string text = "Files you made in this chat: ";
    bool first = true;
    for (const auto& f : live) {
        std::string parts;
        switch (f.state()) {
            case MadeFileState::writing: parts += ", being written"; break;
            case MadeFileState::done: break;
            case MadeFileState::stopped: parts += ", cut short"; break;
            case MadeFileState::failed: parts += ", failed"; break;
        }
        if (auto host = f.downloadedFrom()) parts += ", downloaded from " + *host;
        if (f.current() && f.current()->isYours()) parts += ", edited by the user since you wrote it";
        // Each part starts with a comma and a space, which are cut off when no version count
        // precedes them. One failed version gives "plan.md (failed)", three give "plan.md (3
        // versions, failed)", and a single finished one just "plan.md".
        std::string details = f.versions.size() > 1 ? std::to_string(f.versions.size()) + " versions" + parts
                                                    : (parts.size() >= 2 ? parts.substr(2) : parts);
        text += (first ? "" : ", ") + f.name + (details.empty() ? "" : " (" + details + ")");
        first = false;
    }
    return text;
}

// Lists the kept version of each live file with its path; files without one are skipped.
std::vector<MadeFileSaveItem> MobileMadeFiles::filesToSave() const {
    std::vector<MadeFileSaveItem> out;
    for (const auto& f : visible())
        if (const auto* k = f.kept()) out.push_back({f.name, f.relativePath(*k)});
    return out;
}

MadeFilesInfo MobileMadeFiles::info(Date startedAt, std::int64_t attached) const {
    MadeFilesInfo i;
    i.startedAt = startedAt;
    i.filesAttached = attached;
    for (const auto& f : visible()) {
        if (f.isDownloaded()) {
            // Downloads are added to the attached count and not to the made one, and their older
            // versions aren't counted. Their bytes still go into the total.
            ++i.filesAttached;
        } else {
            ++i.filesMade;
            // The size is made signed before 1 is taken off, so a file without versions gives -1,
            // raised to 0, and not a huge unsigned number.
            i.earlierVersions += std::max<std::int64_t>(0, std::int64_t(f.versions.size()) - 1);
        }
        i.bytes += f.bytes();
    }
    return i;
}

// Turns a chat title into a folder name. Slashes become hyphens, so it stays one path component,
// and an empty or default title falls back to a fixed name.
std::string MobileMadeFiles::saveAllFolderName(std::string_view chatTitle) {
    std::string text = Text::trimmingWhitespaceAndNewlines(stripLeadingDots(cleaned(chatTitle, U"/\\:*?\"<>|")));
    // 79 characters and the ellipsis make 80 at most.
    if (Text::graphemeCount(text) > 80) text = Text::trimmingWhitespaceAndNewlines(Text::graphemePrefix(text, 79)) + "\u2026";
    if (text.empty() || text == "New chat") return "Morvane files";
    return text;
}

std::optional<MadeFileRemoveAsk> MobileMadeFiles::removeAsk(UUID fileID) const {
    const MadeFile* f = file(fileID);
    // Follows the same conditions as remove(), so the question is asked only where removal would
    // go ahead.
    if (!f || f->isRemoved()) return std::nullopt;
    if (!f->versions.empty() && f->state() == MadeFileState::writing) return std::nullopt;
    std::size_t earlier = f->versions.empty() ? 0 : f->versions.size() - 1;
    std::string message = "It goes from this chat and from Library";
    if (earlier == 1) message += ", with its earlier version";
    else if (earlier >= 2) message += ", with its earlier versions";
    message += ". A copy you saved to Files stays.";
    return MadeFileRemoveAsk{"Remove " + f->name + "?", message};
}

std::vector<std::string> MobileMadeFiles::names() const {
    std::vector<std::string> out;
    for (const auto& f : visible())
        if (f.kept()) out.push_back(f.name);
    return out;
}

// Coding.

std::expected<MobileMadeFiles, std::string> MobileMadeFiles::decode(std::string_view bytes) {
    auto j = parseJson(bytes);
    if (!j || !j->is_object()) return std::unexpected(std::string("The made-files index is not a JSON object."));
    // One unreadable entry throws and fails the whole index, while an entry with no versions is
    // just left out.
    try {
        MobileMadeFiles index;
        index.version = jsonRequireOr<std::int64_t>(*j, "version", formatVersion);
        index.sessionID = jsonRequire<UUID>(*j, "sessionID");
        for (auto& f : requiredList<MadeFile>(*j, "files", fileFrom, true)) {
            // A name that would lead out of its folder drops its own entry, not the index.
            if (f.versions.empty() || !isSinglePathComponent(f.name)) continue;
            // Stored order is not relied on: sorting here sets up the newest-first rule that the
            // other methods expect.
            std::stable_sort(f.versions.begin(), f.versions.end(),
                             [](const MadeFileVersion& a, const MadeFileVersion& b) { return a.number > b.number; });
            index.files_.push_back(std::move(f));
        }
        index.removed_ = requiredList<RemovedMadeFile>(*j, "removed", removedFrom, true);
        return index;
    } catch (const std::exception& e) {
        return std::unexpected(std::string("The made-files index can't be read: ") + e.what());
    }
}

// Writes what decode() reads, including files marked as removed with their dates, so a pending
// removal survives saving.
std::string MobileMadeFiles::encoded() const {
    Json files = Json::array();
    for (const auto& f : files_) files.push_back(fileJson(f));
    Json removed = Json::array();
    for (const auto& r : removed_) {
        Json e{{"id", r.id}, {"name", r.name}};
        if (r.turns) e["turns"] = *r.turns;
        removed.push_back(std::move(e));
    }
    // nlohmann's object keeps its keys sorted, which is the stored order.
    Json j{{"version", version}, {"sessionID", sessionID}, {"files", std::move(files)}, {"removed", std::move(removed)}};
    return encodeJsonPretty(j);
}

}  // namespace morvane
