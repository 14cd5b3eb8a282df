#pragma once
#include <string_view>

namespace morvane::ContentRuleCheck {

// What WebKit's content blocker takes, checked before a list is saved: one rule it refuses
// fails the whole list, and one selector its CSS parser refuses drops the selector list it is in.

// ASCII only; literals, ".", escaped punctuation, bracketed classes, plain groups and "*", "+",
// "?"; "^" only first and "$" only last; and the regular expression compiles.
bool takesURLFilter(std::string_view urlFilter);

// A selector list in the CSS grammar WebKit's parser accepts, with pseudo-classes and
// pseudo-elements it knows.
bool takesSelector(std::string_view selector);

}  // namespace morvane::ContentRuleCheck
