/*
 * Chooses the one icon a space shows from up to three candidate values, reads a payload back out
 * only when the kind matches, and supplies the symbol list for the icon picker. The picker list
 * joins the symbols of ZodSpaceIcon's table with the extra ones held here, in that order. Both
 * lists are built on first call and then shared by reference, so callers see the same vectors for
 * the rest of the run.
 */
#include "MorvaneCore/Spaces/SpaceIcon.h"

#include "MorvaneCore/Spaces/ZodSpaceIcon.h"

namespace morvane {

SpaceIcon SpaceIcon::picking(const std::string& emoji, const std::optional<std::string>& symbol,
                             const std::optional<std::string>& image) {
    if (image && !image->empty()) return SpaceIcon::image(*image);
    if (symbol && !symbol->empty()) return SpaceIcon::symbol(*symbol);
    if (!emoji.empty()) return SpaceIcon::emoji(emoji);
    return none();
}

std::optional<std::string> SpaceIcon::symbolName() const {
    // The kind decides, not the text: an icon made with symbol("") still returns a present, empty
    // name, while an emoji returns nothing even though its value is filled.
    if (kind != Kind::symbol) return std::nullopt;
    return value;
}

std::optional<std::string> SpaceIcon::imageBytes() const {
    if (kind != Kind::image) return std::nullopt;
    return value;
}

namespace {
std::vector<std::string> importedPickerSymbols() {
    std::vector<std::string> list;
    for (const auto& pair : ZodSpaceIcon::picker) list.emplace_back(pair.symbol);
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
    // The initializer runs once, and C++ makes concurrent first calls wait for it, so the joined
    // list needs no lock.
    static const std::vector<std::string> list = [] {
        auto all = importedPickerSymbols();
        // Both calls return a reference to the same static vector, so begin and end form one valid
        // range; returning the list by value would break this.
        all.insert(all.end(), extraPickerSymbols().begin(), extraPickerSymbols().end());
        return all;
    }();
    return list;
}

}  // namespace morvane
