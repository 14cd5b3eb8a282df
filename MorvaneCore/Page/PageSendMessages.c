/*
 * Packs and unpacks messages as GVariant tuples. The New functions build one fixed type and return
 * a floating reference; the Read functions check the type before taking any part out. String lists
 * go in through listOrEmpty and come out through morvaneHoldListRead, which limits their number
 * and length. Arrays of pairs are built with Begin, Add and End, then walked with Read and Next. A
 * char** handed out is the caller's to free with g_strfreev, while a const char* points into the
 * message and lasts only as long as it.
 */
#include "MorvaneCore/Page/PageSendMessages.h"

#include <stdarg.h>
#include <string.h>

// Pasted into the type strings below. morvaneHoldReportNew spells the same shape as a format with
// "@", so a change here must be made there as well.
#define REPORT_TYPE "(xxasasasas)"
#define GRANT_TYPE "(xas)"
#define PAGE_TYPE "(tas)"

// NULL counts as the wrong type, so callers need no check of their own.
static gboolean is(GVariant* value, const char* type) {
    return value && g_variant_is_of_type(value, G_VARIANT_TYPE(type));
}

// Reads a message of fixed parts straight into the caller's places, when its type is the one the
// format reads.
static gboolean unpack(GVariant* value, const char* format, ...) {
    // g_variant_get_va requires a matching type, so this test must come first. FALSE permits
    // formats with "&s", which hand out pointers into the value instead of copies.
    if (!value || !g_variant_check_format_string(value, format, FALSE)) return FALSE;
    va_list places;
    va_start(places, format);
    g_variant_get_va(value, format, NULL, &places);
    va_end(places);
    return TRUE;
}

// Makes sure an "@as" place gets a string list: a missing or mistyped one becomes an empty list,
// since NULL or another type there would be an error in g_variant_new.
static GVariant* listOrEmpty(GVariant* list) {
    if (is(list, "as")) return list;
    // Taken as the caller's, floating or not.
    if (list) g_variant_unref(g_variant_ref_sink(list));
    return g_variant_new_strv(NULL, 0);
}

// A count of -1 means that `strings` ends in NULL. A NULL array gives an empty list whatever the
// count.
GVariant* morvaneHoldList(const char* const* strings, gssize count) {
    if (!strings) return g_variant_new_strv(NULL, 0);
    return g_variant_new_strv(strings, count);
}

// NULL means the wrong type; an empty list gives an allocated vector with just its closing NULL.
char** morvaneHoldListRead(GVariant* list, gsize atMost) {
    if (!is(list, "as")) return NULL;
    const gsize children = g_variant_n_children(list);
    const gsize kept = MIN(children, atMost);
    // The extra zeroed place keeps the vector NULL-terminated, even when skipped entries leave it
    // partly filled.
    char** out = g_new0(char*, kept + 1);
    gsize at = 0;
    // Overlong texts are skipped, not cut, and do not use up the limit: with `atMost` 2, the
    // entries good, overlong, good give both good ones.
    for (gsize i = 0; i < children && at < kept; i++) {
        gsize length = 0;
        GVariant* child = g_variant_get_child_value(list, i);
        const char* text = g_variant_get_string(child, &length);
        if (length < MORVANE_HOLD_TEXT_AT_MOST) out[at++] = g_strndup(text, length);
        g_variant_unref(child);
    }
    return out;
}

// `index` must exist in the tuple, which callers ensure by checking its type first.
static char** readList(GVariant* parent, gsize index, gsize atMost) {
    GVariant* child = g_variant_get_child_value(parent, index);
    char** out = morvaneHoldListRead(child, atMost);
    g_variant_unref(child);
    return out;
}

GVariant* morvaneHoldSetNew(gboolean on, gint64 approvals, GVariant* sites, gboolean leaving) {
    return g_variant_new("(bx@asb)", on, approvals, listOrEmpty(sites), leaving);
}

gboolean morvaneHoldSetRead(GVariant* params, gboolean* on, gint64* approvals, char*** sites, gboolean* leaving) {
    // Both shapes are accepted, with and without the final flag; without it `leaving` reads as
    // FALSE. A message of another type leaves the caller's places untouched.
    const gboolean flagged = is(params, "(bxasb)");
    if (!flagged && !is(params, "(bxas)")) return FALSE;
    gboolean isOn = FALSE;
    gint64 count = 0;
    g_variant_get_child(params, 0, "b", &isOn);
    g_variant_get_child(params, 1, "x", &count);
    gboolean isLeaving = FALSE;
    if (flagged) g_variant_get_child(params, 3, "b", &isLeaving);
    *on = isOn;
    *approvals = count;
    *leaving = isLeaving;
    *sites = readList(params, 2, MORVANE_HOLD_LIST_AT_MOST);
    return TRUE;
}

GVariant* morvaneHoldReportNew(gint64 sent, gint64 heldCount, GVariant* held, GVariant* stopped, GVariant* spent,
                               GVariant* retried) {
    return g_variant_new("(xx@as@as@as@as)", sent, heldCount, listOrEmpty(held), listOrEmpty(stopped),
                         listOrEmpty(spent), listOrEmpty(retried));
}

