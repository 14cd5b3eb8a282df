/*
 * Picks a reader for a file's format, runs it under a size limit and a time limit, and turns
 * failures into content with a note instead of sections. The map filled by add and the time limit
 * are its state, and read only looks at them. readEntry unpacks one file from a zip and sends it
 * through the same read, so the same limits and notes apply there. Register readers before reads
 * start on other threads, because add changes the map without a lock.
 */
#include "MorvaneCore/Attachments/AttachmentReaders.h"

#include <exception>

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/DOCXAttachmentReader.h"
#include "MorvaneCore/Attachments/DelimitedAttachmentReader.h"
#include "MorvaneCore/Attachments/EMLAttachmentReader.h"
#include "MorvaneCore/Attachments/OpenDocumentAttachmentReader.h"
#include "MorvaneCore/Attachments/PPTXAttachmentReader.h"
#include "MorvaneCore/Foundation/ReadDeadline.h"
#include "MorvaneCore/Attachments/TextAttachmentReader.h"
#include "MorvaneCore/Attachments/VCardAttachmentReader.h"
#include "MorvaneCore/Attachments/XLSXAttachmentReader.h"
#include "MorvaneCore/Attachments/ZipAttachmentReader.h"
#include "MorvaneCore/Office/ZipArchive.h"

namespace morvane {

namespace {
constexpr std::string_view stillUploadable = "It can still be uploaded as it is.";

AttachmentContent tooBig() {
    return AttachmentContent::unreadable("Too big to read (over " + AttachmentLimits::megabytes(AttachmentLimits::maxReadBytes) +
                                         "). " + std::string(stillUploadable));
}

// Rounds to the nearest second for the note: 20400 ms is shown as 20 and 20500 ms as 21.
AttachmentContent tooSlow(std::chrono::milliseconds limit) {
    return AttachmentContent::unreadable("Reading it took longer than " + std::to_string((limit.count() + 500) / 1000) +
                                         " seconds, so Morvane stopped. " + std::string(stillUploadable));
}
}

AttachmentReaders::AttachmentReaders(const std::vector<std::shared_ptr<const AttachmentReader>>& readers) {
    for (const auto& r : readers) add(r);
}

// Built on the first call, which C++ makes thread-safe for a static local, and const so callers
// can't add to the shared registry. List order matters: a later reader takes over a format that an
// earlier one also names.
const AttachmentReaders& AttachmentReaders::foundation() {
    static const AttachmentReaders registry({
        std::make_shared<TextAttachmentReader>(),
        std::make_shared<DelimitedAttachmentReader>(),
        std::make_shared<XLSXAttachmentReader>(),
        std::make_shared<DOCXAttachmentReader>(),
        std::make_shared<PPTXAttachmentReader>(),
        std::make_shared<OpenDocumentAttachmentReader>(),
        std::make_shared<VCardAttachmentReader>(),
        std::make_shared<ICalendarAttachmentReader>(),
        std::make_shared<EMLAttachmentReader>(),
        std::make_shared<ZipAttachmentReader>(),
    });
    return registry;
}

void AttachmentReaders::add(std::shared_ptr<const AttachmentReader> reader) {
    if (!reader) return;
    // One reader object is shared by all the formats it names.
    for (auto format : reader->formats()) byFormat_[format] = reader;
}

std::shared_ptr<const AttachmentReader> AttachmentReaders::reader(AttachmentFormat format) const {
    auto found = byFormat_.find(format);
    return found == byFormat_.end() ? nullptr : found->second;
}

AttachmentContent AttachmentReaders::read(std::string_view bytes, std::string_view name, AttachmentFormat format) const {
    // A file of exactly the limit is still read.
    if (static_cast<std::int64_t>(bytes.size()) > AttachmentLimits::maxReadBytes) return tooBig();
    auto r = reader(format);
    if (!r) return AttachmentContent::unreadable(std::string(AttachmentLimits::unreadableReason(format)));
    // Unbounded readers stop at the box's end; whatever they made by then is dropped.
    std::optional<ReadDeadline::Scope> box;
    // Held outside the try block so that the limit is still in force for the check after the
    // reader returns.
    if (!r->keepsItsOwnTime()) box.emplace(boxLimit_);
    try {
        auto content = r->read(bytes, name, format);
        // Tested before the error, since a reader cut short may return an error or half-made
        // content, and the note should name the time limit in both cases.
        if (box && ReadDeadline::passed()) return tooSlow(boxLimit_);
        if (!content) return AttachmentContent::unreadable(content.error().message + " " + std::string(stillUploadable));
        // A reader's own note is more exact, so this one fills in only when there is none.
        if (content->sections.empty() && !content->note)
            content->note = "Nothing readable in it. " + std::string(stillUploadable);
        return std::move(*content);
    } catch (const std::exception& e) {
        return AttachmentContent::unreadable("Couldn\u2019t read it (" + std::string(e.what()) + "). " + std::string(stillUploadable));
    } catch (...) {
        return AttachmentContent::unreadable("Couldn\u2019t read it (unknown error). " + std::string(stillUploadable));
    }
}

std::optional<std::pair<std::string, AttachmentContent>> AttachmentReaders::readEntry(std::string_view path,
                                                                                    std::string_view zipBytes) const {
    auto zip = ZipArchive::open(std::string(zipBytes));
    if (!zip) return std::nullopt;
    auto entry = zip->entry(path);
    if (!entry) return std::nullopt;
    // The directory's size is known before inflating: a big entry is refused unopened.
    if (entry->size > AttachmentLimits::maxReadBytes) return std::pair{entry->name, tooBig()};
    // The limit is passed here too, so the size given in the directory is not the only bound.
    auto data = zip->data(*entry, AttachmentLimits::maxReadBytes);
    if (!data) return std::pair{entry->name, AttachmentContent::unreadable("Couldn\u2019t open " + entry->name + " in the zip.")};
    // The format comes from the entry's own name, not from the path asked for.
    return std::pair{entry->name, read(*data, entry->name, classifyAttachment(entry->name))};
}

}  // namespace morvane
