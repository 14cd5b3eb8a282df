/*
 * Translates symbol names into the icon names that the Linux desktop's icon themes use. One
 * constant table holds the pairs; icon searches it and reports a miss as nothing, while
 * iconOrFallback builds on icon and turns a miss into a placeholder name. The mapping runs one way
 * only, since several symbols share an icon: "doc", "doc.text" and "doc.fill" all lead to
 * "text-x-generic-symbolic". The functions deal in names and load no image.
 */
#include "MorvaneCore/Style/PadSymbols.h"

#include <algorithm>

namespace morvane::PadSymbols {

// The table is a function-local static, so it is built on the first call, once even if threads
// race for it, and can be used from other static initialisers without depending on their order.
// Where a symbol is listed twice, the lookup takes the earlier row, so a change to
// "clock.arrow.circlepath" or "chevron.up.chevron.down" has to be made in the first of its two
// rows to have an effect. A new symbol needs just one row, in any position.
const std::vector<Entry>& table() {
    // Adwaita ships most of these; the "morvane-" ones are bundled under Resources/icons.
    static const std::vector<Entry> entries{
        {"sidebar.left", "sidebar-show-symbolic"},
        {"server.rack", "network-server-symbolic"},
        {"cpu.fill", "computer-symbolic"},
        {"checkmark.seal", "emblem-ok-symbolic"},
        {"checkmark.circle", "emblem-ok-symbolic"},
        {"chevron.up.chevron.down", "pan-down-symbolic"},
        {"trash", "user-trash-symbolic"},
        {"arrow.left.to.line", "go-first-symbolic"},
        {"arrow.right.to.line", "go-last-symbolic"},
        {"arrow.up.to.line", "go-top-symbolic"},
        {"arrow.down.to.line", "go-bottom-symbolic"},
        {"bubble.left.and.text.bubble.right", "mail-message-new-symbolic"},
        {"sidebar.right", "sidebar-show-right-symbolic"},
        {"plus", "list-add-symbolic"},
        {"xmark", "window-close-symbolic"},
        {"globe", "morvane-globe-symbolic"},
        {"archivebox", "morvane-archivebox-symbolic"},
        {"circle.fill", "morvane-circle-fill-symbolic"},
        {"ellipsis", "view-more-horizontal-symbolic"},
        {"arrow.down", "go-down-symbolic"},
        {"pin.fill", "morvane-pin-fill-symbolic"},
        {"star", "non-starred-symbolic"},
        {"star.slash", "starred-symbolic"},
        {"link", "insert-link-symbolic"},
        {"character.cursor.ibeam", "insert-text-symbolic"},
        {"paintpalette", "applications-graphics-symbolic"},
        {"folder.badge.plus", "folder-new-symbolic"},
        {"square.and.arrow.up", "send-to-symbolic"},
        {"chevron.left", "go-previous-symbolic"},
        {"chevron.right", "go-next-symbolic"},
        {"arrow.clockwise", "view-refresh-symbolic"},
        {"magnifyingglass", "system-search-symbolic"},
        {"gearshape", "emblem-system-symbolic"},
        {"doc", "text-x-generic-symbolic"},
        {"lock.fill", "changes-prevent-symbolic"},
        {"arrow.up", "go-up-symbolic"},
        {"chevron.down", "pan-down-symbolic"},
        {"checkmark", "object-select-symbolic"},
        {"paperclip", "mail-attachment-symbolic"},
        {"doc.text", "text-x-generic-symbolic"},
        {"square.and.pencil", "document-edit-symbolic"},
        {"info.circle", "dialog-information-symbolic"},
        {"books.vertical", "accessories-dictionary-symbolic"},
        {"checkmark.shield.fill", "security-high-symbolic"},
        {"forward.fill", "media-skip-forward-symbolic"},
        {"exclamationmark.circle.fill", "dialog-error-symbolic"},
        {"doc.plaintext.fill", "text-x-generic-symbolic"},
        {"tablecells.fill", "x-office-spreadsheet-symbolic"},
        {"doc.richtext.fill", "x-office-document-symbolic"},
        {"rectangle.on.rectangle.angled.fill", "x-office-presentation-symbolic"},
        {"doc.fill", "text-x-generic-symbolic"},
        {"photo.fill", "image-x-generic-symbolic"},
        {"person.crop.rectangle.stack.fill", "x-office-address-book-symbolic"},
        {"calendar", "x-office-calendar-symbolic"},
        {"envelope.fill", "mail-unread-symbolic"},
        {"doc.zipper", "package-x-generic-symbolic"},
        {"waveform", "audio-x-generic-symbolic"},
        {"film.fill", "video-x-generic-symbolic"},
        // The agent transcript and its tool steps.
        {"doc.on.doc", "edit-copy-symbolic"},
        {"clock.arrow.circlepath", "document-open-recent-symbolic"},
        {"minus.magnifyingglass", "zoom-out-symbolic"},
        {"plus.magnifyingglass", "zoom-in-symbolic"},
        {"folder", "folder-symbolic"},
        {"chevron.up", "pan-up-symbolic"},
        {"slider.horizontal.3", "preferences-system-symbolic"},
        {"xmark.circle.fill", "edit-clear-symbolic"},
        {"chevron.up.chevron.down", "pan-down-symbolic"},
        {"stop.circle", "media-playback-stop-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"pencil", "document-edit-symbolic"},
        {"xmark.circle", "dialog-error-symbolic"},
        {"brain", "dialog-information-symbolic"},
        {"text.bubble", "chat-message-new-symbolic"},
        {"camera", "camera-photo-symbolic"},
        {"camera.viewfinder", "camera-photo-symbolic"},
        {"square.and.arrow.down", "document-save-symbolic"},
        {"macwindow", "focus-windows-symbolic"},
        {"doc.text.magnifyingglass", "edit-find-symbolic"},
        {"cursorarrow.click", "input-mouse-symbolic"},
        {"cursorarrow.rays", "input-mouse-symbolic"},
        {"hand.draw", "input-touchpad-symbolic"},
        {"text.alignleft", "format-justify-left-symbolic"},
        {"arrow.up.and.down", "view-continuous-symbolic"},
        {"arrow.left", "go-previous-symbolic"},
        {"arrow.right", "go-next-symbolic"},
        {"arrow.up.doc", "document-send-symbolic"},
        {"plus.square.on.square", "tab-new-symbolic"},
        {"square.on.square", "view-dual-symbolic"},
        {"xmark.square", "window-close-symbolic"},
        {"checkmark.square", "object-select-symbolic"},
        {"checkmark.shield", "security-high-symbolic"},
        {"questionmark.bubble", "dialog-question-symbolic"},
        {"wrench.and.screwdriver", "applications-engineering-symbolic"},
        {"filemenu.and.selection", "view-list-symbolic"},
        {"arrow.up.left.and.arrow.down.right", "view-fullscreen-symbolic"},
        // Made files.
        {"arrow.up.forward.square", "document-open-symbolic"},
        {"clock.arrow.circlepath", "document-open-recent-symbolic"},
        // Skills.
        {"book.pages", "accessories-dictionary-symbolic"},
        {"wand.and.stars", "applications-science-symbolic"},
        {"sparkles", "star-new-symbolic"},
        {"bolt.horizontal", "system-run-symbolic"},
        {"return", "input-keyboard-symbolic"},
        {"lock.shield", "security-high-symbolic"},
        {"hand.raised.fill", "morvane-hand-raised-fill-symbolic"},
        {"pause.fill", "media-playback-pause-symbolic"},
        {"pin", "morvane-pin-symbolic"},
        {"pin.slash", "morvane-pin-slash-symbolic"},
    };
    // Returned by reference, so callers share one vector that stays in place until the program's
    // statics are destroyed.
    return entries;
}

// Gives nothing for an unlisted symbol, which lets a caller tell a real mapping from a miss. The
// returned view refers to text that outlives the call, so it can be kept without copying while the
// table exists.
std::optional<std::string_view> icon(std::string_view symbol) {
    const auto& entries = table();
    // A linear scan that compares whole names, with case. Variants therefore need rows of their
    // own: "folder" does not answer for "folder.badge.plus", and "star.fill" finds nothing
    // although "star" and "star.slash" are listed.
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.symbol == symbol; });
    // The end iterator must be ruled out before it is dereferenced below.
    if (it == entries.end()) return std::nullopt;
    return it->icon;
}

// For callers that must have some name to draw: "trash" gives "user-trash-symbolic", while an
// unlisted symbol gives the standard missing-image icon. A miss is silent here, so code that needs
// to notice one should call icon instead. The fallback is a string literal, so the view stays
// valid in both cases.
std::string_view iconOrFallback(std::string_view symbol) { return icon(symbol).value_or("image-missing-symbolic"); }

}  // namespace morvane::PadSymbols
