#pragma once
#include <optional>
#include <string>
#include <functional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "MorvaneCore/Spaces/SpaceIcon.h"

namespace morvane {

// The icon the other browser stored for a space, as this browser's space icon.
namespace ZodSpaceIcon {

struct Pair {
    std::string_view zod;
    std::string_view symbol;
};

// Card index dividers, emoji presentation.
inline constexpr std::string_view fallback = "\U0001F5C2\uFE0F";

// Its icon picker, in order; this browser's picker offers the symbols in the same order.
inline constexpr Pair picker[] = {
    {"star", "star.fill"},
    {"bookmark", "bookmark.fill"},
    {"heart", "heart.fill"},
    {"flag", "flag.fill"},
    {"flash", "bolt.fill"},
    {"triangle", "triangle.fill"},
    {"medical", "asterisk"},
    {"notifications", "bell.fill"},
    {"bulb", "lightbulb.fill"},
    {"shapes", "triangle.circle.fill"},
    {"grid", "square.grid.2x2.fill"},
    {"apps", "circle.grid.3x3.fill"},
    {"layers", "square.stack.3d.up.fill"},
    {"server", "cylinder.split.1x2.fill"},
    {"albums", "archivebox.fill"},
    {"copy", "square.on.square.fill"},
    {"folder", "folder.fill"},
    {"fileTrayFull", "tray.full.fill"},
    {"calendar", "calendar"},
    {"mail", "envelope.fill"},
    {"checkbox", "checkmark.square.fill"},
    {"document", "doc.fill"},
    {"book", "book.fill"},
    {"chatBubbleEllipses", "ellipsis.bubble.fill"},
    {"people", "person.2.fill"},
    {"terminal", "apple.terminal.fill"},
    {"construction", "wrench.and.screwdriver.fill"},
    {"square", "square.fill"},
    {"egg", "oval.portrait.fill"},
    {"ellipse", "circle.fill"},
    {"moon", "moon.fill"},
    {"sunny", "sun.max.fill"},
    {"planet", "globe.americas.fill"},
    {"leaf", "leaf.fill"},
    {"cloud", "cloud.fill"},
    {"paw", "pawprint.fill"},
    {"bag", "basket.fill"},
    {"gift", "gift.fill"},
    {"bed", "bed.double.fill"},
    {"restaurant", "fork.knife"},
    {"barbell", "dumbbell.fill"},
    {"airplane", "airplane"},
    {"musicalNote", "music.note"},
    {"colorPallete", "paintpalette.fill"},
    {"video", "video.fill"},
    {"bandage", "bandage.fill"},
    {"code", "chevron.left.forwardslash.chevron.right"},
    {"baseball", "baseball.fill"},
    {"cloudOutline", "cloud"},
    {"map", "map.fill"},
    {"bonfire", "flame.fill"},
    {"pizza", "birthday.cake.fill"},
    {"skull", "theatermasks.fill"},
    {"receipt", "scroll.fill"},
    {"thumbsUp", "hand.thumbsup.fill"},
    {"train", "tram.fill"},
};
inline constexpr Pair extra[] = {{"rss", "dot.radiowaves.up.forward"}, {"search", "magnifyingglass"}};
// Symbols that only approximate their icon, back to its name.
inline constexpr Pair standIns[] = {{"planet", "globe.americas.fill"}, {"pizza", "birthday.cake.fill"}, {"skull", "theatermasks.fill"}};

std::optional<std::string> symbol(std::string_view zodIcon);
std::optional<std::string> zodIcon(std::string_view symbol);
// From the stored record's "emoji_v2", "emoji", "icon" and "symbol", in that order; no record gives none.
SpaceIcon icon(const nlohmann::json* record, const std::function<bool(const std::string&)>& symbolExists);

}  // namespace ZodSpaceIcon

}  // namespace morvane
