#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Easel/Easel.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// The menu shown after a part of a page is captured: a filter field over rows that copy, save,
// edit or retake the capture or put it on a board. Points, origin at the top left.
namespace CaptureMenuLayout {

struct Item {
    enum class Kind { easel, copy, save, edit, retake, newEasel };
    Kind kind;
    std::optional<UUID> board;  // for `easel` only
    bool operator==(const Item&) const = default;
};
struct Row {
    Item item;
    std::string title;
    bool operator==(const Row&) const = default;
};
// A board the capture may go to, listed in the order given.
struct Destination {
    UUID id;
    std::string title;
    bool operator==(const Destination&) const = default;
};
using Sections = std::vector<std::vector<Row>>;

inline constexpr double width = 273, fieldTop = 12, fieldHeight = 30, fieldInset = 10, fieldGap = 7.5;
inline constexpr double header = fieldTop + fieldHeight + fieldGap;
inline constexpr double rowHeight = 40, sectionGap = 9, bottom = 5.5;
inline constexpr int easelLimit = 8;

// Board rows are dropped from the end until the menu fits `maxHeight`; other rows never are.
Sections sections(const std::vector<Destination>& easels, std::string_view filter, double maxHeight);
double height(const Sections& sections);
std::optional<Row> defaultRow(const Sections& sections, std::string_view filter);
// Whether the filter field handles a primary-modifier shortcut itself (select all, paste, cut, undo).
bool fieldKeeps(std::string_view primaryKey);

}  // namespace CaptureMenuLayout

struct CaptureMenuTones {
    struct Ink {
        RGB rgb;
        double alpha = 1;
        Ink(RGB rgb, double alpha) : rgb(rgb), alpha(alpha) {}
        bool operator==(const Ink&) const = default;
    };
    Ink fill, text, icon, divider, field, prompt, hover, hoverText;

    explicit CaptureMenuTones(bool dark);
    bool operator==(const CaptureMenuTones&) const = default;
};

namespace CaptureEditorLayout {
inline constexpr double veil = 0.776, cornerRadius = 10.5, toolbarInset = 12, margin = 40, toolbarWidth = 272;
inline constexpr double toolbarHeight = 44;
// The card a capture of `pixels` shows in, centred in the editor's area: shrunk to fit within the
// margins, never enlarged, and never smaller than the toolbar with its insets.
Easel::Rect card(Easel::Size pixels, Easel::Size area);
Easel::Rect toolbar(Easel::Size card);
}  // namespace CaptureEditorLayout

}  // namespace morvane