gboolean morvaneHoldReportRead(GVariant* report, gsize atMost, MorvaneHoldReport* out) {
    // Cleared before the type check, so a failed read still leaves a report that
    // morvaneHoldReportClear can take. Lists already in `out` are not freed, so clear a used
    // report before reading into it again.
    memset(out, 0, sizeof *out);
    if (!is(report, REPORT_TYPE)) return FALSE;
    g_variant_get_child(report, 0, "x", &out->sent);
    g_variant_get_child(report, 1, "x", &out->heldCount);
    out->held = readList(report, 2, atMost);
    out->stopped = readList(report, 3, atMost);
    out->spent = readList(report, 4, atMost);
    out->retried = readList(report, 5, atMost);
    return TRUE;
}

void morvaneHoldReportClear(MorvaneHoldReport* report) {
    g_strfreev(report->held);
    g_strfreev(report->stopped);
    g_strfreev(report->spent);
    g_strfreev(report->retried);
    // With the pointers zeroed, a second clear frees nothing twice.
    memset(report, 0, sizeof *report);
}

GVariant* morvaneHoldAnsweredNew(gint64 approvals) { return g_variant_new("(x)", approvals); }

// An answer has the same "(x)" shape as a count, so a change to morvaneHoldCountRead reaches it
// too.
gboolean morvaneHoldAnsweredRead(GVariant* params, gint64* approvals) { return morvaneHoldCountRead(params, approvals); }

GVariant* morvaneHoldTakeBackNew(gboolean scrolled, gboolean grouped) { return g_variant_new("(bb)", scrolled, grouped); }

gboolean morvaneHoldTakeBackRead(GVariant* params, gboolean* scrolled, gboolean* grouped) {
    return unpack(params, "(bb)", scrolled, grouped);
}

GVariant* morvaneHoldTakenBackNew(gboolean ended, gboolean keeping, GVariant* stopped, GVariant* report) {
    // The outer tuple needs a report of exactly this type, so a missing or mistyped one is
    // replaced by a report with zero counts and empty lists.
    if (!is(report, REPORT_TYPE)) {
        if (report) g_variant_unref(g_variant_ref_sink(report));
        report = morvaneHoldReportNew(0, 0, NULL, NULL, NULL, NULL);
    }
    return g_variant_new("(bb@as@" REPORT_TYPE ")", ended, keeping, listOrEmpty(stopped), report);
}

gboolean morvaneHoldTakenBackRead(GVariant* reply, gsize atMost, gboolean* ended, gboolean* keeping, char*** stopped,
                                  MorvaneHoldReport* report) {
    // On failure the report is empty, and `ended`, `keeping` and `stopped` are not written.
    memset(report, 0, sizeof *report);
    if (!is(reply, "(bbas" REPORT_TYPE ")")) return FALSE;
    g_variant_get_child(reply, 0, "b", ended);
    g_variant_get_child(reply, 1, "b", keeping);
    *stopped = readList(reply, 2, atMost);
    GVariant* inner = g_variant_get_child_value(reply, 3);
    // `atMost` limits `stopped` alone; the report's lists use the general limit. The result needs
    // no check, as the outer type already fixes the inner one.
    morvaneHoldReportRead(inner, MORVANE_HOLD_LIST_AT_MOST, report);
    g_variant_unref(inner);
    return TRUE;
}

// A GVariant string cannot be NULL, so NULL is sent as empty text.
GVariant* morvaneHoldTextNew(const char* text) { return g_variant_new("(s)", text ? text : ""); }

gboolean morvaneHoldTextRead(GVariant* params, gsize atMost, const char** text) {
    if (!is(params, "(s)")) return FALSE;
    GVariant* child = g_variant_get_child_value(params, 0);
    gsize length = 0;
    const char* read = g_variant_get_string(child, &length);
    // The string lives in `params`, which holds its child's data.
    g_variant_unref(child);
    // The limit is exclusive: with `atMost` 10, 9 bytes pass and 10 are refused, not cut.
    if (length >= atMost) return FALSE;
    *text = read;
    return TRUE;
}

GVariant* morvaneHoldOpenedNew(guint64 actingPage, GVariant* sites) {
    return g_variant_new("(t@as)", actingPage, listOrEmpty(sites));
}

gboolean morvaneHoldOpenedRead(GVariant* params, guint64* actingPage, char*** sites) {
    if (!is(params, "(tas)")) return FALSE;
    g_variant_get_child(params, 0, "t", actingPage);
    *sites = readList(params, 1, MORVANE_HOLD_LIST_AT_MOST);
    return TRUE;
}

GVariant* morvaneHoldPageNew(guint64 pageId) { return g_variant_new("(t)", pageId); }

gboolean morvaneHoldPageRead(GVariant* params, guint64* pageId) { return unpack(params, "(t)", pageId); }

GVariant* morvaneHoldYesNew(gboolean yes) { return g_variant_new("(b)", yes); }

