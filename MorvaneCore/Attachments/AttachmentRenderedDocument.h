#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentContent.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Documents no reader understands but the web engine shows (legacy Office and iWork files):
// what the scripts gather in the shown document, and how that, or the document printed to PDF
// and read page by page, becomes content. The view that loads, runs and prints is the caller's.
namespace AttachmentRenderedDocument {

struct Render {
    struct Table {
        std::string name;  // its caption, or the heading right before it, or empty
        std::vector<std::vector<std::string>> rows;
        bool operator==(const Table&) const = default;
    };
    std::string text;
    std::vector<Table> tables;
    std::vector<std::string> slides;
    std::optional<std::string> outline;
    bool operator==(const Render&) const = default;
};

// Throw on a missing required key or one of another type; no outline writes no key.
void to_json(Json& j, const Render::Table& table);
void from_json(const Json& j, Render::Table& table);
void to_json(Json& j, const Render& render);
void from_json(const Json& j, Render& render);
// The render of a script's JSON text; none when it does not decode.
std::optional<Render> decode(std::string_view json);

// Seconds the view is given to load the document.
inline constexpr double loadTimeout = 30;

// The type the bytes are loaded under, by the name's extension; none for other files.
std::optional<std::string> mimeType(std::string_view name);

// A function body whose value is the render as JSON text.
const std::string& extractScript();
// A function body whose value is JSON text {"src", "tabs"} for a workbook shown as a frame set.
const std::string& sheetTabsScript();
// A script for every frame: each sub-frame posts {"href", "render"} to the named handler.
std::string frameReportScript(std::string_view handler);

AttachmentContent content(const Render& render, std::string_view name);
AttachmentContent content(const AttachmentContent& printed, std::string_view name);

}  // namespace AttachmentRenderedDocument

}  // namespace morvane
