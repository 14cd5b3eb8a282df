// The messages the send hold passes between the program and a page's web process, each name and
// its parameters written once here: both sides build and read them with these functions, so
// neither spells one by hand (PageSendRule.h is the same for what a send's line is).
// MorvaneKit/Browser/PageSendHold.h says what each state of the hold does with them.
//
// To the web process (the page's request gate, WebProcessExtension/MorvaneScriptGuard.h):
//   MORVANE_HOLD_SET (b on, x approvals, as the page's own sites, b leaving): puts the hold on or
//       ends it; approvals above 0 are the action's approval, which no send spends; reply MORVANE_HOLD_SET with the report (below). The gate also reads the older
//       form without `leaving`, as not leaving.
//   MORVANE_HOLD_ANSWERED (x approvals, or -1 to keep the approval as it is): the act has answered; reply
//       MORVANE_HOLD_SET with the report, and the hold stays on. With -1 the reply waits, a
//       moment at most, for what the page had queued (a form's navigation, a worker's request),
//       so what the act's last action set off is in it.
//   MORVANE_HOLD_TAKE_BACK (b scrolled, b grouped): the user's own input in the page; reply
//       (b ended, b keeping, as the lines it stopped, the report).
//   MORVANE_HOLD_OPENED (t acting page, as sites): a tab an act opened; reply (b counted on the
//       acting page's hold).
//   MORVANE_HOLD_JOIN (t the opener's page id), no reply: a window the page opened joins its
//       opener's group.
//   MORVANE_HOLD_GRANT (a(xas) the approvals: which each is, the lines its card showed, none
//       for any send), no reply: what the approvals drawn for the page's next act or script may
//       send, each send of it once; none lets any send but a socket's message go.
//   MORVANE_HOLD_READING, no parameters; reply (b held, as lines): what the page's holds
//       cancelled since a card last showed it (held), or else the main frame's forms that post,
//       as they stand.
//   MORVANE_HOLD_UNAPPROVED, no parameters; reply (as lines): what was held because no
//       approval's card showed it.
//   MORVANE_HOLD_FORM_CHECK (s method, s address, b away); reply (b held): whether the hold would
//       not let the form being submitted there go. A main-frame post it lets go on an approval is
//       counted then, as the engine may make its request in another web process. `away`: to
//       another site than the page's, which goes only as a send of the step's approvals.
//   MORVANE_HOLD_FORM_REFUSED (s method, s address), no reply: the view refused the post of the
//       form whose entries were made last, for want of an approval, as the agent's step ran; the
//       next card shows that form, not what else the page tried to send meanwhile.
//   MORVANE_HOLD_SOCKETS, no parameters; reply (x sockets and workers made).
//   MORVANE_HOLD_WENT (as lines), no reply: what went on the approvals drawn now in another of the
//       action's documents (a web process the tab left): each goes no more here either.
// To the program, from the page: MORVANE_HOLD_STOPPED (s line), no reply: a send the hold first
// stopped on the document; MORVANE_HOLD_WENT (s line), no reply: a send that went on an
// approval's card.
// In the web process's initialization data: MORVANE_HOLD_AT_START, a(tas) the held pages with
// their sites.
// The report, of what the gate counted since it was last asked: (x sent, x held, as held
// "METHOD host" to the page's own sites, as stopped ones to other sites, as the lines of the sends
// that went on approvals, as the page's tries again).
//
// Each reader takes a message from the other process: it says FALSE, and sets nothing that needs
// freeing, for parameters of another type (or none), and keeps at most `atMost` strings of a list
// (MORVANE_HOLD_LIST_AT_MOST where no number is given), each under MORVANE_HOLD_TEXT_AT_MOST bytes;
// a longer one is left out. Builders return a floating GVariant; lists are NULL-ended, or NULL
// for none.
#pragma once
#include <glib.h>

G_BEGIN_DECLS

