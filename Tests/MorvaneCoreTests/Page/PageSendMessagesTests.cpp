/*
 * Checks the GVariant messages that two processes exchange about held sends, by building each one,
 * passing it through raw bytes and reading it back. The first test is a table of build and read
 * pairs: a reader must return what was built, and must refuse null, foreign types and the
 * differently typed messages of the other rows. The second test gives readers too many strings,
 * overlong strings and patterned garbage bytes. Ownership runs through all of it: crossed()
 * consumes the value it gets, taken() frees the string array it gets, and a refused read must
 * leave the caller no strings to free.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MorvaneCore/Page/PageSendMessages.h"

namespace morvane {
namespace {

// What the other process gets: the message's bytes, read back as a value of the type it names.
GVariant* crossed(GVariant* built) {
    // Builders may return a floating reference; sinking it makes it ours, so that the unref below
    // really releases the built value.
    g_variant_ref_sink(built);
    GBytes* bytes = g_variant_get_data_as_bytes(built);
    // FALSE marks the bytes as not known to be well formed, so GVariant checks them as it would
    // data from elsewhere. The new value keeps its own reference to the bytes, which is why ours
    // can be dropped next.
    GVariant* out = g_variant_ref_sink(g_variant_new_from_bytes(g_variant_get_type(built), bytes, FALSE));
    g_bytes_unref(bytes);
    g_variant_unref(built);
    return out;
}

// Takes ownership: the array and its strings are freed here, so a caller must not touch them
// again. A null array gives an empty list, and g_strfreev accepts null too.
std::vector<std::string> taken(char** strings) {
    std::vector<std::string> out;
    for (char** one = strings; one && *one; ++one) out.emplace_back(*one);
    g_strfreev(strings);
    return out;
}

// The pointers are borrowed from strings, which must outlive the call. The size is passed along
// because raw has no closing null.
GVariant* list(const std::vector<std::string>& strings) {
    std::vector<const char*> raw;
    for (const auto& text : strings) raw.push_back(text.c_str());
    return morvaneHoldList(raw.data(), static_cast<gssize>(raw.size()));
}

using Strings = std::vector<std::string>;
// These stand at namespace scope so that the lambdas in the table can use them without a capture.
const Strings sites = {"shop.example", "pay.example"};
const Strings lines = {"POST\thttp://shop.example\t/pay\turlencoded\t1\ta\tb\tamount=5.00\tPay\t", "SOCKET\t*"};

// Each message built on one side reads back the same on the other; read as another message, or
// from nothing, it is refused and leaves nothing to free.
TEST(PageSendMessages, EachMessageReadsBackWhatWasBuilt) {
    // build runs many times for one row, since crossed() uses up what it returns; each call must
    // therefore make a new value.
    struct Case {
        const char* name;
        std::function<GVariant*()> build;
        // Reads the crossed value, checks what it holds, and says whether it was read.
        std::function<bool(GVariant*, bool check)> read;
    };
    const std::vector<Case> cases = {
        {"hold on, leaving", [] { return morvaneHoldSetNew(TRUE, 3, list(sites), TRUE); },
         [](GVariant* v, bool check) {
             // The outputs start out different from the expected values, so a reader that returns
             // true without setting them fails the checks.
             gboolean on = FALSE, leaving = FALSE;
             gint64 approvals = 0;
             char** read = nullptr;
             if (!morvaneHoldSetRead(v, &on, &approvals, &read, &leaving)) return false;
             // Taken before the check, because the strings need freeing even when the caller only
             // asks whether the value can be read.
             const Strings got = taken(read);
             if (check) {
                 EXPECT_TRUE(on);
                 EXPECT_TRUE(leaving);
                 EXPECT_EQ(approvals, 3);
                 EXPECT_EQ(got, sites);
             }
             return true;
         }},
        {"hold off, no sites", [] { return morvaneHoldSetNew(FALSE, 0, nullptr, FALSE); },
         [](GVariant* v, bool check) {
             // Here the starting values are turned round, TRUE and 9, since this message should
             // read as FALSE and 0. Its null site list has to come back as an empty one.
             gboolean on = TRUE, leaving = TRUE;
             gint64 approvals = 9;
             char** read = nullptr;
             if (!morvaneHoldSetRead(v, &on, &approvals, &read, &leaving)) return false;
             const Strings got = taken(read);
             if (check) {
                 EXPECT_FALSE(on);
                 EXPECT_FALSE(leaving);
                 EXPECT_EQ(approvals, 0);
                 EXPECT_TRUE(got.empty());
             }
             return true;
         }},
        {"report",
         [] {
             return morvaneHoldReportNew(2, 1, list({"POST shop.example"}), list({"POST ads.example"}), list(lines),
                                         list({"POST shop.example"}));
         },
         [](GVariant* v, bool check) {
             // The report starts uninitialised and is cleared below whether or not the read
             // succeeded, so the reader has to put it in a clearable state even when it refuses.
             MorvaneHoldReport report;
             const bool read = morvaneHoldReportRead(v, MORVANE_HOLD_LIST_AT_MOST, &report);
             if (read && check) {
                 EXPECT_EQ(report.sent, 2);
                 EXPECT_EQ(report.heldCount, 1);
                 // taken() frees what it is given, while morvaneHoldReportClear still owns the
                 // report's arrays. Without the copy they would be freed twice.
                 EXPECT_EQ(taken(g_strdupv(report.held)), Strings{"POST shop.example"});
                 EXPECT_EQ(taken(g_strdupv(report.stopped)), Strings{"POST ads.example"});
                 EXPECT_EQ(taken(g_strdupv(report.spent)), lines);
                 EXPECT_EQ(taken(g_strdupv(report.retried)), Strings{"POST shop.example"});
             }
             morvaneHoldReportClear(&report);
             return read;
         }},
        {"act answered", [] { return morvaneHoldAnsweredNew(-1); },
         [](GVariant* v, bool check) {
             // A negative count must survive the crossing, so the value has to stay signed all the
             // way.
             gint64 approvals = 0;
             if (!morvaneHoldAnsweredRead(v, &approvals)) return false;
             if (check) {
                 EXPECT_EQ(approvals, -1);
             }
             return true;
         }},
        {"take back", [] { return morvaneHoldTakeBackNew(TRUE, FALSE); },
         [](GVariant* v, bool check) {
             gboolean scrolled = FALSE, grouped = TRUE;
             if (!morvaneHoldTakeBackRead(v, &scrolled, &grouped)) return false;
             if (check) {
                 EXPECT_TRUE(scrolled && !grouped);
             }
             return true;
         }},
        {"taken back",
         [] {
             // A whole report is nested in this message, built with null for its four lists.
             return morvaneHoldTakenBackNew(FALSE, TRUE, list(lines),
                                            morvaneHoldReportNew(1, 0, nullptr, nullptr, nullptr, nullptr));
         },
         [](GVariant* v, bool check) {
             gboolean ended = TRUE, keeping = FALSE;
             char** stopped = nullptr;
             MorvaneHoldReport report;
             const bool read = morvaneHoldTakenBackRead(v, 16, &ended, &keeping, &stopped, &report);
             // Runs even after a refused read, which works because stopped starts as null and a
             // refusal leaves it with nothing to free.
             const Strings got = taken(stopped);
             if (read && check) {
                 EXPECT_TRUE(!ended && keeping);
                 EXPECT_EQ(got, lines);
                 EXPECT_EQ(report.sent, 1);
                 // A list built from null reads back as an array with no strings, not as a null
                 // pointer.
                 EXPECT_TRUE(report.held && !*report.held);
             }
             morvaneHoldReportClear(&report);
             return read;
         }},
        {"a stopped line", [] { return morvaneHoldTextNew(lines[0].c_str()); },
         [](GVariant* v, bool check) {
             // The line is not freed here, unlike the string arrays of other readers, so it is
             // used only while v is alive.
             const char* line = nullptr;
             if (!morvaneHoldTextRead(v, MORVANE_HOLD_TEXT_AT_MOST, &line)) return false;
             if (check) {
                 EXPECT_EQ(std::string(line), lines[0]);
             }
             return true;
         }},
        {"tab an act opened", [] { return morvaneHoldOpenedNew(42, list(sites)); },
         [](GVariant* v, bool check) {
             guint64 acting = 0;
             char** read = nullptr;
             if (!morvaneHoldOpenedRead(v, &acting, &read)) return false;
             const Strings got = taken(read);
             if (check) {
                 EXPECT_EQ(acting, 42u);
                 EXPECT_EQ(got, sites);
             }
             return true;
         }},
        {"opener", [] { return morvaneHoldPageNew(G_MAXUINT64); },
         [](GVariant* v, bool check) {
             // The largest 64-bit value shows that a page id is neither narrowed nor read as
             // signed.
             guint64 page = 0;
             if (!morvaneHoldPageRead(v, &page)) return false;
             if (check) {
                 EXPECT_EQ(page, G_MAXUINT64);
             }
             return true;
         }},
        {"yes", [] { return morvaneHoldYesNew(TRUE); },
         [](GVariant* v, bool check) {
             gboolean yes = FALSE;
             if (!morvaneHoldYesRead(v, &yes)) return false;
             if (check) {
                 EXPECT_TRUE(yes);
             }
             return true;
         }},
        {"socket count", [] { return morvaneHoldCountNew(7); },
         [](GVariant* v, bool check) {
             gint64 count = 0;
             if (!morvaneHoldCountRead(v, &count)) return false;
             if (check) {
                 EXPECT_EQ(count, 7);
             }
             return true;
         }},
        {"form", [] { return morvaneHoldFormNew(nullptr, "http://shop.example/pay?x=%41"); },
         [](GVariant* v, bool check) {
             // The null method given to the builder is expected back as "POST", and the %41 in the
             // address must stay escaped.
             const char* method = nullptr;
             const char* address = nullptr;
             if (!morvaneHoldFormRead(v, &method, &address)) return false;
             if (check) {
                 EXPECT_STREQ(method, "POST");
                 EXPECT_STREQ(address, "http://shop.example/pay?x=%41");
             }
             return true;
         }},
        {"form check away", [] { return morvaneHoldFormCheckNew("POST", "http://bank.example/acs", TRUE); },
         [](GVariant* v, bool check) {
             const char* method = nullptr;
             const char* address = nullptr;
             gboolean away = FALSE;
             if (!morvaneHoldFormCheckRead(v, &method, &address, &away)) return false;
             if (check) {
                 EXPECT_STREQ(address, "http://bank.example/acs");
                 EXPECT_TRUE(away);
             }
             return true;
         }},
        {"reading", [] { return morvaneHoldReadingNew(TRUE, list(lines)); },
         [](GVariant* v, bool check) {
             gboolean held = FALSE;
             char** read = nullptr;
             // The 16 caps how many strings are taken; the two lines sent are well under it, so
             // the list comes back whole.
             if (!morvaneHoldReadingRead(v, 16, &held, &read)) return false;
             const Strings got = taken(read);
             if (check) {
                 EXPECT_TRUE(held);
                 EXPECT_EQ(got, lines);
             }
             return true;
         }},
        {"unapproved", [] { return morvaneHoldLinesNew(list(lines)); },
         [](GVariant* v, bool check) {
             char** read = nullptr;
             if (!morvaneHoldLinesRead(v, 16, &read)) return false;
             const Strings got = taken(read);
             if (check) {
                 EXPECT_EQ(got, lines);
             }
             return true;
         }},
        {"grants",
         [] {
             // The builder lives on this stack frame and must be ended before the lambda returns;
             // only the finished value leaves it.
             GVariantBuilder builder;
             morvaneHoldGrantsBegin(&builder);
             morvaneHoldGrantsAdd(&builder, 1, list(lines));
             morvaneHoldGrantsAdd(&builder, 2, nullptr);
             return morvaneHoldGrantsEnd(&builder);
         },
         [](GVariant* v, bool check) {
             // The reader hands over a reference that must be dropped after the loop. Each step of
             // the loop also yields a string array, which taken() frees.
             GVariant* grants = morvaneHoldGrantsRead(v);
             if (!grants) return false;
             GVariantIter iter;
             g_variant_iter_init(&iter, grants);
             std::vector<std::pair<gint64, Strings>> got;
             gint64 sends = 0;
             char** read = nullptr;
             while (morvaneHoldGrantsNext(&iter, &sends, &read)) got.emplace_back(sends, taken(read));
             g_variant_unref(grants);
             if (check) {
                 // The second grant was added with a null list: it still counts as an entry, with
                 // 2 sends and no lines.
                 EXPECT_EQ(got, (std::vector<std::pair<gint64, Strings>>{{1, lines}, {2, {}}}));
             }
             return true;
         }},
        {"pages held at start",
         [] {
             GVariantBuilder pages;
             morvaneHoldPagesBegin(&pages);
             morvaneHoldPagesAdd(&pages, 5, list(sites));
             // The page list does not travel alone: it sits in an a{sv} dictionary under
             // MORVANE_HOLD_AT_START, and the reader is given the whole dictionary.
             GVariantBuilder data;
             g_variant_builder_init(&data, G_VARIANT_TYPE("a{sv}"));
             g_variant_builder_add(&data, "{sv}", MORVANE_HOLD_AT_START, morvaneHoldPagesEnd(&pages));
             return g_variant_builder_end(&data);
         },
         [](GVariant* v, bool check) {
             GVariant* pages = morvaneHoldPagesRead(v);
             if (!pages) return false;
             GVariantIter iter;
             g_variant_iter_init(&iter, pages);
             std::vector<std::pair<guint64, Strings>> got;
             guint64 page = 0;
             char** read = nullptr;
             while (morvaneHoldPagesNext(&iter, &page, &read)) got.emplace_back(page, taken(read));
             g_variant_unref(pages);
             if (check) {
                 EXPECT_EQ(got, (std::vector<std::pair<guint64, Strings>>{{5, sites}}));
             }
             return true;
         }},
    };
    // Parameters of every other kind, none of which is any message's but its own.
    std::vector<GVariant*> others = {g_variant_ref_sink(g_variant_new("(sss)", "a", "b", "c")),
                                     g_variant_ref_sink(g_variant_new("(i)", 1)),
                                     g_variant_ref_sink(g_variant_new("()"))};
    // Every row is tried against its own value, null, the three foreign values and a value from
    // each row, itself included.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GVariant* value = crossed(c.build());
        EXPECT_TRUE(c.read(value, true));
        EXPECT_FALSE(c.read(nullptr, false));
        for (GVariant* other : others) EXPECT_FALSE(c.read(other, false));
        // Each other message's parameters are refused unless they are of the same kind.
        for (const auto& d : cases) {
            GVariant* theirs = crossed(d.build());
            // Messages of equal type cannot be told apart by type, so those pairs are skipped. The
            // two hold rows, for example, come from the same builder.
            if (!g_variant_type_equal(g_variant_get_type(theirs), g_variant_get_type(value))) {
                EXPECT_FALSE(c.read(theirs, false)) << "read " << d.name;
            }
            g_variant_unref(theirs);
        }
        g_variant_unref(value);
    }
    // These were sunk once and shared by all rows, so they are released only after the last one.
    for (GVariant* other : others) g_variant_unref(other);
}

// Bytes from another process that are not a well-formed value of the type read as one, with each
// part what GVariant makes of it, and never more strings than asked for, nor a string past the
// bound.
TEST(PageSendMessages, AReaderBoundsWhatItTakes) {
    {
        // 50 strings are sent and 16 asked for: the read still succeeds, and the surplus is cut
        // off instead of failing the message.
        Strings many(50, "POST shop.example");
        char** read = nullptr;
        gboolean held = FALSE;
        GVariant* reply = crossed(morvaneHoldReadingNew(FALSE, list(many)));
        ASSERT_TRUE(morvaneHoldReadingRead(reply, 16, &held, &read));
        EXPECT_EQ(taken(read).size(), 16u);
        g_variant_unref(reply);
    }
    {
        // A text of exactly the bound's length is already too long. Read alone it fails the
        // message; in a list only that string is dropped and the reading goes on, so "after" still
        // arrives.
        const std::string huge(MORVANE_HOLD_TEXT_AT_MOST, 'a');
        GVariant* stopped = crossed(morvaneHoldTextNew(huge.c_str()));
        const char* line = nullptr;
        EXPECT_FALSE(morvaneHoldTextRead(stopped, MORVANE_HOLD_TEXT_AT_MOST, &line));
        g_variant_unref(stopped);
        char** read = nullptr;
        GVariant* unapproved = crossed(morvaneHoldLinesNew(list({"short", huge, "after"})));
        ASSERT_TRUE(morvaneHoldLinesRead(unapproved, 16, &read));
        EXPECT_EQ(taken(read), (Strings{"short", "after"}));
        g_variant_unref(unapproved);
    }
    // Garbage of every length as a report and as a reply to taking a page back.
    for (const char* type : {"(xxasasasas)", "(bbas(xxasasasas))", "(bxasb)", "(a(xas))", "(tas)"}) {
        // Sizes 0 to 63 cover empty data and values cut off in the middle of a field.
        for (gsize size = 0; size < 64; size++) {
            std::string bytes(size, '\0');
            // The pattern is repeatable, so a failure can be reproduced: with size 10, byte 1 is
            // 37 + 10 = 47, and byte 7 is 269 & 255 = 13.
            for (gsize i = 0; i < size; i++) bytes[i] = static_cast<char>((i * 37 + size) & 0xff);
            GBytes* data = g_bytes_new(bytes.data(), bytes.size());
            GVariant* value = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(type), data, FALSE));
            g_bytes_unref(data);
            MorvaneHoldReport report;
            // The result is ignored, as garbage may or may not read as a report; what counts is
            // that reading and clearing cope with either.
            morvaneHoldReportRead(value, 8, &report);
            morvaneHoldReportClear(&report);
            gboolean a = FALSE, b = FALSE;
            char** stopped = nullptr;
            // report is used again here, which is why it was cleared first. It is cleared after a
            // refusal too, whereas stopped is freed only after success.
            if (morvaneHoldTakenBackRead(value, 8, &a, &b, &stopped, &report)) {
                EXPECT_LE(taken(stopped).size(), 8u);
            }
            morvaneHoldReportClear(&report);
            gint64 approvals = 0;
            char** sites = nullptr;
            // The returned list is dropped on purpose: taken() is called only to free the strings.
            if (morvaneHoldSetRead(value, &a, &approvals, &sites, &b)) taken(sites);
            if (GVariant* grants = morvaneHoldGrantsRead(value)) {
                GVariantIter iter;
                g_variant_iter_init(&iter, grants);
                gint64 sends = 0;
                char** lines = nullptr;
                while (morvaneHoldGrantsNext(&iter, &sends, &lines)) taken(lines);
                g_variant_unref(grants);
            }
            guint64 page = 0;
            // If the earlier read succeeded, sites still points to freed memory, so it may be used
            // only once this read has set it anew.
            if (morvaneHoldOpenedRead(value, &page, &sites)) taken(sites);
            g_variant_unref(value);
        }
    }
}

}  // namespace
}  // namespace morvane
