// The program's one rule of what a card number is (MorvaneCore/CardNumbers/CardNumberRule.h),
// given to the agent's own scripts in a frame's agent world, so that what they hide from the
// model is what the program's masker and the approval card hide:
//   __morvaneCardNumber(value)  whether the whole of a field's value is one card number
//   __morvaneCardNumbers(text)  the card numbers written in words: [start, end, start, end, ...]
//                               in the text's own (UTF-16) offsets
#pragma once
#include <webkit/webkit-web-process-extension.h>

void morvaneCardRuleInstall(JSCContext* context);
