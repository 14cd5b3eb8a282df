// The web-process side of the page-script guard: the script worlds the UI process names when a
// web process starts, and a request gate that the guard in a page's main frame arms while the
// runner's script runs there. Armed, the gate stops every load of that page to another site and,
// in "block" mode, every request that changes something, whichever code started it: the guard's
// own wrappers cannot see every way a script has to send (an address given to `import()`, a
// frame's location, a form the page alters while the script clicks it).
//
// An agent's act, or a script run on the user's approvals, puts a send hold on its page through
// the message "morvane.sendHold" (b on, x approvals, as the page's own sites[, b only as the agent
// leaves the page]): while it is on, the gate lets changing requests go only while the approvals
// last and cancels the rest; the reply to the message that ends it (b false, x, as) is (x sent,
// x held, as held "METHOD host" to the page's own sites, as stopped ones to other sites, as the
// lines of the sends that went on approvals). A
// script's guard takes a send from the hold before it makes one (`take`), so a send past the
// approvals fails in the script as a blocked one does. The hold has no clock: it stays on over
// the documents the page loads until a message ends it, or the page is gone; one put on only as
// the agent leaves the page ends with the next document. The message "morvane.sendHoldReport"
// (x approvals, or -1 to keep those left) answers what was counted so far and keeps the hold on;
// a hold turned on again while it is on answers what it counted since.
// The message "morvane.opened" (t the opener's page id), with no reply, puts a window the page
// opened in its opener's group: a hold on either page holds the requests of both.
//
// Initialization data from the UI process (a{sv}): "guardWorlds" (as) the names of the guard's
// worlds, which frame calls may use besides the agent world; "guardToken" (s) the token the
// guard answers to; "sendHolds" (a(tas)) the pages held as the process starts, with their
// sites, each held from its first request.
#pragma once
#include <webkit/webkit-web-process-extension.h>

#include "MorvaneSendReading.h"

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
// sends its card showed as lines MorvaneSendReading.h writes, none for any send): a send goes on
// one whose card showed it; no approvals named let any go, as many as the hold's approvals number.
void morvaneGuardGrant(guint64 pageId, GVariant* grants);
// A form being submitted as `line`: TRUE when a send hold over the page would not let it go (noted
// as held, and unapproved when an approval was left), so its navigation is refused before it
// starts; nothing is spent.
gboolean morvaneGuardHoldsForm(guint64 pageId, const char* line);
// What the page's holds cancelled since a card last showed it, and what the last hold refused as
// not shown on an approval's card (as, floating); each is emptied as it is given.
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
