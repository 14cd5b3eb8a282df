#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Easel/Easel.h"

// A board's text read and written straight, without a JSON tree, for the common case; the tree
// reader and writer settle everything else, so the two never disagree on what a board is.
namespace morvane::EaselBoardText {

// None unless the text is exactly the shape the board's writer makes (known keys once each, no
// nulls, every card readable); valid or not, such a text is left to the tree reader with its
// errors and its lenient rules.
std::optional<Easel> read(std::string_view text);

// The same bytes the tree writer gives; none when a text is not valid UTF-8, which the tree
// writer replaces in its own way.
std::optional<std::string> write(const Easel& board);

}  // namespace morvane::EaselBoardText
