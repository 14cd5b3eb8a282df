// The agent controller's attached files: the composer's pending files, their reads, the files
// kept with each chat, and what the model is told of them.
#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include "MorvaneCore/Attachments/AttachmentPager.h"
#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Attachments/MacPageAttachment.h"
#include "MorvaneCore/Chats/MacChatAttachments.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Attachments/MacAttachmentFiles.h"
#include "MorvaneKit/Browser/PageAgentBridge.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Platform/Worker.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/MacPageScript.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view cannotOpen = "Couldn’t open it.";

// Where a read takes its bytes from. Keeping a sent file points it at the kept copy before the
// temporary one goes, so a read that has not opened its file yet opens the kept one.
struct ReadSource {
    std::mutex lock;
    fs::path path;
};

AttachmentContent readStored(const std::shared_ptr<ReadSource>& source, const std::string& name, AttachmentFormat format) {
    int fd = -1;
    {
        std::lock_guard guard(source->lock);
        fd = ::open(source->path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return AttachmentContent::unreadable(std::string(cannotOpen));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return AttachmentContent::unreadable(std::string(cannotOpen));
    }
    if (info.st_size == 0) {
        ::close(fd);
        return MacAttachmentFiles::readers().read(std::string_view(), name, format);
    }
    GMappedFile* mapped = g_mapped_file_new_from_fd(fd, FALSE, nullptr);
    ::close(fd);
    if (!mapped) return AttachmentContent::unreadable(std::string(cannotOpen));
    const std::string_view bytes(g_mapped_file_get_contents(mapped), g_mapped_file_get_length(mapped));
    AttachmentContent content = MacAttachmentFiles::readers().read(bytes, name, format);
    g_mapped_file_unref(mapped);
    return content;
}

MacChatFile chatFile(const MobileAttachment& file) {
    return MacChatFile{file.id, file.name, std::string(rawValue(file.format)), file.chipDetail(), file.isBlind()};
}

std::string couldNotAttach(const std::string& name) { return "Couldn’t attach " + name + "."; }

}  // namespace

struct MacAgent::FileRead {
    UUID token = UUID::random();
    TaskHandle handle;
    std::shared_ptr<ReadSource> source;
    std::vector<ResumeOnce<void>> waiters;
};

fs::path MacAgent::keptFolder(UUID chat) const { return store().folder() / chat.string() / "files"; }

void MacAgent::attach(const std::vector<fs::path>& urls) {
    const UUID chat = displayedID();
    for (const auto& url : urls) {
        std::error_code error;
        const auto size = fs::is_regular_file(url, error) ? fs::file_size(url, error) : 0;
        const std::int64_t bytes = error ? 0 : std::int64_t(size);
        const std::string name = url.filename().string();
        const auto pending = pendingFiles().find(chat);
        const std::int64_t attached = pending == pendingFiles().end() ? 0 : std::int64_t(pending->second.size());
        if (auto refusal = MacChatAttachments::refusal(name, bytes, attached)) {
            fileRefusal_ = *refusal;
            continue;
        }
        auto stored = MacAttachmentFiles::store(url);
        if (!stored) {
            fileRefusal_ = couldNotAttach(name);
            continue;
        }
        add(MobileAttachment::make(UUID::random(), name, bytes, MacAttachmentFiles::typeIdentifiers(url), std::nullopt,
                                   std::nullopt, *stored),
            chat);
    }
}

void MacAgent::attach(std::string_view data, const std::string& name, std::vector<std::string> typeIdentifiers) {
    const UUID chat = displayedID();
    const auto pending = pendingFiles().find(chat);
    const std::int64_t attached = pending == pendingFiles().end() ? 0 : std::int64_t(pending->second.size());
    if (auto refusal = MacChatAttachments::refusal(name, std::int64_t(data.size()), attached)) {
        fileRefusal_ = *refusal;
        return;
    }
    // Only a plain name: one that names a place outside its own folder is refused.
    auto stored = MacAttachmentFiles::store(data, name);
    if (!stored) {
        fileRefusal_ = couldNotAttach(name);
        return;
    }
    add(MobileAttachment::make(UUID::random(), name, std::int64_t(data.size()), std::move(typeIdentifiers), std::nullopt,
                               std::nullopt, *stored),
        chat);
}

