// What a card number is, for every place that hides one: the program's masker of the words pages
// write (titles, the tabs the model is told of) and the web process's reading of the forms a card
// shows. C, so that the web process runs the same code.
//
// Digits are ASCII or full-width (what a Japanese input method types). A card number is 13 to 19
// digits that pass the card check, written one of two ways:
// - in words, grouped as a card is written: 4-4-4-4, 4-4-4-4-3, 4-6-5 or 4-6-4 digits, one to
//   three marks between two groups (a space of any width, a tab, a dot, a dash of any length, "/",
//   "_", "+", "%20": every space separator and dash of Unicode, CardNumberMarks.h), and no digit
//   right before or after. A run of digits that is not grouped so
//   (an id, a timestamp) is no card number, whatever the check says;
// - as the whole of a field's value: its digits, with nothing else but separators among them; in
//   words, the value of an address's field named as a card's number ("?card=4111111111111111",
//   "?order[card_number]=4111111111111111").
// Each function reads its input once and keeps no state.
#pragma once
#include <stdbool.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Whether `digits`, 13 to 19 ASCII digits and nothing else, pass the card check.
bool morvaneCardChecksum(const char* digits, size_t length);
// Whether the whole of `value` (UTF-8) is one card number, as a field holds it.
bool morvaneCardNumberValue(const char* value, size_t length);
// The first card number written in `text` (UTF-8) that starts at or after `from`: its first and
// one past its last byte. False when there is none. What stands before `from` is not read, so
// that searching on from the end of one found reads the text as it reads once that one is dots.
bool morvaneCardNumberFind(const char* text, size_t length, size_t from, size_t* start, size_t* end);
// For words that name no ids (a page's title): the first run of digits at or after `from`, each
// two at most one of the marks above apart, whose 13 to 19 digits pass the card check. `from` is
// 0 or the end of a run found before.
bool morvaneCardRunFind(const char* text, size_t length, size_t from, size_t* start, size_t* end);

#ifdef __cplusplus
}
#endif
