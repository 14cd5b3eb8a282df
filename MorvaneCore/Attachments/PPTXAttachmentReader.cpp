/*
 * Turns the bytes of a presentation into one section per slide, each with its text and, where
 * found, its notes. The slide list in ppt/presentation.xml sets the order; its ids lead through
 * the relationships to slide parts, and each slide's own relationships lead to a notes part. Both
 * kinds of part pass through the same paragraph extraction, and one budget is shared by all their
 * text. A list entry that leads to no part is skipped, while a part that is present but can't be
 * unpacked or parsed fails the whole read.
 */
#include "MorvaneCore/Attachments/PPTXAttachmentReader.h"

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/OfficeReading.h"
#include "MorvaneCore/Foundation/ReadDeadline.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeParts.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

namespace {

std::string textOf(const XMLNode& node) {
    std::string out;
    for (const auto& t : node.descendants("t")) out += t->allText();
    return out;
}

// True if at least one character isn't a number: "12" gives false, "Q3" gives true, and an empty
// line gives false.
bool hasNonNumber(std::string_view line) {
    bool found = false;
    OfficeText::forEachScalar(line, [&](char32_t c, std::size_t, std::size_t) {
        if (!OfficeText::isNumber(c)) found = true;
    });
    return found;
}

}  // namespace

std::vector<std::string> PPTXAttachmentReader::paragraphs(const XMLNode& root, const std::set<std::string>& skipping) {
    std::vector<std::string> lines;
    for (const auto& sp : root.descendants("sp")) {
        // Only the shape's first placeholder is looked at, and one without a type never causes a
        // skip.
        if (auto ph = sp->firstDescendant("ph"))
            if (auto type = ph->attr("type"); type && skipping.contains(*type)) continue;
        for (const auto& p : sp->descendants("p")) {
            std::string line = Text::trimmingWhitespace(textOf(*p));
            if (!line.empty()) lines.push_back(std::move(line));
        }
    }
    for (const auto& frame : root.descendants("graphicFrame"))
        for (const auto& tr : frame->descendants("tr")) {
            // A row is kept even when its cells are blank, unlike the shape paragraphs above: two
            // empty cells give " | ".
            std::string line;
            bool first = true;
            for (const auto& tc : tr->all("tc")) {
                if (!first) line += " | ";
                first = false;
                line += textOf(*tc);
            }
            lines.push_back(std::move(line));
        }
    return lines;
}

std::expected<AttachmentContent, AttachmentReadError> PPTXAttachmentReader::read(std::string_view bytes, std::string_view,
                                                                                 AttachmentFormat) const {
    auto opened = OfficeReading::open(bytes, "ppt/presentation.xml", "It isn\u2019t a PowerPoint file.");
    if (!opened) return std::unexpected(opened.error());
    const auto& zip = opened->zip;
    auto rels = OfficeParts::relationships(zip, "ppt/presentation.xml");
    if (!rels) return std::unexpected(rels.error());
    static const std::set<std::string> notesPlaceholders{"sldNum", "sldImg", "hdr", "ftr", "dt"};
    AttachmentContent content;
    // Each part is read once however many entries name it, and the whole read keeps at most
    // maxSlides slides and maxTextCharacters characters.
    std::set<std::string> slidesRead, notesRead;
    OfficeReading::Budget budget(0, AttachmentLimits::maxTextCharacters);
    std::vector<std::string> notesOfRead;
    std::int64_t n = 0;
    for (const auto& sldId : opened->root->descendants("sldId")) {
        // Counted before any skip, so a title keeps the slide's place in the list: if the second
        // of three entries has no part, the sections are "Slide 1" and "Slide 3".
        ++n;
        if (budget.spent()) break;
        if (ReadDeadline::passed()) break;
        auto id = sldId->attr("r:id");
        if (!id) id = sldId->attr("id");
        if (!id) continue;
        auto path = rels->find(*id);
        if (path == rels->end() || slidesRead.contains(path->second)) continue;
        auto entry = zip.entry(path->second);
        if (!entry) continue;
        // Tested only once a further slide is known to exist, so a deck of exactly maxSlides
        // slides gets no note.
        if (std::int64_t(content.sections.size()) == AttachmentLimits::maxSlides) {
            notesOfRead.push_back(OfficeReading::partsNote(AttachmentLimits::maxSlides, "slides"));
            break;
        }
        slidesRead.insert(path->second);
        auto part = zip.data(*entry);
        if (!part) return std::unexpected(part.error());
        auto slide = XMLNode::parse(*part);
        if (!slide) return std::unexpected(slide.error());
        std::string text;
        auto slideLines = paragraphs(**slide, {});
        for (std::size_t i = 0; i < slideLines.size(); ++i) text += (i ? "\n" : "") + slideLines[i];
        // The slide's text draws on the budget before its notes do, so the notes are the first to
        // go when room runs short.
        text = budget.fit(text);
        // A slide without text still becomes a section while the budget lasts; it ends the loop
        // only once the budget is spent.
        if (budget.spent() && text.empty()) break;
        auto slideRels = OfficeParts::relationships(zip, path->second);
        if (!slideRels) return std::unexpected(slideRels.error());
        std::optional<std::string> notes;
        for (const auto& [rid, target] : *slideRels) {
            // The first target that names a notes slide settles it: the break below runs whether
            // or not that part could be used.
            if (target.find("notesSlide") == std::string::npos) continue;
            if (auto notesEntry = zip.entry(target); notesEntry && !budget.spent() && notesRead.insert(target).second) {
                auto notesPart = zip.data(*notesEntry);
                if (!notesPart) return std::unexpected(notesPart.error());
                auto notesRoot = XMLNode::parse(*notesPart);
                if (!notesRoot) return std::unexpected(notesRoot.error());
                std::string kept;
                // Lines made up of numbers alone, such as a page number outside a placeholder, are
                // dropped from the notes.
                for (const auto& line : paragraphs(**notesRoot, notesPlaceholders))
                    if (hasNonNumber(line)) kept += (kept.empty() ? "" : "\n") + line;
                kept = budget.fit(kept);
                if (!kept.empty()) notes = std::move(kept);
            }
            break;
        }
        content.sections.emplace_back(AttachmentSection::Role::slide, "Slide " + std::to_string(n), n, std::move(text), std::nullopt,
                                      std::move(notes));
    }
    if (auto spent = budget.note()) notesOfRead.push_back(*spent);
    if (content.sections.empty()) return std::unexpected(AttachmentReadError("The presentation has no slides."));
    content.metadata = OfficeReading::properties(zip);
    // Counts the slides kept, which can be fewer than the list names.
    content.metadata.push_back({"Slides", std::to_string(content.sections.size())});
    content.note = OfficeReading::joinedNotes(notesOfRead);
    return content;
}

}  // namespace morvane
