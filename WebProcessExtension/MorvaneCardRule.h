// The program's one rule of what a card number is (MorvaneCore/CardNumbers/CardNumberRule.h),
// given to the agent's own scripts in a frame's agent world, so that what they hide from the
// model is what the program's masker and the approval card hide:
//   __morvaneCardNumber(value)  whether the whole of a field's value is one card number
//   __morvaneCardNumbers(text)  the card numbers written in words: [start, end, start, end, ...]
//                               in the text's own (UTF-16) offsets
#pragma once
#include <webkit/webkit-web-process-extension.h>

void morvaneCardRuleInstall(JSCContext* context);
// The whole of a string the world handed a native function, NULs and all, as UTF-8 with its
// length; NULL for a value that is no string. The engine writes a lone surrogate as nothing and
// ends there: hand it a text whose lone surrogates are U+FFFD first.
GBytes* morvaneCardRuleText(JSCValue* value);
