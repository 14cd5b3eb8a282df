/*
 * Holds the live text of one made file, with its undo history and delayed saving. Sessions are
 * found through a registry keyed by file, so views of the same file share one. Text arrives by
 * load from the store, by edit from the user and by restoreText from the undo history; each
 * registers the previous text first, except a first load and edits merged into a burst. edit and
 * restoreText mark the text dirty and start a timer, and flush writes it to the store.
 */
#include "MorvaneKit/Artifacts/PadArtifactSession.h"

#include <map>

namespace morvane {

namespace {

std::map<UUID, std::shared_ptr<PadArtifactSession>>& registry() {
    // Holds strong references, so a session stays alive until find puts another in its place.
    static std::map<UUID, std::shared_ptr<PadArtifactSession>> open;
    return open;
}

}  // namespace

PadArtifactSession::PadArtifactSession(UUID chat, UUID fileID, ArtifactKind kind, std::string name,
                                       std::shared_ptr<MacMadeFiles> files)
    : chat(chat), fileID(fileID), kind(kind), files(std::move(files)) {
    this->name = std::move(name);
}

std::shared_ptr<PadArtifactSession> PadArtifactSession::find(UUID chat, UUID fileID, ArtifactKind kind, const std::string& name,
                                                             const std::shared_ptr<MacMadeFiles>& files) {
    auto& open = registry();
    // A session with another kind or store isn't reused; the new one takes over its entry.
    if (auto it = open.find(fileID); it != open.end() && it->second->kind == kind && it->second->files == files) {
        it->second->name = name;
        return it->second;
    }
    auto session = std::make_shared<PadArtifactSession>(chat, fileID, kind, name, files);
    open[fileID] = session;
    return session;
}

std::shared_ptr<PadArtifactSession> PadArtifactSession::forTab(const FileTabAddress& address, std::optional<ArtifactKind> kind,
                                                               const std::string& name, const std::shared_ptr<MacMadeFiles>& files) {
    // An absent kind also differs from sheet, so it gives no session.
    if (address.source != FileTabAddress::Source::made || kind != ArtifactKind::sheet) return nullptr;
    return find(address.chat, address.file, ArtifactKind::sheet, name, files);
}

std::shared_ptr<PadArtifactSession> PadArtifactSession::registered(UUID fileID) {
    auto& open = registry();
    auto it = open.find(fileID);
    return it == open.end() ? nullptr : it->second;
}

std::optional<std::filesystem::path> PadArtifactSession::fileURL() const {
    auto index = files->files(chat);
    const MadeFile* file = index.file(fileID);
    if (!file) return std::nullopt;
    const MadeFileVersion* kept = file->kept();
    if (!kept) return std::nullopt;
    return files->location(chat, file->relativePath(*kept));
}

void PadArtifactSession::load(const std::string& newText, const ArtifactContent& content) {
    std::int64_t newVersion = content.version.value_or(0);
    // Read before version is overwritten at the end, as the check for a newer version needs both.
    std::int64_t oldVersion = version.peek();
    isWriting = content.isWriting;
    isCurrent = content.isCurrent;
    name = content.name;
    if (!isLoaded.peek()) {
        text = newText;
        revision = revision.peek() + 1;
    } else if (newText != text.peek()) {
        // If dirty_ stayed set, the next flush would save the loaded text back as the user's edit.
        cancelSave();
        dirty_ = false;
        std::string before = text.peek();
        replace(newText, "Change");
        std::optional<ArtifactChange> made;
        // A change is shown only for a newer, current version that the user didn't write, such as
        // going from 3 to 4 by the agent. In other cases `made` stays empty and clears the change
        // shown before.
        if (oldVersion < newVersion && content.isCurrent) {
            auto index = files->files(chat);
            if (const MadeFile* file = index.file(fileID))
                if (const MadeFileVersion* v = file->version(newVersion); v && !v->isYours())
                    made = ArtifactChange{fileID, oldVersion, newVersion, ArtifactChange::changedLines(before, newText), v->note};
        }
        change = std::move(made);
    }
    version = newVersion;
    isLoaded = true;
}

void PadArtifactSession::edit(const std::string& newText, const std::string& actionName) {
    if (!isEditable() || newText == text.peek()) return;
    Date now = clock();
    // The gap is measured from the latest edit, not the first, so steady typing is one undo step
    // however long it lasts. This must run before text is set, because it captures the text to go
    // back to.
    if (!lastEditAt_ || now - *lastEditAt_ > mergeWindow) registerRestore(actionName);
    lastEditAt_ = now;
    text = newText;
    dirty_ = true;
    change = std::nullopt;
    scheduleSave();
}

void PadArtifactSession::registerRestore(const std::string& actionName) {
    // The undo manager belongs to the session, so a strong reference in its step would keep the
    // session alive in a cycle.
    std::weak_ptr<PadArtifactSession> weak = weak_from_this();
    std::string captured = text.peek();
    undoManager.registerUndo([weak, captured, actionName] {
        if (auto self = weak.lock()) self->restoreText(captured, actionName);
    });
    undoManager.setActionName(actionName);
}

void PadArtifactSession::replace(const std::string& newText, const std::string& actionName) {
    registerRestore(actionName);
    lastEditAt_.reset();
    text = newText;
    revision = revision.peek() + 1;
}

void PadArtifactSession::restoreText(const std::string& captured, const std::string& actionName) {
    // During an undo this registration lands in the redo history, which is what makes the undo
    // redoable.
    registerRestore(actionName);
    lastEditAt_.reset();
    text = captured;
    revision = revision.peek() + 1;
    change = std::nullopt;
    // Restored text is saved like typed text, so the store follows undo and redo.
    dirty_ = true;
    scheduleSave();
}

void PadArtifactSession::cancelSave() {
    pendingSave_.cancel();
    pendingSave_ = TaskHandle();
}

void PadArtifactSession::scheduleSave() {
    // Each edit restarts the wait, so a save comes only after a pause of saveDelay.
    cancelSave();
    // GLib timers run on the monotonic clock, so changing the wall clock moves no save.
    auto wait = [](std::weak_ptr<PadArtifactSession> weak) -> Task<void> {
        auto slept = co_await sleepFor(saveDelay);
        if (!slept) co_return;
        if (auto self = weak.lock()) self->flush();
    };
    // Passed as a parameter, not captured: the coroutine keeps its parameters, while captures
    // would end with the lambda.
    std::weak_ptr<PadArtifactSession> weak = weak_from_this();
    pendingSave_ = spawn(wait(weak));
}

void PadArtifactSession::flush() {
    cancelSave();
    if (!dirty_) return;
    dirty_ = false;
    files->saveEdit(chat, fileID, text.peek(), clock());
}

void PadArtifactSession::undoAgentChange() {
    auto shown = change.peek();
    if (!shown) return;
    change = std::nullopt;
    // Saves a pending edit before the store is asked to undo the change.
    flush();
    // The session's own history is the fallback when the store reports that it didn't undo.
    if (!files->undoChange(chat, shown->fileID)) undoManager.undo();
}

void PadArtifactSession::ask() {
    // A selection leads straight to asking; without one, only a page goes on to picking, and other
    // kinds do nothing.
    if (selection.peek()) isAsking = true;
    else if (kind == ArtifactKind::page) isPicking = true;
}

}  // namespace morvane
