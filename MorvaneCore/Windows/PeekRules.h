#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Windows/Toolbar.h"

namespace morvane {

struct AppSettings;

// Whether a clicked link opens in a peek, and whether a link clicked inside one leaves it.
namespace PeekTrigger {
bool opens(std::string_view address, std::string_view from, bool shiftClick, bool newTab, bool fromPinned, const AppSettings& settings);
bool leavesPeek(std::string_view address, bool shiftClick, bool newTab);
}  // namespace PeekTrigger

// Where an expanded peek goes.
enum class PeekExpand { newTab, sourceTab };
namespace PeekExpands {
PeekExpand target(bool commandClick, bool hasSourceTab, const AppSettings& settings);
}

// A peek follows its source tab: shown with it, parked while it is off screen, dropped with it.
enum class PeekPresence { shown, parked, dropped };
namespace PeekPresences {
PeekPresence of(std::optional<UUID> peekFrom, const std::vector<UUID>& onScreen, bool tabExists);
}

namespace PeekAddress {
struct Page {
    UUID id;
    std::string url;
    bool canGoBack = false, canGoForward = false, isLoading = false;
    bool operator==(const Page&) const = default;
};
inline bool cardHasBar(bool showToolbar, bool autoHidePeekToolbar, bool easel) { return (showToolbar || autoHidePeekToolbar) && !easel; }
// The peek page whose address the sidebar's field shows: only while the toolbar is hidden.
inline std::optional<Page> sidebarShows(const std::optional<Page>& peek, bool showToolbar) {
    return showToolbar ? std::nullopt : peek;
}
std::vector<ToolbarComposition::Item> fieldAccessories(const std::vector<ToolbarComposition::Item>& items);
}  // namespace PeekAddress

// How peeks of pinned tabs relate to the sidebar's pinned rows.
namespace PinnedPeek {
template <class Row>
std::optional<Row> showing(const std::optional<Row>& pinnedRow, const std::optional<Row>& peek) {
    return pinnedRow ? pinnedRow : peek;
}
template <class Row>
std::optional<Row> collapsing(const std::optional<Row>& openPinnedRow) {
    return openPinnedRow;
}
template <class Row>
std::optional<Row> closing(const Row& row, const std::optional<Row>& rowOfClosed, const std::optional<Row>& peek) {
    if (peek && (*peek == row || (rowOfClosed && *peek == *rowOfClosed))) return std::nullopt;
    return peek;
}
template <class Row>
std::vector<Row> listed(const std::optional<Row>& open, const std::optional<Row>& peek, const std::vector<Row>& pinnedRows) {
    std::vector<Row> out;
    std::copy_if(pinnedRows.begin(), pinnedRows.end(), std::back_inserter(out),
                 [&](const Row& r) { return (open && r == *open) || (peek && r == *peek); });
    return out;
}
}  // namespace PinnedPeek

}  // namespace morvane
