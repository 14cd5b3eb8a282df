// The web-process side of the page-script guard: the script worlds the UI process names when a
// web process starts, and a request gate that the guard in a page's main frame arms while the
// runner's script runs there. Armed, the gate stops every load of that page to another site and,
// in "block" mode, every request that changes something, whichever code started it: the guard's
// own wrappers cannot see every way a script has to send (an address given to `import()`, a
// frame's location, a form the page alters while the script clicks it).
//
// The send hold of an agent's act, or of a script run on the user's approvals, is this gate's
// other part: its states (acting, staying, keeping, leaving, closing) and what starts and ends
// each are written once in MorvaneKit/Browser/PageSendHold.h, in the same words. While it is on,
// the gate lets changing requests go only on the action's approval, each send of it once, and
// cancels the rest. Its messages and what they carry are written once in
// MorvaneCore/Page/PageSendMessages.h: the gate is the one receiver of MORVANE_HOLD_SET,
// _ANSWERED, _TAKE_BACK, _OPENED, _JOIN and _WENT, and tells the view MORVANE_HOLD_STOPPED of a
// send it first stopped on the document and MORVANE_HOLD_WENT of one that went on a card. A script's guard asks the hold before it makes a send (`take`),
// so a send with no approval fails in the script as a blocked one does.
//
// Initialization data from the UI process (a{sv}): "guardWorlds" (as) the names of the guard's
// worlds, which frame calls may use besides the agent world; "guardToken" (s) the token the
// guard answers to; MORVANE_HOLD_AT_START the pages held as the process starts, with their
// sites, each held from its first request.
#pragma once
#include <webkit/webkit-web-process-extension.h>

// What the gate needs of the reading of sends (MorvaneSendReading.c), given once at start so that
// the reading may call the gate and not the other way round: the line of a request leaving the
// page (`script`: TRUE for a script's, whose body may have been read, FALSE for a form's), word
// of a request that left with no hold over it (what was read of its body is done with), word
// that a hold went on over a page (its frames get the reading world now), the forms
// the page draws whose secrets hold a value (lines, NULL-ended, freed with g_strfreev), and the
// form whose entries the page made last for a script's request to its address (a line, or NULL).
typedef struct {
    char* (*requestLine)(WebKitWebPage* page, WebKitURIRequest* request, gboolean* script);
    void (*passed)(WebKitWebPage* page, WebKitURIRequest* request);
    void (*held)(guint64 pageId);
    char** (*secrets)(WebKitWebPage* page);
    char* (*made)(WebKitWebPage* page, WebKitURIRequest* request);
} MorvaneGuardReader;
void morvaneGuardReadWith(const MorvaneGuardReader* reader);

void morvaneGuardInitialize(GVariant* userData);
void morvaneGuardPageCreated(WebKitWebPage* page);
// TRUE when the message was the send hold's, which it answers.
gboolean morvaneGuardHoldMessage(WebKitWebPage* page, WebKitUserMessage* message);
// What a frame of the page writes to a WebSocket passes here: TRUE when a send hold over the page
// holds it (noted as a held send, MORVANE_SOCKET_WRITE and the host), FALSE when it may go (on an
// approval, or with no hold on).
#define MORVANE_SOCKET_WRITE "SOCKET"
gboolean morvaneGuardHoldsSocketWrite(guint64 pageId, const char* address);
// The approvals drawn for the page's next act or script (a(xas): the sends each lets go, and the
// sends its card showed as lines MorvaneCore/Page/PageSendRule.h writes, none for any send): a
// send goes on one whose card showed it; no approvals named let any go, as many as the hold's
// approvals number.
void morvaneGuardGrant(guint64 pageId, GVariant* grants);
// What the agent typed into the forms the page's last card showed (pairs: a card's line, then that
// form's line with the agent's values, NULL-ended; NULL for none): a grant of a card's line lets
// either go.
void morvaneGuardTyped(guint64 pageId, char** pairs);
// Marks the agent world's own clicks and submits in a frame of the page as they are dispatched,
// so the gate knows the controls the agent's steps pressed.
void morvaneGuardAgentWorld(WebKitWebPage* page, JSCContext* context);
// Whether an act's hold over the page has no approval left for the form it submits: the view
// refuses that form's post before it asks the page.
gboolean morvaneGuardRefusesForms(guint64 pageId);
// A form being submitted as `line`: TRUE when a send hold over the page would not let it go (noted
// as held, and unapproved when an approval was left), so its navigation is refused before it
// starts; nothing is spent.
gboolean morvaneGuardHoldsForm(guint64 pageId, const char* line);
// A form post of the page's main frame, being submitted as `line`: TRUE when it may go, what goes
// on an approval counted now, since the engine may make its request in another web process (the
// next document's, held there on none); FALSE when it is held (noted as `morvaneGuardHoldsForm`
// notes it). `away`: to another site than the page's, which goes only as a send of the step's
// approvals (once, as any).
gboolean morvaneGuardLetsMainForm(guint64 pageId, const char* line, gboolean away);
// What the page's last act's hold first cancelled while the act ran, on this document and since
// the user last took the page back (as, floating); and what the last hold refused as not shown on
// an approval's card, emptied as it is given.
GVariant* morvaneGuardHeldLines(guint64 pageId);
GVariant* morvaneGuardUnapproved(guint64 pageId);
// Whether a send hold is over the page now (its own, or one of its group's).
gboolean morvaneGuardHolds(guint64 pageId);
// The page's view is held in the UI process (marked so in every process its documents load in):
// unless a hold is on already, one goes on with these sites (taken), letting nothing go, from the
// document's first request.
void morvaneGuardHeldFromStart(guint64 pageId, char** sites);
// The world of that name made at start, or NULL when the UI process named none such.
WebKitScriptWorld* morvaneGuardWorldNamed(const char* name);
