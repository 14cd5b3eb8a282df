/*
 * Loads a file's text on a worker, hands it to the file's session and puts up a sheet editor once
 * that session counts as loaded. Each read carries a key made from the path and the content's
 * state, and its result is dropped if the page's key has changed by the time it ends. The session
 * is flushed when the window stops being active, on unmapping and on destruction.
 */
#include "MorvaneMac/UI/Artifact/PadArtifactPage.h"

#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Platform/Worker.h"
#include "MorvaneMac/UI/Artifact/PadSheetEditor.h"

namespace morvane {

namespace {

// The path is taken by value because the coroutine and the worker's lambda can outlive the
// caller's argument. A worker that returns nothing and a file that can't be read both come out as
// an empty result.
Task<std::optional<std::string>> readText(std::filesystem::path file) {
    auto work = [file]() -> std::optional<std::string> {
        auto bytes = readFile(file);
        if (!bytes) return std::nullopt;
        return AttachmentText::decode(*bytes);
    };
    auto read = co_await runOnWorker(std::move(work));
    if (!read) co_return std::nullopt;
    co_return std::move(*read);
}

}  // namespace

PadArtifactPage::PadArtifactPage(FileTabAddress address, ArtifactContent content, std::filesystem::path file, ArtifactKind kind,
                                 std::shared_ptr<MacMadeFiles> files)
    : address_(address), content_(std::move(content)), file_(std::move(file)), kind_(kind), files_(std::move(files)) {
    reader = &readText;
    backdrop_.set_name("pad-artifact-page");
    backdrop_.add_css_class("pad-artifact-page");
    backdrop_.set_hexpand(true);
    backdrop_.set_vexpand(true);
    set_child(backdrop_);
    spinner_.set_halign(Gtk::Align::CENTER);
    spinner_.set_valign(Gtk::Align::CENTER);
    spinner_.set_size_request(24, 24);
    add_overlay(spinner_);
    // The session must be found before the observation and load() below, as both use it at once.
    session_ = PadArtifactSession::find(address_.chat, address_.file, kind_, content_.name, files_);
    loaded_ = observeChanges([this] { return session_->isLoaded(); }, [this](bool loaded) {
        if (loaded) showEditor();
    });
    load();
}

// The page owns the editor while the backdrop is its parent, so it is unparented before the
// members are destroyed. The flush comes after that, as in on_unmap().
PadArtifactPage::~PadArtifactPage() {
    active_.disconnect();
    if (editor_) backdrop_.remove(*editor_);
    if (session_) session_->flush();
}

// Gives, for example, "/a/b.csv|false|true|3". A missing version is written as 0, and the
// content's name is left out, so a new name at the same path does not cause another read.
std::string PadArtifactPage::loadKey(const std::filesystem::path& file, const ArtifactContent& content) {
    return file.string() + "|" + (content.isWriting ? "true" : "false") + "|" + (content.isCurrent ? "true" : "false") + "|" +
           std::to_string(content.version.value_or(0));
}

void PadArtifactPage::update(ArtifactContent content, std::filesystem::path file) {
    content_ = std::move(content);
    file_ = std::move(file);
    if (loadKey(file_, content_) == key_) return;
    session_ = PadArtifactSession::find(address_.chat, address_.file, kind_, content_.name, files_);
    load();
}

void PadArtifactPage::load() {
    key_ = loadKey(file_, content_);
    ++pending_;
    std::weak_ptr<bool> alive = alive_;
    std::string key = key_;
    ArtifactContent content = content_;
    // The alive check must come first, since `this` may be gone. The count goes down before the
    // other checks, so failed and overtaken reads stop being pending too.
    auto finish = [this, alive, key, content](std::optional<std::string> text) {
        if (alive.expired()) return;
        --pending_;
        // A read that a newer one overtook would hand older text over last: it is dropped.
        if (!text || key != key_) return;
        session_->load(*text, content);
    };
    spawn(reader(file_), std::move(finish));
    // The session may already hold text, in which case the editor shows at once while the new read
    // goes on.
    if (session_->isLoaded.peek()) showEditor();
    else spinner_.start();
}

void PadArtifactPage::showEditor() {
    spinner_.stop();
    spinner_.set_visible(false);
    // This can be reached from both load() and the observation, so the editor is built once and
    // then kept. Kinds other than sheet only have their spinner taken away.
    if (editor_ || kind_ != ArtifactKind::sheet) return;
    editor_ = std::make_unique<PadSheetEditor>(session_);
    backdrop_.append(*editor_);
    editor_->set_hexpand(true);
    editor_->set_vexpand(true);
}

void PadArtifactPage::on_map() {
    Gtk::Overlay::on_map();
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) {
        // The page can be mapped again, perhaps in another window; dropping the earlier connection
        // keeps one handler at a time, on the current window.
        active_.disconnect();
        active_ = window->property_is_active().signal_changed().connect([this, window] {
            if (!window->is_active() && session_) session_->flush();
        });
    }
}

void PadArtifactPage::on_unmap() {
    active_.disconnect();
    // The editor commits an open field as it goes; that edit is saved with the rest.
    Gtk::Overlay::on_unmap();
    if (session_) session_->flush();
}

}  // namespace morvane