Task<void> MacAgent::attachPage() {
    const auto selected = browser_->tabs().selected();
    if (!selected) co_return;
    const auto tab = browser_->tabs().tab(*selected);
    if (!tab) co_return;
    auto page = browser_->page(tab->id);
    if (!page) co_return;
    // Title and address as they are now; the page may change while its text is gathered.
    const std::string title = tab->displayTitle();
    const std::string url = tab->url;
    auto bridge = std::make_shared<PageAgentBridge>(page->webView(), MacPageScript::world);
    std::weak_ptr<MacAgent> weak = weak_from_this();
    auto called = bridge->call("text", JSONValue::object({{"maxChars", JSONValue(std::int64_t(200000))}}), std::chrono::seconds(25));
    auto result = co_await std::move(called);
    auto me = weak.lock();
    if (!me) co_return;
    const std::string* text = result && !result->isNavigated() ? result->value["text"].stringValue() : nullptr;
    if (!text || text->empty()) {
        me->fileRefusal_ = std::string("Couldn’t read this page.");
        co_return;
    }
    const std::string body = "# " + title + "\n" + url + "\n\n" + *text;
    me->attach(std::string_view(body), MacPageAttachment::fileName(title, url), {"net.daringfireball.markdown"});
}

void MacAgent::add(MobileAttachment file, UUID chat) {
    if (fileRefusal_.get()) fileRefusal_ = std::nullopt;
    const MobileAttachment started = file;
    pendingFiles_.modify([&](auto& all) { all[chat].push_back(std::move(file)); });
    startRead(started);
}

void MacAgent::startRead(const MobileAttachment& file) {
    if (!file.fileURL) return;
    auto read = std::make_shared<FileRead>();
    read->source = std::make_shared<ReadSource>();
    read->source->path = *file.fileURL;
    // A read registered before under this id runs on, but its result is no longer taken.
    if (auto earlier = fileReads_.find(file.id); earlier != fileReads_.end()) read->waiters = std::move(earlier->second->waiters);
    fileReads_[file.id] = read;
    std::weak_ptr<MacAgent> weak = weak_from_this();
    auto job = [source = read->source, name = file.name, format = file.format] { return readStored(source, name, format); };
    read->handle = spawn([weak, id = file.id, token = read->token, job]() -> Task<void> {
        auto work = job;
        auto result = co_await runOnWorker(std::move(work));
        if (!result) co_return;  // cancelled: the file was removed
        auto me = weak.lock();
        if (!me) co_return;
        auto it = me->fileReads_.find(id);
        if (it == me->fileReads_.end() || it->second->token != token) co_return;
        me->fileRead(id, std::move(*result));
    });
}

void MacAgent::fileRead(UUID id, AttachmentContent content) {
    std::shared_ptr<FileRead> read;
    if (auto it = fileReads_.find(id); it != fileReads_.end()) {
        read = it->second;
        fileReads_.erase(it);
    }
    auto fill = [&](std::vector<MobileAttachment>& list) -> const MobileAttachment* {
        auto at = std::find_if(list.begin(), list.end(), [&](const MobileAttachment& f) { return f.id == id; });
        if (at == list.end()) return nullptr;
        at->content = content;
        return &*at;
    };
    bool pending = false;
    for (const auto& [chat, list] : pendingFiles_.peek())
        pending = pending || std::any_of(list.begin(), list.end(), [&](const MobileAttachment& f) { return f.id == id; });
    if (pending)
        pendingFiles_.modify([&](auto& all) {
            for (auto& [chat, list] : all) fill(list);
        });
    // A file that waits in a queued message is kept later with what its read found.
    bool queued = false;
    for (const auto& message : queued_.peek())
        queued = queued || std::any_of(message.files.begin(), message.files.end(), [&](const MobileAttachment& f) { return f.id == id; });
    if (queued)
        queued_.modify([&](auto& list) {
            for (auto& message : list) fill(message.files);
        });
    for (auto& [chat, list] : chatFiles_) {
        const MobileAttachment* kept = fill(list);
        if (!kept) continue;
        const MacChatFile record = chatFile(*kept);
        if (sessions().contains(chat))
            update(chat, [&](Session& s) {
                for (auto& turn : s.turns) {
                    if (!turn.files) continue;
                    auto at = std::find_if(turn.files->begin(), turn.files->end(), [&](const MacChatFile& f) { return f.id == id; });
                    if (at != turn.files->end()) *at = record;
                }
            });
    }
    // Recorded first: the waiters resume on a later turn of the main loop.
    if (read)
        for (const auto& waiter : read->waiters) waiter.resume();
}

