/*
 * Turns a deck into a PowerPoint package, a zip of XML parts linked by relationship files. make()
 * takes the path and XML pairs from parts() and compresses them; parts() calls one builder per
 * kind of XML. A slide's text passes from boxes(), which picks positions and styles by layout,
 * through textShape() into slide(). One master, one blank layout and one theme serve the whole
 * deck. Part paths, content types and relationship ids are written in separate places and must
 * agree.
 */
#include "MorvaneCore/Office/MobileDeckPowerPoint.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/MobileDocStyling.h"
#include "MorvaneCore/Office/ZipWriter.h"

namespace morvane::DeckPowerPoint {

namespace {

constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Starts with a space so it can follow an element name directly.
constexpr std::string_view namespaces =
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// Common prefix for type(). The core properties relationship belongs to the package namespace
// instead and needs its full address below.
constexpr std::string_view relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view coreType = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
// The group properties a shape tree must begin with. They use shape id 1, so the shapes on a slide
// start at 2.
constexpr std::string_view emptyTree =
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
    "<a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";

std::string n(std::int64_t value) { return std::to_string(value); }
std::string type(std::string_view name) { return std::string(relType) + std::string(name); }

// RGB hex without "#", the form srgbClr takes. The same values appear in theme(), but slide text
// states them literally, so changing the theme alone doesn't recolour the slides.
constexpr std::string_view ink = "2A1E33", accent = "E0701A", muted = "6B6275", faint = "8A8194";

// Positions and extents are in EMU, 914400 to the inch, and the text size is in hundredths of a
// point, so 2000 is 20 pt. The insets are 0, so text starts exactly at the box's edge. The box
// must have at least one paragraph, since a text body without one doesn't fit the schema; boxes()
// keeps to that.
std::string textShape(const Box& box, std::int64_t id) {
    std::string xml = "<p:sp><p:nvSpPr><p:cNvPr id=\"" + n(id) + "\" name=\"Text " + n(id) +
                      "\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" + n(box.x) + "\" y=\"" + n(box.y) +
                      "\"/><a:ext cx=\"" + n(box.w) + "\" cy=\"" + n(box.h) +
                      "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/></p:spPr><p:txBody>"
                      "<a:bodyPr wrap=\"square\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"><a:normAutofit/></a:bodyPr><a:lstStyle/>";
    for (const auto& paragraph : box.paragraphs) {
        xml += "<a:p>";
        // The negative indent cancels the margin for the bullet, so it hangs at the box's left
        // edge and the text, wrapped lines included, starts 342900 EMU (0.375 inch) in. The bullet
        // colour repeats accent and must be changed along with it.
        xml += box.bullets ? "<a:pPr marL=\"342900\" indent=\"-342900\"><a:buClr><a:srgbClr val=\"E0701A\"/></a:buClr>"
                             "<a:buFont typeface=\"Arial\"/><a:buChar char=\"•\"/></a:pPr>"
                           : "<a:pPr><a:buNone/></a:pPr>";
        // Font, size and colour are set on each run, so the look doesn't depend on the master's
        // text styles. Paragraphs arrive as plain text and are escaped here, once.
        xml += "<a:r><a:rPr lang=\"en-US\" sz=\"" + n(box.size) + "\"" + (box.bold ? " b=\"1\"" : "") +
               " dirty=\"0\"><a:solidFill><a:srgbClr val=\"" + box.color + "\"/></a:solidFill><a:latin typeface=\"Inter\"/></a:rPr><a:t>" +
               escape(paragraph) + "</a:t></a:r></a:p>";
    }
    return xml + "</p:txBody></p:sp>";
}

std::string upper(const std::optional<std::string>& text) { return Text::uppercased(text.value_or("")); }

}  // namespace

// Works in two passes: first it drops the characters XML 1.0 can't hold, then it replaces the
// markup characters with entities. "a", a 0x01 byte and "<b" come out as "a&lt;b".
std::string escape(std::string_view text) {
    std::u16string kept;
    for (char16_t c : DocStyling::utf16(text)) {
        // Tab, line feed and carriage return are the only control characters below 0x20 that XML
        // 1.0 allows.
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) continue;
        if (c == 0xFFFE || c == 0xFFFF) continue;  // not characters XML can hold
        kept.push_back(c);
    }
    std::string out;
    // Going byte by byte works because every byte of a multi-byte UTF-8 character is 0x80 or above
    // and can't match one of the four ASCII cases.
    for (char c : DocStyling::utf8(kept)) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Values are written as given, without escaping, so entries must already be fit for an XML
// attribute. Targets are relative to the folder of the part that owns the file: from
// ppt/slideMasters, "../theme/theme1.xml" means ppt/theme/theme1.xml.
std::string rels(const std::vector<Relationship>& entries) {
    std::string xml = std::string(declaration) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& e : entries) xml += "<Relationship Id=\"" + e.id + "\" Type=\"" + e.type + "\" Target=\"" + e.target + "\"/>";
    return xml + "</Relationships>";
}

