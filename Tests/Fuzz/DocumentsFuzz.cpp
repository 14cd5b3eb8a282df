// Markdown documents and decks from the model: styling ranges stay inside the text, the
// writers always give a package, and a deck writes back byte for byte.
#include <cstdint>
#include <string_view>

#include "MorvaneCore/Office/DocWord.h"
#include "MorvaneCore/Office/MobileDeck.h"
#include "MorvaneCore/Office/MobileDeckPowerPoint.h"
#include "MorvaneCore/Office/MobileDocStyling.h"
#include "Tests/Fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto units = std::int64_t(DocStyling::utf16(text).size());
    for (const auto& r : DocStyling::ranges(text)) FUZZ_CHECK(r.location >= 0 && r.length >= 0 && r.end() <= units);
    DocStyling::plain(text);
    DocStyling::selection(text, size % 7, std::int64_t(size % 13));
    for (const auto& format : DocFormat::allCases()) {
        const DocEdit edit = format.apply(text, std::int64_t(size % 5), std::int64_t(size % 11));
        FUZZ_CHECK(edit.location >= 0 && edit.length >= 0);
    }
    FUZZ_CHECK(DocWord::docx(text).has_value());
    Deck deck = Deck::parse(text);
    FUZZ_CHECK(deck.markdown() == text);
    FUZZ_CHECK(DeckPowerPoint::make(deck, text).has_value());
    deck.set(DeckBox{DeckBox::Kind::point, 1}, 0, text);
    deck.addSlide(0, DeckLayout::quote);
    deck.moveSlide(0, 1);
    deck.deleteSlide(1);
    return 0;
}
