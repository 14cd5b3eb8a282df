#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Search/MobileSuggestions.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane::MobileSuggestions {

// The document's open tabs as sites for the suggestion rows, most recently used first, tabs
// never active after them in document order; tabs without an address left out.
std::vector<Site> macSites(const SidebarDocument& document);

// A suggestion list picked by scrolling: each row height scrolled picks the next row.
namespace Scroll {
int passedRows(double offset, double rowHeight, int count);
// The typed text, or the text of the row reached (the last one past the end).
std::string fieldText(std::string_view typed, const std::vector<Row>& rows, double offset, double rowHeight);
// Where the list rests when let go: on a whole row.
double restingOffset(double offset, double rowHeight, int count);
// Room for every row to scroll up past the field.
double contentHeight(int count, double rowHeight, double visibleHeight);
}  // namespace Scroll

}  // namespace morvane::MobileSuggestions