// The two defaults go by file extension; the overrides then give each main part its exact type.
// Part names here start with "/", unlike the paths in the zip. The count must equal the number of
// slide parts written.
std::string contentTypes(std::size_t slides) {
    auto override_ = [](std::string_view part, std::string_view type) {
        return "<Override PartName=\"" + std::string(part) + "\" ContentType=\"" + std::string(type) + "\"/>";
    };
    std::string xml = std::string(declaration) +
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
                      override_("/ppt/presentation.xml", "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml") +
                      override_("/ppt/slideMasters/slideMaster1.xml", "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml") +
                      override_("/ppt/slideLayouts/slideLayout1.xml", "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml") +
                      override_("/ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml") +
                      override_("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    for (std::size_t k = 1; k <= slides; ++k)
        xml += override_("/ppt/slides/slide" + std::to_string(k) + ".xml", "application/vnd.openxmlformats-officedocument.presentationml.slide+xml");
    return xml + "</Types>";
}

// The format requires slide ids of at least 256, and rId1 and rId2 belong to the master and the
// theme. Slide 1 therefore gets id 256 and rId3, and slide 3 gets 258 and rId5. The relationships
// built in parts() use the same offset of 2.
std::string presentation(std::size_t slides) {
    std::string xml = std::string(declaration) + "<p:presentation" + std::string(namespaces) +
                      " saveSubsetFonts=\"1\"><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst>";
    for (std::size_t k = 1; k <= slides; ++k) xml += "<p:sldId id=\"" + std::to_string(255 + k) + "\" r:id=\"rId" + std::to_string(k + 2) + "\"/>";
    return xml + "</p:sldIdLst><p:sldSz cx=\"" + n(width) + "\" cy=\"" + n(height) +
           "\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/><p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>"
           "</p:defaultTextStyle></p:presentation>";
}

// Built on the first call and reused. Its rId1 must be the layout in the master's relationship
// file, and the layout's id must differ from the master's id in presentation(), as the two share
// one range.
const std::string& master() {
    static const std::string xml =
        std::string(declaration) + "<p:sldMaster" + std::string(namespaces) +
        "><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg><p:spTree>" + std::string(emptyTree) +
        "</p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
        "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>"
        "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst><p:txStyles>"
        "<p:titleStyle><a:lvl1pPr><a:defRPr sz=\"4400\"/></a:lvl1pPr></p:titleStyle>"
        "<p:bodyStyle><a:lvl1pPr><a:defRPr sz=\"2000\"/></a:lvl1pPr></p:bodyStyle>"
        "<p:otherStyle><a:lvl1pPr><a:defRPr sz=\"1800\"/></a:lvl1pPr></p:otherStyle></p:txStyles></p:sldMaster>";
    return xml;
}

// A blank layout without placeholders: slides inherit no boxes from it and place all their text
// themselves.
const std::string& layout() {
    static const std::string xml = std::string(declaration) + "<p:sldLayout" + std::string(namespaces) +
                                   " type=\"blank\" preserve=\"1\"><p:cSld name=\"Blank\"><p:spTree>" + std::string(emptyTree) +
                                   "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>";
    return xml;
}

const std::string& theme() {
    static const std::string xml = [] {
        std::string x = std::string(declaration) +
                        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Morvane\"><a:themeElements>"
                        "<a:clrScheme name=\"Morvane\">";
        // The schema fixes the order of these twelve slots, so they can't be sorted or regrouped.
        const std::pair<std::string_view, std::string_view> colours[] = {
            {"dk1", "2A1E33"},     {"lt1", "FFFBF5"},     {"dk2", "3D3248"},     {"lt2", "F2F0F4"},
            {"accent1", "E0701A"}, {"accent2", "7A4FD6"}, {"accent3", "2F6FE4"}, {"accent4", "1D8F4E"},
            {"accent5", "D9467A"}, {"accent6", "8A8194"}, {"hlink", "7A4FD6"},   {"folHlink", "6B6275"}};
        for (auto [slot, value] : colours)
            x += "<a:" + std::string(slot) + "><a:srgbClr val=\"" + std::string(value) + "\"/></a:" + std::string(slot) + ">";
        x += "</a:clrScheme><a:fontScheme name=\"Morvane\">";
        for (std::string_view font : {"majorFont", "minorFont"})
            x += "<a:" + std::string(font) + "><a:latin typeface=\"Inter\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:" + std::string(font) + ">";
        x += "</a:fontScheme><a:fmtScheme name=\"Morvane\">";
        // phClr stands for the colour given by whatever refers to the style. The format wants at
        // least three entries in each style list, which is why the same simple entry is repeated.
        const std::string fill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
        x += "<a:fillStyleLst>" + fill + fill + fill + "</a:fillStyleLst><a:lnStyleLst>";
        for (int i = 0; i < 3; ++i) x += "<a:ln w=\"9525\">" + fill + "</a:ln>";
        x += "</a:lnStyleLst><a:effectStyleLst>";
        for (int i = 0; i < 3; ++i) x += "<a:effectStyle><a:effectLst/></a:effectStyle>";
        x += "</a:effectStyleLst><a:bgFillStyleLst>" + fill + fill + fill +
             "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
        return x;
    }();
    return xml;
}

// Lays out one slide as text boxes in drawing order. Boxes have fixed places, so leaving out an
// optional one doesn't move the others.
std::vector<Box> boxes(const DeckSlide& s, int number, std::string_view deckTitle) {
    std::vector<Box> out;
    auto add = [&](std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t size, bool bold, std::string_view color,
                   std::vector<std::string> paragraphs, bool bullets = false) {
        out.push_back(Box{x, y, w, h, std::move(paragraphs), size, bold, std::string(color), bullets});
    };
    const auto kicker = s.kicker();
    const bool hasKicker = kicker && !kicker->empty();
    const DeckLayout layout = s.layout();
    switch (layout) {
    case DeckLayout::points:
    case DeckLayout::picture: {
        // On a picture slide the text column ends at 685800 + 5951220 = 6637020, short of the
        // panel that slide() draws from 7071360.
        const std::int64_t w = layout == DeckLayout::points ? 10820400 : 5951220;
        // The rows meet edge to edge: the kicker ends at 685800 + 457200 = 1143000, the title at
        // 2514600 and the body at 6172200, where the footer starts. A change to one height has to
        // be carried into the rows below.
        if (hasKicker) add(685800, 685800, w, 457200, 1400, true, accent, {upper(kicker)});
        add(685800, 1143000, w, 1371600, 4000, true, ink, {s.title().value_or("")});
        const auto points = s.points();
        // Points take precedence: paragraphs are drawn only when the slide has no points, and then
        // without bullets. An empty body adds no box.
        const auto body = points.empty() ? s.paragraphs() : points;
        if (!body.empty()) add(685800, 2514600, w, 3657600, 2000, false, ink, body, !points.empty());
        break;
    }
    case DeckLayout::quote: {
        // The quotation marks are added here, around the scanned text. The quote box is added even
        // when the slide has no quote, while the attribution needs one to exist.
        add(1143000, 1828800, 9906000, 1828800, 4000, true, ink, {"“" + s.quote().value_or("") + "”"});
        if (auto by = s.quoteBy()) add(1143000, 4114800, 9906000, 457200, 2000, false, accent, {"— " + *by});
        break;
    }
    case DeckLayout::number: {
        if (hasKicker) add(685800, 1371600, 10820400, 457200, 1400, true, accent, {upper(kicker)});
        // The slide's title is the large figure here, at 96 pt, and the subtitle is its caption.
        add(685800, 1828800, 10820400, 1828800, 9600, true, ink, {s.title().value_or("")});
        if (auto caption = s.subtitle()) add(685800, 3657600, 10820400, 914400, 2400, false, muted, {*caption});
        break;
    }
    case DeckLayout::title:
    case DeckLayout::section: {
        if (hasKicker) add(685800, 1828800, 10820400, 457200, 1400, true, accent, {upper(kicker)});
        // The title and section layouts differ only in this size, 54 pt against 44 pt.
        add(685800, 2286000, 10820400, 1371600, layout == DeckLayout::title ? 5400 : 4400, true, ink, {s.title().value_or("")});
        if (auto subtitle = s.subtitle()) add(685800, 3657600, 10820400, 914400, 2400, false, muted, {*subtitle});
        break;
    }
    }
    // Each layout gets the footer. The number box ends at 10591800 + 914400 = 11506200, the same
    // right edge as the full-width boxes.
    add(685800, 6172200, 5410200, 304800, 1100, false, faint, {std::string(deckTitle)});
    add(10591800, 6172200, 914400, 304800, 1100, false, faint, {std::to_string(number)});
    return out;
}

// The number is the 1-based one printed in the footer. Shape ids must be unique within the slide,
// so they run on from the shape tree's own id 1.
std::string slide(const DeckSlide& s, int number, std::string_view deckTitle) {
    std::string shapes;
    std::int64_t id = 2;
    if (s.layout() == DeckLayout::picture) {
        // The panel comes first in the tree and is therefore drawn behind the text. It takes id 2,
        // so a picture slide with a title, a body and no kicker numbers its four text boxes 3 to
        // 6.
        shapes += "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Picture\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>"
                  "<a:off x=\"7071360\" y=\"0\"/><a:ext cx=\"5120640\" cy=\"6858000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
                  "</a:prstGeom><a:solidFill><a:srgbClr val=\"F3E6D6\"/></a:solidFill><a:ln><a:noFill/></a:ln></p:spPr></p:sp>";
        id = 3;
    }
    for (const auto& box : boxes(s, number, deckTitle)) shapes += textShape(box, id++);
    return std::string(declaration) + "<p:sld" + std::string(namespaces) +
           "><p:cSld><p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"FFFBF5\"/></a:solidFill><a:effectLst/></p:bgPr></p:bg><p:spTree>" +
           std::string(emptyTree) + shapes + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
}

// Gives every part of the package as a path and its XML. The paths must match the names in
// contentTypes() and the relationship targets, or PowerPoint can't resolve them.
std::vector<std::pair<std::string, std::string>> parts(const Deck& deck, std::string_view title) {
    const std::size_t count = deck.slides.size();
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("[Content_Types].xml", contentTypes(count));
    // The package's entry point: a reader finds the presentation through this file rather than by
    // a fixed path.
    out.emplace_back("_rels/.rels", rels({{"rId1", type("officeDocument"), "ppt/presentation.xml"}, {"rId2", std::string(coreType), "docProps/core.xml"}}));
    out.emplace_back("docProps/core.xml", std::string(declaration) +
                                              "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                                              "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
                                              escape(title) + "</dc:title><dc:creator>Morvane</dc:creator></cp:coreProperties>");
    out.emplace_back("ppt/presentation.xml", presentation(count));
    std::vector<Relationship> presentationRels = {{"rId1", type("slideMaster"), "slideMasters/slideMaster1.xml"},
                                                  {"rId2", type("theme"), "theme/theme1.xml"}};
    // Starts at rId3, after the master and the theme, in step with the ids that presentation()
    // writes.
    for (std::size_t k = 1; k <= count; ++k)
        presentationRels.push_back({"rId" + std::to_string(k + 2), type("slide"), "slides/slide" + std::to_string(k) + ".xml"});
    out.emplace_back("ppt/_rels/presentation.xml.rels", rels(presentationRels));
    out.emplace_back("ppt/slideMasters/slideMaster1.xml", master());
    // rId1 has to be the layout, because master() refers to it by that id in its layout list.
    out.emplace_back("ppt/slideMasters/_rels/slideMaster1.xml.rels",
                     rels({{"rId1", type("slideLayout"), "../slideLayouts/slideLayout1.xml"}, {"rId2", type("theme"), "../theme/theme1.xml"}}));
    out.emplace_back("ppt/slideLayouts/slideLayout1.xml", layout());
    // The master and the layout point at each other; the format needs both directions.
    out.emplace_back("ppt/slideLayouts/_rels/slideLayout1.xml.rels", rels({{"rId1", type("slideMaster"), "../slideMasters/slideMaster1.xml"}}));
    out.emplace_back("ppt/theme/theme1.xml", theme());
    for (std::size_t k = 1; k <= count; ++k) {
        // File names and printed numbers count from 1, the slides vector from 0.
        out.emplace_back("ppt/slides/slide" + std::to_string(k) + ".xml", slide(deck.slides[k - 1], int(k), title));
        out.emplace_back("ppt/slides/_rels/slide" + std::to_string(k) + ".xml.rels",
                         rels({{"rId1", type("slideLayout"), "../slideLayouts/slideLayout1.xml"}}));
    }
    return out;
}

// Returns the bytes of the zip. The first part that can't be added ends the work, and its error is
// returned instead of a partial package.
std::expected<std::string, AttachmentReadError> make(const Deck& deck, std::string_view title) {
    ZipWriter zip;
    for (const auto& [path, xml] : parts(deck, title))
        if (auto added = zip.add(path, xml, ZipWriter::Method::deflated); !added) return std::unexpected(added.error());
    return zip.finish();
}

}  // namespace morvane::DeckPowerPoint