#define MORVANE_HOLD_SET "morvane.sendHold"
#define MORVANE_HOLD_ANSWERED "morvane.sendHoldReport"
#define MORVANE_HOLD_TAKE_BACK "morvane.sendHoldTakeBack"
#define MORVANE_HOLD_OPENED "morvane.holdOpened"
#define MORVANE_HOLD_JOIN "morvane.opened"
#define MORVANE_HOLD_STOPPED "morvane.sendStopped"
#define MORVANE_HOLD_WENT "morvane.sendWent"
#define MORVANE_HOLD_GRANT "morvane.sendGrant"
#define MORVANE_HOLD_READING "morvane.sendReading"
#define MORVANE_HOLD_UNAPPROVED "morvane.sendUnapproved"
#define MORVANE_HOLD_FORM_CHECK "morvane.formCheck"
#define MORVANE_HOLD_FORM_REFUSED "morvane.formRefused"
#define MORVANE_HOLD_SOCKETS "morvane.sockets"
#define MORVANE_HOLD_AT_START "sendHolds"

// The hold's states, one set of names at the view and at the gate (MorvaneKit/Browser/PageSendHold.h
// says what each does). The gate takes off, acting, staying and keeping, and marks a hold that ends
// with its document (the leaving state's, or a keeping one the user navigates from); closing is the
// view's alone, a hold on at the gate that no next document ends.
typedef enum {
    MORVANE_HOLD_STATE_OFF,
    MORVANE_HOLD_STATE_ACTING,
    MORVANE_HOLD_STATE_STAYING,
    MORVANE_HOLD_STATE_KEEPING,
    MORVANE_HOLD_STATE_LEAVING,
    MORVANE_HOLD_STATE_CLOSING,
} MorvaneHoldState;

#define MORVANE_HOLD_LIST_AT_MOST 4096
#define MORVANE_HOLD_TEXT_AT_MOST (256 * 1024)

// A list of strings as a message carries it ("as"): `count` of them, or up to the NULL when -1.
GVariant* morvaneHoldList(const char* const* strings, gssize count);
// At most `atMost` strings of a list, NULL-ended (g_strfreev); NULL when `list` is not one.
char** morvaneHoldListRead(GVariant* list, gsize atMost);

// MORVANE_HOLD_SET.
GVariant* morvaneHoldSetNew(gboolean on, gint64 approvals, GVariant* sites, gboolean leaving);
gboolean morvaneHoldSetRead(GVariant* params, gboolean* on, gint64* approvals, char*** sites, gboolean* leaving);

// The report. `held`, `stopped`, `spent` and `retried` are lists.
typedef struct {
    gint64 sent;
    gint64 heldCount;
    char** held;
    char** stopped;
    char** spent;
    char** retried;
} MorvaneHoldReport;
GVariant* morvaneHoldReportNew(gint64 sent, gint64 heldCount, GVariant* held, GVariant* stopped, GVariant* spent,
                               GVariant* retried);
// Each list at most `atMost`; `out` is cleared with morvaneHoldReportClear whatever the answer.
gboolean morvaneHoldReportRead(GVariant* report, gsize atMost, MorvaneHoldReport* out);
void morvaneHoldReportClear(MorvaneHoldReport* report);

// MORVANE_HOLD_ANSWERED.
GVariant* morvaneHoldAnsweredNew(gint64 approvals);
gboolean morvaneHoldAnsweredRead(GVariant* params, gint64* approvals);

// MORVANE_HOLD_TAKE_BACK and its reply; `stopped` a list, `report` a report.
GVariant* morvaneHoldTakeBackNew(gboolean scrolled, gboolean grouped);
gboolean morvaneHoldTakeBackRead(GVariant* params, gboolean* scrolled, gboolean* grouped);
GVariant* morvaneHoldTakenBackNew(gboolean ended, gboolean keeping, GVariant* stopped, GVariant* report);
// `stopped` at most `atMost`; `report` as morvaneHoldReportRead reads it, each list at most
// MORVANE_HOLD_LIST_AT_MOST, and cleared with morvaneHoldReportClear whatever the answer.
gboolean morvaneHoldTakenBackRead(GVariant* reply, gsize atMost, gboolean* ended, gboolean* keeping, char*** stopped,
                                  MorvaneHoldReport* report);

