/*
 * Works out the rows and height of the capture menu, its colours, and where the capture editor's
 * card and toolbar sit. sections filters the fixed commands and the easels, then measures the
 * result with height and drops easels until it fits. defaultRow reads the finished sections. In
 * the editor, card fixes the size that toolbar is then placed in.
 */
#include "MorvaneCore/Easel/CaptureMenuLayout.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Easel/EaselShareLink.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace CaptureMenuLayout {

namespace {

using Kind = Item::Kind;

Sections formed(const std::vector<Row>& first, const std::vector<Row>& second, const std::vector<Row>& third) {
    Sections out;
    for (const auto* section : {&first, &second, &third})
        if (!section->empty()) out.push_back(*section);
    return out;
}

}  // namespace

Sections sections(const std::vector<Destination>& easels, std::string_view filter, double maxHeight) {
    // Spaces and tabs go from the ends; line breaks stay and match nothing but themselves.
    const std::string query = Text::lowercased(Text::trimmingWhitespace(filter));
    auto passes = [&](const std::string& title) { return query.empty() || Text::lowercased(title).find(query) != std::string::npos; };
    auto kept = [&](std::initializer_list<Row> rows) {
        std::vector<Row> out;
        for (const Row& r : rows)
            if (passes(r.title)) out.push_back(r);
        return out;
    };
    const std::vector<Row> first = kept({{{Kind::copy, {}}, "Copy"}, {{Kind::save, {}}, "Save..."}});
    const std::vector<Row> second = kept({{{Kind::edit, {}}, "Edit"}, {{Kind::retake, {}}, "Retake"}});
    std::vector<Row> boards;
    for (const Destination& d : easels) {
        Row row{{Kind::easel, d.id}, d.title.empty() ? std::string(EaselShareLink::untitled) : d.title};
        if (passes(row.title)) boards.push_back(std::move(row));
        // The limit counts matches, not easels looked at, so a match far down the list can still
        // appear.
        if (boards.size() == static_cast<std::size_t>(easelLimit)) break;
    }
    const std::vector<Row> newEasel = kept({{{Kind::newEasel, {}}, "New Easel"}});
    for (;;) {
        std::vector<Row> third = newEasel;
        third.insert(third.end(), boards.begin(), boards.end());
        Sections out = formed(first, second, third);
        // Only easels give way to the height. Once none are left the commands are returned even if
        // they are too tall.
        if (boards.empty() || height(out) <= maxHeight) return out;
        // The last easel goes first, so those at the front of the list stay longest.
        boards.pop_back();
    }
}

double height(const Sections& sections) {
    std::size_t rows = 0;
    for (const auto& s : sections) rows += s.size();
    // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    const double gaps = sections.empty() ? 0 : static_cast<double>(sections.size() - 1);
    return header + rowHeight * static_cast<double>(rows) + sectionGap * gaps + bottom;
}

std::optional<Row> defaultRow(const Sections& sections, std::string_view filter) {
    // A filter of blanks counts as nothing typed, and then no row is preselected.
    if (Text::trimmingWhitespace(filter).empty() || sections.empty() || sections.front().empty()) return std::nullopt;
    return sections.front().front();
}

bool fieldKeeps(std::string_view primaryKey) {
    const std::string key = Text::lowercased(primaryKey);
    return key == "a" || key == "v" || key == "x" || key == "z";
}

}  // namespace CaptureMenuLayout

// The hover colours are the same in both modes. The rest switch with dark, mostly between white
// and black at a fixed opacity.
CaptureMenuTones::CaptureMenuTones(bool dark)
    : fill(dark ? RGB{0.071, 0.059, 0.18} : RGB{1, 1, 1}, 1),
      text(dark ? RGB{1, 1, 1} : RGB{0, 0, 0}, dark ? 0.9 : 1),
      icon(dark ? RGB{1, 1, 1} : RGB{0, 0, 0}, 0.3),
      divider(dark ? RGB{1, 1, 1} : RGB{0, 0, 0}, 0.07),
      field(dark ? RGB{1, 1, 1} : RGB{0, 0, 0}, 0.07),
      prompt(dark ? RGB{1, 1, 1} : RGB{0, 0, 0}, 0.45),
      hover(RGB{0.161, 0.18, 0.757}, 1),
      hoverText(RGB{1, 1, 1}, 0.95) {}

namespace CaptureEditorLayout {

Easel::Rect card(Easel::Size pixels, Easel::Size area) {
    // Refuses zero, negative and NaN sizes before they are divided by.
    if (!(pixels.width > 0) || !(pixels.height > 0)) return {0, 0, 0, 0};
    // The floor of 1 keeps the scale positive when the area is smaller than its two margins.
    const double sx = std::max(area.width - 2 * margin, 1.0) / pixels.width;
    const double sy = std::max(area.height - 2 * margin, 1.0) / pixels.height;
    // The tighter side decides, and the 1.0 keeps small captures from being enlarged: factors of
    // 0.5 and 0.8 give 0.5, while 2 and 3 give 1.
    const double scale = std::min({sx, sy, 1.0});
    // The card must hold the toolbar with its insets, so a tiny or very narrow capture gets a card
    // larger than its picture.
    const double w = std::max(std::round(pixels.width * scale), toolbarWidth + 2 * toolbarInset);
    const double h = std::max(std::round(pixels.height * scale), toolbarHeight + 2 * toolbarInset);
    return {(area.width - w) / 2, (area.height - h) / 2, w, h};
}

// In the card's own coordinates. The minimum height set in card keeps the y value from falling
// below toolbarInset.
Easel::Rect toolbar(Easel::Size card) { return {toolbarInset, card.height - toolbarInset - toolbarHeight, toolbarWidth, toolbarHeight}; }

}  // namespace CaptureEditorLayout

}  // namespace morvane
