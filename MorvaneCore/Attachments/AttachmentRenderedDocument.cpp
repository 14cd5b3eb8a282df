/*
 * Turns what a web view displayed into attachment content, and supplies the scripts that gather
 * it. The caller picks a type with mimeType, runs a script in the loaded document, passes the
 * resulting JSON text to decode and the Render to content. The second content overload takes the
 * pages of a printed copy instead. The keys written by extractScript must match those read by
 * from_json, or decode returns nothing.
 */
#include "MorvaneCore/Attachments/AttachmentRenderedDocument.h"
#include "MorvaneCore/Foundation/Json.h"

#include <algorithm>
#include <filesystem>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::AttachmentRenderedDocument {

namespace {

constexpr std::string_view nothingShown = "WebKit showed this document but found no text in it.";

// Only the last suffix counts, without its dot and in lower case: "Plan.v2.KEY" gives "key". A
// name without a suffix gives an empty string, hence the check before erasing.
std::string extension(std::string_view name) {
    std::string ext = std::filesystem::path(std::string(name)).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    return Text::lowercased(ext);
}

bool blank(std::string_view text) { return Text::trimmingWhitespaceAndNewlines(text).empty(); }

// A table whose rows hold nothing but empty strings counts as having no cell, just like a table
// without rows.
bool hasCell(const Render::Table& table) {
    return std::any_of(table.rows.begin(), table.rows.end(),
                       [](const auto& row) { return std::any_of(row.begin(), row.end(), [](const auto& cell) { return !cell.empty(); }); });
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& names) {
    // The last name is joined with "and", which also covers two names, where no comma is wanted.
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

AttachmentContent empty() { return AttachmentContent({}, {}, std::string(nothingShown)); }

}  // namespace

void to_json(Json& j, const Render::Table& table) { j = Json{{"name", table.name}, {"rows", table.rows}}; }

void from_json(const Json& j, Render::Table& table) {
    table.name = j.at("name").get<std::string>();
    table.rows = j.at("rows").get<std::vector<std::vector<std::string>>>();
}

// These functions share a namespace with Render, which is how the JSON library finds them, also
// for the tables nested inside.
void to_json(Json& j, const Render& render) {
    j = Json{{"text", render.text}, {"tables", render.tables}, {"slides", render.slides}};
    if (render.outline) j["outline"] = *render.outline;
}

void from_json(const Json& j, Render& render) {
    render.text = j.at("text").get<std::string>();
    render.tables = j.at("tables").get<std::vector<Render::Table>>();
    render.slides = j.at("slides").get<std::vector<std::string>>();
    // The key may be absent, but a null or a number under it throws like any other wrong type.
    render.outline = j.contains("outline") ? std::optional(j.at("outline").get<std::string>()) : std::nullopt;
}

// Text that does not parse and JSON of the wrong shape end the same way: the first gives no value,
// the second throws from the from_json functions and is caught here.
std::optional<Render> decode(std::string_view json) {
    try {
        auto parsed = parseJson(json);
        if (!parsed) return std::nullopt;
        return parsed->get<Render>();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> mimeType(std::string_view name) {
    const std::string ext = extension(name);
    if (ext == "doc") return "application/msword";
    if (ext == "xls") return "application/vnd.ms-excel";
    if (ext == "ppt") return "application/vnd.ms-powerpoint";
    if (ext == "pages") return "application/vnd.apple.pages";
    if (ext == "numbers") return "application/vnd.apple.numbers";
    if (ext == "key") return "application/vnd.apple.keynote";
    return std::nullopt;
}

// The body ends in a bare return, so it has to run inside a function. Its clean helper swaps
// no-break spaces for plain ones first, so that the next step can also drop them at line ends,
// then cuts three or more line feeds to two. The outline is bounded to six levels and eight
// children per element, which keeps it short on large documents.
const std::string& extractScript() {
    static const std::string script = R"js(
const clean = (t) => String(t == null ? '' : t).replace(/\u00a0/g, ' ').replace(/[ \t]+\n/g, '\n').replace(/\n{3,}/g, '\n\n').trim();
const root = document.body || document.documentElement;
const tables = Array.from(document.querySelectorAll('table'), (table) => {
  let name = table.caption ? clean(table.caption.innerText) : '';
  const before = table.previousElementSibling;
  if (!name && before && /^H[1-6]$/.test(before.tagName)) name = clean(before.innerText);
  const rows = Array.from(table.rows, (row) => Array.from(row.cells, (cell) => clean(cell.innerText)));
  return { name, rows };
});
const slides = Array.from(document.querySelectorAll('div.slide'), (slide) => clean(slide.innerText));
const outline = (el, depth) => {
  if (depth > 5) return '';
  let out = '';
  for (const child of Array.from(el.children).slice(0, 8)) {
    const box = child.getBoundingClientRect();
    const cls = child.getAttribute('class');
    out += '  '.repeat(depth) + child.tagName + (child.id ? '#' + child.id : '') +
      (cls ? '.' + Array.from(child.classList).join('.') : '') +
      ' ' + Math.round(box.width) + 'x' + Math.round(box.height) + '\n' + outline(child, depth + 1);
  }
  return out;
};
return JSON.stringify({ text: root ? clean(root.innerText) : '', tables, slides, outline: root ? outline(root, 0) : '' });
)js";
    return script;
}

// A page without the frame gives an empty src and one without tabs an empty list, so the script
// does not throw on other documents. textContent steps in where innerText is empty.
const std::string& sheetTabsScript() {
    static const std::string script = R"js(
const frame = document.getElementById('SheetFrame');
const src = (frame && frame.getAttribute('src')) || '';
const tabs = Array.from(document.getElementsByClassName('TabView'), (tab) => (tab.innerText || tab.textContent || '').trim());
return JSON.stringify({ src, tabs });
)js";
    return script;
}

std::string frameReportScript(std::string_view handler) {
    // The handler's name goes in as a JSON string, so no name can end the literal.
    const std::string name = Json(std::string(handler)).dump();
    // The top window returns at once, so only sub-frames report. extractScript sits in its own
    // inner function, which gives its return a place to go and keeps its constants out of the
    // page. A frame still loading waits for DOMContentLoaded, since its body may not be there yet.
    // The handler is looked up before use because posting to an absent one would throw. The posted
    // render is JSON text, ready for decode.
    return "(function () {\n"
           "  if (window.top === window) return;\n"
           "  const report = () => {\n"
           "    const render = (function () {" +
           extractScript() +
           "    })();\n"
           "    const handlers = window.webkit && window.webkit.messageHandlers;\n"
           "    if (handlers && handlers[" + name + "]) handlers[" + name + "].postMessage({ href: location.href, render });\n"
           "  };\n"
           "  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', report, { once: true });\n"
           "  else report();\n"
           "})();\n";
}

// Tables win over slides and slides over plain text, and the first case that applies returns. The
// name plays no part here.
AttachmentContent content(const Render& render, std::string_view) {
    using Role = AttachmentSection::Role;
    if (std::any_of(render.tables.begin(), render.tables.end(), hasCell)) {
        std::vector<AttachmentSection> sheets;
        std::vector<std::string> unreached;
        for (std::size_t i = 0; i < render.tables.size(); ++i) {
            const auto& table = render.tables[i];
            // Numbered by place among all the tables, including those without text. Three unnamed
            // tables with only the first filled give one section, "Sheet 1", a count of 3 and a
            // note listing "Sheet 2 and Sheet 3".
            const std::string name = table.name.empty() ? "Sheet " + std::to_string(i + 1) : table.name;
            if (hasCell(table)) sheets.emplace_back(Role::sheet, name, std::nullopt, std::string(), AttachmentTable{table.rows});
            else unreached.push_back(name);
        }
        std::optional<std::string> note;
        if (!unreached.empty())
            note = "Only the first sheet could be read: WebKit on this iPad shows a workbook one sheet at a time and doesn’t reach " +
                   listed(unreached) + ".";
        return AttachmentContent(std::move(sheets), {{"Sheets", std::to_string(render.tables.size())}}, std::move(note));
    }
    if (!render.slides.empty()) {
        // Single blank slides are kept below so that the numbers still match the document. Only
        // when all of them are blank is the result empty, and the plain text is not tried then.
        if (std::all_of(render.slides.begin(), render.slides.end(), [](const auto& s) { return blank(s); })) return empty();
        std::vector<AttachmentSection> slides;
        for (std::size_t i = 0; i < render.slides.size(); ++i)
            slides.emplace_back(Role::slide, "Slide " + std::to_string(i + 1), std::int64_t(i + 1),
                                Text::trimmingWhitespaceAndNewlines(render.slides[i]));
        return AttachmentContent(std::move(slides), {{"Slides", std::to_string(render.slides.size())}});
    }
    const std::string text = Text::trimmingWhitespaceAndNewlines(render.text);
    if (!text.empty()) return AttachmentContent({AttachmentSection(Role::text, "Document", std::nullopt, text)});
    return empty();
}

// For a document printed to PDF and read page by page. Sections of other roles are dropped.
AttachmentContent content(const AttachmentContent& printed, std::string_view name) {
    using Role = AttachmentSection::Role;
    std::vector<AttachmentSection> pages;
    for (const auto& section : printed.sections)
        if (section.role == Role::page) pages.push_back(section);
    // all_of is true for an empty list, so a print without any page section ends here as well.
    if (std::all_of(pages.begin(), pages.end(), [](const auto& p) { return blank(p.text); })) return empty();
    const std::string ext = extension(name);
    const bool slides = ext == "key" || ext == "ppt";
    // For these two formats a printed page stands for a slide, so role, name and number are
    // rewritten from its place in the list. Other formats keep the page names and numbers they
    // came with.
    if (slides)
        for (std::size_t i = 0; i < pages.size(); ++i) {
            pages[i].role = Role::slide;
            pages[i].name = "Slide " + std::to_string(i + 1);
            pages[i].number = std::int64_t(i + 1);
        }
    // Taken before the call below, where pages is moved from and the order in which arguments are
    // evaluated is not fixed.
    const std::string count = std::to_string(pages.size());
    return AttachmentContent(std::move(pages), {{slides ? "Slides" : "Pages", count}}, printed.note);
}

}  // namespace morvane::AttachmentRenderedDocument
