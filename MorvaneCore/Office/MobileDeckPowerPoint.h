#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"
#include "MorvaneCore/Office/MobileDeck.h"

namespace morvane::DeckPowerPoint {

inline constexpr std::int64_t width = 12192000;   // EMU
inline constexpr std::int64_t height = 6858000;

// One text box of a slide; sizes in hundredths of a point, colour as RRGGBB.
struct Box {
    std::int64_t x = 0, y = 0, w = 0, h = 0;
    std::vector<std::string> paragraphs;
    std::int64_t size = 0;
    bool bold = false;
    std::string color;
    bool bullets = false;
    bool operator==(const Box&) const = default;
};

struct Relationship {
    std::string id, type, target;
};

// A PowerPoint presentation (.pptx) of the deck: one 16:9 slide of text boxes per deck slide.
// Only the archive's size limit can refuse it.
std::expected<std::string, AttachmentReadError> make(const Deck& deck, std::string_view title);
std::vector<std::pair<std::string, std::string>> parts(const Deck& deck, std::string_view title);
std::string slide(const DeckSlide& slide, int number, std::string_view deckTitle);
std::vector<Box> boxes(const DeckSlide& slide, int number, std::string_view deckTitle);
std::string contentTypes(std::size_t slides);
std::string presentation(std::size_t slides);
std::string rels(const std::vector<Relationship>& entries);
const std::string& master();
const std::string& layout();
const std::string& theme();
// For XML text and attribute values; what XML cannot hold is dropped, ill-formed UTF-8
// becomes U+FFFD.
std::string escape(std::string_view text);

}  // namespace morvane::DeckPowerPoint
