/*
 * Converts a turn's file record to and from JSON and derives the file's kind from its stored
 * format text.
 */
#include "MorvaneCore/Chats/MacChatFile.h"

namespace morvane {

AttachmentKind MacChatFile::kind() const {
    // The format stays as raw text in the record, so one that is not known here is written back
    // unchanged; only the derived kind falls back.
    auto known = attachmentFormatFromRaw(format);
    return attachmentKind(known.value_or(AttachmentFormat::unknown));
}

void to_json(Json& j, const MacChatFile& file) {
    j = Json{{"id", file.id}, {"name", file.name}, {"format", file.format}, {"detail", file.detail}, {"blind", file.blind}};
}

void from_json(const Json& j, MacChatFile& file) {
    if (!j.is_object()) throw JsonDecodingError("a file record must be an object");
    file.id = jsonRequire<UUID>(j, "id");
    file.name = jsonRequire<std::string>(j, "name");
    file.format = jsonRequire<std::string>(j, "format");
    file.detail = jsonRequire<std::string>(j, "detail");
    file.blind = jsonRequire<bool>(j, "blind");
}

}  // namespace morvane
