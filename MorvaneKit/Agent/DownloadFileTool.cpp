#include "MorvaneKit/Agent/DownloadFileTool.h"

#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Agent/BrowserTools.h"

namespace morvane::DownloadFileTool {

namespace {

JSONValue prop(std::string description) {
    return JSONValue::object({{"type", "string"}, {"description", JSONValue(std::move(description))}});
}

// A string member with spaces and tabs trimmed; anything else is empty.
std::string trimmedString(const JSONValue& input, std::string_view key) {
    const std::string* text = input[key].stringValue();
    if (!text) return {};
    const auto first = text->find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text->substr(first, text->find_last_not_of(" \t") - first + 1);
}

bool isWebAddress(const std::string& text) {
    auto url = URL::parse(text);
    if (!url || !url->scheme()) return false;
    const std::string scheme = Text::lowercased(*url->scheme());
    return scheme == "http" || scheme == "https";
}

std::optional<std::string> noun(AttachmentFormat format) {
    switch (format) {
    case AttachmentFormat::csv: return "a CSV file";
    case AttachmentFormat::tsv: return "a TSV file";
    case AttachmentFormat::xlsx: return "an Excel workbook";
    case AttachmentFormat::docx: return "a Word document";
    case AttachmentFormat::pptx: return "a PowerPoint deck";
    case AttachmentFormat::ods:
    case AttachmentFormat::odt:
    case AttachmentFormat::odp: return "an OpenDocument file";
    case AttachmentFormat::zip: return "a zip";
    case AttachmentFormat::pdf: return "a PDF";
    case AttachmentFormat::image: return "an image";
    case AttachmentFormat::legacyOffice: return "an old Office file";
    case AttachmentFormat::iWork: return "an iWork file";
    default: return std::nullopt;
    }
}

}  // namespace

const JSONValue& definition() {
    static const JSONValue value = BrowserTools::tool(
        std::string(name),
        "Download a file the page offers (an upload template, an export, a report) into this chat's files, with the "
        "page's own sign-in, and wait until it has arrived. ref: the link or button from the latest snapshot that "
        "downloads it (preferred); or url: its address, on the page's site. Use it instead of clicking a download "
        "link with act when you need the file yourself: then read it with read_attachment, fill it with write_sheet "
        "(from: its name), or put it on a site with upload_file, each by the name the result gives. Any kind of "
        "file, up to 100 MB. It stays in Morvane on this iPad: nothing goes to the user's Downloads, and the user "
        "isn't asked.",
        JSONValue::Object{{"ref", prop("The link or button that downloads the file.")},
                          {"url", prop("The file's address on the page's site, when no ref leads to it.")},
                          {"tab", BrowserTools::tabProp()}},
        {});
    return value;
}

std::optional<std::string> validate(const JSONValue& input) {
    const std::string ref = trimmedString(input, "ref"), url = trimmedString(input, "url");
    if (ref.empty() && url.empty()) return "download_file requires ref (the download link or button) or url.";
    if (!ref.empty()) return std::nullopt;
    if (!isWebAddress(url)) return "download_file's url must be an absolute http(s) address.";
    return std::nullopt;
}

StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase, const BrowserTools::RefName& refName) {
    std::string subject = "a file";
    std::optional<std::string> named;
    if (const std::string* ref = input["ref"].stringValue(); ref && refName) named = refName(*ref);
    if (named && !named->empty()) {
        subject = "\u201c" + (Text::graphemeCount(*named) > 40 ? Text::graphemePrefix(*named, 39) + "\u2026" : *named) +
                  "\u201d";
    } else if (const std::string* url = input["url"].stringValue()) {
        if (auto parsed = URL::parse(*url)) {
            const std::string last = parsed->lastPathComponent();
            if (!last.empty() && last != "/") subject = last;
            else if (auto host = parsed->host()) subject = *host;
        }
    }
    const char* verb = phase == StepTitle::Phase::running ? "Downloading"
                       : phase == StepTitle::Phase::done  ? "Downloaded"
                                                          : "Couldn't download";
    return StepTitle{std::string(verb) + " " + subject, "arrow.down.doc"};
}

std::string downloaded(const Stored& file, std::int64_t size, const std::optional<std::string>& mediaType,
                       const std::optional<std::string>& host) {
    const AttachmentFormat format = classifyAttachment(file.name);
    std::string details = AttachmentLimits::size(size);
    if (auto kind = noun(format)) details += ", " + *kind;
    else if (mediaType && !mediaType->empty()) details += ", " + *mediaType;
    std::string text = "Downloaded " + file.name + " (" + details + ")" + (host ? " from " + *host : "") +
                       " into this chat's files.";
    if (file.renamedFrom)
        text += " " + *file.renamedFrom + " is already the name of a file in this chat, so this one is " + file.name + ".";
    text += " Use that name with read_attachment to read it";
    if (format == AttachmentFormat::csv || format == AttachmentFormat::tsv || format == AttachmentFormat::xlsx)
        text += ", with write_sheet (from: \"" + file.name + "\") to fill it as a new file";
    return text + ", and with upload_file to put it on a site. It stays in Morvane; nothing went to the user's Downloads.";
}

std::string nothingStarted(std::string_view what) {
    return "Clicking " + std::string(what) +
           " didn't start a download within 20 seconds. Take a snapshot: the page may have opened a dialog or a new "
           "tab first. If you know the file's address on this site, pass it as url.";
}

std::string copiedFromClick(const Stored& file, std::int64_t size, const std::optional<std::string>& host) {
    return "[system] The download your click started finished: it is in the user's Downloads, and a copy is in this "
           "chat's files as " +
           file.name + " (" + AttachmentLimits::size(size) + (host ? ", from " + *host : "") +
           "). Use that name with read_attachment, write_sheet or upload_file.";
}

}  // namespace morvane::DownloadFileTool
