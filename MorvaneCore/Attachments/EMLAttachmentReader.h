#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentReader.h"

namespace morvane {

// One saved e-mail message: its main headers, the names of its attached files and its body text.
class EMLAttachmentReader : public AttachmentReader {
public:
    struct Part {
        std::map<std::string, std::string> headers;  // lower-case names; the first of a name wins
        std::string body;

        std::string contentType() const;
        std::optional<std::string> param(std::string_view name, std::string_view header) const;
    };

    static constexpr int deepest = 7;

    static Part split(std::string_view bytes);
    static std::vector<std::string> parts(std::string_view body, std::string_view boundary);
    static std::string decodeBody(const Part& part);

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::eml}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

}  // namespace morvane