void MacAgent::removePendingFile(UUID id) {
    const UUID chat = displayedID();
    auto list = pendingFiles().find(chat);
    if (list == pendingFiles().end()) return;
    auto at = std::find_if(list->second.begin(), list->second.end(), [&](const MobileAttachment& f) { return f.id == id; });
    if (at == list->second.end()) return;
    const auto location = at->fileURL;
    if (auto read = fileReads_.find(id); read != fileReads_.end()) {
        read->second->handle.cancel();
        fileReads_.erase(read);
    }
    pendingFiles_.modify([&](auto& all) {
        auto& files = all[chat];
        files.erase(std::find_if(files.begin(), files.end(), [&](const MobileAttachment& f) { return f.id == id; }));
        if (files.empty()) all.erase(chat);
    });
    MacAttachmentFiles::remove(location);
}

void MacAgent::keepSentFiles(const std::vector<MobileAttachment>& files, UUID chat) {
    if (files.empty()) return;
    restoreChatFiles(chat);
    auto& list = chatFiles_[chat];
    for (MobileAttachment file : files) {
        const std::string name = fs::path(file.name).filename().string();
        if (file.fileURL && MacAttachmentFiles::isPlainName(name)) {
            const fs::path destination = keptFolder(chat) / file.id.string() / name;
            std::error_code error;
            fs::create_directories(destination.parent_path(), error);
            error.clear();
            fs::copy(*file.fileURL, destination, fs::copy_options::recursive, error);
            MacAttachmentFiles::dropExecuteBits(destination);
            if (!error || fs::exists(destination)) {
                if (auto read = fileReads_.find(file.id); read != fileReads_.end()) {
                    std::lock_guard guard(read->second->source->lock);
                    read->second->source->path = destination;
                }
                MacAttachmentFiles::remove(file.fileURL);
                file.fileURL = destination;
            }
        }
        auto same = std::find_if(list.begin(), list.end(), [&](const MobileAttachment& f) { return f.id == file.id; });
        if (same != list.end()) *same = std::move(file);
        else list.push_back(std::move(file));
    }
}

void MacAgent::restoreChatFiles(UUID chat) {
    if (!restoredChats_.insert(chat).second) return;
    auto session = sessions().find(chat);
    if (session == sessions().end()) return;
    std::vector<MacChatFile> records;
    for (const auto& turn : session->second.turns)
        if (turn.files) records.insert(records.end(), turn.files->begin(), turn.files->end());
    auto& list = chatFiles_[chat];
    std::vector<MobileAttachment> started;
    for (const auto& record : records) {
        if (std::any_of(list.begin(), list.end(), [&](const MobileAttachment& f) { return f.id == record.id; })) continue;
        // Names read back from a chat file are used as one path component only.
        const std::string name = fs::path(record.name).filename().string();
        if (!MacAttachmentFiles::isPlainName(name)) continue;
        const fs::path location = keptFolder(chat) / record.id.string() / name;
        std::error_code error;
        if (!fs::exists(location, error)) continue;
        const auto size = fs::is_regular_file(location, error) ? fs::file_size(location, error) : 0;
        list.push_back(MobileAttachment::make(record.id, record.name, error ? 0 : std::int64_t(size), {},
                                              attachmentFormatFromRaw(record.format), std::nullopt, location));
        started.push_back(list.back());
    }
    for (const auto& file : started) startRead(file);
}

std::optional<std::string> MacAgent::attachmentsBlock(const std::vector<UUID>& ids, UUID chat) const {
    if (ids.empty()) return std::nullopt;
    auto kept = chatFiles_.find(chat);
    if (kept == chatFiles_.end()) return std::nullopt;
    const auto handles = MobileAttachment::handles(kept->second);
    std::vector<std::string> lines;
    for (const auto& file : kept->second) {
        if (std::find(ids.begin(), ids.end(), file.id) == ids.end()) continue;
        auto handle = handles.find(file.id);
        lines.push_back(file.modelDescription(handle == handles.end() ? file.name : handle->second));
    }
    return MacChatAttachments::block(lines);
}

std::optional<MacAgent::FoundFile> MacAgent::file(const std::string& name, UUID chat) {
    restoreChatFiles(chat);
    auto kept = chatFiles_.find(chat);
    if (kept == chatFiles_.end()) return std::nullopt;
    const auto handles = MobileAttachment::handles(kept->second);
    auto handleOf = [&](const MobileAttachment& f) {
        auto h = handles.find(f.id);
        return h == handles.end() ? f.name : h->second;
    };
    const auto& list = kept->second;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto h = handles.find(it->id); h != handles.end() && h->second == name) return FoundFile{*it, h->second};
    const std::string lowered = Text::lowercased(name);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (Text::lowercased(it->name) == lowered) return FoundFile{*it, handleOf(*it)};
    return std::nullopt;
}

