#include "MorvaneCore/Spaces/SpaceIcon.h"

namespace morvane {

SpaceIcon SpaceIcon::picking(const std::string& emoji, const std::optional<std::string>& symbol,
                             const std::optional<std::string>& image) {
    if (image && !image->empty()) return SpaceIcon::image(*image);
    if (symbol && !symbol->empty()) return SpaceIcon::symbol(*symbol);
    if (!emoji.empty()) return SpaceIcon::emoji(emoji);
    return none();
}

std::optional<std::string> SpaceIcon::symbolName() const {
    if (kind != Kind::symbol) return std::nullopt;
    return value;
}

std::optional<std::string> SpaceIcon::imageBytes() const {
    if (kind != Kind::image) return std::nullopt;
    return value;
}

namespace {
const std::vector<std::string>& importedPickerSymbols() {
    static const std::vector<std::string> list{
        "star.fill", "bookmark.fill", "heart.fill", "flag.fill", "bolt.fill", "triangle.fill", "asterisk",
        "bell.fill", "lightbulb.fill", "triangle.circle.fill", "square.grid.2x2.fill", "circle.grid.3x3.fill",
        "square.stack.3d.up.fill", "cylinder.split.1x2.fill", "archivebox.fill", "square.on.square.fill",
        "folder.fill", "tray.full.fill", "calendar", "envelope.fill", "checkmark.square.fill", "doc.fill",
        "book.fill", "ellipsis.bubble.fill", "person.2.fill", "apple.terminal.fill",
        "wrench.and.screwdriver.fill", "square.fill", "oval.portrait.fill", "circle.fill", "moon.fill",
        "sun.max.fill", "globe.americas.fill", "leaf.fill", "cloud.fill", "pawprint.fill", "basket.fill",
        "gift.fill", "bed.double.fill", "fork.knife", "dumbbell.fill", "airplane", "music.note",
        "paintpalette.fill", "video.fill", "bandage.fill", "chevron.left.forwardslash.chevron.right",
        "baseball.fill", "cloud", "map.fill", "flame.fill", "birthday.cake.fill", "theatermasks.fill",
        "scroll.fill", "hand.thumbsup.fill", "tram.fill"};
    return list;
}
}  // namespace

const std::vector<std::string>& SpaceIcon::extraPickerSymbols() {
    static const std::vector<std::string> list{
        "house.fill", "building.2.fill", "briefcase.fill", "graduationcap.fill", "cart.fill",
        "creditcard.fill", "lock.fill", "key.fill", "wifi", "antenna.radiowaves.left.and.right",
        "desktopcomputer", "laptopcomputer", "iphone", "headphones", "camera.fill", "photo.fill", "mic.fill",
        "speaker.wave.2.fill", "tv.fill", "gamecontroller.fill", "car.fill", "bicycle", "bus.fill",
        "ferry.fill", "figure.walk", "figure.run", "cup.and.saucer.fill", "drop.fill", "snowflake",
        "umbrella.fill", "tree.fill", "mountain.2.fill", "tent.fill", "binoculars.fill", "location.fill",
        "tag.fill", "link", "paperplane.fill", "printer.fill", "scissors", "pencil",
        "paintbrush.pointed.fill", "sparkles", "crown.fill", "trophy.fill", "medal.fill", "target",
        "puzzlepiece.fill", "chart.bar.fill", "clock.fill", "hourglass", "magnifyingglass", "newspaper.fill",
        "hammer.fill", "stethoscope", "cross.case.fill", "pill.fill", "flask.fill", "atom", "cat.fill",
        "dog.fill", "fish.fill", "bird.fill", "tortoise.fill"};
    return list;
}

const std::vector<std::string>& SpaceIcon::pickerSymbols() {
    static const std::vector<std::string> list = [] {
        auto all = importedPickerSymbols();
        all.insert(all.end(), extraPickerSymbols().begin(), extraPickerSymbols().end());
        return all;
    }();
    return list;
}

}  // namespace morvane
