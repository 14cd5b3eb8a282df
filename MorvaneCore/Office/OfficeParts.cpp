/*
 * Reads the parts of an Office package that describe it: its document properties, and the
 * relationships that tie one part to others. Both readers look a part up by name in the ZipArchive
 * and parse it with XMLNode, but they differ on failure: properties takes a part it can't read as
 * absent, while relationships passes the error on. resolve turns a relationship's target into a
 * path that can be looked up in the same archive.
 */
#include "MorvaneCore/Office/OfficeParts.h"

#include <vector>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/XMLNode.h"

namespace morvane::OfficeParts {

std::vector<std::pair<std::string, std::string>> properties(const ZipArchive& zip) {
    std::vector<std::pair<std::string, std::string>> fields;
    // The fields come out in the order of `names`, not in the order of the XML. With `dropZero` a
    // count of "0" is left out like an empty one.
    auto take = [&](const char* part, std::initializer_list<std::pair<const char*, const char*>> names, bool dropZero) {
        auto bytes = zip.dataNamed(part);
        if (!bytes || !*bytes) return;
        auto root = XMLNode::parse(**bytes);
        if (!root) return;
        for (const auto& [element, field] : names) {
            auto node = (*root)->first(element);
            if (!node) continue;
            std::string value = Text::trimmingWhitespaceAndNewlines(node->allText());
            if (value.empty() || (dropZero && value == "0")) continue;
            fields.emplace_back(field, std::move(value));
        }
    };
    take("docProps/core.xml", {{"title", "Title"}, {"subject", "Subject"}, {"creator", "Author"}, {"modified", "Modified"}}, false);
    take("docProps/app.xml", {{"Pages", "Pages"}, {"Words", "Words"}}, true);
    return fields;
}

// Works on path components: "../media/a.png" from "xl/drawings" pops "drawings" and gives
// "xl/media/a.png". A target with a leading slash starts at the package root, so the folder is
// ignored. A ".." with nothing left to pop is dropped.
std::string resolve(std::string_view target, std::string_view folder) {
    if (target.starts_with('/')) return std::string(target.substr(1));
    std::vector<std::string_view> stack;
    auto split = [](std::string_view text, auto&& each) {
        std::size_t start = 0;
        while (start <= text.size()) {
            auto slash = text.find('/', start);
            auto end = slash == std::string_view::npos ? text.size() : slash;
            each(text.substr(start, end - start));
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
    };
    // Splitting an empty folder would still yield one empty component, and "a.xml" would come out
    // as "/a.xml".
    if (!folder.empty()) split(folder, [&](std::string_view c) { stack.push_back(c); });
    split(target, [&](std::string_view c) {
        if (c == "..") {
            if (!stack.empty()) stack.pop_back();
        } else if (c != "." && !c.empty()) {
            stack.push_back(c);
        }
    });
    std::string out;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (i) out += '/';
        out += stack[i];
    }
    return out;
}

// The part "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels"; a part without
// a folder has them under "_rels/". When an Id appears twice, the later target replaces the
// earlier one.
std::expected<std::map<std::string, std::string>, AttachmentReadError> relationships(const ZipArchive& zip,
                                                                                     std::string_view path) {
    auto slash = path.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string relsPath = std::string(folder) + (folder.empty() ? "" : "/") + "_rels/" + std::string(last) + ".rels";
    auto bytes = zip.dataNamed(relsPath);
    if (!bytes) return std::unexpected(bytes.error());
    std::map<std::string, std::string> out;
    if (!*bytes) return out;
    auto root = XMLNode::parse(**bytes);
    if (!root) return std::unexpected(root.error());
    for (const auto& rel : (*root)->all("Relationship")) {
        auto id = rel->attr("Id");
        auto target = rel->attr("Target");
        if (!id || !target) continue;
        if (rel->attr("TargetMode") == "External") continue;
        out[*id] = resolve(*target, folder);
    }
    return out;
}

}  // namespace morvane::OfficeParts
