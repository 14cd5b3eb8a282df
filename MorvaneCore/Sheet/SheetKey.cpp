/*
 * Turns a key press into a grid action or into the UTF-8 text it types. Key values are matched
 * first, so Return and Tab give their actions whatever character comes with them; the character
 * counts when no key value matches.
 */
#include "MorvaneCore/Sheet/SheetKey.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace morvane {

std::optional<SheetKey> SheetKeys::translate(std::uint32_t keyval, char32_t character, bool shift, bool command) {
    using K = SheetKey::Kind;
    if (command) return std::nullopt;
    switch (keyval) {
    case 0xff0d:  // Return
    case 0xff8d:  // KP_Enter
        return SheetKey::of(K::enter);
    case 0xff09:  // Tab
        return SheetKey::of(shift ? K::backtab : K::tab);
    case 0xfe20:  // ISO_Left_Tab, which Shift-Tab gives
        return SheetKey::of(K::backtab);
    case 0xff1b: return SheetKey::of(K::escape);
    case 0xff51: return SheetKey::of(K::left);
    case 0xff52: return SheetKey::of(K::up);
    case 0xff53: return SheetKey::of(K::right);
    case 0xff54: return SheetKey::of(K::down);
    default: break;
    }
    // The range test comes before the cast, since a value above 0x7FFFFFFF would turn negative as
    // a UChar32.
    if (character == 0 || character > 0x10FFFF) return std::nullopt;
    auto category = u_charType(UChar32(character));
    if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR || category == U_PRIVATE_USE_CHAR ||
        category == U_SURROGATE)
        return std::nullopt;
    char bytes[4];
    int32_t length = 0;
    UBool failed = false;
    // Four bytes hold the longest UTF-8 sequence; `length` ends as the count written, with no
    // terminator.
    U8_APPEND(bytes, length, 4, UChar32(character), failed);
    if (failed) return std::nullopt;
    return SheetKey::typed(std::string(bytes, std::size_t(length)));
}

}  // namespace morvane
