// A stored easel board: any text gives a board or the reader's error, the straight reader and
// writer agree with the tree's, and what is written back reads as the same board.
#include "MorvaneCore/Easel/Easel.h"
#include "MorvaneCore/Easel/EaselBoardText.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto board = decodeEaselText(text);
    if (!board) {
        FUZZ_CHECK(!board.error().empty());
        FUZZ_CHECK(!EaselBoardText::read(text));
        return 0;
    }
    if (const auto quick = EaselBoardText::read(text)) {
        const auto tree = parseJson(text);
        FUZZ_CHECK(tree.has_value());
        FUZZ_CHECK(decodeEasel(*tree) == *quick);
    }
    const std::string written = encodeEaselText(*board);
    if (const auto straight = EaselBoardText::write(*board)) FUZZ_CHECK(*straight == written);
    const auto again = decodeEaselText(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *board);
    FUZZ_CHECK(encodeEaselText(*again) == written);
    return 0;
}