std::vector<std::string> MacAgent::fileHandles(UUID chat) const {
    auto kept = chatFiles_.find(chat);
    if (kept == chatFiles_.end()) return {};
    const auto handles = MobileAttachment::handles(kept->second);
    std::vector<std::string> out;
    for (const auto& file : kept->second)
        if (auto h = handles.find(file.id); h != handles.end()) out.push_back(h->second);
    return out;
}

Task<std::optional<AttachmentContent>> MacAgent::content(UUID id, UUID chat) {
    if (auto it = fileReads_.find(id); it != fileReads_.end()) {
        std::shared_ptr<FileRead> read = it->second;
        FileRead* waiting = read.get();
        auto waited = co_await withResumeOnce<void>([waiting](ResumeOnce<void> once) { waiting->waiters.push_back(once); });
        (void)waited;
    }
    auto kept = chatFiles_.find(chat);
    if (kept == chatFiles_.end()) co_return std::nullopt;
    for (const auto& file : kept->second)
        if (file.id == id) co_return file.content;
    co_return std::nullopt;
}

Task<void> MacAgent::waitForReads(std::vector<UUID> ids) {
    std::vector<std::shared_ptr<FileRead>> reads;
    for (const auto& id : ids)
        if (auto it = fileReads_.find(id); it != fileReads_.end()) reads.push_back(it->second);
    for (const auto& read : reads) {
        FileRead* waiting = read.get();
        auto waited = co_await withResumeOnce<void>([waiting](ResumeOnce<void> once) { waiting->waiters.push_back(once); });
        if (!waited && waited.error().isCancelled()) co_return;
    }
}

std::optional<fs::path> MacAgent::fileURL(UUID chat, UUID fileID) const {
    auto kept = chatFiles_.find(chat);
    if (kept == chatFiles_.end()) return std::nullopt;
    for (const auto& file : kept->second)
        if (file.id == fileID) return file.fileURL;
    return std::nullopt;
}

bool MacAgent::modelSeesPictures() const {
    if (options_.backendOverride) return true;
    if (settings_.local()) return true;
    auto model = settings_.preset().model(settings_.model());
    return model && model->vision;
}

ToolOutput MacAgent::readAttachmentPage(const FoundFile& found, const AttachmentContent& content, const JSONValue& input) const {
    AttachmentPager::Request request;
    if (auto part = input["part"].stringValue(); part && !part->empty()) request.part = *part;
    if (auto from = input["from"].integerValue(0, 1 << 30)) request.from = *from;
    if (auto count = input["count"].integerValue(0, 1 << 30)) request.count = *count;
    if (found.file.format == AttachmentFormat::zip && request.part && found.file.fileURL) {
        GMappedFile* mapped = g_mapped_file_new(found.file.fileURL->c_str(), FALSE, nullptr);
        if (mapped) {
            const std::string_view bytes(g_mapped_file_get_contents(mapped), g_mapped_file_get_length(mapped));
            auto entry = MacAttachmentFiles::readers().readEntry(*request.part, bytes);
            g_mapped_file_unref(mapped);
            if (entry) {
                auto page = AttachmentPager::page(entry->second, found.handle + " › " + entry->first,
                                                  {std::nullopt, request.from, request.count});
                return ToolOutput::text(page.text, page.isError);
            }
            std::string names;
            for (std::size_t i = 0; i < content.sections.size() && i < 40; ++i)
                names += (i ? ", " : "") + content.sections[i].name;
            return ToolOutput::text("No file " + *request.part + " in " + found.handle + ". Files: " + names, true);
        }
    }
    const auto page = AttachmentPager::page(content, found.handle, request);
    for (const auto& section : content.sections) {
        if (!section.image) continue;
        if (section.image->mediaType == "image/jpeg" && modelSeesPictures()) {
            gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(section.image->data.data()), section.image->data.size());
            std::string base64 = encoded;
            g_free(encoded);
            return ToolOutput::image(std::move(base64), page.text);
        }
        break;
    }
    return ToolOutput::text(page.text, page.isError);
}

}  // namespace morvane
