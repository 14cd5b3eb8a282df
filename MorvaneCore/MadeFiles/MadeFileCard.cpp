/*
 * Derives everything a card shows or offers from its status kind, with the note and failure reason
 * filled in where they apply. isRow splits the cards: earlier and removed versions become plain
 * rows, and the layout constructor places the rest as cards or grid tiles by how many there are.
 * The undo methods measure a fixed time from the removal and decide which events close the offer
 * early. Most switches list each kind, so a new kind has to be added to them and to the
 * comparisons in the bool methods.
 */
#include "MorvaneCore/MadeFiles/MadeFileCard.h"

#include <algorithm>

namespace morvane {

using K = MadeFileCard::Status::Kind;

// None means the card has no second line: that holds for rows, and for a finished file without a
// note. detail covers the same kinds but always has some text.
std::optional<std::string> MadeFileCard::line() const {
    switch (status.kind) {
        case K::writing: return "Writing";
        case K::done: case K::updated: return note;
        case K::earlierVersion: case K::removed: return std::nullopt;
        case K::stopped: return "Stopped partway. What it wrote is kept.";
        case K::failed: return "Couldn\u2019t write it. " + status.reason;
    }
    return std::nullopt;
}

std::string MadeFileCard::detail() const {
    switch (status.kind) {
        case K::writing: return "Writing";
        case K::done: return note ? *note : "Made by Morvane";
        case K::updated: return note ? "Updated \u00B7 " + *note : "Updated";
        case K::earlierVersion: return "Earlier version";
        case K::stopped: return "Stopped partway";
        case K::removed: return "Removed";
        case K::failed: return "Failed: " + status.reason;
    }
    return {};
}

// Gives text for exactly the kinds that isRow accepts; keep the two in step.
std::optional<std::string> MadeFileCard::rowText() const {
    if (status.kind == K::earlierVersion) return "\u00B7 earlier version";
    if (status.kind == K::removed) return "\u00B7 Removed";
    return std::nullopt;
}

std::string MadeFileCard::label() const {
    switch (status.kind) {
        case K::writing: return name + " \u00B7 Writing";
        case K::done: return name;
        case K::updated: return name + " \u00B7 Updated";
        case K::earlierVersion: return name + " \u00B7 earlier version";
        case K::stopped: return name + " \u00B7 Stopped";
        case K::removed: return name + " \u00B7 Removed";
        case K::failed: return name + " \u00B7 Failed";
    }
    return name;
}

bool MadeFileCard::lineIsWarning() const { return status.kind == K::stopped || status.kind == K::failed; }

bool MadeFileCard::isRow() const { return status.kind == K::earlierVersion || status.kind == K::removed; }

// Writing, removed and failed are shut out. A stopped file opens because what it wrote is kept.
bool MadeFileCard::canOpen() const {
    return status.kind == K::done || status.kind == K::updated || status.kind == K::earlierVersion || status.kind == K::stopped;
}

// Adds failed to what can be opened, so a file still being written can't be removed.
bool MadeFileCard::canRemove() const { return canOpen() || status.kind == K::failed; }

std::vector<MadeFileCard::MenuItem> MadeFileCard::menu() const {
    switch (status.kind) {
        case K::done: case K::updated: case K::stopped:
            return {MenuItem::open, MenuItem::saveToFiles, MenuItem::share, MenuItem::remove};
        case K::failed: return {MenuItem::remove};
        // Covers writing, earlier versions and removed files, which get no items.
        default: return {};
    }
}

// Keep is offered only if the stopped write left something to keep. A failed write can only be
// discarded, and the other kinds need no decision.
std::vector<MadeFileCard::Action> MadeFileCard::actions(bool wroteSomething) const {
    if (status.kind == K::stopped)
        return wroteSomething ? std::vector{Action::finish, Action::keep, Action::discard} : std::vector{Action::finish, Action::discard};
    if (status.kind == K::failed) return {Action::discard};
    return {};
}

std::string MadeFileCard::finishMessage() const { return "Finish " + name + ". Write it again whole, as you meant it."; }

// The key is separate from the title on purpose of use: saveToFiles shows as "Save As…", so the
// shown words can change while the key stays.
std::string_view key(MadeFileCard::MenuItem item) {
    switch (item) {
        case MadeFileCard::MenuItem::open: return "open";
        case MadeFileCard::MenuItem::saveToFiles: return "saveToFiles";
        case MadeFileCard::MenuItem::share: return "share";
        case MadeFileCard::MenuItem::remove: return "remove";
    }
    return "open";
}

std::string_view title(MadeFileCard::MenuItem item) {
    switch (item) {
        case MadeFileCard::MenuItem::open: return "Open";
        case MadeFileCard::MenuItem::saveToFiles: return "Save As\u2026";
        case MadeFileCard::MenuItem::share: return "Share\u2026";
        case MadeFileCard::MenuItem::remove: return "Remove\u2026";
    }
    return "Open";
}

bool isDestructive(MadeFileCard::MenuItem item) { return item == MadeFileCard::MenuItem::remove; }

std::string_view key(MadeFileCard::Action action) {
    switch (action) {
        case MadeFileCard::Action::finish: return "finish";
        case MadeFileCard::Action::keep: return "keep";
        case MadeFileCard::Action::discard: return "discard";
    }
    return "finish";
}

std::string_view title(MadeFileCard::Action action) {
    switch (action) {
        case MadeFileCard::Action::finish: return "Finish it";
        case MadeFileCard::Action::keep: return "Keep as it is";
        case MadeFileCard::Action::discard: return "Discard";
    }
    return "Finish it";
}

// Rows are taken out first and don't count towards the limits. Of the live cards, 3 stay cards, 4
// to 6 become tiles, and from 7 on expanded decides: 8 cards give 8 tiles that can fold, or the
// first 6 with isFolded set. Up to 6, expanded has no effect and both flags stay false.
MadeFileAnswerLayout::MadeFileAnswerLayout(const std::vector<MadeFileCard>& all, bool expanded) {
    std::vector<MadeFileCard> live;
    for (const auto& c : all) (c.isRow() ? rows : live).push_back(c);
    if (live.size() <= cardLimit) {
        cards = std::move(live);
    } else if (live.size() <= gridFold) {
        tiles = std::move(live);
    } else if (expanded) {
        tiles = std::move(live);
        canFold = true;
    } else {
        // This branch is reached only with more than gridFold cards, so the range stays within
        // live.
        tiles.assign(live.begin(), live.begin() + gridFold);
        isFolded = true;
    }
}

// fractionLeft divides by the same 8 seconds, so a change here must be made there too.
Date MadeFileUndo::endsAt() const { return removedAt + std::chrono::seconds(8); }

// Two seconds after the removal 6 of 8 are left, which gives 0.75. The clamp holds the result at 0
// once time is up and at 1 if now is before the removal.
double MadeFileUndo::fractionLeft(Date now) const {
    double left = std::chrono::duration<double>(endsAt() - now).count() / 8.0;
    return std::clamp(left, 0.0, 1.0);
}

// With no chat shown the comparison is false, so the shortcut is not taken. While text is being
// edited the key is left to the editor.
bool MadeFileUndo::takesCommandZ(std::optional<UUID> shownChat, bool editingText, Date now) const {
    return shownChat == chat && !editingText && now < endsAt();
}

// Showing the same chat again or hearing of this same removal leaves the offer open; another chat
// or another file's removal ends it. The remaining events, a closed panel and the background,
// always do. Running out of time is no event, so isOver has to be asked separately.
bool MadeFileUndo::ends(const Event& event) const {
    if (const auto* shown = std::get_if<ChatShown>(&event)) return shown->chat != chat;
    if (const auto* removed = std::get_if<Removed>(&event)) return removed->fileID != fileID;
    return true;
}

}  // namespace morvane