gboolean morvaneHoldYesRead(GVariant* reply, gboolean* yes) { return unpack(reply, "(b)", yes); }

GVariant* morvaneHoldCountNew(gint64 count) { return g_variant_new("(x)", count); }

gboolean morvaneHoldCountRead(GVariant* reply, gint64* count) { return unpack(reply, "(x)", count); }

// A missing method is sent as "POST", a missing address as empty text.
GVariant* morvaneHoldFormNew(const char* method, const char* address) {
    return g_variant_new("(ss)", method ? method : "POST", address ? address : "");
}

// Both strings point into `params`: do not free them, and copy them if they must outlive it.
gboolean morvaneHoldFormRead(GVariant* params, const char** method, const char** address) {
    return unpack(params, "(&s&s)", method, address);
}

GVariant* morvaneHoldFormCheckNew(const char* method, const char* address, gboolean away) {
    return g_variant_new("(ssb)", method ? method : "POST", address ? address : "", away);
}

gboolean morvaneHoldFormCheckRead(GVariant* params, const char** method, const char** address, gboolean* away) {
    return unpack(params, "(&s&sb)", method, address, away);
}

GVariant* morvaneHoldReadingNew(gboolean held, GVariant* lines) {
    return g_variant_new("(b@as)", held, listOrEmpty(lines));
}

gboolean morvaneHoldReadingRead(GVariant* reply, gsize atMost, gboolean* held, char*** lines) {
    if (!is(reply, "(bas)")) return FALSE;
    g_variant_get_child(reply, 0, "b", held);
    *lines = readList(reply, 1, atMost);
    return TRUE;
}

GVariant* morvaneHoldLinesNew(GVariant* lines) { return g_variant_new("(@as)", listOrEmpty(lines)); }

gboolean morvaneHoldLinesRead(GVariant* reply, gsize atMost, char*** lines) {
    if (!is(reply, "(as)")) return FALSE;
    *lines = readList(reply, 0, atMost);
    return TRUE;
}

// Sets up the caller's builder in place. Naming the array type here lets End give a valid empty
// array when nothing was added.
void morvaneHoldGrantsBegin(GVariantBuilder* builder) { g_variant_builder_init(builder, G_VARIANT_TYPE("a" GRANT_TYPE)); }

void morvaneHoldGrantsAdd(GVariantBuilder* builder, gint64 approval, GVariant* lines) {
    g_variant_builder_add(builder, "(x@as)", approval, listOrEmpty(lines));
}

// Wraps the array in a tuple of one, the shape morvaneHoldGrantsRead expects; morvaneHoldPagesEnd
// returns the bare array.
GVariant* morvaneHoldGrantsEnd(GVariantBuilder* builder) {
    return g_variant_new("(@a" GRANT_TYPE ")", g_variant_builder_end(builder));
}

// Gives a new reference to the inner array, which the caller must release, or NULL for another
// type.
GVariant* morvaneHoldGrantsRead(GVariant* params) {
    return is(params, "(a" GRANT_TYPE ")") ? g_variant_get_child_value(params, 0) : NULL;
}

// Shared step of both walks. FALSE means the end or a pair of the wrong type, and then nothing is
// written. On TRUE the caller owns a new `strings` each time and must free it before the next
// step.
static gboolean nextPair(GVariantIter* iter, const char* type, void* number, char*** strings) {
    GVariant* pair = g_variant_iter_next_value(iter);
    if (!pair) return FALSE;
    if (!is(pair, type)) {
        g_variant_unref(pair);
        return FALSE;
    }
    // The second character of `type` picks signed or unsigned, so `number` must point to a 64-bit
    // integer of that kind.
    g_variant_get_child(pair, 0, type[1] == 't' ? "t" : "x", number);
    *strings = readList(pair, 1, MORVANE_HOLD_LIST_AT_MOST);
    g_variant_unref(pair);
    return TRUE;
}

gboolean morvaneHoldGrantsNext(GVariantIter* iter, gint64* approval, char*** lines) {
    return nextPair(iter, GRANT_TYPE, approval, lines);
}

void morvaneHoldPagesBegin(GVariantBuilder* builder) { g_variant_builder_init(builder, G_VARIANT_TYPE("a" PAGE_TYPE)); }

void morvaneHoldPagesAdd(GVariantBuilder* builder, guint64 pageId, GVariant* sites) {
    g_variant_builder_add(builder, "(t@as)", pageId, listOrEmpty(sites));
}

GVariant* morvaneHoldPagesEnd(GVariantBuilder* builder) { return g_variant_builder_end(builder); }

GVariant* morvaneHoldPagesRead(GVariant* initialization) {
    if (!is(initialization, "a{sv}")) return NULL;
    // NULL when the key is absent or its value has another type; otherwise a new reference for the
    // caller to release.
    return g_variant_lookup_value(initialization, MORVANE_HOLD_AT_START, G_VARIANT_TYPE("a" PAGE_TYPE));
}

gboolean morvaneHoldPagesNext(GVariantIter* iter, guint64* pageId, char*** sites) {
    return nextPair(iter, PAGE_TYPE, pageId, sites);
}