// One string: MORVANE_HOLD_STOPPED's line, and MORVANE_HOLD_WENT's to the program. The string read is
// the message's own (not to be freed); FALSE for one of `atMost` bytes or more.
GVariant* morvaneHoldTextNew(const char* text);
gboolean morvaneHoldTextRead(GVariant* params, gsize atMost, const char** text);

// MORVANE_HOLD_OPENED; `sites` a list.
GVariant* morvaneHoldOpenedNew(guint64 actingPage, GVariant* sites);
gboolean morvaneHoldOpenedRead(GVariant* params, guint64* actingPage, char*** sites);

// One page id: MORVANE_HOLD_JOIN's opener.
GVariant* morvaneHoldPageNew(guint64 pageId);
gboolean morvaneHoldPageRead(GVariant* params, guint64* pageId);

// A yes or no: the replies to MORVANE_HOLD_OPENED and MORVANE_HOLD_FORM_CHECK.
GVariant* morvaneHoldYesNew(gboolean yes);
gboolean morvaneHoldYesRead(GVariant* reply, gboolean* yes);

// A count: the reply to MORVANE_HOLD_SOCKETS.
GVariant* morvaneHoldCountNew(gint64 count);
gboolean morvaneHoldCountRead(GVariant* reply, gint64* count);

// A form's send: MORVANE_HOLD_FORM_REFUSED, and MORVANE_HOLD_FORM_CHECK with `away`. The strings
// read are the message's own (not to be freed).
GVariant* morvaneHoldFormNew(const char* method, const char* address);
gboolean morvaneHoldFormRead(GVariant* params, const char** method, const char** address);
GVariant* morvaneHoldFormCheckNew(const char* method, const char* address, gboolean away);
gboolean morvaneHoldFormCheckRead(GVariant* params, const char** method, const char** address, gboolean* away);

// The reply to MORVANE_HOLD_READING; `lines` a list.
GVariant* morvaneHoldReadingNew(gboolean held, GVariant* lines);
gboolean morvaneHoldReadingRead(GVariant* reply, gsize atMost, gboolean* held, char*** lines);

// The reply to MORVANE_HOLD_UNAPPROVED, and MORVANE_HOLD_WENT to the page; `lines` a list.
GVariant* morvaneHoldLinesNew(GVariant* lines);
gboolean morvaneHoldLinesRead(GVariant* reply, gsize atMost, char*** lines);

// MORVANE_HOLD_GRANT's approvals, each which it is and the lines its card showed: made
// with Begin, Add for each and End; read with Read (the list, or NULL; g_variant_unref) and Next
// for each, over a GVariantIter the caller starts on the list.
void morvaneHoldGrantsBegin(GVariantBuilder* builder);
void morvaneHoldGrantsAdd(GVariantBuilder* builder, gint64 approval, GVariant* lines);
GVariant* morvaneHoldGrantsEnd(GVariantBuilder* builder);
GVariant* morvaneHoldGrantsRead(GVariant* params);
gboolean morvaneHoldGrantsNext(GVariantIter* iter, gint64* approval, char*** lines);
// MORVANE_HOLD_AT_START's pages, each its id and its sites, the same way; End gives the value that
// the initialization data holds under MORVANE_HOLD_AT_START, and Read finds it in that data (a{sv}).
void morvaneHoldPagesBegin(GVariantBuilder* builder);
void morvaneHoldPagesAdd(GVariantBuilder* builder, guint64 pageId, GVariant* sites);
GVariant* morvaneHoldPagesEnd(GVariantBuilder* builder);
GVariant* morvaneHoldPagesRead(GVariant* initialization);
gboolean morvaneHoldPagesNext(GVariantIter* iter, guint64* pageId, char*** sites);

G_END_DECLS
