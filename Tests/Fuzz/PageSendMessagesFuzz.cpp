// A send hold message as the other process's bytes: the first byte picks the message's type, the
// rest is its data, well formed or not. Every reader takes it without a crash, refuses what is not
// its own, and keeps no more strings than asked for, none past the bound.
#include <glib.h>

#include <string>

#include "MorvaneCore/Page/PageSendMessages.h"
#include "Tests/Fuzz/FuzzCheck.h"

namespace {
// The limit handed to the readers that take one. It is low enough for short inputs to pass it:
// nine empty strings in an "as" value take only 18 bytes.
constexpr gsize atMost = 8;

// Takes ownership of the array and frees it, so a caller must not use it afterwards. Null counts
// as zero.
gsize counted(char** strings) {
    gsize n = 0;
    for (char** one = strings; one && *one; ++one) {
        FUZZ_CHECK(std::char_traits<char>::length(*one) < MORVANE_HOLD_TEXT_AT_MOST);
        n++;
    }
    g_strfreev(strings);
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Byte 18 picks index 2 of the 16, "(xxasasasas)". Every reader below then gets that same
    // value, so most calls see a type that isn't theirs.
    static const char* const types[] = {"(bxasb)", "(bxas)",  "(xxasasasas)", "(x)",   "(bb)",  "(bbas(xxasasasas))",
                                        "(s)",     "(tas)",   "(t)",          "(b)",   "(ss)",  "(bas)",
                                        "(as)",    "(a(xas))", "a{sv}",       "as"};
    if (size == 0) return 0;
    const char* type = types[data[0] % G_N_ELEMENTS(types)];
    GBytes* bytes = g_bytes_new(data + 1, size - 1);
    // FALSE tells GLib not to assume the bytes are in normal form, so it checks them as they are
    // read. The value keeps its own reference to the bytes, which is why ours can be dropped next.
    GVariant* value = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(type), bytes, FALSE));
    g_bytes_unref(bytes);

    gboolean a = FALSE, b = FALSE;
    gint64 number = 0;
    guint64 page = 0;
    char** strings = nullptr;
    const char* text = nullptr;
    const char* other = nullptr;
    if (morvaneHoldSetRead(value, &a, &number, &strings, &b)) counted(strings);
    MorvaneHoldReport report;
    // The lists are duplicated because counted frees what it is given, while the report's own are
    // released by the clear below.
    if (morvaneHoldReportRead(value, atMost, &report))
        FUZZ_CHECK(counted(g_strdupv(report.held)) <= atMost && counted(g_strdupv(report.spent)) <= atMost);
    // Runs after a refusal too, so the reader must leave the report fit to clear whatever it
    // returns. The same report is filled again further down.
    morvaneHoldReportClear(&report);
    morvaneHoldAnsweredRead(value, &number);
    morvaneHoldTakeBackRead(value, &a, &b);
    if (morvaneHoldTakenBackRead(value, atMost, &a, &b, &strings, &report)) FUZZ_CHECK(counted(strings) <= atMost);
    morvaneHoldReportClear(&report);
    // The text is borrowed and not freed here, so the value has to outlive these checks.
    if (morvaneHoldTextRead(value, MORVANE_HOLD_TEXT_AT_MOST, &text))
        FUZZ_CHECK(std::char_traits<char>::length(text) < MORVANE_HOLD_TEXT_AT_MOST);
    if (morvaneHoldOpenedRead(value, &page, &strings)) counted(strings);
    morvaneHoldPageRead(value, &page);
    morvaneHoldYesRead(value, &a);
    morvaneHoldCountRead(value, &number);
    if (morvaneHoldFormRead(value, &text, &other)) FUZZ_CHECK(text && other);
    if (morvaneHoldFormCheckRead(value, &text, &other, &a)) FUZZ_CHECK(text && other);
    if (morvaneHoldReadingRead(value, atMost, &a, &strings)) FUZZ_CHECK(counted(strings) <= atMost);
    if (morvaneHoldLinesRead(value, atMost, &strings)) FUZZ_CHECK(counted(strings) <= atMost);
    if (char** list = morvaneHoldListRead(value, atMost)) FUZZ_CHECK(counted(list) <= atMost);
    // The returned value is a reference to drop after the walk, and each step hands over a new
    // array that counted frees.
    if (GVariant* grants = morvaneHoldGrantsRead(value)) {
        GVariantIter iter;
        g_variant_iter_init(&iter, grants);
        while (morvaneHoldGrantsNext(&iter, &number, &strings)) counted(strings);
        g_variant_unref(grants);
    }
    if (GVariant* pages = morvaneHoldPagesRead(value)) {
        GVariantIter iter;
        g_variant_iter_init(&iter, pages);
        while (morvaneHoldPagesNext(&iter, &page, &strings)) counted(strings);
        g_variant_unref(pages);
    }
    g_variant_unref(value);
    return 0;
}
